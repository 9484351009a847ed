/*
 * Rolls one die for each surrounding enemy and stops those that fail to resist from attacking. The
 * rolls come from generateDiceRolls and are paired with the targets by index. myEffect shows them
 * one after another when dice and animations are on, then applyRolls enchants or logs a failure
 * for each enemy and passes control to the next command.
 */
#include "vx/abilities/actions/spells/effectSpells/VX_Roar.hpp"

#include <algorithm>

#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/actions/basicActions/VX_AttackRules.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_BoardMarks.hpp"
#include "vx/services/VX_ViewPieces.hpp"
#include "vx/static/VX_SoundEffects.hpp"

VX_Roar::VX_Roar() {
    myAbilityName = "Roar";
    myIconClassName = "roar_icon";
    myAbilityDescription =
        "Roll a dice for each surrounding enemy.  On a result of 8 or more, enemy may not attack until the start of "
        "your next turn.";
    myEffectText = "May not attack";
    negativeEffect = true;
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    setCost(2);
    hotKey = "R";
    primaryTargetType = "enemy";
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetSurrounding(); };
    // applyRolls itself calls processNextCommand when it is finished, because the rolls may take
    // many frames to show.
    controlsProcessingQue = true;
}

// Values a roar by the attack it may prevent: the enemy's action at index 1 is estimated against
// the caster, so an estimate of 2 counts as 1.3. A target without that action is worth 0.
double VX_Roar::getEstDamage(const VX_AIUnit& target) const {
    const auto* enemy = dynamic_cast<const VX_Unit*>(&target);
    const VX_TargetingAction* attack = enemy ? enemy->getActionAt(1) : nullptr;
    if (!attack || !myAbilityUser) return 0;
    return ATTACK_SHARE * attack->getEstDamage(*myAbilityUser);
}

VX_TargetingAction::Dice VX_Roar::generateDiceRolls() {
    Dice out;
    auto* e = engine();
    if (!e || !e->diceRoller) return out;
    const std::size_t n = primaryTargetsToActOn.size() + secondaryTargetsToActOn.size();
    // One group with a single roll per target, so that group i belongs to target i.
    for (int r : e->diceRoller->generateDiceResults(static_cast<int>(n))) out.push_back({std::to_string(r)});
    return out;
}

void VX_Roar::myEffect() {
    auto* e = engine();
    if (!e) return;
    if (!(e->showDice() && e->useAnimations() && e->diceRoller)) {
        applyRolls();
        return;
    }
    // The rolls are shown one enemy at a time, the first at once.
    const auto self = shared_from_this();
    const std::size_t n = primaryTargetsToActOn.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A missing roll counts as 0, which is below SUCCESS_ROLL and therefore fails; applyRolls
        // reads the rolls in the same way.
        const int roll = i < myDiceRolls.size() && !myDiceRolls[i].empty() ? VX_AttackRules::rollValue(myDiceRolls[i][0]) : 0;
        // Weak pointers, since the later rolls are shown many frames from now; a unit that has
        // gone by then simply has no portrait.
        std::weak_ptr<platform::DisplayObject> caster =
            myAbilityUser ? myAbilityUser->weak_from_this() : std::weak_ptr<platform::DisplayObject>();
        std::weak_ptr<platform::DisplayObject> enemy =
            primaryTargetsToActOn[i] ? primaryTargetsToActOn[i]->weak_from_this() : std::weak_ptr<platform::DisplayObject>();
        // Each roll between the caster's portrait and that enemy's.
        auto show = [e, roll, caster, enemy] {
            auto c = std::dynamic_pointer_cast<VX_Unit>(caster.lock());
            auto t = std::dynamic_pointer_cast<VX_Unit>(enemy.lock());
            e->diceRoller->rollDice({roll}, SUCCESS_ROLL, 0, c ? c->createActionProfile() : nullptr,
                                    t ? t->createActionProfile() : nullptr);
            if (e->eventsLayer) e->eventsLayer->addChild(e->diceRoller);
        };
        if (i == 0) show();
        else e->afterFrames(FRAMES_PER_ROLL_SHOWN * static_cast<int>(i), show);
    }
    // Runs one interval after the last roll appears: with 3 enemies the rolls show at frames 0, 60
    // and 120 and take effect at 180. The captured self keeps the spell alive until then.
    e->afterFrames(FRAMES_PER_ROLL_SHOWN * static_cast<int>(n), [self] {
        static_cast<VX_Roar*>(self.get())->applyRolls();
    });
}

void VX_Roar::applyRolls() {
    auto* e = engine();
    if (!e) return;
    int wait = 0;
    clearStatusEffects();
    const VX_Player* p = player();
    const std::string head = (p ? p->nameTag() : std::string("<font color='#FFFFFF'><b>")) + " </b></font> rolls [";
    const auto targets = primaryTargetsToActOn;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        auto enemy = std::dynamic_pointer_cast<VX_Unit>(targets[i]);
        // Skipping an entry does not shift the pairing, as i still advances over its roll.
        if (!enemy) continue;
        const int roll = i < myDiceRolls.size() && !myDiceRolls[i].empty() ? VX_AttackRules::rollValue(myDiceRolls[i][0]) : 0;
        if (roll >= SUCCESS_ROLL) {
            logLine(head + std::to_string(roll) + "].  Roar succeeds." + "<br>");
            enchant(enemy);
        } else {
            wait = std::max(wait, FAILURE_WAIT_FRAMES);
            logLine(head + std::to_string(roll) + "].  Roar fails." + "<br>");
            if (e->useAnimations()) VX_SoundEffects::playSound(VX_SoundEffects::SPELL_FAIL);
            VX_BoardMarks::statusWord(*enemy, VX_BoardMarks::RESISTS);
        }
    }
    auto finish = [e] {
        e->enableActionFunctions();
        e->processNextCommand();
    };
    // Only a failed roll causes a wait, and several failures share the same 46 frames; if every
    // roll succeeds, the next command starts at once.
    if (e->useAnimations() && wait > 0) e->afterFrames(wait, finish);
    else finish();
}
