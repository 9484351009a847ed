/*
 * Carries out a unit's walk and the longer sprint that may follow it, and makes a turn with a
 * sprint be followed by one without. The use counter and canSprint decide what is allowed:
 * validateTargeting reads them, expendActionUse lowers them and resetAction restores them. The
 * second use queues addSprintEffect for the end of the turn; a later reset that finds the effect
 * queues removeSprintEffect, which gives the sprint back. moveUnitToSpace holds the command until
 * the walk is over, then moves the queue on or leaves that to a bull charge.
 */
#include "vx/abilities/actions/basicActions/VX_Move.hpp"

#include <cmath>

#include "foundation/Animate.hpp"
#include "platform/core/Random.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/passiveAbilities/VX_BullCharge.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {

// The choices run from 2 to 2 + 6 - 1 = 7. The highest must stay within PATH_SEARCH_STEPS (8), or
// a square offered for a sprint could have no path when the move is carried out. The description
// text repeats the range by hand.
constexpr int kSprintRangeChoices = 6;
constexpr int kSprintRangeMin = 2;

// A branch that gives up or finishes a move ends here, because the commands behind it wait for
// this call.
void endCommand() {
    if (auto* e = VX_Engine::VXEngine) {
        e->enableActionFunctions();
        e->processNextCommand();
    }
}

VX_BullCharge* bullChargeOf(VX_Unit& unit) {
    for (const auto& c : unit.abilities)
        if (auto* b = dynamic_cast<VX_BullCharge*>(c->ability()); b && c->isActivated) return b;
    return nullptr;
}

}  // namespace

VX_Move::VX_Move() {
    myAbilityName = "Move";
    myIconClassName = "move_icon";
    myCost = -1;
    hotKey = "M";
    usePulseDelay = false;
    useCastAnimation = false;
    primaryTargetType = "space";
    primaryTargetCount = 1;
    usesPerTurn = USES_PER_TURN;
    primaryTargetingMethod = [this] {
        if (!myAbilityUser) return;
        // The sprint range is the one resetAction rolled, so opening the targeting again in the
        // same turn does not roll a new one.
        const int range = moveType == "Sprint" ? spacesToSprintThisTurn : myAbilityUser->numSpacesPerMove;
        targetNumMovesAway(range, myAbilityUser->canPassUnits);
    };
    myActionEffect = [this] {
        if (!myAbilityUser || primaryTargetsToActOn.empty() || !primaryTargetsToActOn[0]) return endCommand();
        const auto& square = primaryTargetsToActOn[0];
        const std::string type = moveType == "Sprint" ? "Sprint" : "Move";
        moveUnitToSpace(*myAbilityUser, square->gX(), square->gY(), PATH_SEARCH_STEPS, type);
        // Once the unit has moved, the same action offers the sprint; without canSprint it keeps
        // the plain move's name and range.
        if (canSprint) moveType = "Sprint";
    };
    constructAssets();
}

std::string VX_Move::abilityDescription() const {
    if (!myAbilityUser) return "";
    if (moveType == "Sprint") return "Forgo attacking this turn to move up to an additional 2-7 spaces.";
    return "Move this unit up to " + std::to_string(myAbilityUser->numSpacesPerMove) + " spaces away.";
}

std::string VX_Move::validateTargeting(bool ignoreTurn, bool ignoreCost) {
    std::string why = VX_TargetingAction::validateTargeting(ignoreTurn, ignoreCost);
    if (!why.empty()) return why;
    auto* e = VX_Engine::VXEngine;
    const VX_Player* p = player();
    const bool ownersTurn = e && p && e->isPlayerTakingTurn(*p);
    // With 2 uses left a move is allowed, with 1 only if canSprint holds, with 0 nothing. Outside
    // the owner's turn the counter is not consulted.
    if ((usesLeft <= 0 || (usesLeft == 1 && !canSprint)) && ownersTurn)
        return "You do not have any moves remaining and you may only sprint once every other turn.";
    if (usesLeft <= 1 && myAbilityUser && myAbilityUser->hasEffect("Taunt"))
        return "You attacked after being taunted, so you cannot expend your attack to sprint.";
    if (myAbilityUser && myAbilityUser->hasEffect("Immobilized")) return "You cannot move while immobilized.";
    return "";
}

void VX_Move::resetAction() {
    usesLeft = USES_PER_TURN;
    moveType = "Move";
    buttonIcon = "move_icon";
    myIconClassName = "move_icon";
    // The effect of the last sprint is still on the unit, so canSprint stays false and the removal
    // is queued: a sprint in turn 1, none in turn 2, again in turn 3. The flag keeps a second
    // reset before the turn's end from queueing it twice.
    if (myAbilityUser && myAbilityUser->hasEffect("Sprinted")) {
        if (!removeQueuedAtTurnEnd_) {
            removeOnDefeat_ = myAbilityUser->amDefeatedFunctions.add([this] { removeSprintEffect(); });
            if (auto owner = myAbilityUser->owner.lock()) {
                owner->endOfTurnFunctions.push_back(
                    [this, alive = std::weak_ptr<char>(alive_), weak = myAbilityUser->weak_from_this()] {
                        // The list can outlive the action, so alive is tested before this is
                        // touched; weak then shows that the unit behind the raw myAbilityUser
                        // still exists.
                        if (!alive.expired() && weak.lock()) removeSprintEffect();
                    });
                removeQueuedAtTurnEnd_ = true;
            }
        }
    } else {
        canSprint = true;
    }
    // The fraction is scaled and cut to a whole number before the minimum is added: 0.5 * 6 = 3
    // gives 5 squares, 0.99 * 6 = 5.94 is cut to 5 and gives 7.
    spacesToSprintThisTurn =
        static_cast<int>(std::floor(platform::Random::uniform() * kSprintRangeChoices)) + kSprintRangeMin;
}

void VX_Move::expendActionUse() {
    --usesLeft;
    if (canSprint && buttonIcon != "sprint_icon") {
        buttonIcon = "sprint_icon";
        myIconClassName = "sprint_icon";
    }
    // The second use is the sprint. Its effect is only queued here, to arrive at the end of the
    // turn or at the unit's defeat, whichever comes first.
    if (usesLeft <= 0) {
        canSprint = false;
        if (myAbilityUser) {
            addOnDefeat_ = myAbilityUser->amDefeatedFunctions.add([this] { addSprintEffect(); });
            if (auto owner = myAbilityUser->owner.lock(); owner && !addQueuedAtTurnEnd_) {
                owner->endOfTurnFunctions.push_back(
                    [this, alive = std::weak_ptr<char>(alive_), weak = myAbilityUser->weak_from_this()] {
                        if (!alive.expired() && weak.lock()) addSprintEffect();
                    });
                addQueuedAtTurnEnd_ = true;
            }
            // A sprint costs the attack; the cast leaves a unit alone whose action 1 is of another
            // kind.
            if (auto* attack = dynamic_cast<VX_Attack*>(myAbilityUser->getActionAt(1))) attack->exhaustActionUses();
        }
    }
    if (auto* c = actionContainer()) c->refreshAbility();
}

// The owner's end-of-turn list holds plain functions; a hook that has run marks itself
// spent so that it acts once, as if it had taken itself out of the list.
void VX_Move::addSprintEffect() {
    // Defeat and end of turn both lead here. The first to come clears the flag and the handle, so
    // the other finds false and 0 and leaves.
    if (!addQueuedAtTurnEnd_ && addOnDefeat_ == 0) return;
    addQueuedAtTurnEnd_ = false;
    if (myAbilityUser) myAbilityUser->amDefeatedFunctions.remove(addOnDefeat_);
    addOnDefeat_ = 0;
    if (!myAbilityUser) return;
    // Built once and reused by later sprints, so its text stays as first written;
    // removeSprintEffect finds it by this same pointer.
    if (!sprintEffect) {
        auto* e = VX_Engine::VXEngine;
        const VX_Player* p = myAbilityUser->ownerPlayer();
        if (!e) return;
        sprintEffect = std::make_shared<VX_StatusEffect>(
            *e, "sprint_icon", "Sprinted",
            myAbilityUser->unitName() + " may not sprint again until the end of " + (p ? p->nameHtml() : "") +
                "'s turn. This effect cannot be removed using magic.");
    }
    myAbilityUser->addEffect(sprintEffect);
}

void VX_Move::removeSprintEffect() {
    if (!removeQueuedAtTurnEnd_ && removeOnDefeat_ == 0) return;
    removeQueuedAtTurnEnd_ = false;
    if (myAbilityUser) myAbilityUser->amDefeatedFunctions.remove(removeOnDefeat_);
    removeOnDefeat_ = 0;
    // Given back before the effect is looked for, so the sprint returns even if the effect is no
    // longer in the list.
    canSprint = true;
    if (!myAbilityUser || !sprintEffect) return;
    auto& list = myAbilityUser->statusEffects;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == sprintEffect.get()) {
            list.erase(it);
            break;
        }
    }
}

void VX_Move::moveUnitToSpace(VX_Unit& unit, int x, int y, int numMoves, const std::string& type) {
    auto* e = VX_Engine::VXEngine;
    if (!e || !e->grid) return endCommand();
    const bool sprint = type == "Sprint";
    // The search is run for the paths it leaves in pathToMe, so the callback has nothing to do.
    e->grid->pathTargeting(unit, numMoves, [](VX_Space&) {}, false, unit.canPassUnits);
    VX_Space* target = e->grid->getSpace(x, y);
    // A copy, because the walk lasts many frames and another search may rewrite pathToMe
    // meanwhile. It includes the starting square, so 4 entries mean 3 squares walked.
    const std::vector<VX_Space*> path = target ? target->pathToMe : std::vector<VX_Space*>{};
    const int fromX = unit.x;
    const int fromY = unit.y;
    if (e->log)
        e->log->appendToGameLog(unit.ownerPrefix() + " " + (sprint ? "sprints" : "moves") + " from (" +
                                std::to_string(fromX) + ", " + std::to_string(fromY) + ") to (" + std::to_string(x) +
                                ", " + std::to_string(y) + ")<br>");
    // A square that no path reaches (damaged text, or a square taken meanwhile) leaves
    // the unit where it stands.
    if (path.size() < 2 || (e->grid->getGamePiece(x, y) && !(fromX == x && fromY == y))) return endCommand();
    // Held weakly because the unit may be gone when the walk ends; the queue must go on even then.
    std::weak_ptr<platform::DisplayObject> weakUnit = unit.weak_from_this();
    auto complete = [weakUnit, sprint, path] {
        auto u = weakUnit.lock();
        if (!u) return endCommand();
        auto& self = *static_cast<VX_Unit*>(static_cast<VX_GridObject*>(u.get()));
        if (auto* grid = VX_Engine::VXEngine ? VX_Engine::VXEngine->grid.get() : nullptr)
            grid->setUnitModelMoving(nullptr, nullptr);
        if (sprint) {
            if (auto* bull = bullChargeOf(self)) {
                // The square before the last gives the direction of the charge, and the distance
                // leaves out the start: 4 entries give 3. Returning without endCommand leaves the
                // queue to the charge.
                const VX_Space* previous = path[path.size() - 2];
                bull->getBullChargeTarget(previous->gX(), previous->gY());
                bull->bullChargeAttack(static_cast<int>(path.size()) - 1);
                return;
            }
        }
        endCommand();
    };
    const auto& last = path.back();
    const auto& beforeLast = path[path.size() - 2];
    if (!e->useAnimations() || !unit.unitModel) {
        unit.figure().face(beforeLast->gX(), beforeLast->gY(), last->gX(), last->gY());
        unit.placeAt(x, y);
        complete();
        return;
    }
    unit.placeAt(x, y);
    // The walk is display only: the unit already stands on its target square.
    auto figure = unit.unitModel;
    figure->placeOnSquare(fromX, fromY);
    e->grid->setUnitModelMoving(figure, std::static_pointer_cast<VX_GridObject>(unit.weak_from_this().lock()));
    if (sprint) {
        if (auto* bull = bullChargeOf(unit)) bull->getBullChargeTarget(beforeLast->gX(), beforeLast->gY());
    }
    figure->playMove(sprint);
    const int frames = sprint ? SPRINT_FRAMES_PER_SQUARE : MOVE_FRAMES_PER_SQUARE;
    auto step = std::make_shared<std::function<void(std::size_t)>>();
    // The step refers to itself weakly; a strong copy inside its own closure would never be
    // released.
    std::weak_ptr<std::function<void(std::size_t)>> weakStep = step;
    *step = [figure, path, frames, complete, weakStep](std::size_t i) {
        // A path of 3 entries runs steps 1 and 2, then step 3 finds no square left and completes
        // the move.
        if (i >= path.size()) return complete();
        figure->face(path[i - 1]->gX(), path[i - 1]->gY(), path[i]->gX(), path[i]->gY());
        if (i == path.size() - 1) figure->stopMoving();
        const double tx = VX_Space::spaceSize * path[i]->gX();
        const double ty = VX_Space::spaceSize * path[i]->gY();
        Animate::changeMyPropToOverTime(figure, "x", tx, frames);
        Animate::changeMyPropToOverTime(figure, "y", ty, frames);
        auto next = weakStep.lock();
        Animate::whenDo([figure, tx, ty] { return figure->x == tx && figure->y == ty; },
                        [next, i] {
                            if (next) (*next)(i + 1);
                        });
    };
    // The walk keeps its own step alive until it has finished.
    auto holder = step;
    (*step)(1);
    Animate::whenDo([figure, path] {
        const double tx = VX_Space::spaceSize * path.back()->gX();
        const double ty = VX_Space::spaceSize * path.back()->gY();
        return figure->x == tx && figure->y == ty;
    }, [holder] {});
}
