/*
 * Plays card casts and discards in a battle started from a fixed pile order, then reads the
 * results back from the hands, the mana pool, the bottom of the pile and the unit counters. Most
 * casts go in as command text, so a test checks the path from command to card movement; discards
 * call the card directly. The expected numbers rest on the fixture: Bob holds seven cards, five of
 * them counting spells, and has mana cards 3, 4 and 5. A change to that order or to a spell's cost
 * changes the payments and pile positions expected here.
 */
#include <gtest/gtest.h>

#include "SpellCardFixture.hpp"
#include "vx/VX_CommandQueFunctions.hpp"
#include "vx/abilities/actions/VX_PendingSpell.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

using namespace vxtest;

TEST_F(SpellCardTest, EveryCardIsASpellContainerWithTheDeckIndexAsItsIndex) {
    startBattle();
    for (int i = 0; i < engine().spellDeck()->numSpells(); ++i) {
        auto& c = card(i);
        ASSERT_NE(c.spell(), nullptr) << i;
        EXPECT_EQ(c.spell()->actionType, "Spell");
        EXPECT_EQ(c.spell()->targetActionVerb, "Cast");
        EXPECT_EQ(c.spell()->costType, "Mana");
        EXPECT_EQ(c.spell()->abilityIndex(), i);
        EXPECT_EQ(c.spell()->abilityContainer(), &c);
    }
    // A class nobody registered stands in with the school of its block and refuses use.
    SpellRegistration none;
    // Adding the class first saves its present factory, which the destructor puts back. The null
    // factory registered next would otherwise stay in the shared registry after this test.
    none.add("VX_Entangle", "", 0, 0, 0);
    VX_AbilityClasses::registerAction("VX_Entangle", nullptr);
    VX_SpellAction placeholder(&engine(), "VX_Entangle", "Entangle", 21);
    auto* pending = dynamic_cast<VX_PendingSpell*>(placeholder.spell());
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->spellSchool(), VX_Spell::MANIPULATION);
    EXPECT_EQ(pending->abilityName(), "Entangle");
    EXPECT_EQ(pending->abilityIndex(), 21);
    placeholder.destruct();
}

TEST_F(SpellCardTest, TheUserFollowsThePlayerThatHoldsTheCard) {
    startBattle();
    VX_Unit& bobMage = unit(2);
    EXPECT_EQ(card(kFireball).user(), &bobMage);      // in Bob's hand
    EXPECT_EQ(card(3).user(), &bobMage);              // in Bob's mana pool
    EXPECT_EQ(card(40).user(), &unit(1));             // in Alice's hand
    EXPECT_EQ(card(0).user(), nullptr);               // still in the pile
    EXPECT_EQ(card(0).getDisabledExplanation(), "");  // a card without user explains nothing
    EXPECT_EQ(card(kFireball).spellHand(), &player(1).spellHand());
}

TEST_F(SpellCardTest, CastingAnAttackSpellSendsItToTheBottomAndCountsTheSchool) {
    startBattle();
    ASSERT_TRUE(inHand(1, kFireball));
    // The cast costs 2 and names cards 4 and 3, so exactly card 5 has to be left over.
    ASSERT_EQ(player(1).manaIndexes(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(card(kFireball).getDisabledExplanation(), "");

    // The command reads "cT=uA|uId=2|aT=S|i=13|pTT=u|pT=2|cD=4,3". Caster and target are both unit
    // 2 because the counting spell targets its caster.
    send(castCmd(kFireball, 2, "4,3"));

    EXPECT_FALSE(inHand(1, kFireball));
    EXPECT_FALSE(inPlay(kFireball));
    // Paid 4 then 3: the last returned lies lowest, under the cast card.
    EXPECT_EQ(pileBottom(3), (std::vector<int>{kFireball, 3, 4}));
    EXPECT_EQ(player(1).manaIndexes(), (std::vector<int>{5}));
    EXPECT_EQ(static_cast<CountingSpell*>(card(kFireball).spell())->effects, 1);
    EXPECT_EQ(unit(2).counters.desSpellsCast, 1);
    EXPECT_EQ(unit(2).counters.augSpellsCast, 0);
    // The caster stays recorded while the card waits in the pile.
    EXPECT_EQ(card(kFireball).user(), &unit(2));
    EXPECT_TRUE(engine().spellDeck()->isInSync());
    // Seven cards in hand less the one cast gives 6, and three mana cards less the two paid gives
    // 1.
    EXPECT_EQ(player(1).playerBadge.cardsLeft, "6");
    EXPECT_EQ(player(1).playerBadge.manaLeft, "1");
}

TEST_F(SpellCardTest, CardLifeAndSpellCountersBySchoolAndType) {
    struct Case {
        int index;
        std::string paid;
        bool staysInPlay;
        // A pointer to member lets one loop read a different school's counter for each case.
        int VX_UnitCounters::*counter;
    };
    // The payments 3 and then 5,4 use up the whole mana pool, and the last two spells cost
    // nothing. A further case with a cost would have no card left to pay with.
    const Case cases[] = {
        {kShield, "3", true, &VX_UnitCounters::augSpellsCast},
        {kSleep, "5,4", true, &VX_UnitCounters::manSpellsCast},
        {kHealingTouch, "", false, &VX_UnitCounters::recSpellsCast},
        {kIronGolem, "", true, &VX_UnitCounters::sumSpellsCast},
    };
    startBattle();
    int manipulationHooks = 0;
    // The hook captures a local by reference, so it may only fire while the test body runs.
    dynamic_cast<VX_Mage&>(unit(2)).onCastManipulation.add([&] { ++manipulationHooks; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        send(castCmd(c.index, 2, c.paid));
        EXPECT_FALSE(inHand(1, c.index));
        EXPECT_EQ(inPlay(c.index), c.staysInPlay);
        if (!c.staysInPlay) {
            EXPECT_EQ(pileBottom(1), std::vector<int>{c.index});
        }
        // Each school occurs once in the table, so its counter goes from 0 to 1.
        EXPECT_EQ(unit(2).counters.*(c.counter), 1);
    }
    // Of the four casts only Sleep belongs to Manipulation.
    EXPECT_EQ(manipulationHooks, 1);
    EXPECT_TRUE(engine().spellDeck()->isInSync());
}

TEST_F(SpellCardTest, ACastNamingACardOutsideTheActingPlayersHandIsSkipped) {
    startBattle();
    // The digest is compared after all five commands, so a change made by any one of them would
    // show, unless another undid it.
    const std::string before = digest();
    send(castCmd(40, 2, ""));             // Alice's card
    send(castCmd(kFireball, 1, ""));      // Bob's card named with Alice's thaumarch
    send(castCmd(0, 2, ""));              // a card of the pile
    send(castCmd(99, 2, ""));             // no such card
    send("cT=uA|uId=2|aT=S|pTT=u|pT=2");  // no index
    EXPECT_EQ(digest(), before);
    EXPECT_TRUE(inHand(1, kFireball));
    EXPECT_EQ(unit(2).counters.desSpellsCast, 0);
}

TEST_F(SpellCardTest, DiscardMeReturnsTheCardAndForgetsTheUser) {
    startBattle();
    card(kShield).discardMe();
    EXPECT_FALSE(inHand(1, kShield));
    EXPECT_EQ(pileBottom(1), std::vector<int>{kShield});
    // Unlike a cast, which keeps its caster on record, a discard clears the user.
    EXPECT_EQ(card(kShield).user(), nullptr);
    card(4).discardMe();  // a mana card leaves the pool
    EXPECT_EQ(player(1).manaIndexes(), (std::vector<int>{3, 5}));
    // Each returned card goes below the earlier ones, so 4 now lies under the Shield.
    EXPECT_EQ(pileBottom(2), (std::vector<int>{4, kShield}));
    EXPECT_TRUE(engine().spellDeck()->isInSync());
}

TEST_F(SpellCardTest, ExplanationsInTheDeckCardOrder) {
    startBattle();
    auto& fire = card(kFireball);
    EXPECT_EQ(fire.getDisabledExplanation(), "");
    // Mana: cost 2 against a pool of 3, then of 1.
    card(3).discardMe();
    card(4).discardMe();
    EXPECT_EQ(fire.getDisabledExplanation(), "You do not have enough mana to pay the cost of this spell.");
    // With the second argument true the shortage of mana is not reported, though the pool still
    // holds one card for a cost of 2.
    EXPECT_EQ(fire.getDisabledExplanation(false, true), "");
    // Turn tests come before the mana test.
    EXPECT_EQ(card(40).getDisabledExplanation(), "You cannot perform actions with another players' units.");
    // The defeated thaumarch comes first of all.
    unit(2).defeat();
    // The pool is still too small here, so this also shows that the defeat outranks the mana
    // reason.
    EXPECT_EQ(fire.getDisabledExplanation(), "You cannot cast spells because your Thaumarch was defeated.");
}

TEST_F(SpellCardTest, CastingCostColourFollowsTheDiscount) {
    startBattle();
    auto& mage = dynamic_cast<VX_Mage&>(unit(2));
    auto& fire = card(kFireball);
    EXPECT_EQ(fire.spell()->cost(), 2);
    EXPECT_EQ(fire.castingCostColor(), 0xFFFFFFu);
    mage.destructionDiscount = 1;
    // The discount is subtracted from the base cost: 2 - 1 = 1, and a cost below the base is shown
    // in green.
    EXPECT_EQ(fire.spell()->cost(), 1);
    EXPECT_EQ(fire.castingCostColor(), 0x00FF00u);
    mage.destructionDiscount = -1;
    // A negative discount raises the cost, 2 - (-1) = 3, which is shown in red.
    EXPECT_EQ(fire.spell()->cost(), 3);
    EXPECT_EQ(fire.castingCostColor(), 0xFF0000u);
}

TEST_F(SpellCardTest, ReplayingTheCastsGivesTheSameDigest) {
    startBattle();
    send(castCmd(kFireball, 2, "4,3"));
    send(castCmd(kShield, 2, "5"));
    send(castCmd(kHealingTouch, 2, ""));
    const std::string live = digest();
    const int casts = unit(2).counters.desSpellsCast + unit(2).counters.augSpellsCast;
    // Healing Touch counts under Recovery, so three casts give a sum of 2 here.
    EXPECT_EQ(casts, 2);
    EXPECT_EQ(replayDigest(), live);
}
