/*
 * Carries an attack from choosing a target to taking off life. The action's command effect turns
 * its stored dice into numbers and calls attack, which counts the hits and records them on the
 * target; strike then writes the log and starts the attacker's swing, and showHitOrMiss applies
 * the damage at the impact. Attacker and target are linked through myTarget and myAttacker in
 * between, since the halves can be many frames apart. The action functions are disabled in the
 * first half and enabled again at the end of the second, unless a hook has taken over the
 * continuation.
 */
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"

#include <algorithm>

#include "foundation/Utils.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/services/VX_BoardMarks.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/abilities/actions/basicActions/VX_AttackRules.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/abilities/actions/VX_Spell.hpp"
#include "vx/gridObjects/VX_SpellAttacker.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/services/VX_ViewPieces.hpp"

namespace {
// The left portrait of an attack's dice: the attacking unit's strength, or a spell's button.
std::shared_ptr<platform::DisplayObject> attackerPortrait(VX_Attacker& attacker) {
    if (auto* unit = dynamic_cast<VX_Unit*>(&attacker)) return unit->createActionProfile("strength");
    // A spell attacker without an action falls through to no portrait. An action that is not a
    // VX_Spell has no school to give a colour, so its tint is 0.
    if (auto* spellAttacker = dynamic_cast<VX_SpellAttacker*>(&attacker); spellAttacker && spellAttacker->action()) {
        auto* spell = dynamic_cast<VX_Spell*>(spellAttacker->action());
        return VX_ViewPieces::installed().spellButton(spellAttacker->action()->iconClassName(),
                                                      spell ? spell->tintColor() : 0);
    }
    return nullptr;
}
}  // namespace

namespace {

// A running count and not a flag: an attack compares the value before and after its hooks, so it
// notices a hand-over even if a nested attack has started and finished in the meantime.
std::uint64_t handOvers = 0;

VX_DiceRoller& diceSource() {
    // Used for generating rolls when there is no engine or the engine has no roller; it is created
    // on first use and kept.
    static VX_DiceRoller roller;
    return roller;
}

}  // namespace

VX_Attack::VX_Attack() {
    myAbilityName = "Attack";
    myIconClassName = "attack_icon";
    myCost = -1;
    hotKey = "A";
    useCastAnimation = false;
    usePulseDelay = true;
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    usesPerTurn = 1;
    // The attack type is read when targeting starts, because no user is assigned yet during
    // construction. "S" reaches adjacent units, "R" and "P" visible ones, and anything else, like
    // a missing user, surrounding ones.
    primaryTargetingMethod = [this] {
        const std::string type = myAbilityUser ? myAbilityUser->attackType : "L";
        if (type == "S") targetAdjacent();
        else if (type == "R" || type == "P") targetVisible();
        else targetSurrounding();
    };
    // Acts on the first primary target with the first dice group. If no dice were stored the group
    // is empty, which gives no hits and still plays the attack through as a miss.
    myActionEffect = [this] {
        if (!myAbilityUser || primaryTargetsToActOn.empty()) return;
        auto target = std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[0]);
        if (!target) return;
        std::vector<int> dice = VX_AttackRules::rollValues(myDiceRolls.empty() ? std::vector<std::string>{}
                                                                                : myDiceRolls[0]);
        attack(*myAbilityUser, target, std::move(dice));
    };
    constructAssets();
}

std::string VX_Attack::abilityDescription() const {
    if (!myAbilityUser) return "";
    const std::string& t = myAbilityUser->attackType;
    const std::string reach = t == "S" ? "an adjacent unit." : (t == "R" || t == "P") ? "a visible unit." : "a surrounding unit.";
    return "Roll " + std::to_string(myAbilityUser->strengthValue()) + " dice against " + reach;
}

int VX_Attack::actionGroup() const {
    if (myAbilityUser) {
        if (const auto* row = VX_UnitRoster::find(myAbilityUser->className); row && row->weakAttack)
            return WEAK_PHYSICAL_ATTACK;
    }
    return STRONG_PHYSICAL_ATTACK;
}

// Splits by team: against an enemy the question is whether the blow is worth it, and for an ally
// whether it can end a stun without doing harm.
bool VX_Attack::makesSenseToUse(const VX_AIUnit* unit) const {
    if (!unit || !myAbilityUser) return false;
    const bool stunned = unit->hasEffect("Stunned");
    if (unit->playerTeam() != myAbilityUser->playerTeam()) {
        // A melee strike on a Fire Shield burns the striker for 1: at 1 life it is a defeat.
        const auto* target = dynamic_cast<const VX_Unit*>(unit);
        const bool melee = myAbilityUser->attackType == "L" || myAbilityUser->attackType == "S";
        if (melee && target && target->hasAbility("Fire Shield") && myAbilityUser->lifeRemaining() <= 1) return false;
        // A stunned enemy is normally left alone. With 2 life left it is still attacked, with 3 it
        // is not.
        return !stunned || unit->lifeRemaining() <= NEARLY_DEFEATED_LIFE;
    }
    // An ally that is not stunned is never a sensible target, and a striker of strength 4 or more
    // is too strong for this.
    if (!stunned || myAbilityUser->strengthValue() > WEAK_STUN_BREAKER_STRENGTH) return false;
    // Breaking a stun must never be able to defeat the ally: every die a hit, the bonus on top.
    const VX_AIAttackerStats stats = myAbilityUser->attackerStats();
    // Exact damage replaces the dice count, as it does in showHitOrMiss. A negative bonus is
    // ignored so that the figure stays an upper limit: strength 3 with a bonus of 1 gives 4, which
    // rules out an ally with 4 life but not one with 5.
    const int most = (stats.exactDamage > 0 ? stats.exactDamage : stats.strengthValue) + std::max(0, stats.damageBonus);
    if (most >= unit->lifeRemaining()) return false;
    // The estimated damage is turned back into a number of dice, kept at zero or above, so the
    // chance of hitting twice can be worked out.
    const double dice = std::max(0.0, VX_AIEstimates::getEstNumDice(getEstDamage(*unit), *unit));
    const double p = VX_AIEstimates::getProbOfHit(0, unit->defenseValue());
    // Two dice at even odds both hit a quarter of the time, which is accepted; three dice hitting
    // at 0.6 score twice or more about 65 percent of the time, which is not.
    return Utils::xOrMoreSuccess(2, dice, p) < SAFE_STUN_BREAK_CHANCE;
}

double VX_Attack::getEstDamage(const VX_AIUnit& target) const {
    return myAbilityUser ? VX_AIEstimates::getAverageDamage(myAbilityUser->attackerStats(), target) : 0;
}

std::string VX_Attack::targetingShortcut() const {
    const std::string t = myAbilityUser ? myAbilityUser->attackType : "L";
    if (t == "S") return "TS_Adjacent";
    if (t == "R" || t == "P") return "TS_LOS";
    return "TS_Surrounding";
}

void VX_Attack::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    // A unit cannot target itself. The user is converted to VX_GridObject first, so that both
    // sides of the comparison are pointers to the same base.
    if (object && object.get() == static_cast<VX_GridObject*>(myAbilityUser)) return;
    VX_TargetingAction::enableTargeting(object);
}

// Rolls ahead of the effect and keeps the results as text, one group per target with one die per
// point of strength. Strength 3 against one target gives a single group of three; rollValues reads
// them back when the effect runs.
VX_TargetingAction::Dice VX_Attack::generateDiceRolls() {
    Dice out;
    const int strength = myAbilityUser ? myAbilityUser->strengthValue() : 0;
    VX_DiceRoller* roller = VX_Engine::VXEngine && VX_Engine::VXEngine->diceRoller ? VX_Engine::VXEngine->diceRoller.get()
                                                                                   : &diceSource();
    for (std::size_t i = 0; i < primaryTargetsToActOn.size() + secondaryTargetsToActOn.size(); ++i) {
        std::vector<std::string> group;
        for (int r : roller->generateDiceResults(strength)) group.push_back(std::to_string(r));
        out.push_back(std::move(group));
    }
    return out;
}

std::string VX_Attack::validateTargeting(bool ignoreTurn, bool ignoreCost) {
    // The general rules come first, so their reason wins over the attack's own.
    std::string why = VX_TargetingAction::validateTargeting(ignoreTurn, ignoreCost);
    if (!why.empty()) return why;
    auto* e = VX_Engine::VXEngine;
    const VX_Player* p = player();
    // The message about spent attacks is limited to the player's own turn; at other times this
    // check is passed over.
    if (usesLeft <= 0 && e && p && e->isPlayerTakingTurn(*p)) return "You do not have any attacks remaining.";
    if (myAbilityUser && myAbilityUser->hasEffect("Taunt"))
        return "You attacked after being taunted. You may not attack again this turn.";
    if (myAbilityUser && myAbilityUser->hasEffect("Roar")) return "You are too terrified to attack.";
    return "";
}

// Attacking also takes away the unit's sprint. The move is expected at position 0; if something
// else stands there, the cast fails and nothing more happens.
void VX_Attack::expendActionUse() {
    VX_TargetingAction::expendActionUse();
    if (!myAbilityUser) return;
    if (auto* move = dynamic_cast<VX_Move*>(myAbilityUser->getActionAt(0))) {
        move->canSprint = false;
        // The move's button must be refreshed after the flag changes, or it would keep showing the
        // earlier state.
        if (auto* c = move->actionContainer()) c->refreshAbility();
    }
}

// Drops all remaining uses at once, and unlike expendActionUse leaves the move's sprint as it is.
void VX_Attack::exhaustActionUses() {
    usesLeft = 0;
    if (auto* c = actionContainer()) c->refreshAbility();
}

void VX_Attack::attackTarget(const std::shared_ptr<VX_UnitApi>& target, const std::vector<std::string>&) {
    auto unit = std::dynamic_pointer_cast<VX_Unit>(target);
    if (!unit) return;
    // The target lists are replaced before useAction, which works from them, so targets picked
    // earlier cannot slip into this attack.
    primaryTargetsToActOn = {std::static_pointer_cast<VX_GridObject>(unit->weak_from_this().lock())};
    secondaryTargetsToActOn.clear();
    isAITargeting = true;
    useAction();
}

void VX_Attack::handOverContinuation() { ++handOvers; }

std::uint64_t VX_Attack::handOverCount() { return handOvers; }

int VX_Attack::getNumHits(const VX_Attacker& attacker, const VX_Unit& target, std::vector<int>& dice) {
    return VX_AttackRules::getNumHits(attacker, target.defenseValue(), dice);
}

// First half of an attack: links the two sides, counts hits and updates the counters, but takes no
// life yet. It goes on to strike either at once or after the dice have been shown.
void VX_Attack::attack(VX_Attacker& attacker, const std::shared_ptr<VX_Unit>& target, std::vector<int> dice) {
    auto* e = VX_Engine::VXEngine;
    if (!e || !target) return;
    e->disableActionFunctions();
    VX_Unit* acting = attacker.abilityUser();
    // The links are set before anything can be delayed, because the impact finds its target
    // through myTarget. For a spell the attacker and the acting unit are different objects, so
    // both get the link.
    target->myAttacker = std::static_pointer_cast<VX_Attacker>(attacker.weak_from_this().lock());
    attacker.myTarget = target;
    if (acting) acting->myTarget = target;
    // Counting also adds the precision bonus to each die in place. From here on the dice hold
    // modified values, and those are what the roller and the log receive; counting a second time
    // would add the bonus twice.
    const int hits = getNumHits(attacker, *target, dice);
    // Until the impact this field holds the number of hits; showHitOrMiss turns it into the final
    // damage.
    target->damageReceived = hits;
    VX_Unit* credited = acting;
    // What a creature does is credited to its owner's thaumarch. If the owner or the thaumarch is
    // missing, the creature keeps the credit itself.
    if (acting && acting->cardType == VX_UnitRoster::CREATURE) {
        if (auto owner = acting->owner.lock(); owner && owner->thaumarch())
            credited = dynamic_cast<VX_Unit*>(owner->thaumarch().get());
    }
    if (credited) {
        ++credited->counters.attacksMade;
        credited->counters.diceRolled += static_cast<int>(dice.size());
        credited->counters.damageDealt += hits;
    }
    target->counters.diceRolledAgainst += static_cast<int>(dice.size());
    // Weak references, because either side may be gone by the time the dice have finished and the
    // wait must not keep them alive.
    std::weak_ptr<platform::DisplayObject> weakAttacker = attacker.weak_from_this();
    std::weak_ptr<VX_Unit> weakTarget = target;
    if (e->showDice() && e->useAnimations() && e->diceRoller) {
        e->diceRoller->rollDice(dice, VX_AttackRules::numberToReach(attacker.attackType, target->defenseValue()),
                                attacker.precisionBonus(), attackerPortrait(attacker), target->createActionProfile("defense"),
                                attacker.attackType != "P");
        // The roller shows in the battle's events layer.
        if (e->eventsLayer) e->eventsLayer->addChild(e->diceRoller);
        // The strike waits for the dice to finish. Returning afterwards keeps it from running a
        // second time below.
        e->afterFrames(e->diceRoller->diceDelay(), [weakAttacker, weakTarget, dice] {
            auto a = weakAttacker.lock();
            auto t = weakTarget.lock();
            if (a && t) strike(*std::static_pointer_cast<VX_Attacker>(a), t, dice);
        });
        return;
    }
    strike(attacker, target, dice);
}

// Middle step between counting and impact: it writes the log line, tells the acting unit's owner
// about the attack and starts the swing.
void VX_Attack::strike(VX_Attacker& attacker, const std::shared_ptr<VX_Unit>& target, const std::vector<int>& dice) {
    auto* e = VX_Engine::VXEngine;
    if (!e) return;
    const VX_Player* ap = attacker.player();
    const VX_Player* tp = target->ownerPlayer();
    if (e->log)
        e->log->appendToGameLog(VX_AttackRules::attackLogLine(
            ap ? ap->playerColor : "'#FFFFFF'", ap ? ap->nameHtml() : "", attacker.attackerName(),
            tp ? tp->playerColor : "'#FFFFFF'", tp ? tp->nameHtml() : "", target->unitLinkName(),
            attacker.precisionBonus(), dice));
    if (auto owner = attacker.abilityUser() ? attacker.abilityUser()->owner.lock() : nullptr)
        owner->attackedUnit(target);
    if (auto* unit = dynamic_cast<VX_Unit*>(&attacker)) {
        unit->attackedLastTurn = true;
        std::weak_ptr<platform::DisplayObject> weakUnit = unit->weak_from_this();
        // The figure is given the target's position and calls back at the impact. Only then is the
        // damage applied, so life does not drop before the blow is seen.
        unit->figure().attack(target->x, target->y, [weakUnit] {
            auto u = weakUnit.lock();
            if (!u) return;
            // The weak pointer is to the display base, so the way back to the unit goes down
            // through VX_GridObject. The target is read from myTarget now and not captured
            // earlier.
            auto* self = static_cast<VX_Unit*>(static_cast<VX_GridObject*>(u.get()));
            showHitOrMiss(*self, self->myTarget.lock());
        });
        return;
    }
    // An attacker that is not a unit has no swing to wait for, so the next command follows at once
    // and this path does not resolve the impact.
    e->processNextCommand();
}

// Second half of an attack: runs the hooks, applies damage or shows a miss, and then lets the
// command queue go on. It relies on attack having left the hit count in damageReceived.
void VX_Attack::showHitOrMiss(VX_Attacker& attacker, const std::shared_ptr<VX_Unit>& target) {
    auto* e = VX_Engine::VXEngine;
    if (!e || !target) return;
    VX_Unit::RulesPass pass;
    // Holds the attacker for the whole call, so a hook that removes it from play cannot destroy it
    // while it is still in use.
    auto keepAttacker = attacker.weak_from_this().lock();
    const std::uint64_t handOversBefore = handOvers;
    // Both sets of hooks run before damageReceived is tested, so a change they make to it still
    // decides between hit and miss.
    attacker.onAttackImpactFunctions.run();
    target->amAttackedFunctions.run();
    if (target->damageReceived > 0) {
        // The blow lands where the damage is taken: on the body guard when there is one.
        auto guard = target->bodyGuard.lock();
        VX_BoardMarks::hitMark(guard ? static_cast<const VX_GridObject&>(*guard) : *target);
        // Exact damage replaces the hit count before the hit hooks run, and the bonus is added
        // after them. If no hook interferes, 3 hits with a bonus of 1 take 4 life, while an exact
        // damage of 2 takes 3 however many dice hit.
        if (attacker.exactDamage > 0) target->damageReceived = attacker.exactDamage;
        attacker.attackHitsFunctions.run({target});
        target->damageReceived += attacker.damageBonus();
        target->setLifeRemaining(target->lifeRemaining() - target->damageReceived);
        // Tested only after the new life total is set, since that is what can defeat the target.
        if (target->isDefeated()) attacker.defeatedEnemyFunctions.run({target});
    } else {
        // A unit's missed blow shows the target's guard; a spell's shows the word.
        if (!dynamic_cast<VX_Unit*>(&attacker)) VX_BoardMarks::statusWord(*target, VX_BoardMarks::MISS);
        if (target->unitModel && e->useAnimations()) target->figure().block();
        target->myAttackerMisses.run();
    }
    // Whoever took over must also end the command. Going on here as well would move the queue
    // ahead twice, so the action functions stay disabled too.
    if (e->waitingOnAnimation || handOvers != handOversBefore) return;
    e->enableActionFunctions();
    auto taking = e->playerTakingTurn();
    // A bot's next command waits 46 frames so that its attacks can be followed on screen. Without
    // animations, or on a person's turn, there is no pause.
    if (e->useAnimations() && taking && taking->isBot) {
        e->afterFrames(COMPUTER_TURN_PAUSE_FRAMES, [e] { e->processNextCommand(); });
    } else {
        e->processNextCommand();
    }
}
