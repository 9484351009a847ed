/*
 * Exercises the hooks that weigh up a play-and-discard spell before it is cast: whether a target
 * makes sense, how much damage to expect, which target goes first and how high the spell ranks.
 * Each test starts a four-unit battle, creates a spell by class name, binds it to a caster and
 * calls the hooks directly, so nothing is cast and the state changes only where a test sets it.
 * The first fixture has plain players and Bob's Fighter Mage as caster; the second makes Alice a
 * computer player, whose planning phase the tests switch through a global string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Modifier.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Bless.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_CombatHealing.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_FullHeal.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_GroupHeal.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_HealingTouch.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Revive.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/services/VX_AIServices.hpp"

using namespace vxtest;

namespace {

const std::string kSkeleton = "vx.gridObjects.attackers.units.creatures.VX_SkeletonWarrior";
const std::string kIronGolem = "vx.gridObjects.attackers.units.creatures.VX_IronGolem";

// Alice: Wizard (1) at (2,2), Barbarian (2) at (7,5). Bob: Fighter Mage (3) at (6,5),
// Paladin (4) at (6,6).
std::vector<Side> hookSides() {
    // The first number of each triple picks the kind of unit (4 is the Wizard, 7 the Paladin) and
    // the other two are its square. Unit ids follow the order of this list, from 1 to 4.
    return {Side{"Alice", 0, {4, 2, 2}, {5, 7, 5}, {}}, Side{"Bob", 1, {1, 6, 5}, {7, 6, 6}, {}}};
}

class PlayAndDiscardHooksTest : public UnitBattleTest {
protected:
    void SetUp() override {
        UnitBattleTest::SetUp();
        start(hookSides());
    }
    // A spell of the class in the hand of Bob's Fighter Mage.
    std::shared_ptr<VX_TargetingAction> spellOf(const std::string& className) {
        // With unit 3 as the user, Bob's units count as allies and Alice's as enemies in every
        // expectation that uses this helper. The fixture keeps a share in held, so a spell used in
        // a single expression outlives that expression.
        auto spell = VX_AbilityClasses::createAction(className);
        spell->initAction(nullptr, "Spell", "Cast", "Mana", 0);
        spell->assignUser(&unit(3));
        held.push_back(spell);
        return spell;
    }
    // The class must be a kind of unit, because the cast result is dereferenced. The local pointer
    // ends here, so the returned reference relies on the battle keeping the unit.
    VX_Unit& add(int playerIndex, const std::string& cls, int x, int y) {
        auto u = std::dynamic_pointer_cast<VX_Unit>(player(playerIndex).addUnit(cls, {x, y}));
        return *u;
    }
    // Counts from full life, not from the life remaining: a second call replaces the first loss
    // and does not add to it.
    static void loseLife(VX_Unit& u, int lost) { u.setLifeRemaining(u.lifeValue() - lost); }
    std::vector<std::shared_ptr<VX_TargetingAction>> held;
};

}  // namespace

// Each kind is tested on both sides of its threshold. Healing Touch needs 2 life lost, Combat
// Healing and Group Heal need 1, while Full Heal depends on the unit: 3 lost for the Paladin, but
// 2 for the Fighter Mage.
TEST_F(PlayAndDiscardHooksTest, HealingKindsJudgeTheLifeLost) {
    struct Row {
        const char* cls;
        int unitId;
        int lost;
        bool sensible;
    };
    const Row rows[] = {
        {"VX_FullHeal", 4, 2, false},      {"VX_FullHeal", 4, 3, true},      {"VX_FullHeal", 3, 2, true},
        {"VX_FullHeal", 3, 1, false},      {"VX_HealingTouch", 4, 1, false}, {"VX_HealingTouch", 4, 2, true},
        {"VX_CombatHealing", 4, 0, false}, {"VX_CombatHealing", 4, 1, true}, {"VX_GroupHeal", 4, 0, false},
        {"VX_GroupHeal", 4, 1, true},
    };
    for (const Row& r : rows) {
        VX_Unit& u = unit(r.unitId);
        u.setLifeRemaining(u.lifeValue());
        loseLife(u, r.lost);
        EXPECT_EQ(spellOf(r.cls)->makesSenseToUse(&u), r.sensible) << r.cls << " lost " << r.lost;
    }
    // Two life lost is above Group Heal's threshold of 1, so the refusal can come only from the
    // switch. The switch is static, so it is set back to true for the tests that run later in the
    // same process.
    loseLife(unit(4), 2);
    VX_GroupHeal::SHOULD_BE_USED = false;
    EXPECT_FALSE(spellOf("VX_GroupHeal")->makesSenseToUse(&unit(4)));
    VX_GroupHeal::SHOULD_BE_USED = true;
}

TEST_F(PlayAndDiscardHooksTest, ChoicePrioritiesAreTheClassWideValues) {
    struct Row {
        const char* cls;
        int* value;
    };
    const Row rows[] = {{"VX_FullHeal", &VX_FullHeal::CHOICE_PRIORITY},
                        {"VX_GroupHeal", &VX_GroupHeal::CHOICE_PRIORITY},
                        {"VX_Revive", &VX_Revive::CHOICE_PRIORITY},
                        {"VX_HealingTouch", &VX_HealingTouch::CHOICE_PRIORITY},
                        {"VX_Bless", &VX_Bless::CHOICE_PRIORITY},
                        {"VX_CombatHealing", &VX_CombatHealing::CHOICE_PRIORITY}};
    // The rows get 3, 4, 5 and so on up to 8, so no fixed return value could satisfy them all.
    int n = 3;
    for (const Row& r : rows) {
        // The priority is shared by the whole class, so the old value is kept and put back before
        // the next row. EXPECT, unlike ASSERT, carries on after a mismatch and still reaches that
        // step.
        const int saved = *r.value;
        *r.value = n;
        EXPECT_EQ(spellOf(r.cls)->choicePriority(), n) << r.cls;
        *r.value = saved;
        ++n;
    }
}

TEST_F(PlayAndDiscardHooksTest, DisruptionAndDamageKindsJudgeTheEnemy) {
    auto sleep = spellOf("VX_Sleep");
    EXPECT_TRUE(sleep->makesSenseToUse(&unit(2)));
    std::make_shared<VX_Stun>()->stun(unit(2));
    EXPECT_FALSE(sleep->makesSenseToUse(&unit(2)));
    VX_Unit& wizard = unit(1);
    wizard.myCanBeStunned = false;
    // Losing all but 2 leaves the Wizard exactly 2 life. For a unit that can't be stunned, Sleep
    // is refused at 2 life and accepted at 3.
    loseLife(wizard, wizard.lifeValue() - 2);
    EXPECT_FALSE(sleep->makesSenseToUse(&wizard));
    wizard.setLifeRemaining(3);
    EXPECT_TRUE(sleep->makesSenseToUse(&wizard));
    EXPECT_EQ(sleep->getEstDamage(unit(4)), VX_AIEstimates::getEstDamageStun(unit(4)));
    EXPECT_EQ(spellOf("VX_Entangle")->getEstDamage(unit(2)), 0.8);

    // The card may target any adjacent unit, friend or foe, so it is this hook that rules out
    // Bob's own Paladin. The estimate of 2 is the life the card takes.
    auto touch = spellOf("VX_TouchOfDeath");
    EXPECT_TRUE(touch->makesSenseToUse(&unit(2)));
    EXPECT_FALSE(touch->makesSenseToUse(&unit(4)));
    EXPECT_EQ(touch->getEstDamage(unit(2)), 2);

    // The same spell object answers differently once the Paladin is stunned, so the target's state
    // is judged at each call and not when the spell is made.
    auto bless = spellOf("VX_Bless");
    EXPECT_FALSE(bless->makesSenseToUse(&unit(4)));
    std::make_shared<VX_Stun>()->stun(unit(4));
    EXPECT_TRUE(bless->makesSenseToUse(&unit(4)));
}

// Never against a Skeleton Warrior (0.9 points), always against another enemy creature.
TEST_F(PlayAndDiscardHooksTest, UnsummonWantsEnemyCreaturesWorthAPoint) {
    VX_Unit& skeleton = add(0, kSkeleton, 8, 8);
    VX_Unit& golem = add(0, kIronGolem, 9, 8);
    // The same class as the golem above, but owned by Bob like the caster, which is what turns the
    // answer to false.
    VX_Unit& ownGolem = add(1, kIronGolem, 9, 9);
    auto unsummon = spellOf("VX_Unsummon");
    EXPECT_FALSE(unsummon->makesSenseToUse(&skeleton));
    EXPECT_TRUE(unsummon->makesSenseToUse(&golem));
    EXPECT_FALSE(unsummon->makesSenseToUse(&ownGolem));
    // Destroying a creature is worth all the life it has left; the Barbarian is no creature, so
    // the estimate is 0.
    EXPECT_EQ(unsummon->getEstDamage(golem), golem.lifeRemaining());
    EXPECT_EQ(unsummon->getEstDamage(unit(2)), 0);
    // The hardest to defeat first: the golem's defense of 17 outlasts the skeleton's 13.
    const auto order = unsummon->sortPrimaryTargets({VX_AITarget::of(&skeleton), VX_AITarget::of(&golem)});
    // The skeleton is returned although it makes no sense as a target: sorting reorders and does
    // not filter. It also went in first, so finding the golem in front proves a real reorder.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].unit, static_cast<VX_AIUnit*>(&golem));
}

// For a player who is not a computer player, a boosted enemy or a hampered ally.
TEST_F(PlayAndDiscardHooksTest, DispelMagicLooksForBoostedEnemiesAndHamperedAllies) {
    auto dispel = spellOf("VX_DispelMagic");
    EXPECT_FALSE(dispel->makesSenseToUse(&unit(2)));
    EXPECT_FALSE(dispel->makesSenseToUse(&unit(4)));
    unit(2).addDefenseModifier(std::make_shared<VX_Modifier>("Shield", 10, VX_Modifier::DEFENSE));
    EXPECT_TRUE(dispel->makesSenseToUse(&unit(2)));
    // The shield is still on the Barbarian, so the stun alone flips the answer back to false.
    std::make_shared<VX_Stun>()->stun(unit(2));
    EXPECT_FALSE(dispel->makesSenseToUse(&unit(2)));  // a stunned enemy can wait
    std::make_shared<VX_Stun>()->stun(unit(4));
    EXPECT_TRUE(dispel->makesSenseToUse(&unit(4)));
    // Outside a cleanse the most valuable goes first: the thaumarch before the Paladin.
    const auto order = dispel->sortPrimaryTargets({VX_AITarget::of(&unit(4)), VX_AITarget::of(&unit(3))});
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].unit, static_cast<VX_AIUnit*>(&unit(3)));
}

namespace {

// A planner that only names the phase the test sets.
std::string gPhase = "start";
// The factory hands each brain over in a unique_ptr, so the tests hold no pointer to it. Reading
// the global at each call lets them change the phase in mid-battle.
class PhaseBrain : public VX_AIBrain {
public:
    std::string activePhase() const override { return gPhase; }
};

}  // namespace

// Alice is a computer player whose planner names the phase the test sets.
class DispelMagicPlannerTest : public UnitBattleTest {
protected:
    void SetUp() override {
        UnitBattleTest::SetUp();
        // Set before the start text is queued, so the factory is in place whenever Alice's player
        // asks for a brain.
        VX_AI_Player::setBrainFactory([] { return std::make_unique<PhaseBrain>(); });
        makeMain("Bob");
        std::string text = startText(hookSides());
        const std::string human = "n:Alice;iB:0";
        // Only the iB digit changes, from 0 to 1, which makes Alice a computer player. If the text
        // did not contain the human form, find would return npos and replace would throw, so the
        // test can't go on with the wrong kind of player.
        text.replace(text.find(human), human.size(), "n:Alice;iB:1");
        main->addToCommandQue(text);
        settle();
    }
    // The battle goes first, then the factory and the phase are reset, since both outlive the
    // fixture and would leak into later tests.
    void TearDown() override {
        UnitBattleTest::TearDown();
        VX_AI_Player::setBrainFactory(nullptr);
        gPhase = "start";
    }
};

// A computer player cleanses boosted enemies in its "cleanse" phase and frees hampered
// allies in the others; cleansing, the most boosted enemy goes first.
TEST_F(DispelMagicPlannerTest, ItsSenseFollowsThePlanningPhase) {
    // Without a computer player the phase would not count: Dispel Magic would accept the boosted
    // enemy and the hampered ally alike.
    ASSERT_NE(dynamic_cast<VX_AI_Player*>(&player(0)), nullptr);
    auto dispel = VX_AbilityClasses::createAction("VX_DispelMagic");
    dispel->initAction(nullptr, "Spell", "Cast", "Mana", 0);
    dispel->assignUser(&unit(1));  // Alice's Wizard
    VX_Unit& enemy = unit(3);
    VX_Unit& other = unit(4);
    VX_Unit& ally = unit(2);
    enemy.addDefenseModifier(std::make_shared<VX_Modifier>("Shield", 10, VX_Modifier::DEFENSE));
    other.addDefenseModifier(std::make_shared<VX_Modifier>("Shield", 2, VX_Modifier::DEFENSE));
    std::make_shared<VX_Stun>()->stun(ally);

    gPhase = "cleanse";
    EXPECT_TRUE(dispel->makesSenseToUse(&enemy));
    EXPECT_FALSE(dispel->makesSenseToUse(&ally));
    // The enemy with the smaller boost, 2 against 10, goes in first, so the order has to be turned
    // round.
    const auto order = dispel->sortPrimaryTargets({VX_AITarget::of(&other), VX_AITarget::of(&enemy)});
    EXPECT_EQ(order.at(0).unit, static_cast<VX_AIUnit*>(&enemy));
    gPhase = "healUnits";
    EXPECT_FALSE(dispel->makesSenseToUse(&enemy));
    EXPECT_TRUE(dispel->makesSenseToUse(&ally));
    dispel->destruct();
}

// An ally that only a life modifier keeps standing would be defeated by the cleansing
// meant to free it: the computer player leaves it, and frees it once it has life to spare.
TEST_F(DispelMagicPlannerTest, ItNeverFreesAnAllyItsCleansingWouldDefeat) {
    auto dispel = VX_AbilityClasses::createAction("VX_DispelMagic");
    dispel->initAction(nullptr, "Spell", "Cast", "Mana", 0);
    dispel->assignUser(&unit(1));  // Alice's Wizard
    // Caster and target are the same unit here: the Wizard is judged as an ally of its own.
    VX_Unit& wizard = unit(1);
    std::make_shared<VX_Stun>()->stun(wizard);
    wizard.addLifeModifier(std::make_shared<VX_Modifier>("Bloom", 2, VX_Modifier::LIFE));
    gPhase = "healUnits";
    struct Row {
        int life;
        bool frees;
    };
    // Dispelling takes Bloom's 2 life away again, and at least 1 must be left: 1 - 2 = -1 and 2 -
    // 2 = 0 are refused, 3 - 2 = 1 is accepted.
    for (const Row r : {Row{1, false}, Row{2, false}, Row{3, true}}) {
        wizard.setLifeRemaining(r.life);
        EXPECT_EQ(dispel->makesSenseToUse(&wizard), r.frees) << r.life << " life";
    }
    // A modifier that takes life away gives none back to lose.
    wizard.addLifeModifier(std::make_shared<VX_Modifier>("Hex", -1, VX_Modifier::LIFE));
    // Bloom is still active, so 3 - 2 = 1 and the Wizard survives. Counting Hex as 1 more life to
    // lose would give 0 and a refusal.
    wizard.setLifeRemaining(3);
    EXPECT_TRUE(dispel->makesSenseToUse(&wizard));
    dispel->destruct();
}
