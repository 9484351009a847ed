#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../attackSpells/CardCastFixture.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"
#include "vx/ai/VX_TargetingData.hpp"

using namespace vxtest;

namespace {

// Alice's Wizard (1, defense 12), Warrior (2, defense 17); Bob's Fighter Mage (4,
// strength 4, defense 14) and Bard (5). One die of 20 hits defense 12 with 9 in 20.
class SpellHooksTest : public CardCastTest {
protected:
    VX_TargetingAction& spellOf(int deckIndex) { return *card(deckIndex).spell(); }
    void attackReaches(int attackerId, const std::vector<int>& targetIds) {
        auto& list = unit(attackerId).getActionAt(1)->tD().potentialTargets;
        list.clear();
        for (int id : targetIds) list.push_back(VX_AITarget::of(&unit(id)));
    }
};

constexpr double kHitOn12 = 9.0 / 20;

}  // namespace

TEST_F(SpellHooksTest, AttackSpellsAimAtEnemiesThatAreNotStunnedWithTheirAttackersDice) {
    startWithCard(13);
    auto& fireball = spellOf(13);
    EXPECT_TRUE(fireball.makesSenseToUse(&unit(1)));
    EXPECT_FALSE(fireball.makesSenseToUse(&unit(5)));  // an ally
    std::make_shared<VX_Stun>()->stun(unit(1));
    EXPECT_FALSE(fireball.makesSenseToUse(&unit(1)));
    EXPECT_DOUBLE_EQ(fireball.getEstDamage(unit(1)), 4 * kHitOn12);
    EXPECT_TRUE(fireball.posesThreat());
}

TEST_F(SpellHooksTest, ModifierSpellHooksTable) {
    struct Case {
        int deckIndex;
        double choicePriority;
        int group;
    };
    for (const Case& c : {Case{1, 2, VX_AIAction::SUPPORT}, Case{4, 1, VX_AIAction::SUPPORT},
                          Case{7, 1, VX_AIAction::DEFENSIVE_BUFF}, Case{0, 0, VX_AIAction::OFFENSIVE_BUFF},
                          Case{5, 0, VX_AIAction::NEGATIVE_BUFF}, Case{6, 0, VX_AIAction::NEGATIVE_BUFF}}) {
        main.reset();
        startWithCard(c.deckIndex);
        SCOPED_TRACE(spellOf(c.deckIndex).abilityName());
        EXPECT_EQ(spellOf(c.deckIndex).actionGroup(), c.group);
        EXPECT_DOUBLE_EQ(spellOf(c.deckIndex).choicePriority(), c.choicePriority);
    }
}

TEST_F(SpellHooksTest, ShieldMakesSenseBelowDefenseSeventeenOnAUnitThatIsNoCreature) {
    startWithCard(7);
    auto& shield = spellOf(7);
    EXPECT_TRUE(shield.makesSenseToUse(&unit(4)));   // defense 14
    EXPECT_FALSE(shield.makesSenseToUse(&unit(2)));  // the Warrior's 17
}

// Archon's Might on the Fighter Mage: from 4 to 5 dice against the Wizard, times 1.5.
TEST_F(SpellHooksTest, AnOffensiveBuffIsWorthTheDamageItAddsToTheBestAttack) {
    startWithCard(0);
    auto& might = spellOf(0);
    EXPECT_FALSE(might.makesSenseToUse(&unit(4)));  // its attack reaches no enemy yet
    EXPECT_DOUBLE_EQ(might.getEstDamage(unit(4)), 0);
    attackReaches(4, {5, 1});
    EXPECT_TRUE(might.makesSenseToUse(&unit(4)));
    EXPECT_NEAR(might.getEstDamage(unit(4)), (5 - 4) * kHitOn12 * 1.5, 1e-9);
    EXPECT_GT(might.getThreat(unit(4)), 0);
    send(castCmd(0, "pTT=u|pT=4", 2));
    EXPECT_FALSE(might.makesSenseToUse(&unit(4)));  // it carries the effect now
}

// Hex on the Wizard, whom the Fighter Mage attacks first: defense 12 to 11 is one more
// chance in 20 on each of 4 dice, times 1.5.
TEST_F(SpellHooksTest, ANegativeBuffIsWorthWhatTheCastersUnitsGainAgainstTheirFirstTarget) {
    startWithCard(5);
    auto& hex = spellOf(5);
    EXPECT_FALSE(hex.makesSenseToUse(&unit(1)));  // nobody attacks it first
    unit(1).targetingPriority = 2;
    unit(2).targetingPriority = 1;
    attackReaches(4, {2, 1});
    EXPECT_NEAR(hex.getEstDamage(unit(1)), 4 * (1.0 / 20) * 1.5, 1e-9);
    // The caster's units' lists were put in priority order.
    EXPECT_EQ(unit(4).getActionAt(1)->tD().potentialTargets.front().unit, &unit(1));
    EXPECT_TRUE(hex.makesSenseToUse(&unit(1)));
    EXPECT_DOUBLE_EQ(hex.getEstDamage(unit(2)), 0);
}

// Finishing Shot: the chance that the Rogue's own attack first brings the target down to
// 1 life, times the shot's damage; a target at 1 life is worth the whole shot.
TEST_F(SpellHooksTest, FinishingShotIsWorthMoreTheCloserTheTargetIsToOneLife) {
    startWithCard(0, false, {Side{"Alice", 0, {4, 6, 5}, {}, {}}, Side{"Bob", 1, {1, 1, 5}, {9, 2, 5}, {}}});
    auto* shot = unit(3).getActionAt(2);
    ASSERT_EQ(shot->abilityName(), "Finishing Shot");
    unit(1).setLifeRemaining(1);
    EXPECT_NEAR(shot->getEstDamage(unit(1)), 3 * kHitOn12, 1e-9);
    main.reset();
    startWithCard(0, false, {Side{"Alice", 0, {4, 6, 5}, {}, {}}, Side{"Bob", 1, {1, 1, 5}, {9, 2, 5}, {}}});
    shot = unit(3).getActionAt(2);
    unit(1).setLifeRemaining(2);
    const double two = shot->getEstDamage(unit(1));
    unit(1).setLifeRemaining(4);
    const double four = shot->getEstDamage(unit(1));
    EXPECT_GT(two, four);
    EXPECT_LT(two, 3 * kHitOn12);
}
