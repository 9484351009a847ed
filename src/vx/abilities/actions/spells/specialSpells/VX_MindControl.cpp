/*
 * Rolls one die to move an enemy to a chosen square. The enemy is picked first, since the square
 * search starts from it, and the roll is generated before the effect runs. myEffect shows the dice
 * if animations are on, then resolve reads the same stored roll, so display and outcome agree.
 * Every path has to continue the command queue once.
 */
#include "vx/abilities/actions/spells/specialSpells/VX_MindControl.hpp"

#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/actions/basicActions/VX_AttackRules.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_ViewPieces.hpp"
#include "vx/static/VX_SoundEffects.hpp"

VX_MindControl::VX_MindControl() {
    myAbilityName = "Mind Control";
    myIconClassName = "mindControl_icon";
    myAbilityDescription = "Roll a 5 or higher to move target enemy up to 5 spaces.";
    spellType = PLAY_AND_DISCARD;
    setCost(1);
    hotKey = "I";
    // The effect may finish many frames later, so the queue waits for this action to resume it.
    controlsProcessingQue = true;
    primaryTargetType = "enemy";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    secondaryTargetType = "space";
    secondaryTargetCount = 1;
    // Counted from the enemy's square, not the Psionist's.
    secondaryTargetingMethod = [this] {
        auto* e = engine();
        // No enemy chosen yet means there is no square to count from.
        if (!e || !e->grid || primaryTargetsToActOn.empty()) return;
        auto enemy = std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[0]);
        if (!enemy) return;
        searchRange(*e->grid, *enemy, RANGE, false, enemy->canPassUnits,
                    [this](VX_Space& s) { checkTarget(s); });
    };
    chargeSound = "dmage_sphere";
    castSound = "s_ui_ig_awp_power_v2_44k";
    myActionEffect = [this] { myEffect(); };
}

// Gives one list per die, holding its value as text: a 4 becomes {{"4"}}, later read back as
// myDiceRolls[0][0].
VX_TargetingAction::Dice VX_MindControl::generateDiceRolls() {
    auto* e = engine();
    if (!e || !e->diceRoller) return {};
    Dice out;
    for (int r : e->diceRoller->generateDiceResults(1)) out.push_back({std::to_string(r)});
    return out;
}

// Serves both picks, and secondaryTargetingMode tells which one is running.
void VX_MindControl::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    if (!object) return;
    if (secondaryTargetingMode) {
        // The search may hand over the Psionist's own square as empty; it is not.
        auto* e = engine();
        if (e && e->grid && e->grid->getGamePiece(object->gX(), object->gY())) return;
        VX_Spell::enableTargeting(object);
        return;
    }
    auto* unit = dynamic_cast<VX_Unit*>(object.get());
    // An immobilized or stunned enemy is never offered.
    if (unit && !unit->hasEffect("Immobilized") && !unit->hasEffect("Stunned"))
        VX_Spell::enableTargeting(object);
}

void VX_MindControl::myEffect() {
    auto* e = engine();
    if (!e) return;
    // Without visible dice there is nothing to wait for, so the result is applied at once.
    if (!(e->showDice() && e->useAnimations() && e->diceRoller)) {
        resolve();
        return;
    }
    const int roll =
        !myDiceRolls.empty() && !myDiceRolls[0].empty() ? VX_AttackRules::rollValue(myDiceRolls[0][0]) : 0;
    auto* target = primaryTargetsToActOn.empty() ? nullptr : dynamic_cast<VX_Unit*>(primaryTargetsToActOn[0].get());
    // The roller is given the stored value, not asked for a new one, so it shows what resolve will
    // use.
    e->diceRoller->rollDice({roll}, SUCCESS_ROLL, 0, myAbilityUser ? myAbilityUser->createActionProfile() : nullptr,
                            target ? target->createActionProfile() : nullptr);
    if (e->eventsLayer) e->eventsLayer->addChild(e->diceRoller);
    // Held weakly because the user may be gone before the delay ends; this is touched only while
    // the user can still be locked.
    std::weak_ptr<platform::DisplayObject> weakUser =
        myAbilityUser ? myAbilityUser->weak_from_this() : std::weak_ptr<platform::DisplayObject>();
    e->afterFrames(e->diceRoller->diceDelay(), [this, weakUser] {
        if (weakUser.lock()) {
            resolve();
        } else if (auto* engine = VX_Engine::VXEngine) {
            // The user has gone, so nobody is moved, but the queue must still go on. The engine is
            // fetched afresh from the static pointer.
            engine->enableActionFunctions();
            engine->processNextCommand();
        }
    });
}

// Applies the roll: a success moves the enemy, a failure only logs and shows a marker.
void VX_MindControl::resolve() {
    auto* e = engine();
    if (!e) return;
    auto finish = [e] {
        e->enableActionFunctions();
        e->processNextCommand();
    };
    auto enemy = primaryTargetsToActOn.empty() ? nullptr
                                               : std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[0]);
    auto square = secondaryTargetsToActOn.empty() ? nullptr : secondaryTargetsToActOn[0];
    // The enemy may have been defeated since it was chosen; then nothing is logged or moved.
    if (!enemy || !square || enemy->isDefeated()) return finish();
    // A missing roll counts as 0, which is below 5 and so fails.
    const int roll =
        !myDiceRolls.empty() && !myDiceRolls[0].empty() ? VX_AttackRules::rollValue(myDiceRolls[0][0]) : 0;
    const VX_Player* p = player();
    // The fallback opens the font and bold tags that the following string closes.
    const std::string head = (p ? p->nameTag() : std::string("<font color='#FFFFFF'><b>")) +
                             " </b></font> rolls [" + std::to_string(roll);
    // A 5 succeeds, a 4 does not.
    if (roll >= SUCCESS_ROLL) {
        if (e->log) e->log->appendToGameLog(head + "].  Mind Control succeeds." + "<br>");
        // A plain move; its completion continues the queue.
        VX_Move::moveUnitToSpace(*enemy, square->gX(), square->gY(), RANGE);
        // Returns without finish, since the move resumes the queue and a second call would advance
        // it twice.
        return;
    }
    if (e->log) e->log->appendToGameLog(head + "].  Mind Control fails." + "<br>");
    if (e->useAnimations()) {
        VX_SoundEffects::playSound(VX_SoundEffects::SPELL_FAIL);
        if (e->grid)
            if (VX_Space* at = e->grid->getSpace(enemy->x, enemy->y))
                VX_BoardClips::showStatusMarker("Resists", *at);
    }
    finish();
}
