/*
 * Plays wall spell cards as text commands in a full battle and checks where the cards lie
 * afterwards as well as what stands on the board. The fixture stacks the deck so that both hands
 * and the first mana draws are known, and starts the battle through the command queue. The tests
 * then send casts, moves and turn ends and look at the cards in play, the bottom of the pile and
 * the squares. Most of them finish by comparing the digest of the live battle with that of its
 * replay, so the recorded commands must be enough to rebuild the same end state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../abilityContainers/SpellCardFixture.hpp"
#include "SpellBattle.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"

using namespace vxtest;

namespace {

// Deck indexes of the cards, used both to stack the order and as the i= field of a cast. 30 and 38
// are two Dispel Magic cards, one dealt to each side.
constexpr int kBarricade = 20;
constexpr int kGateway = 22;
constexpr int kImprison = 23;
constexpr int kTeleport = 26;
constexpr int kDispel = 30;
constexpr int kScribe = 36;
constexpr int kDispelToo = 38;

// Alice: Wizard (1) at (1,5), Paladin (2) at (5,5). Bob: Sorceress (3) at (10,5),
// Barbarian (4) at (7,2). A wall runs down column 8 from row 0 to row 4. Bob moves
// first with the wall, move and special cards in hand and mana 10, 11, 12; Alice holds
// a Dispel Magic and gets mana 13, 14, 15.
std::vector<Side> wallSides() {
    // Each triple is unit kind, x and y, so {4, 1, 5} is the Wizard at (1,5). Unit ids follow the
    // order of this list.
    return {Side{"Alice", 0, {4, 1, 5}, {7, 5, 5}, {}}, Side{"Bob", 1, {2, 10, 5}, {5, 7, 2}, {}}};
}
const std::vector<std::pair<int, int>> kColumnWall = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}};

class WallCardsTest : public SpellBattleTest {
protected:
    void SetUp() override {
        SpellBattleTest::SetUp();
        begin(false);
    }
    // Overwrites sS in the parsed start record with the stacked order, then turns the record back
    // into text for the queue. Both animation switches are set before the start is queued, so they
    // already hold when it runs.
    void begin(bool animated) {
        // Dealt from the front: seven cards to Alice, seven to Bob, then mana three at a time.
        // That is why Bob's casts pay with 10 to 12 and Alice's with 13.
        const std::vector<int> top = {
            kDispel,    0,        1,         2,         3,       4,  5,           // Alice
            kBarricade, kGateway, kImprison, kTeleport, kScribe, 28, kDispelToo,  // Bob
            10,         11,       12,                                             // Bob's mana
            13,         14,       15};                                            // Alice's mana
        FlatRecord start = Utils::stringToObject(startTextWithWalls(wallSides(), kColumnWall));
        start.set("sS", orderWithTop(top));
        auto& m = makeMain("Bob");
        m.animated = animated;
        m.setUseAnimations(animated);
        m.addToCommandQue(Utils::objectToString(start));
        settle();
    }
    // The caster is fixed to unit 3, the Sorceress. castAt(20, 10, 7, "10") gives
    // cT=uA|uId=3|aT=S|i=20|pTT=s|pT=10;7|cD=10, where pTT=s marks a square target and cD lists
    // the cards paid.
    static std::string castAt(int deckIndex, int x, int y, const std::string& paid) {
        return "cT=uA|uId=3|aT=S|i=" + std::to_string(deckIndex) + "|pTT=s|pT=" + std::to_string(x) + ";" +
               std::to_string(y) + "|cD=" + paid;
    }
    // Same command with a free choice of caster and with pTT=u, so pT holds a unit id instead of
    // coordinates.
    static std::string castOn(int deckIndex, int caster, int target, const std::string& paid) {
        return "cT=uA|uId=" + std::to_string(caster) + "|aT=S|i=" + std::to_string(deckIndex) +
               "|pTT=u|pT=" + std::to_string(target) + "|cD=" + paid;
    }
    bool inPlay(int deckIndex) {
        for (const auto& c : engine().spellDeck()->cardsInPlay())
            if (c->deckIndex() == deckIndex) return true;
        return false;
    }
    // Index 0 of the pile is its very bottom, so the card put down last comes first in the result.
    // A pile shorter than n gives a shorter list.
    std::vector<int> pileBottom(std::size_t n) {
        std::vector<int> out;
        const auto& pile = engine().spellDeck()->pile();
        for (std::size_t i = 0; i < n && i < pile.size(); ++i) out.push_back(pile[i]->deckIndex());
        return out;
    }
};

}  // namespace

// The Barricade card and then the Gateway card reach the bottom of the deck within the
// one command that casts the Gateway, after the cards that paid for it.
TEST_F(WallCardsTest, GatewayOnABarricadeSendsBothCardsToTheBottomInOneCommand) {
    send(castAt(kBarricade, 10, 7, "10"));
    ASSERT_NE(wallAt(10, 7), nullptr);
    EXPECT_TRUE(inPlay(kBarricade));
    EXPECT_EQ(unit(3).getEffect("Barricade")->effectText,
              "Sustains magical wall block until the start of Bob's next turn");
    // Counted before the cast so that the check below proves that ending the Barricade adds no
    // action entry of its own.
    const std::size_t recorded = entriesWith("cT=uA").size();
    send(castAt(kGateway, 10, 7, "11,12"));
    EXPECT_EQ(entriesWith("cT=uA").size(), recorded + 1);
    // Read from right to left for the order in which they went down: the payment 11 and 12, then
    // the Barricade, then the Gateway.
    EXPECT_EQ(pileBottom(4), (std::vector<int>{kGateway, kBarricade, 12, 11}));
    EXPECT_FALSE(inPlay(kBarricade));
    EXPECT_FALSE(inPlay(kGateway));
    EXPECT_EQ(piece(10, 7), nullptr);
    EXPECT_FALSE(square(10, 7).isWallBlock);
    EXPECT_FALSE(unit(3).hasEffect("Barricade"));
    EXPECT_FALSE(unit(3).hasEffect("Gateway"));
    EXPECT_TRUE(engine().spellDeck()->isInSync());
    // Stored before the replay runs, because the order in which two function arguments are
    // evaluated is not fixed by the language.
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(WallCardsTest, AnOpenedWallReturnsWithItsCardAtTheEndOfTheCastersTurn) {
    send(castAt(kGateway, 8, 2, "10,11"));
    EXPECT_TRUE(inPlay(kGateway));
    EXPECT_TRUE(square(8, 2).hasGateway);
    // The Barbarian starts at (7,2), so this move leads through the opened square (8,2) and shows
    // that the replay has to reopen it too.
    send(moveCmd(4, 9, 2));
    EXPECT_EQ(unit(4).x, 9);
    endTurn();
    EXPECT_FALSE(inPlay(kGateway));
    EXPECT_NE(wallAt(8, 2), nullptr);
    EXPECT_FALSE(square(8, 2).hasGateway);
    EXPECT_TRUE(engine().spellDeck()->isInSync());
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// A prisoner sees only its own square: an imprisoned thaumarch may still dispel itself,
// while from any other square the prisoner is out of sight.
TEST_F(WallCardsTest, AnImprisonedThaumarchDispelsItselfFree) {
    const std::size_t before = logEntries().size();
    send(castOn(kImprison, 3, 1, "10,11"));
    const auto lines = logSince(before);
    ASSERT_FALSE(lines.empty());
    // The links carry ids: u3 is the caster, s23 the deck index of Imprison and u1 the target.
    EXPECT_EQ(lines[0],
              "<font color='#009900'><b>Bob's </b><u><a href='event:u3'>Sorceress</a></u></font> casts "
              "<u><a href='event:s23'>Imprison</a></u> on <font color='#990000'><b>Alice's "
              "</b><u><a href='event:u1'>Wizard</a></u></font><br>");
    EXPECT_TRUE(inPlay(kImprison));
    EXPECT_TRUE(square(1, 5).isWallBlock);
    endTurn();  // Alice's turn
    auto* dispel = engine().spellDeck()->getSpellAt(kDispel).get();
    auto* action = dynamic_cast<VX_SpellAction*>(dispel)->spell();
    const auto targets = offered(*action);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0], gridObject(unit(1)));
    VX_SpellAction* bobsDispel =
        dynamic_cast<VX_SpellAction*>(engine().spellDeck()->getSpellAt(kDispelToo).get());
    // Card 38 was dealt to Bob, so its user is his Sorceress, who stands outside the prison.
    ASSERT_EQ(bobsDispel->user(), &unit(3));
    EXPECT_FALSE(contains(offered(*bobsDispel->spell()), gridObject(unit(1))));

    send(castOn(kDispel, 1, 1, "13"));
    EXPECT_FALSE(unit(1).hasEffect("Imprison"));
    EXPECT_FALSE(square(1, 5).isWallBlock);
    EXPECT_FALSE(inPlay(kImprison));
    // 13 paid and went down first, then the Dispel Magic itself, and the card of the dispelled
    // effect last, below both.
    EXPECT_EQ(pileBottom(3), (std::vector<int>{kImprison, kDispel, 13}));
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(WallCardsTest, DispelMagicOnTheCasterTakesItsBarricadeAway) {
    send(castAt(kBarricade, 10, 7, "10"));
    send(castOn(kDispelToo, 3, 3, "11"));
    EXPECT_EQ(piece(10, 7), nullptr);
    EXPECT_FALSE(inPlay(kBarricade));
    EXPECT_EQ(pileBottom(3), (std::vector<int>{kBarricade, kDispelToo, 11}));
}

TEST_F(WallCardsTest, TeleportAndScribeCardsGoToTheBottomAtOnce) {
    send(castAt(kTeleport, 12, 10, "10,11"));
    EXPECT_EQ(piece(12, 10), gridObject(unit(3)));
    EXPECT_EQ(piece(10, 5), nullptr);
    EXPECT_FALSE(inPlay(kTeleport));
    EXPECT_EQ(pileBottom(1), std::vector<int>{kTeleport});
    // Bob was dealt seven spell cards and has cast one. The mana 10 and 11 that paid for it does
    // not show in this count.
    EXPECT_EQ(player(1).cardCount(), 6);
    send(castOn(kScribe, 3, 3, "12"));
    EXPECT_EQ(player(1).cardCount(), 7);  // 5 after the cast, then two drawn
    EXPECT_EQ(pileBottom(1), std::vector<int>{kScribe});
    EXPECT_TRUE(engine().spellDeck()->isInSync());
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// With animations the cast waits for the event pulse and the figure's clip; the battle
// ends as its replay without animations does.
TEST_F(WallCardsTest, AnimatedWallCardsEndLikeTheirReplay) {
    // SetUp has already started a battle without animations, so that one is ended before the
    // animated one begins.
    endBattle();
    begin(true);
    send(castOn(kImprison, 3, 2, "10,11"));
    EXPECT_TRUE(square(5, 5).isWallBlock);
    EXPECT_EQ(clipsIn("animationsLayer", "imprison_Animation"), 1);
    send(castAt(kBarricade, 10, 7, "12"));
    EXPECT_NE(wallAt(10, 7), nullptr);
    // One frame more than the clip's length, so that the one-shot clip has run out and left the
    // layer.
    tick(VX_BoardClips::MANIPULATION_ANIMATION_FRAMES + 1);
    EXPECT_EQ(clipsIn("animationsLayer", "manipulation_Animation"), 0);
    // The first call ends Bob's turn and the second Alice's. Both spells last until Bob's next
    // turn starts, so the prison and the Barricade fall together here.
    endTurn();
    endTurn();
    EXPECT_FALSE(square(5, 5).isWallBlock);
    EXPECT_EQ(piece(10, 7), nullptr);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}
