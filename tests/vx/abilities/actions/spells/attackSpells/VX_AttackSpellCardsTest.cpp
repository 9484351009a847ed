#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CardCastFixture.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"
#include "vx/gridObjects/VX_SpellAttacker.hpp"

using namespace vxtest;

// Every Destruction card cast from a command list by Bob's Fighter Mage: the card goes
// to the bottom of the deck at its cast, the hits land, and the replay ends alike.
TEST_F(CardCastTest, EveryDestructionCardIsCastFromACommandList) {
    struct Case {
        int deckIndex;
        const char* name;
        int cost;
        const char* targets;
        std::map<int, int> lifeLeft;  // unit id -> remaining life
        std::vector<int> stunned;
    };
    const std::vector<Case> cases = {
        {10, "Blizzard", 3, "pTT=u|pT=1,2,3|dR=12,1,1;1,1,1;16,1,1", {{1, 5}, {2, 6}, {3, 4}}, {1, 3}},
        {11, "Demonic Lash", 1, "pTT=u|pT=1|dR=20,20,20", {{1, 4}}, {}},
        {12, "Disintegrate", 3, "pTT=u|pT=5|dR=14,1,1,1", {{5, 3}}, {}},
        {13,
         "Fireball",
         2,
         "pTT=u|pT=1|sTT=u|sT=2,3|dR=12,1,1,1;1,1,1,1;16,16,1,1",
         {{1, 5}, {2, 6}, {3, 3}},
         {}},
        {14, "Ice Shards", 1, "pTT=u|pT=3|dR=16,1,1", {{3, 4}}, {3}},
        {15, "Lightning Bolt", 0, "pTT=u|pT=1|sTT=u|sT=5|dR=12,12,1;14,1,1", {{1, 4}, {5, 5}}, {}},
        {16, "Meteor Shower", 2, "pTT=u|pT=1,2,3|dR=1,1,1;17,1,1;1,1,1", {{1, 6}, {2, 5}, {3, 5}}, {}},
        {17, "Seeker Missile", 1, "pTT=u|pT=1|dR=12,1,1,1", {{1, 5}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        startWithCard(c.deckIndex);
        ASSERT_EQ(card(c.deckIndex).spell()->abilityName(), c.name);
        auto* spell = dynamic_cast<VX_AttackSpell*>(card(c.deckIndex).spell());
        ASSERT_NE(spell, nullptr);
        EXPECT_EQ(spell->cost(), c.cost);
        EXPECT_EQ(spell->spellSchoolName(), "Destruction");
        send(castCmd(c.deckIndex, c.targets, c.cost));
        EXPECT_EQ(pileBottom(), c.deckIndex);
        EXPECT_EQ(unit(4).counters.desSpellsCast, 1);
        for (const auto& [id, life] : c.lifeLeft) EXPECT_EQ(unit(id).lifeRemaining(), life) << "unit " << id;
        for (int id : c.stunned) EXPECT_TRUE(unit(id).hasEffect("Stunned")) << "unit " << id;
        EXPECT_TRUE(engine().actionFunctionsEnabled);
        EXPECT_FALSE(engine().waitingOnAnimation);
        const std::string live = digest();
        EXPECT_EQ(replayDigest(), live);
    }
}

// The card's cast runs the thaumarch's Destruction hooks (Destruction Aura: one more
// die), on the writing client and again when performed; the same spell used as the
// Sorceress's own action does not.
TEST_F(CardCastTest, DestructionAuraAddsADieToTheCardButNotToTheSorceresssAction) {
    const std::vector<Side> withSorceress = {Side{"Alice", 0, {4, 6, 5}, {}, {}},
                                             Side{"Bob", 1, {2, 1, 5}, {}, {}}};
    startWithCard(13, false, withSorceress);
    ASSERT_TRUE(unit(2).hasAbility("Destruction Aura"));
    auto* cardSpell = dynamic_cast<VX_AttackSpell*>(card(13).spell());
    ASSERT_NE(cardSpell, nullptr);
    ASSERT_EQ(cardSpell->abilityUser(), &unit(2));
    EXPECT_EQ(cardSpell->actionGroup(), VX_AttackSpell::NON_STUNNING_DESTRUCTION);
    auto wizard = std::static_pointer_cast<VX_GridObject>(unit(1).weak_from_this().lock());
    cardSpell->setPrimaryTargets({wizard});
    const auto cardDice = cardSpell->generateDiceRolls();
    ASSERT_EQ(cardDice.size(), 1u);
    EXPECT_EQ(cardDice[0].size(), 5u);
    auto* action = dynamic_cast<VX_AttackSpell*>(unit(2).getActionAt(3));
    ASSERT_NE(action, nullptr);
    action->setPrimaryTargets({wizard});
    const auto actionDice = action->generateDiceRolls();
    ASSERT_EQ(actionDice.size(), 1u);
    EXPECT_EQ(actionDice[0].size(), 4u);
    // Performed, the card's attacker strikes with the bonus again.
    send("cT=uA|uId=2|aT=S|i=13|pTT=u|pT=1|dR=12,12,12,12,12|cD=20,21");
    EXPECT_EQ(unit(1).lifeRemaining(), 1);
    EXPECT_EQ(cardSpell->attacker()->strengthValue(), 5);
}
