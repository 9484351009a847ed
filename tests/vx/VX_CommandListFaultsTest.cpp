#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Trace.hpp"
#include "support/UnitBattle.hpp"
#include "vx/VX_SpellDeck.hpp"

using namespace vxtest;

namespace {

// Damaged or hostile command lists kept as files: each once crashed or corrupted a battle.
class CommandListFaultsTest : public UnitBattleTest {
protected:
    static std::string listFile(const std::string& name) {
        std::ifstream in(std::string(VX_TEST_DATA_DIR) + "/commands/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    VX_Engine& run(const std::string& name) {
        auto& m = makeMain("Bob");
        std::string error;
        EXPECT_TRUE(m.runCommandList(listFile(name), error)) << error;
        settle();
        return engine();
    }
};

// Alice: Wizard (1), Barbarian (2); Bob: Fighter Mage (3), Paladin (4). Bob moves first,
// holding Iron Golem (46) and Unsummon (37), his mana 10, 11, 12.
TEST_F(CommandListFaultsTest, ACreatureThatSprintedAndFellInTheSameTurnLeavesNoHookBehind) {
    // The golem moves and sprints, is unsummoned, and Bob's turn ends: the sprint's
    // end-of-turn hook must not run on the golem's freed move.
    auto& e = run("sprinted-creature-unsummoned.txt");
    EXPECT_EQ(e.getUnitWithId(5), nullptr);
    EXPECT_EQ(e.playerTakingTurn()->playerName, "Alice");
    EXPECT_TRUE(e.players[0]->hasStartedTurn);
    EXPECT_TRUE(e.spellDeck()->isInSync());
}

TEST_F(CommandListFaultsTest, AnAbilityPaidWithAnotherPlayersCardIsSkipped) {
    platform::TraceCapture trace;
    auto& e = run("pay-with-another-players-card.txt");
    // Paid with Alice's card 0, then with Bob's 10 and Alice's 9: both skipped; the third
    // cast, paid with Bob's own mana, summons the golem.
    EXPECT_TRUE(trace.contains("card 0 is not in the acting player's hand or mana"));
    EXPECT_TRUE(trace.contains("card 9 is not in the acting player's hand or mana"));
    auto alice = player(0).handIndexes();
    std::sort(alice.begin(), alice.end());
    EXPECT_EQ(alice, (std::vector<int>{0, 1, 2, 5, 6, 8, 9}));
    EXPECT_NE(e.getUnitWithId(5), nullptr);
    EXPECT_EQ(e.getUnitWithId(6), nullptr);
    EXPECT_TRUE(e.spellDeck()->isInSync());
}

TEST_F(CommandListFaultsTest, ARepeatedIndexInTheCardOrderLeavesTheDeckInSync) {
    platform::TraceCapture trace;
    auto& e = run("repeated-deck-index.txt");
    EXPECT_TRUE(trace.contains("deck index 48 that is missing or repeated"));
    EXPECT_EQ(e.spellDeck()->numSpells(), 49);
    EXPECT_TRUE(e.spellDeck()->isInSync());
    EXPECT_FALSE(trace.contains("card count"));
}

}  // namespace
