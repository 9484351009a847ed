/*
 * Drives one client's selection the way a player would, with board taps, button presses and card
 * links, and checks which unit or card the engine then holds as selected. Bob plays on this client
 * against a computer-run Alice. The tests first bring the engine into a special state, such as
 * targeting, the sight tool or a linked card, then leave it and check that normal selection works
 * again.
 */
#include <gtest/gtest.h>

#include "support/UnitBattle.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_StageListeners.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

using namespace vxtest;

namespace {

// Alice (a computer player): Wizard (1), Soul Reaver (2). Bob: Fighter Mage (3) at (10,5),
// Barbarian (4) at (6,8), Minotaur (5) at (6,6). Bob moves first.
std::vector<Side> sides() {
    // Each triple is a card number followed by x and y. Units are numbered through both sides in
    // listing order, so {5, 6, 8} is unit 4 on square (6,8).
    return {Side{"Alice", 0, {4, 1, 1}, {11, 5, 1}, {}}, Side{"Bob", 1, {1, 10, 5}, {5, 6, 8}, {13, 6, 6}}};
}

class SelectionRoadTest : public UnitBattleTest {
protected:
    void SetUp() override {
        UnitBattleTest::SetUp();
        std::string text = startText(sides());
        const std::string human = "n:Alice;iB:0";
        // Turns Alice into a computer player by editing the start text. If that text no longer
        // holds the searched part, find returns npos and replace throws, so the setup fails
        // instead of running with a human Alice.
        text.replace(text.find(human), human.size(), "n:Alice;iB:1");
        makeMain("Bob").addToCommandQue(text);
        settle();
    }
    // A tap on a square of the board, as the board's click handler gets it.
    void tapSquare(int x, int y) {
        // Clicks the middle of the square at the current grid scale. With a side of 40, square
        // (6,8) would be clicked at (260, 340).
        const double side = VX_Space::spaceSize * engine().grid->gridScale();
        engine().grid->handleClick(x * side + side / 2, y * side + side / 2);
    }
    std::shared_ptr<VX_UnitApi> selected() { return engine().selectedUnit.lock(); }
};

}  // namespace

TEST_F(SelectionRoadTest, AfterACancelledTargetingATapSelectsAUnitAgain) {
    tapSquare(6, 8);
    ASSERT_EQ(selected().get(), &unit(4));
    unit(4).pressActionButton(0);  // Move: the board shows the squares it may reach
    ASSERT_TRUE(engine().grid->isSpaceLayerShown());
    engine().manaGenerator->cancelButton.click();
    EXPECT_FALSE(engine().grid->isSpaceLayerShown()) << "the reset takes the square overlay off";
    // Taps a different unit than before, so a selection left over from the Barbarian cannot pass.
    tapSquare(6, 6);
    EXPECT_EQ(selected().get(), &unit(5));
}

TEST_F(SelectionRoadTest, TheSummaryResetEndsTheSightToolSoTapsSelectAgain) {
    // The grid's mode and the engine's flag are separate states; both are set here, and the reset
    // must clear both.
    engine().grid->enableLOSTool();
    engine().lineOfSightToolOn = true;
    engine().resetTargetingSelection();
    EXPECT_FALSE(engine().grid->losMode());
    EXPECT_FALSE(engine().lineOfSightToolOn);
    tapSquare(10, 5);
    EXPECT_EQ(selected().get(), &unit(3));
}

TEST_F(SelectionRoadTest, ACreatureLinkShowsItsCardAndPreviousCardGoesBack) {
    int summonIndex = -1;
    // Looks through the first 50 deck places for a summon spell and stops at the first. Other
    // entries fail one of the casts and are skipped.
    for (int i = 0; i < 50 && summonIndex < 0; ++i)
        if (auto* c = dynamic_cast<VX_SpellAction*>(engine().spellDeck()->getSpellAt(i).get()))
            if (dynamic_cast<VX_SummonSpell*>(c->spell())) summonIndex = i;
    ASSERT_GE(summonIndex, 0);
    // Both casts succeeded for this index in the loop, so the result is used unchecked.
    auto* summon = dynamic_cast<VX_SummonSpell*>(
        dynamic_cast<VX_SpellAction*>(engine().spellDeck()->getSpellAt(summonIndex).get())->spell());
    const auto& hand = player(1).spellHand().spells();
    ASSERT_FALSE(hand.empty());
    const int handCard = hand.front()->deckIndex();
    hand.front()->selectMe();
    ASSERT_EQ(engine().selectedSpell, handCard);
    const auto cardUserBefore = engine().unitCardUser.lock();

    VX_StageListeners::linkHandler("cs" + std::to_string(summonIndex));
    EXPECT_EQ(engine().unitCardUser.lock().get(), static_cast<VX_UnitApi*>(summon->creature().get()));
    EXPECT_EQ(engine().cardShowing, "unit");
    // The link remembers the hand card it replaced. Going back uses that up, and -1 then means
    // there is no earlier card.
    EXPECT_EQ(engine().previousCardUserSpell, handCard);

    VX_StageListeners::linkHandler("previousCard");
    EXPECT_EQ(engine().selectedSpell, handCard) << "the spell card selected before comes back";
    EXPECT_EQ(engine().cardShowing, "spell");
    EXPECT_EQ(engine().previousCardUserSpell, -1);

    // Links that name no summon spell change nothing.
    const auto shown = engine().unitCardUser.lock();
    VX_StageListeners::linkHandler("ca5_99");
    VX_StageListeners::linkHandler("ca5_1");  // the Minotaur's attack summons nothing
    VX_StageListeners::linkHandler("cs999");
    EXPECT_EQ(engine().unitCardUser.lock(), shown);
    EXPECT_EQ(engine().selectedSpell, handCard);
}
