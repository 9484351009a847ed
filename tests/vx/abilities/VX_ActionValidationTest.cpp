/*
 * Runs a small live battle between a computer player, Alice, and a person, Bob, and checks when an
 * action may be used and how the computer player values it. Refusals are texts and an empty string
 * means allowed: getDisabledExplanation() answers for the person, canBeUsedByAI() for the computer
 * player, with a flag that leaves out mana costs. Later tests cover what planning reads: groups,
 * damage estimates, probes and searches from a square where the unit does not stand. Tests on the
 * fixture rely on the positions in sides() and call startBattle() before looking up a unit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/UnitBattle.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_PassiveAbility.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/abilities/actions/spells/VX_BullChargeAttack.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_LOS.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_UnitClasses.hpp"
#include "vx/gridObjects/attackers/VX_UnitRoster.hpp"

using namespace vxtest;

namespace {

// Alice (a computer player): Wizard (1) at (1,5), Soul Reaver (2) at (5,5).
// Bob: Fighter Mage (3) at (10,5), Barbarian (4) at (6,5) next to the Soul Reaver,
// Minotaur (5) at (6,6). Bob moves first.
std::vector<Side> sides() {
    return {Side{"Alice", 0, {4, 1, 5}, {11, 5, 5}, {}}, Side{"Bob", 1, {1, 10, 5}, {5, 6, 5}, {13, 6, 6}}};
}

// The ids follow the order in which sides() lists the units, Alice's first, so both must be
// changed together.
constexpr int kWizard = 1, kReaver = 2, kFighterMage = 3, kBarbarian = 4, kMinotaur = 5;

class ActionValidationTest : public UnitBattleTest {
protected:
    VX_Engine& startBattle() {
        auto& m = makeMain("Bob");
        std::string text = startText(sides());
        const std::string human = "n:Alice;iB:0";
        // The start text is edited before it is queued, since iB:1 is what makes Alice a computer
        // player. If the text searched for ever changed, find would give npos and replace would
        // throw std::out_of_range instead of quietly leaving her a person.
        text.replace(text.find(human), human.size(), "n:Alice;iB:1");
        m.addToCommandQue(text);
        settle();
        return engine();
    }
    std::string why(int unitId, int index) {
        // For the units used here index 0 is the move, 1 the basic attack and 2 an ability of the
        // unit's own, such as Charge, Roar, Taunt or Flash. The answer is empty when the ability
        // may be used.
        return unit(unitId).abilities[static_cast<std::size_t>(index)]->getDisabledExplanation();
    }
    VX_TargetingAction& action(int unitId, int index) { return *unit(unitId).getActionAt(index); }
    // Applies the effect directly instead of casting the spell, so it also works on units whose
    // player is not taking the turn, as several tests need.
    void stun(int unitId) { std::make_shared<VX_Stun>()->stun(unit(unitId)); }
};

}  // namespace

TEST_F(ActionValidationTest, AStunnedUnitMayDoNothing) {
    startBattle();
    // Asked before the stun as well, so that the refusals below can only come from the stun.
    ASSERT_EQ(why(kBarbarian, 0), "");
    ASSERT_EQ(why(kBarbarian, 1), "");
    ASSERT_EQ(why(kBarbarian, 2), "");  // Charge
    stun(kBarbarian);
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(why(kBarbarian, i), "You cannot perform actions while stunned.") << i;
        EXPECT_EQ(action(kBarbarian, i).canBeUsedByAI(true), "You cannot perform actions while stunned.")
            << i;
    }
}

TEST_F(ActionValidationTest, AStunnedUnitThatCannotBeStunnedMovesAndAttacksButCastsNothing) {
    startBattle();
    player(1).valor = 20;  // opens Flash
    unit(kFighterMage).myCanBeStunned = false;
    stun(kFighterMage);
    ASSERT_TRUE(unit(kFighterMage).hasEffect("Stunned"));
    // The stun effect is on the unit, but with myCanBeStunned off it bars only spells and special
    // actions, with a text of its own. A full stun bars the move and the attack too.
    EXPECT_EQ(why(kFighterMage, 0), "");
    EXPECT_EQ(why(kFighterMage, 1), "");
    ASSERT_EQ(action(kFighterMage, 2).abilityName(), "Flash");
    EXPECT_EQ(why(kFighterMage, 2), "You cannot cast spells or use special actions while stunned.");
}

TEST_F(ActionValidationTest, RelentlessLetsTheFighterMageShrugOffAStun) {
    startBattle();
    ASSERT_TRUE(unit(kFighterMage).hasAbility("Relentless"));
    EXPECT_FALSE(unit(kFighterMage).canBeStunned());
    stun(kFighterMage);
    EXPECT_EQ(why(kFighterMage, 1), "");
}

TEST_F(ActionValidationTest, WhileACommandRunsEveryUsableAbilityWaits) {
    startBattle();
    engine().actionFunctionsEnabled = false;
    for (auto [u, i] : std::vector<std::pair<int, int>>{{kBarbarian, 0}, {kBarbarian, 1}, {kMinotaur, 2}})
        EXPECT_EQ(why(u, i), "Waiting for action to complete...") << u << "/" << i;
    engine().actionFunctionsEnabled = true;
    // The first flag is put back before the pause is set, so that each refusal has a single cause.
    engine().isPaused = true;
    EXPECT_EQ(why(kBarbarian, 1), "The game is paused.");
}

TEST_F(ActionValidationTest, DuringAReplayNothingCanBeUsedNotEvenByTheComputerPlayer) {
    startBattle();
    main->setRunningCommandList(true);
    for (int u : {kBarbarian, kMinotaur, kFighterMage})
        for (int i : {0, 1})
            EXPECT_EQ(why(u, i), "You cannot perform actions in replay mode.") << u << "/" << i;
    // Another player's unit: the turn tests come first for a person, not for the computer player.
    EXPECT_EQ(why(kWizard, 1), "You cannot perform actions with another players' units.");
    EXPECT_EQ(action(kWizard, 1).canBeUsedByAI(true), "You cannot perform actions in replay mode.");
    EXPECT_EQ(action(kBarbarian, 1).canBeUsedByAI(false), "You cannot perform actions in replay mode.");
}

TEST_F(ActionValidationTest, TheOrderOfTheFirstTests) {
    startBattle();
    EXPECT_EQ(why(kWizard, 1), "You cannot perform actions with another players' units.");
    // The computer player skips the turn tests, and judges Alice's uses as they come back
    // at her turn start.
    EXPECT_EQ(action(kWizard, 1).usesLeft, 0);
    EXPECT_EQ(action(kWizard, 1).canBeUsedByAI(true), "");
    engine().gameOver = true;
    EXPECT_EQ(why(kBarbarian, 1), "The game is over.");
    engine().gameOver = false;
    unit(kBarbarian).defeat();
    EXPECT_EQ(why(kBarbarian, 1), "Defeated units cannot perform actions.");
    // Another unit takes this check, as the Barbarian stays defeated.
    unit(kMinotaur).inPlay = false;
    EXPECT_EQ(why(kMinotaur, 1), "This unit is no longer in play.");
}

TEST_F(ActionValidationTest, UsesLeftTextsNameTheUsesPerTurn) {
    startBattle();
    auto& roar = action(kMinotaur, 2);
    roar.usesLeft = 0;
    EXPECT_EQ(why(kMinotaur, 2), "This ability can only be used once per turn.");
    // usesLeft stays 0, so usesPerTurn only chooses the wording. The comparison is exact: the text
    // for several uses ends without a full stop.
    roar.usesPerTurn = 2;
    EXPECT_EQ(why(kMinotaur, 2), "This ability can only be used 2 times per turn");
}

TEST_F(ActionValidationTest, IgnoringCostsSkipsTheManaButNotTheCardsInHand) {
    startBattle();
    VX_Player& bob = player(1);
    // Bob's mana pool empties; a card in his hand that costs mana.
    while (!bob.manaCards().empty()) bob.manaCards().front()->discardMe();
    // Looks for a card that costs mana and has no other obstacle: with mana left out it is
    // allowed, so the later refusal can only be about mana. Without such a card the assertion
    // stops the test before the pointer is used.
    VX_SpellAction* paid = nullptr;
    for (const auto& c : bob.spellHand().spells()) {
        auto* card = dynamic_cast<VX_SpellAction*>(c.get());
        if (card && card->spell()->cost() > 0 && card->spell()->canBeUsedByAI(true).empty()) paid = card;
    }
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->spell()->canBeUsedByAI(false),
              "You do not have enough mana to pay the cost of this spell.");
    EXPECT_EQ(paid->spell()->canBeUsedByAI(true), "");
    EXPECT_TRUE(paid->spell()->isDeckCard());
    // Roar costs two cards; one stays in Bob's hand.
    while (bob.cardCount() > 1) bob.spellHand().spells().front()->discardMe();
    auto& roar = action(kMinotaur, 2);
    ASSERT_EQ(roar.cost(), 2);
    // Roar is paid with cards from the hand, and one card is fewer than the two it costs. The flag
    // that leaves out mana makes no difference to such a cost, so both calls refuse.
    EXPECT_EQ(roar.canBeUsedByAI(true), "You do not have enough cards to pay the cost of this ability.");
    EXPECT_EQ(roar.canBeUsedByAI(false), "You do not have enough cards to pay the cost of this ability.");
    EXPECT_FALSE(roar.isDeckCard());
    EXPECT_EQ(roar.costTypeName(), "Discard");
}

TEST_F(ActionValidationTest, AComputerPlayersShiftsMoveItsHealingSacrificeAndSummonCards) {
    startBattle();
    // The cast works only because startBattle() turned Alice into a computer player; the two
    // shifts are set through that class.
    auto* alice = dynamic_cast<VX_AI_Player*>(&player(0));
    ASSERT_NE(alice, nullptr);
    alice->healingDiscardMod = -13.5;
    alice->summonDiscardMod = -11.5;
    struct Row {
        int group;
        int unitId;
        double expected;
    };
    const std::vector<Row> rows = {
        {VX_AIAction::HEALING, kWizard, 3.5},    // 17 - 13.5
        {VX_AIAction::SACRIFICE, kWizard, 4.5},  // 18 - 13.5
        {VX_AIAction::SUMMONING, kWizard, 3.5},  // 15 - 11.5
        {VX_AIAction::SCRYING, kWizard, 8},
        {VX_AIAction::STRONG_PHYSICAL_ATTACK, kWizard, 13},
        {VX_AIAction::HEALING, kBarbarian, 17},  // a person's card keeps its rank
        {0, kWizard, -1},
    };
    for (const Row& r : rows) {
        struct Grouped : VX_TargetingAction {
            int g = 0;
            int actionGroup() const override { return g; }
        } a;
        a.g = r.group;
        // The user decides whose shifts count: the Wizard belongs to Alice, the Barbarian to Bob,
        // who has none. A shift is added to the plain rank, so healing at 17 becomes 17 - 13.5 =
        // 3.5, while scrying at 8 is not shifted.
        a.assignUser(&unit(r.unitId));
        EXPECT_DOUBLE_EQ(a.discardPriority(), r.expected) << "group " << r.group << " of unit " << r.unitId;
    }
}

// ---- the hooks of the existing actions ----

TEST_F(ActionValidationTest, AttackGroupAndReachByTheUnit) {
    startBattle();
    EXPECT_EQ(action(kWizard, 1).actionGroup(), VX_AIAction::WEAK_PHYSICAL_ATTACK);
    EXPECT_EQ(action(kFighterMage, 1).actionGroup(), VX_AIAction::STRONG_PHYSICAL_ATTACK);
    EXPECT_EQ(action(kBarbarian, 1).actionGroup(), VX_AIAction::STRONG_PHYSICAL_ATTACK);
    auto& attack = action(kBarbarian, 1);
    EXPECT_TRUE(attack.isBasicAttack());
    EXPECT_TRUE(attack.posesThreat());
    for (auto [type, probe] : std::vector<std::pair<std::string, std::string>>{
             {"L", "TS_Surrounding"}, {"S", "TS_Adjacent"}, {"R", "TS_LOS"}, {"P", "TS_LOS"}}) {
        // The attack was fetched once and goes by the unit's attack type at the time of asking, so
        // its probe changes with the type: L gives the surrounding squares, S the adjacent ones, R
        // and P go by sight.
        unit(kBarbarian).setAttackType(type);
        EXPECT_EQ(attack.targetingShortcut(), probe) << type;
    }
    // Move reaches by steps and is neither a paid ability nor an attack.
    auto& move = action(kBarbarian, 0);
    EXPECT_EQ(move.targetingShortcut(), "TS_8Spaces");
    EXPECT_FALSE(move.isUnitAbility());
    EXPECT_TRUE(action(kBarbarian, 2).isUnitAbility());  // Charge
    move.setMoveType("Sprint");
    EXPECT_EQ(move.abilityName(), "Sprint");
}

TEST_F(ActionValidationTest, AttackEstimatesTheUsersAverageDamage) {
    startBattle();
    auto& attack = action(kBarbarian, 1);
    // Strength 5 against defense 16: a quarter of the dice hit.
    EXPECT_DOUBLE_EQ(attack.getEstDamage(unit(kReaver)), 1.25);
    // The hit chance is (21 - 16) / 20 = 0.25, as on a twenty-sided die, so 5 dice give 1.25. The
    // target's worth of 3.5 points raises the threat to 1.25 x 1.4375 = 1.796875.
    EXPECT_DOUBLE_EQ(attack.getThreat(unit(kReaver)), 1.25 * (1 + 3.5 / 8));
}

TEST_F(ActionValidationTest, AttackMakesSenseOnEnemiesAndToBreakAnAllysStunGently) {
    startBattle();
    struct Row {
        const char* what;
        int attacker;
        int target;
        bool stunTarget;
        int targetLife;
        int targetDefense;  // 0: as built
        bool expected;
    };
    // A stunned enemy is left alone at full life, as an attack could break its stun, but at 2 life
    // it is worth hitting. A stunned ally is not hit by a strong attacker, and strength 4 already
    // counts as too strong.
    const std::vector<Row> rows = {
        {"an enemy", kBarbarian, kReaver, false, 0, 0, true},
        {"a stunned enemy", kBarbarian, kReaver, true, 0, 0, false},
        {"a stunned enemy with 2 life", kBarbarian, kReaver, true, 2, 0, true},
        {"an ally", kFighterMage, kBarbarian, false, 0, 0, false},
        {"a stunned ally, strong attacker", kBarbarian, kMinotaur, true, 0, 0, false},
        {"a stunned ally, attacker of strength 4", kMinotaur, kBarbarian, true, 0, 0, false},
    };
    for (const Row& r : rows) {
        // Stun and life are set only where the row asks; a life of 0 leaves the unit as it is.
        // Both are put back at the end of the pass, because the rows share one battle and the same
        // targets.
        if (r.stunTarget) stun(r.target);
        if (r.targetLife) unit(r.target).setLifeRemaining(r.targetLife);
        EXPECT_EQ(action(r.attacker, 1).makesSenseToUse(&unit(r.target)), r.expected) << r.what;
        unit(r.target).removeEffectByName("Stunned");
        unit(r.target).setLifeRemaining(unit(r.target).lifeValue());
    }
    EXPECT_FALSE(action(kBarbarian, 1).makesSenseToUse(nullptr));
}

TEST_F(ActionValidationTest, AWeakAttackerBreaksAnAllysStunOnlyWhenTwoHitsAreUnlikely) {
    startBattle();
    // The Wizard (strength 2) attacking the stunned Soul Reaver (defense 16): p = 0.25,
    // estimated 2 dice, two hits 1 in 16.
    stun(kReaver);
    EXPECT_TRUE(action(kWizard, 1).makesSenseToUse(&unit(kReaver)));
    // At defense 5 two hits are likely (p = 0.8).
    unit(kReaver).setBaseDefenseValue(5);
    // Two hits now come at 0.8 x 0.8 = 0.64 instead of 0.25 x 0.25 = 0.0625, so breaking the stun
    // would likely cost the ally too much.
    EXPECT_FALSE(action(kWizard, 1).makesSenseToUse(&unit(kReaver)));
}

TEST_F(ActionValidationTest, TheComputerJudgesOtherPlayersActionsAsTheyStandAtTheirNextTurn) {
    startBattle();  // Bob's turn
    // Alice's Soul Reaver spent its attack and both moves in her last turn: at her next
    // turn they are back, so they still threaten.
    auto& reaverAttack = action(kReaver, 1);
    auto& reaverMove = action(kReaver, 0);
    reaverAttack.usesLeft = 0;
    reaverMove.usesLeft = 0;
    EXPECT_EQ(reaverAttack.canBeUsedByAI(true), "");
    EXPECT_EQ(reaverMove.canBeUsedByAI(true), "");
    // The uses are only taken as refilled for the judgement; writing them back would hand Alice's
    // unit uses during Bob's turn.
    EXPECT_EQ(reaverAttack.usesLeft, 0) << "the judgement changes nothing";
    EXPECT_EQ(reaverMove.usesLeft, 0);
    // A stunned unit stays unable to act.
    stun(kReaver);
    EXPECT_EQ(reaverAttack.canBeUsedByAI(true), "You cannot perform actions while stunned.");
    // The player taking the turn is judged as it stands now.
    auto& barbarianAttack = action(kBarbarian, 1);
    barbarianAttack.usesLeft = 0;
    EXPECT_EQ(barbarianAttack.canBeUsedByAI(true), "You do not have any attacks remaining.");
}

TEST_F(ActionValidationTest, AnAttackThatCouldDefeatTheStunnedAllyNeverBreaksItsStun) {
    startBattle();
    // The Wizard (strength 2, no damage bonus) against the stunned Soul Reaver: two hits
    // are unlikely, but two hits take 2 life.
    stun(kReaver);
    // Two hits taking 2 life are allowed for, so the ally must have more than that: 2 is refused
    // and 3 is accepted. Strength and defense stay the same throughout, so life alone decides.
    const std::pair<int, bool> lifeSense[] = {{1, false}, {2, false}, {3, true}, {6, true}};
    for (const auto& [life, expected] : lifeSense) {
        unit(kReaver).setLifeRemaining(life);
        EXPECT_EQ(action(kWizard, 1).makesSenseToUse(&unit(kReaver)), expected) << "life " << life;
    }
}

TEST_F(ActionValidationTest, TauntPicksMeleeEnemiesUnlikelyToHitTheSoulReaver) {
    startBattle();
    auto& taunt = action(kReaver, 2);
    ASSERT_EQ(taunt.abilityName(), "Taunt");
    EXPECT_EQ(taunt.actionGroup(), VX_AIAction::ABILITY_BASED_ATTACK);
    EXPECT_TRUE(taunt.isAttack());
    EXPECT_EQ(taunt.targetingShortcut(), "TS_Adjacent");
    // Defense 16: p = 0.25. Strength 5: 1 - 0.75^5 = 0.76 hits at least once.
    EXPECT_FALSE(taunt.makesSenseToUse(&unit(kBarbarian)));
    // Strength 2: 0.4375.
    unit(kBarbarian).setBaseStrengthValue(2);
    // With 2 dice the chance of at least one hit is 1 - 0.75 x 0.75 = 0.4375, low enough where
    // 0.76 was too high. The strength stays at 2 for the checks below, so their refusals come from
    // the attack type alone: R and P are not melee.
    EXPECT_TRUE(taunt.makesSenseToUse(&unit(kBarbarian)));
    unit(kBarbarian).setAttackType("R");
    EXPECT_FALSE(taunt.makesSenseToUse(&unit(kBarbarian)));
    unit(kBarbarian).setAttackType("P");
    EXPECT_FALSE(taunt.makesSenseToUse(&unit(kBarbarian)));
    // Its estimate is the Soul Reaver's own attack: strength 4 against defense 12 of the Wizard.
    EXPECT_DOUBLE_EQ(taunt.getEstDamage(unit(kWizard)), action(kReaver, 1).getEstDamage(unit(kWizard)));
    EXPECT_DOUBLE_EQ(taunt.getEstDamage(unit(kWizard)), 4 * 9.0 / 20);
}

TEST_F(ActionValidationTest, RoarIsWorthAShareOfTheEnemysAttackOnTheMinotaur) {
    startBattle();
    // Roar's estimate is not damage it deals but a share of what the enemy's own attack would do
    // to the Minotaur: 0.65 x 4 x 8 / 20 = 1.04. The harder the enemy hits the user, the more Roar
    // is worth.
    auto& roar = action(kMinotaur, 2);
    ASSERT_EQ(roar.abilityName(), "Roar");
    EXPECT_EQ(roar.actionGroup(), VX_AIAction::DISRUPTION);
    EXPECT_TRUE(roar.posesThreat());
    EXPECT_TRUE(roar.isEngageAction());
    EXPECT_EQ(roar.targetingShortcut(), "TS_Surrounding");
    EXPECT_TRUE(roar.makesSenseToUse(&unit(kReaver)));
    // The Soul Reaver (strength 4) against the Minotaur (defense 13): 4 x 8/20 = 1.6.
    EXPECT_DOUBLE_EQ(roar.getEstDamage(unit(kReaver)), 0.65 * 1.6);
}

// ---- the unit as the computer player reads it ----

TEST_F(ActionValidationTest, AUnitAnswersTheComputerPlayer) {
    startBattle();
    VX_Unit& mage = unit(kFighterMage);
    VX_Unit& barbarian = unit(kBarbarian);
    EXPECT_EQ(barbarian.playerTeam(), player(1).team);
    EXPECT_TRUE(mage.isThaumarch());
    EXPECT_FALSE(mage.isGuardian());
    EXPECT_TRUE(barbarian.isGuardian());
    EXPECT_DOUBLE_EQ(mage.pointValue(), 9);
    EXPECT_DOUBLE_EQ(barbarian.pointValue(), 3.5);
    ASSERT_NE(barbarian.square(), nullptr);
    EXPECT_EQ(barbarian.square()->gX(), 6);
    EXPECT_EQ(barbarian.square()->gY(), 5);
    // Engagement actions: the attack, but not Charge (it serves movement).
    EXPECT_EQ(barbarian.aiActions(), (std::vector<VX_AIAction*>{barbarian.getActionAt(1)}));
    // Charge shows up here instead of among the engagement actions, so it is planned as a way to
    // move and not as an attack.
    EXPECT_EQ(barbarian.movers(),
              (std::vector<VX_AIAction*>{barbarian.getActionAt(0), barbarian.getActionAt(2)}));
    // The thaumarch adds every card in its player's hand.
    const auto mageActions = mage.aiActions();
    // The sum has no place for Flash, the mage's ability at index 2. Each card in hand adds one,
    // so the count follows the hand that was dealt instead of a fixed number.
    EXPECT_EQ(mageActions.size(),
              1 + 1 + player(1).spellHand().spells().size());  // Attack, Dragon's Fury, cards
    EXPECT_EQ(mageActions.front(), mage.getActionAt(1));
    EXPECT_TRUE(mageActions.back()->isDeckCard());
    EXPECT_EQ(mage.playerUnits().size(), 3u);
    EXPECT_EQ(barbarian.enemyUnits(), (std::vector<VX_AIUnit*>{&unit(kWizard), &unit(kReaver)}));
    EXPECT_TRUE(barbarian.playerTakingTurn());
    EXPECT_FALSE(unit(kWizard).playerTakingTurn());
    barbarian.defeat();
    EXPECT_TRUE(barbarian.aiActions().empty());
}

TEST_F(ActionValidationTest, ProbesAndTheAdvanceAction) {
    startBattle();
    VX_Unit& mage = unit(kFighterMage);
    VX_Unit& barbarian = unit(kBarbarian);
    for (const char* name : {"TS_LOS", "TS_Surrounding", "TS_Adjacent", "TS_8Spaces"}) {
        VX_AIAction* p = barbarian.probe(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->targetingShortcut(), name);
        EXPECT_EQ(p->abilityUser(), &barbarian);
        EXPECT_EQ(p->canBeUsedByAI(false), "");
        // A cost of -1 marks a free action, so asking a probe about reach never involves a
        // payment.
        EXPECT_EQ(p->cost(), -1);
    }
    // Move is an ability of the unit but no probe. A name that is not a probe gives null, so a
    // caller has to check the result.
    EXPECT_EQ(barbarian.probe("Move"), nullptr);
    EXPECT_EQ(barbarian.TS_LOS->abilityName(), "LOS");
    EXPECT_EQ(barbarian.TS_LOS->abilityDescription(), "Targeting shortcut");
    EXPECT_EQ(barbarian.TS_LOS->iconClassName(), "attack_icon");
    EXPECT_EQ(barbarian.TS_LOS->spellSchool(), 4);
    EXPECT_EQ(barbarian.TS_LOS->spellType, 4);
    EXPECT_EQ(barbarian.TS_LOS->abilityContainer(), nullptr);
    // A thaumarch advances by sight; a guardian by an attack of its own, apart from its Attack.
    EXPECT_EQ(mage.advanceAction, mage.TS_LOS.get());
    ASSERT_NE(barbarian.advanceAction, nullptr);
    EXPECT_NE(barbarian.advanceAction, barbarian.getActionAt(1));
    EXPECT_EQ(barbarian.advanceAction->abilityName(), "Attack");
    EXPECT_EQ(barbarian.advanceAction->abilityUser(), &barbarian);
}

TEST(VX_UnitForTheComputerPlayer, EveryClassHasItsWorthAdvanceAndAttackGroup) {
    struct Row {
        const char* className;
        double points;
        bool advancesBySight;
        int attackGroup;
    };
    // The Psionist is worth 3.5 like the Barbarian but advances by sight like the Fighter Mage, so
    // the way to advance cannot be worked out from the worth. The attack group is separate again:
    // the Fighter Mage attacks strongly, the Sorceress of equal worth weakly.
    const std::vector<Row> rows = {
        {"VX_FighterMage", 9, true, VX_AIAction::STRONG_PHYSICAL_ATTACK},
        {"VX_Sorceress", 9, true, VX_AIAction::WEAK_PHYSICAL_ATTACK},
        {"VX_Summoner", 9, true, VX_AIAction::WEAK_PHYSICAL_ATTACK},
        {"VX_Wizard", 9, true, VX_AIAction::WEAK_PHYSICAL_ATTACK},
        {"VX_Psionist", 3.5, true, VX_AIAction::WEAK_PHYSICAL_ATTACK},
        {"VX_Barbarian", 3.5, false, VX_AIAction::STRONG_PHYSICAL_ATTACK},
        {"VX_Minotaur", 3.5, false, VX_AIAction::STRONG_PHYSICAL_ATTACK},
        {"VX_SkeletonWarrior", 0.9, false, VX_AIAction::STRONG_PHYSICAL_ATTACK},
        {"VX_FireElemental", 1, false, VX_AIAction::STRONG_PHYSICAL_ATTACK},
    };
    for (const Row& r : rows) {
        const auto* row = VX_UnitRoster::find(r.className);
        // This assertion ends the whole test and not just the row, as the next line would follow a
        // null pointer.
        ASSERT_NE(row, nullptr) << r.className;
        auto unit = std::dynamic_pointer_cast<VX_Unit>(VX_UnitClasses::create(row->qualifiedName()));
        ASSERT_NE(unit, nullptr) << r.className;
        EXPECT_DOUBLE_EQ(unit->pointValue(), r.points) << r.className;
        EXPECT_EQ(unit->getActionAt(1)->actionGroup(), r.attackGroup) << r.className;
        if (r.advancesBySight) {
            EXPECT_EQ(unit->advanceAction, unit->TS_LOS.get()) << r.className;
        } else {
            ASSERT_NE(unit->advanceAction, nullptr);
            EXPECT_TRUE(unit->advanceAction->isBasicAttack()) << r.className;
            EXPECT_NE(unit->advanceAction, unit->getActionAt(1)) << r.className;
        }
        // The unit was created outside a battle, so the test tears it down itself before letting
        // go of it.
        unit->destruct();
    }
}

TEST_F(ActionValidationTest, TheCounterStrikeIsAnAttackOfItsUser) {
    startBattle();
    VX_TargetingAction* strike = nullptr;
    // Walks the containers for a passive that carries an action; dynamic_cast gives null for other
    // kinds, which the condition skips. The pointer found is not owned here and is good only while
    // the unit keeps its abilities.
    for (const auto& c : unit(kReaver).abilities)
        if (auto* p = dynamic_cast<VX_PassiveContainer*>(c.get()); p && p->passive()->passiveAction())
            strike = p->passive()->passiveAction();
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->actionGroup(), VX_AIAction::STRONG_PHYSICAL_ATTACK);
    EXPECT_TRUE(strike->isBasicAttack());
    EXPECT_FALSE(strike->isUnitAbility());
    EXPECT_EQ(strike->targetingShortcut(), "TS_Surrounding");
    // Held by a passive, not an action container: never refused.
    EXPECT_EQ(strike->canBeUsedByAI(false), "");
    // Nor planned: the unit's engagement actions are its attack and Taunt.
    EXPECT_EQ(unit(kReaver).aiActions(),
              (std::vector<VX_AIAction*>{&action(kReaver, 1), &action(kReaver, 2)}));
}

// ---- silent targeting for the computer player ----

TEST_F(ActionValidationTest, AMoverOffersTheSquaresItReachesFromAnySquare) {
    startBattle();
    auto& move = action(kBarbarian, 0);
    // The Barbarian stands at (6,5), so a search from (6,8) shows that reach is measured from the
    // given square. (7,5) lies 4 steps away by going round the Minotaur at (6,6), within the 5
    // allowed, while (0,0) would take 14.
    VX_Space* from = engine().grid->getSpace(6, 8);
    const bool litBefore = from->isMarked;
    const auto offered = move.offeredSquares(*from);
    auto has = [&](int x, int y) {
        return std::find(offered.begin(), offered.end(), engine().grid->getSpace(x, y)) != offered.end();
    };
    EXPECT_FALSE(has(6, 8));  // not the square it starts from
    EXPECT_TRUE(has(7, 5));   // around the Minotaur
    EXPECT_TRUE(has(6, 10));
    EXPECT_FALSE(has(6, 6));  // the Minotaur stands there
    EXPECT_FALSE(has(0, 0));  // too far
    for (VX_Space* s : offered) EXPECT_LE(std::abs(s->gX() - 6) + std::abs(s->gY() - 8), 5);
    // The answer comes back as a list, and the mark on the starting square must be as it was
    // before the search.
    EXPECT_EQ(from->isMarked, litBefore);
    // A person's targeting afterwards measures from the unit again.
    move.selectTargets(false, false, true);
    const auto& own = move.potentialTargets;
    EXPECT_EQ(std::count(own.begin(), own.end(), nullptr), 0);
    for (const auto& t : own) EXPECT_LE(std::abs(t->gX() - 6) + std::abs(t->gY() - 5), 5);
}

TEST_F(ActionValidationTest, ASecondarySearchRunsWithTheGivenPrimaryTarget) {
    startBattle();
    struct TwoStep : VX_TargetingAction {
        // Both methods capture this, so the object must stay where it was built; a copy would go
        // on searching through the original.
        TwoStep() {
            primaryTargetType = "enemy";
            secondaryTargetType = "unit";
            primaryTargetingMethod = [this] { targetVisible(); };
            secondaryTargetingMethod = [this] { targetSurrounding(); };
        }
    } a;
    a.assignUser(&unit(kFighterMage));
    VX_Space* from = engine().grid->getSpace(5, 6);
    a.aiSelectTargets(from);
    const auto primary = a.aiFoundTargets();
    ASSERT_FALSE(primary.empty());
    for (const auto& t : primary) EXPECT_NE(t.unit->playerTeam(), unit(kFighterMage).playerTeam());
    // The second call passes the chosen primary target along, and true asks for the secondary
    // search. The given target ends up in primaryTargetsToActOn as if it had been picked, and the
    // mode flag is off again afterwards.
    a.aiSelectTargets(from, true, {VX_AITarget::of(static_cast<VX_AIUnit*>(&unit(kReaver)))});
    ASSERT_EQ(a.primaryTargetsToActOn.size(), 1u);
    EXPECT_EQ(a.primaryTargetsToActOn[0].get(), static_cast<VX_GridObject*>(&unit(kReaver)));
    EXPECT_FALSE(a.secondaryTargetingMode);
    // Around (5,6): the Soul Reaver, the Barbarian, the Minotaur and the user on the probed square.
    std::set<VX_AIUnit*> found;
    for (const auto& t : a.aiFoundTargets()) found.insert(t.unit);
    EXPECT_EQ(found, (std::set<VX_AIUnit*>{&unit(kReaver), &unit(kBarbarian), &unit(kMinotaur),
                                           &unit(kFighterMage)}));
    // This is the 3 x 3 block around (5,6) with the middle included. The mage really stands at
    // (10,5) but was found above because the probed square counts as its place.
    EXPECT_EQ(a.aiEngageSpaces().size(), 9u);
}

TEST_F(ActionValidationTest, TheBullChargeIsAnAbilityAttackOfItsDice) {
    startBattle();
    VX_TargetingAction* charge = nullptr;
    for (const auto& c : unit(kMinotaur).abilities)
        if (auto* p = dynamic_cast<VX_PassiveContainer*>(c.get()); p && p->passive()->passiveAction())
            charge = p->passive()->passiveAction();
    ASSERT_NE(charge, nullptr);
    ASSERT_EQ(charge->abilityName(), "Bull Charge");
    EXPECT_EQ(charge->actionGroup(), VX_AIAction::ABILITY_BASED_ATTACK);
    EXPECT_TRUE(charge->posesThreat());
    EXPECT_TRUE(charge->makesSenseToUse(&unit(kReaver)));
    EXPECT_FALSE(charge->makesSenseToUse(&unit(kBarbarian)));  // an ally
    stun(kReaver);
    EXPECT_FALSE(charge->makesSenseToUse(&unit(kReaver)));
    // The estimate uses the dice of the latest charge, and before the first one there are none, so
    // it is 0.
    EXPECT_DOUBLE_EQ(charge->getEstDamage(unit(kWizard)), 0);  // no charge yet
    // A charge at the Soul Reaver after a sprint of three squares rolls 3 + 2 dice; the
    // estimate follows its dice.
    dynamic_cast<VX_BullChargeAttack&>(*charge).attackMyTarget(
        std::dynamic_pointer_cast<VX_Unit>(engine().getUnitWithId(kReaver)), 3);
    // The attack has to play out before the estimate is read. 3 + 2 = 5 dice at 9 / 20 against the
    // Wizard's defense of 12 give 2.25, although the charge was aimed at the Soul Reaver: the dice
    // come from the charge, the defense from the unit asked about.
    settle();
    EXPECT_DOUBLE_EQ(charge->getEstDamage(unit(kWizard)), 5 * 9.0 / 20);
}
