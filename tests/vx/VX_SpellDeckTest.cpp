/*
 * Exercises the deck through the deck indexes of its cards, since an index names one card wherever
 * it lies. The order list is stacked bottom first, so draws come from the back of the pile and
 * returned cards go in at the front. A card is in the pile, in play, in a hand or among a player's
 * mana cards, and the deck compares the sum with the number it placed; a difference turns the
 * counters red. With the identity order of 50, card 49 is drawn first and card 0 lies at the
 * bottom.
 */
#include "vx/VX_SpellDeck.hpp"

#include <gtest/gtest.h>

#include <map>

#include "platform/core/Trace.hpp"
#include "vx/support/DeckFixtures.hpp"

namespace {

struct DeckFixture : ::testing::Test {
    TestEngine engine;
    // Declared after the engine it is built on, so it is destroyed before it.
    std::unique_ptr<VX_SpellDeck> deck;

    // The engine holds a plain pointer to the deck, so it has to be set again whenever a new deck
    // replaces the old one.
    void stack(const std::vector<int>& order) {
        deck = std::make_unique<VX_SpellDeck>(engine, order);
        engine.deck = deck.get();
    }
    std::vector<int> pileIndexes() const { return TestPlayer::indexes(deck->pile()); }
};

}  // namespace

TEST_F(DeckFixture, BlocksFollowTheOrderLength) {
    stack(identityOrder(50));
    EXPECT_EQ(deck->spells().size(), 50u);
    EXPECT_EQ(deck->getSpellAt(50), nullptr);
    // A longer order repeats the block of 50 cards: index 50 is the same spell as index 0, and 99
    // the same as 49, but each copy keeps its own deck index.
    stack(identityOrder(100));
    ASSERT_EQ(deck->spells().size(), 100u);
    EXPECT_EQ(deck->getSpellAt(50)->cardName(), "Archon's Might");
    EXPECT_EQ(deck->getSpellAt(0)->cardName(), "Archon's Might");
    EXPECT_EQ(deck->getSpellAt(99)->spellClass(), "VX_SummonSkeletonWarriors");
    EXPECT_EQ(deck->getSpellAt(49)->cardName(), "Skeleton Warriors");
    EXPECT_EQ(deck->getSpellAt(-1), nullptr);
    EXPECT_EQ(deck->getSpellAt(100), nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(deck->spells()[static_cast<size_t>(i)]->deckIndex(), i);
}

TEST_F(DeckFixture, CardBlockComposition) {
    struct Case {
        int index;
        const char* spellClass;
        const char* name;
    };
    const Case cases[] = {{0, "VX_ArchonsMight", "Archon's Might"}, {13, "VX_FireBall", "Fireball"},
                          {19, "VX_FireBall", "Fireball"},          {31, "VX_FullHeal", "Heal"},
                          {27, "VX_TouchOfDeath", "Touch of Death"}, {40, "VX_SummonAirElemental", "Air Elemental"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(VX_SpellDeck::CARD_BLOCK[static_cast<size_t>(c.index)].spellClass, c.spellClass);
        EXPECT_STREQ(VX_SpellDeck::CARD_BLOCK[static_cast<size_t>(c.index)].cardName, c.name);
    }
    // 40 different spells, ten of them twice.
    std::map<std::string, int> counts;
    for (const auto& entry : VX_SpellDeck::CARD_BLOCK) ++counts[entry.spellClass];
    EXPECT_EQ(counts.size(), 40u);
    // The other 30 occur once, so the block holds 30 + 2 * 10 = 50 cards.
    EXPECT_EQ(std::count_if(counts.begin(), counts.end(), [](const auto& kv) { return kv.second == 2; }), 10);
}

TEST_F(DeckFixture, StackingPutsTheFirstEntryAtTheBottom) {
    stack({3, 1, 2, 0});
    EXPECT_EQ(pileIndexes(), (std::vector<int>{3, 1, 2, 0}));
    EXPECT_EQ(deck->numSpells(), 4);
    EXPECT_EQ(engine.inDeckText, "4");
    EXPECT_EQ(engine.inPlayText, "0");
    EXPECT_EQ(engine.inDeckColor, 0xFFFFFFu);
}

TEST_F(DeckFixture, DealingFromTheIdentityOrder) {
    stack(identityOrder(50));
    TestPlayer first(engine), second(engine);
    deck->dealStartingHandToPlayer(first);
    deck->dealStartingHandToPlayer(second);
    // Each player gets all seven cards in one go rather than in turns, so the second hand starts
    // where the first stopped, and 50 - 14 = 36 cards remain.
    EXPECT_EQ(first.handIndexes(), range(49, 43));
    EXPECT_EQ(second.handIndexes(), range(42, 36));
    EXPECT_EQ(deck->pile().size(), 36u);
    EXPECT_EQ(deck->pile().front()->deckIndex(), 0);
    EXPECT_EQ(engine.inDeckText, "36");
    EXPECT_EQ(first.hand.spells().front()->cardOwner(), &first);
}

TEST_F(DeckFixture, FullHandLeavesTheTopCard) {
    stack(identityOrder(50));
    TestPlayer player(engine);
    deck->dealStartingHandToPlayer(player);
    // Seven cards is the limit of a hand, so this draw takes nothing and 42 stays on top.
    deck->takeTopCard(player, 2);
    EXPECT_EQ(player.cardCount(), 7);
    EXPECT_EQ(deck->pile().back()->deckIndex(), 42);
}

TEST_F(DeckFixture, ManaDrawAndReturnAtTheEndOfTurn) {
    struct Case {
        const char* name;
        int handSize;
        bool eliminated;
        std::vector<int> mana;         // drawing order
        std::vector<int> handAfter;    // hand order after the return
        std::vector<int> bottomAfter;  // the lowest cards of the pile, bottom first
    };
    // Mana cards are handed back from the last drawn to the first. With a hand of 5, card 42 and
    // then 43 fill the two free places and 44 goes to the bottom. With a full hand or an
    // eliminated player all three go down, and the first drawn ends up lowest because it is
    // returned last.
    const Case cases[] = {
        {"hand of 7", 7, false, {42, 41, 40}, range(49, 43), {42, 41, 40, 0}},
        {"hand of 5", 5, false, {44, 43, 42}, {49, 48, 47, 46, 45, 42, 43}, {44, 0}},
        {"eliminated", 5, true, {44, 43, 42}, range(49, 45), {44, 43, 42, 0}},
    };
    for (const Case& c : cases) {
        stack(identityOrder(50));
        TestPlayer player(engine);
        // The player lives for one pass of the loop only, so the engine's list is set here and
        // cleared again at the end of the pass.
        engine.players = {&player};
        deck->takeTopCard(player, c.handSize);
        for (int i = 0; i < 3; ++i) deck->drawMana(player);
        EXPECT_EQ(player.manaIndexes(), c.mana) << c.name;
        EXPECT_EQ(player.cardCount(), c.handSize) << c.name;  // mana does not count against the hand
        // Set only after the draws, because an eliminated player would draw nothing and there
        // would be no mana cards to return.
        player.eliminated = c.eliminated;
        deck->takeManaCards(player, static_cast<int>(player.mana.size()));
        EXPECT_TRUE(player.mana.empty()) << c.name;
        EXPECT_EQ(player.handIndexes(), c.handAfter) << c.name;
        auto pile = pileIndexes();
        EXPECT_EQ(std::vector<int>(pile.begin(), pile.begin() + static_cast<long>(c.bottomAfter.size())),
                  c.bottomAfter)
            << c.name;
        EXPECT_TRUE(deck->isInSync()) << c.name;
        engine.players.clear();
    }
}

TEST_F(DeckFixture, EliminatedPlayerDrawsNothing) {
    stack(identityOrder(50));
    TestPlayer player(engine);
    player.eliminated = true;
    deck->takeTopCard(player, 3);
    EXPECT_EQ(player.cardCount(), 0);
    EXPECT_EQ(deck->pile().size(), 50u);
}

TEST_F(DeckFixture, EmptyPileDrawsNothingAndNeverRefills) {
    stack({0, 1});
    TestPlayer player(engine);
    // Five are asked for and two exist: the draw stops at the empty pile with card 1, the top one,
    // first in the hand.
    deck->takeTopCard(player, 5);
    deck->drawMana(player);
    EXPECT_EQ(player.handIndexes(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(player.mana.empty());
    EXPECT_EQ(engine.inDeckText, "0");
}

TEST_F(DeckFixture, DiscardsGoToTheBottomInPlayListLeaves) {
    stack(identityOrder(50));
    TestPlayer player(engine);
    deck->takeTopCard(player, 3);  // 49, 48, 47
    auto cast = player.hand.getSpellAt(0);
    // Here the test takes the card out of the hand itself before passing it on; discardMe, tested
    // further down, does that step on its own.
    player.hand.removeSpell(cast);
    deck->putSpellInPlay(cast);
    EXPECT_EQ(engine.inPlayText, "1");
    EXPECT_EQ(deck->cardsInPlay().size(), 1u);
    deck->discardSpell(cast);
    EXPECT_TRUE(deck->cardsInPlay().empty());
    EXPECT_EQ(engine.inPlayText, "0");
    auto paid = player.hand.getSpellAt(0);
    player.hand.removeSpell(paid);
    deck->discardSpell(paid);
    // Of cards returned one after another, the last lies lowest.
    EXPECT_EQ(pileIndexes().front(), 48);
    EXPECT_EQ(pileIndexes()[1], 49);
    // Three were drawn and two came back; card 47 is still in the hand, and the deck counts it
    // there.
    EXPECT_EQ(engine.inDeckText, "49");
    EXPECT_TRUE(deck->isInSync());
    EXPECT_EQ(engine.inDeckColor, 0xFFFFFFu);
}

TEST_F(DeckFixture, LostCardTurnsTheCountersRedForGood) {
    stack(identityOrder(50));
    TestPlayer player(engine);
    deck->takeTopCard(player, 2);
    auto lost = player.hand.getSpellAt(0);
    player.hand.removeSpell(lost);  // taken out of the hand but never returned
    auto paid = player.hand.getSpellAt(0);
    player.hand.removeSpell(paid);
    // Capturing starts before the discard because the discard itself runs the count: 48 cards in
    // the pile plus the one returned make 49, and the lost card is nowhere.
    platform::TraceCapture trace;
    deck->discardSpell(paid);
    EXPECT_FALSE(deck->isInSync());
    EXPECT_EQ(engine.inDeckColor, 0xFF0000u);
    EXPECT_EQ(engine.inPlayColor, 0xFF0000u);
    EXPECT_TRUE(trace.contains("card count 49 of 50"));
    deck->discardSpell(lost);  // the count holds again, the counters stay red
    EXPECT_EQ(engine.inDeckColor, 0xFF0000u);
    // Only restacking the deck clears the red state in this test; a count that is right again did
    // not.
    deck->shuffle(identityOrder(50));
    EXPECT_TRUE(deck->isInSync());
    EXPECT_EQ(engine.inDeckColor, 0xFFFFFFu);
}

TEST_F(DeckFixture, DamagedOrderNeverStacksACardTwice) {
    platform::TraceCapture trace;
    // The second 1, the 70 and the -3 are skipped, and the remaining cards keep their order.
    stack({0, 1, 1, 70, -3, 2});
    EXPECT_EQ(pileIndexes(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(trace.contains("deck index 70"));
    // The count is what was placed, so the deck stays in sync.
    EXPECT_EQ(deck->numSpells(), 3);
    deck->checkDeckSync();
    EXPECT_TRUE(deck->isInSync());
}

TEST_F(DeckFixture, ReleaseReleasesEveryCard) {
    stack(identityOrder(50));
    TestPlayer player(engine);
    deck->takeTopCard(player, 1);
    // The test's own handle keeps the card readable after the deck has let go of it.
    auto card = player.hand.getSpellAt(0);
    deck->destruct();
    EXPECT_TRUE(deck->pile().empty());
    EXPECT_EQ(deck->getSpellAt(0), nullptr);
    EXPECT_EQ(card->cardOwner(), nullptr);
}

TEST_F(DeckFixture, HandMirrorsTheLocalPlayersSpellBar) {
    stack(identityOrder(50));
    TestPlayer local(engine), other(engine);
    engine.localPlayer = &local;
    deck->takeTopCard(local, 3);
    // These cards must not reach the spell bar, which follows the hand of the engine's local
    // player alone.
    deck->takeTopCard(other, 2);
    EXPECT_EQ(engine.spellBar, (std::vector<int>{49, 48, 47}));
    local.hand.removeSpell(local.hand.getSpellAt(1));
    EXPECT_EQ(engine.spellBar, (std::vector<int>{49, 47}));
    EXPECT_EQ(local.hand.numSpells(), 2u);
    EXPECT_EQ(local.hand.indexOf(local.hand.getSpellAt(1).get()), 1);
    EXPECT_EQ(local.hand.indexOf(deck->getSpellAt(0).get()), -1);
    EXPECT_EQ(local.hand.getSpellAt(2), nullptr);
    EXPECT_EQ(local.hand.getSpellAt(-1), nullptr);
    local.hand.removeSpell(deck->getSpellAt(0));  // not in hand: nothing changes
    EXPECT_EQ(local.hand.numSpells(), 2u);
}

TEST_F(DeckFixture, DiscardAllSpellsReturnsTheHandInOrder) {
    stack(identityOrder(50));
    TestPlayer player(engine);
    deck->takeTopCard(player, 3);  // 49, 48, 47
    // The hand is emptied from its first card to its last, so 47 goes in last and lies lowest.
    player.hand.discardAllSpells();
    EXPECT_EQ(player.hand.numSpells(), 0u);
    auto pile = pileIndexes();
    EXPECT_EQ(std::vector<int>(pile.begin(), pile.begin() + 3), (std::vector<int>{47, 48, 49}));
    EXPECT_TRUE(deck->isInSync());
}

namespace {
// A card that counts its refreshes.
class CountingCard : public VX_DeckCard {
public:
    using VX_DeckCard::VX_DeckCard;
    int refreshes = 0;
    void updateAssets() override { ++refreshes; }
};
class CountingEngine : public TestEngine {
public:
    // The deck gets its cards from the engine, so overriding this one method fills a whole deck
    // with counting cards. The casts in the test below are valid only for a deck built on this
    // engine.
    std::shared_ptr<VX_DeckCard> createSpellCard(const std::string& spellClass, const std::string& cardName,
                                                 int deckIndex) override {
        return std::make_shared<CountingCard>(this, spellClass, cardName, deckIndex);
    }
};
}  // namespace

TEST(VX_SpellHand, UpdateSpellManaCostsRefreshesEveryCardInHand) {
    CountingEngine engine;
    VX_SpellDeck deck(engine, identityOrder(50));
    TestPlayer player(engine);
    deck.takeTopCard(player, 2);
    player.hand.updateSpellManaCosts();
    EXPECT_EQ(static_cast<CountingCard&>(*deck.getSpellAt(49)).refreshes, 1);
    EXPECT_EQ(static_cast<CountingCard&>(*deck.getSpellAt(47)).refreshes, 0);
    player.hand.destruct();
    EXPECT_EQ(player.hand.numSpells(), 0u);
    EXPECT_EQ(player.hand.player(), nullptr);
}

TEST_F(DeckFixture, DiscardMeLeavesManaPoolOrHandForTheBottom) {
    stack(identityOrder(50));
    TestPlayer player(engine);
    deck->takeTopCard(player, 2);  // 49, 48
    deck->drawMana(player);        // 47
    auto mana = player.mana.front();
    // The card finds its own place and leaves it, whether that is the mana pool or the hand. Card
    // 47 goes down first and 48 after it, so 48 lies beneath 47.
    mana->discardMe();
    EXPECT_TRUE(player.mana.empty());
    EXPECT_EQ(player.cardCount(), 2);
    auto inHand = player.hand.getSpellAt(1);
    inHand->discardMe();
    EXPECT_EQ(player.handIndexes(), (std::vector<int>{49}));
    EXPECT_EQ(pileIndexes().front(), 48);
    EXPECT_EQ(pileIndexes()[1], 47);
    EXPECT_EQ(inHand->cardOwner(), nullptr);
    EXPECT_TRUE(deck->isInSync());
}
