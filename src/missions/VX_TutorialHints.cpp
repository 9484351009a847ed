// The hint engine and the guided action sequences of VX_Tutorial.
#include <algorithm>
#include <stdexcept>

#include "foundation/RM.hpp"
#include "platform/core/Random.hpp"
#include "view/VX_BattleScreen.hpp"
#include "view/VX_GameInterface.hpp"
#include "view/VX_SpellButton.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/ai/VX_AIPlayerBrain.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"
#include "missions/VX_Tutorial.hpp"

// One action of a sequence with the choices planAction made for it. The step closures share it, so
// it lives as long as the last of them. container, action and user are borrowed and have to
// outlive those closures.
struct VX_Tutorial::Plan {
    VX_AbilityContainer* container = nullptr;
    VX_TargetingAction* action = nullptr;
    VX_Unit* user = nullptr;
    bool isCard = false;
    // The planned primary targets; with one, the one the target step marks.
    std::vector<std::shared_ptr<VX_GridObject>> targets;
    // Planned, not guided: the player chooses them after the confirmation.
    std::vector<std::shared_ptr<VX_GridObject>> secondaryTargets;
    int targetCount = 0;
    std::shared_ptr<VX_GridObject> target() const { return targets.empty() ? nullptr : targets.front(); }
};

namespace {

// The container's dynamic type decides which accessor holds the button. Other kinds, and a null
// pointer, give null, and actionStep then skips its step.
std::shared_ptr<RTButton> buttonOf(VX_AbilityContainer* container) {
    if (auto* card = dynamic_cast<VX_SpellAction*>(container)) return card->spellButton();
    if (auto* unitAction = dynamic_cast<VX_UnitAction*>(container)) return unitAction->actionButton();
    return nullptr;
}

// Shuffles from the back, swapping slot i - 1 with a random slot at or before it. With i = 4 and a
// draw of 0.6, j is 2, so elements 3 and 2 change places. The copy leaves the caller's order
// untouched.
template <class T>
std::vector<T> shuffled(std::vector<T> list) {
    for (std::size_t i = list.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(platform::Random::uniform() * static_cast<double>(i));
        // A draw of exactly 1.0 would make j equal to i, one slot too far; the min brings it back.
        std::swap(list[i - 1], list[std::min(j, i - 1)]);
    }
    return list;
}

}  // namespace

void VX_Tutorial::enableHint() {
    if (hintButton) hintButton->enable();
}

void VX_Tutorial::disableHint() {
    if (hintButton) hintButton->disable();
}

void VX_Tutorial::setHintsEnabled(bool on) {
    hintMode_ = on;
    if (on) {
        if (engine_->tutorialLayer) engine_->tutorialLayer->addChild(hintButton);
        hintButton->draw();
    } else {
        clearHintSequence();
        RM::removeFromDisplay(hintButton.get());
    }
}

// Entries are weak and keep no button alive. A button can be entered twice, as when payStep
// follows actionStep, and is then restored twice.
void VX_Tutorial::remember(const std::shared_ptr<RTButton>& button) {
    if (button) buttonsToRestore_.push_back(button);
}

// Ends a sequence: buttons and confirm are restored, steps dropped, then the stored completion
// runs. Callers that start a new sequence null sequenceCompleteFunction_ first, or the abandoned
// sequence would report itself as completed.
void VX_Tutorial::clearHintSequence() {
    if (destructed_ || !engine_) return;
    hintHeader_.clear();
    actionsEnabled_ = true;
    activeButton_.reset();
    if (auto* u = dynamic_cast<VX_Unit*>(activeUnit_)) u->enableSelection();
    activeUnit_ = nullptr;
    ++selectionToken_;
    auto buttons = std::move(buttonsToRestore_);
    buttonsToRestore_.clear();
    for (auto& w : buttons)
        if (auto b = w.lock()) restoreButton(b);
    hintFunctions_.clear();
    hintIndex_ = 0;
    hideDialog();
    stopPoint();
    restoreConfirm();
    protectFromDiscard_ = nullptr;
    if (sequenceCompleteFunction_) {
        // Moved out and nulled before the call, because the completion may start a new sequence
        // and store its own function in the same member.
        auto done = std::move(sequenceCompleteFunction_);
        sequenceCompleteFunction_ = nullptr;
        done();
    }
}

// Runs the next step or, when none is left, ends the sequence. With a move and an action, the
// calls at index 0 and 1 run them and the third call clears.
void VX_Tutorial::nextHint() {
    if (destructed_) return;
    if (hintIndex_ < hintFunctions_.size()) {
        // Copied, and the index advanced, before the call: a step may call nextHint itself and so
        // clear hintFunctions_, which would destroy the function while it runs.
        auto step = hintFunctions_[hintIndex_];
        ++hintIndex_;
        step();
        return;
    }
    playSound(NOTE_ALERT);
    clearHintSequence();
}

void VX_Tutorial::hintStep(const std::string& instruction, const std::string& toComplete) {
    showDialog();
    actionToComplete = toComplete;
    dialogBox->setDialogText(instruction, hintHeader_.empty() ? "" : "<font color = '#FF9933'>" + hintHeader_ + "</font>",
                             false);
    dialogBox->setChoices();
    dialogBox->redraw(firstHint_);
    firstHint_ = false;
}

// Tries the local player's units, and the candidate actions of each, in random order; the first
// one planAction accepts becomes the hint. When none is accepted, the hint is to end the turn.
void VX_Tutorial::generateGameHint() {
    VX_Player* local = engine_->activePlayer();
    if (!local) return;
    // This return comes before the clearing below, so a sequence already in progress stays as it
    // is.
    if (engine_->playerTakingTurn().get() != local) {
        playSound(WRONG_ACTION);
        VX_PromptRequest p;
        p.className = "VX_MessagePrompt";
        p.title = NOTE_TITLE;
        p.text = NOT_YOUR_TURN;
        engine_->showPrompt(p);
        return;
    }
    engine_->resetTargetingSelection();
    engine_->deselectSelectedSpell();
    sequenceCompleteFunction_ = nullptr;
    clearHintSequence();
    // A requested hint ends once its last action is confirmed; generateActionSequence sets this to
    // true to wait until that action has finished.
    waitForLastAnimation_ = false;
    for (auto& u : shuffled(local->units)) {
        auto* unit = unitOf(u);
        if (!unit || unit->isDefeated()) continue;
        std::vector<VX_AbilityContainer*> candidates;
        // Starts at 1 because slot 0 is the unit's move command. A move enters a hint through
        // planAction, as the way to another action's position.
        for (std::size_t i = 1; i < unit->abilities.size(); ++i) {
            auto* c = dynamic_cast<VX_UnitAction*>(unit->abilities[i].get());
            if (c && c->action() && c->action()->actionGroup() != VX_AIAction::OFFENSIVE_POSITIONING)
                candidates.push_back(c);
        }
        // Spell cards become candidates only through an undefeated mage, who is then their user.
        // They share one list with the mage's own commands.
        if (dynamic_cast<VX_Mage*>(unit))
            for (const auto& card : local->spellHand().spells())
                if (auto* sa = dynamic_cast<VX_SpellAction*>(card.get())) candidates.push_back(sa);
        for (auto* c : shuffled(candidates)) {
            dialogBox->useInterfaceWidth();
            if (planAction(*c, unit)) return;
        }
    }
    hintHeader_ = "End your turn";
    endTurnHint();
}

// The old completion is nulled before the clearing and the new one stored after it:
// clearHintSequence runs and empties that member, so storing it earlier would call it before the
// first step.
void VX_Tutorial::generateActionSequence(VX_AbilityContainer& container, std::function<void()> completion) {
    sequenceCompleteFunction_ = nullptr;
    engine_->resetTargetingSelection();
    engine_->deselectSelectedSpell();
    clearHintSequence();
    dialogBox->useInterfaceWidth();
    waitForLastAnimation_ = true;
    sequenceCompleteFunction_ = std::move(completion);
    auto* card = dynamic_cast<VX_SpellAction*>(&container);
    VX_Unit* user = nullptr;
    if (card) {
        if (auto* local = engine_->activePlayer()) user = unitOf(local->thaumarch());
    } else if (auto* a = dynamic_cast<VX_TargetingAction*>(container.ability())) {
        user = a->abilityUser();
    }
    if (!planAction(container, user)) {
        // Nothing to plan (no target now): the sequence ends at once.
        clearHintSequence();
    }
}

namespace {

// The unit wins over the space when both are set. The result is null when the cast fails or no
// shared_ptr owns the object any more.
std::shared_ptr<VX_GridObject> objectOf(const VX_AITarget& t) {
    VX_GridObject* o = nullptr;
    if (t.unit) o = dynamic_cast<VX_Unit*>(t.unit);
    else o = t.space;
    return o ? std::static_pointer_cast<VX_GridObject>(o->weak_from_this().lock()) : nullptr;
}

}  // namespace

std::string VX_Tutorial::hintHeaderFor(const std::string& abilityName, const std::string& targetActionVerb,
                                       int targetCount, const std::string& targetUnitName,
                                       const std::string& userName) {
    // The target is named only when it is a single unit: "Strike" on "Ogre" reads "Strike Ogre
    // with your Warrior". Without a target name and with the verb "Use" it reads "Use Strike with
    // your Warrior".
    if (targetCount == 1 && !targetUnitName.empty())
        return abilityName + " " + targetUnitName + " with your " + userName;
    return targetActionVerb + " " + abilityName + " with your " + userName;
}

// Plans the action with the computer player's scoring, then starts the first step. The checks that
// return false come before the stored steps are touched, so a caller can go on to try another
// action.
bool VX_Tutorial::planAction(VX_AbilityContainer& container, VX_Unit* user) {
    auto* action = dynamic_cast<VX_TargetingAction*>(container.ability());
    if (!action || !user) return false;
    if (!action->canBeUsedByAI(false).empty()) return false;
    auto tD = VX_AITargeting::getTargetingDataForAction(*action);
    if (!tD || tD->potentialTargets.empty()) return false;
    const bool isCard = dynamic_cast<VX_SpellAction*>(&container) != nullptr;
    // The computer player's scoring, then the action's own orders choose the position and targets.
    std::string type;
    // An action may answer with a logic_error; it is then scored as if it aimed at units.
    try {
        type = action->targetType();
    } catch (const std::logic_error&) {
        type = "unit";
    }
    VX_Engine* e = engine_;
    VX_Player* local = e->activePlayer();
    VX_AITargeting::scoreTargets(*tD, type, [e, local](VX_AIAction& a, VX_Space* square, double& threat) {
        return local && VX_AIPlayerBrain::simulatePlacementFor(*e, *local, a, square, threat);
    });
    const VX_AITargeting::Choice choice = VX_AITargeting::chooseTargets(*action, *tD);
    if (!choice.position || !choice.position->space()) return false;
    auto plan = std::make_shared<Plan>();
    plan->container = &container;
    plan->action = action;
    plan->user = user;
    plan->isCard = isCard;
    plan->targetCount = action->primaryTargetCount;
    for (const VX_AITarget& t : choice.targets)
        if (auto o = objectOf(t)) plan->targets.push_back(std::move(o));
    for (VX_AIUnit* u : choice.secondary)
        if (auto o = objectOf(VX_AITarget::of(u))) plan->secondaryTargets.push_back(std::move(o));
    protectFromDiscard_ = action;
    hintFunctions_.clear();
    hintIndex_ = 0;
    // The steps are stored in this object, so capturing a shared_ptr would form a cycle and keep
    // the tutorial alive. Each step locks the weak reference instead.
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    VX_Space* from = choice.position->space();
    // Moves are needed only when the chosen square differs from the user's. From 3, 5 to 5, 5, the
    // usable entries of actionsToGetHere become steps in their order, and the planned action comes
    // last.
    if (from->gX() != user->x || from->gY() != user->y) {
        if (e->log)
            e->log->appendToAI("I am moving to " + std::to_string(from->gX()) + ", " + std::to_string(from->gY()) +
                               " to use " + action->abilityName());
        for (const auto& step : choice.position->actionsToGetHere) {
            auto* moveAction = dynamic_cast<VX_TargetingAction*>(step.action);
            if (!moveAction || !step.square) continue;
            auto move = std::make_shared<Plan>();
            move->container = moveAction->actionContainer();
            move->action = moveAction;
            move->user = user;
            move->targets = {objectOf(VX_AITarget::of(step.square))};
            move->targetCount = 1;
            hintFunctions_.push_back([weak, move] {
                if (auto t = weak.lock()) t->actionStep(move);
            });
        }
    } else if (e->log) {
        e->log->appendToAI("There is no need to move; I can use " + action->abilityName() +
                           " from my current position.");
    }
    hintFunctions_.push_back([weak, plan] {
        if (auto t = weak.lock()) t->actionStep(plan);
    });
    auto target = plan->target();
    auto* targetUnit = target ? target->asUnit() : nullptr;
    hintHeader_ = hintHeaderFor(action->abilityName(), action->targetActionVerb, action->primaryTargetCount,
                                targetUnit ? targetUnit->unitName() : std::string(), user->unitName());
    // Has to follow the header, since the first step runs inside this call and hintStep reads
    // hintHeader_.
    nextHint();
    return true;
}

// Asks for what must be in place before the action's button can be pressed, then for the button. A
// prerequisite's callback runs this method again with the same plan, without moving hintIndex_.
// For a card with the spell bar hidden, the second pass points at the card.
void VX_Tutorial::actionStep(std::shared_ptr<Plan> plan) {
    auto* gi = gameInterface();
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    auto again = [weak, plan] {
        if (auto t = weak.lock()) t->actionStep(plan);
    };
    // Prerequisites: the spell bar shown for a card, the unit selected for its own action.
    if (plan->isCard && gi && gi->spellBar && !gi->spellBar->parent()) {
        playSound(RIGHT_ACTION);
        actionsEnabled_ = false;
        activeButton_ = gi->spellsButton;
        pointTo(gi->spellsButton, "top");
        // remember lets clearHintSequence undo the override even if the button is not pressed. A
        // button equal to protectFromHintOverride is pointed at but keeps its handler.
        if (gi->spellsButton != protectFromHintOverride) {
            remember(gi->spellsButton);
            overrideButton(gi->spellsButton, again, false);
        }
        hintStep("Tap the blinking icon to view your spells.", "tap the blinking icon to view your spells");
        return;
    }
    if (!plan->isCard && engine_->selectedUnit.lock().get() != static_cast<VX_UnitApi*>(plan->user)) {
        playSound(RIGHT_ACTION);
        actionsEnabled_ = false;
        activeUnit_ = plan->user;
        zoomToGridObject(*plan->user);
        replaceSelectionOnce(*plan->user, again);
        pointToSpace(plan->user->x, plan->user->y);
        hintStep("Select the " + plan->user->unitName() + ".", "select the " + plan->user->unitName());
        return;
    }
    auto button = buttonOf(plan->container);
    // Without a button there is nothing to point at, so the step is skipped; the last one ends the
    // sequence.
    if (!button) return nextHint();
    stopPoint();
    activeUnit_ = plan->user;
    actionsEnabled_ = false;
    playSound(RIGHT_ACTION);
    zoomToGridObject(*plan->user);
    activeButton_ = button;
    pointTo(button, "top");
    if (button.get() != protectFromHintOverride.get()) {
        remember(button);
        // The route is chosen at the press, not while planning, because the warning settings may
        // have changed by then. A Discard cost of at least 1 leads to payment, a sprint with its
        // warning still due to the question, anything else to the targets.
        overrideButton(button, [weak, plan] {
            auto t = weak.lock();
            if (!t) return;
            auto* move = dynamic_cast<VX_Move*>(plan->action);
            if (plan->action->cost() >= 1 && plan->action->costType == "Discard")
                t->payStep(plan);
            else if (move && move->moveType == "Sprint" && t->engine_->showActionWarnings() &&
                     !move->acceptedSprintWarning)
                t->sprintStep(plan);
            else
                t->targetStep(plan);
        }, false);
    }
    const std::string kind = plan->isCard ? " card" : " command";
    hintStep("Select the " + plan->action->abilityName() + kind + ".",
             "select the " + plan->action->abilityName() + kind);
    dialogBox->changeDialogPosition(plan->isCard ? "top" : dialogPos);
}

// Holds the player here until the mana generator reports the cost as paid. Confirming too early
// shows the instruction prompt; a valid confirmation restores the action's button and goes on to
// targetStep.
void VX_Tutorial::payStep(std::shared_ptr<Plan> plan) {
    activeButton_.reset();
    if (auto button = buttonOf(plan->container)) restoreButton(button);
    playSound(RIGHT_ACTION);
    activeButton_ = confirmButtonView();
    if (auto* gi = gameInterface(); gi && gi->manaGeneratorPane) pointTo(gi->manaGeneratorPane, "left");
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    auto own = buttonOf(plan->container);
    overrideConfirm(
        [weak, plan, own] {
            auto t = weak.lock();
            if (!t) return;
            if (own) t->restoreButton(own);
            t->targetStep(plan);
        },
        true,
        [weak] {
            auto t = weak.lock();
            return t && t->engine_->manaGenerator && t->engine_->manaGenerator->isCostPaid();
        },
        [weak] {
            if (auto t = weak.lock()) t->showInstructionPrompt();
        });
    // The action's own button or card only refuses while its cost is paid.
    if (own && own.get() != protectFromHintOverride.get()) {
        remember(own);
        overrideButton(own, [weak] {
            if (auto t = weak.lock()) t->showInstructionPrompt();
        }, true);
    }
    dialogBox->showProfile(false);
    dialogBox->changeDialogPosition(dialogPos);
    hintStep("Pay the action cost by selecting cards to discard.", "pay the action cost by selecting cards to discard");
}

// Reached only while the sprint warning is still to be accepted. The confirm button answers that
// warning here, and targetStep then gives it a new handler.
void VX_Tutorial::sprintStep(std::shared_ptr<Plan> plan) {
    activeButton_ = confirmButtonView();
    playSound(RIGHT_ACTION);
    pointTo(confirmButtonView(), "top");
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    overrideConfirm([weak, plan] {
        if (auto t = weak.lock()) t->targetStep(plan);
    }, false);
    hintStep("Select Yes.", "select the highlighted button");
}

// Decides how strictly the confirmation is checked. A single known target must be the planned one;
// a count of 0 needs just Accept; with a count of 3 the player picks freely and no test is passed
// along.
void VX_Tutorial::targetStep(std::shared_ptr<Plan> plan) {
    activeButton_.reset();
    playSound(RIGHT_ACTION);
    dialogBox->showProfile(false);
    dialogBox->changeDialogPosition(dialogPos);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    auto toWait = [weak] {
        if (auto t = weak.lock()) t->waitStep();
    };
    VX_TargetingAction* action = plan->action;
    if (plan->targetCount == 1 && plan->target()) {
        const auto planned = plan->target();
        zoomToSquare(planned->gX(), planned->gY());
        pointToSpace(planned->gX(), planned->gY());
        std::weak_ptr<VX_GridObject> target = planned;
        overrideConfirm(
            toWait, true,
            [action, target] {
                // Compares object identity, not squares, for the first chosen target. An empty
                // choice is refused before front() is read.
                auto& chosen = action->targetsToActOn();
                return !chosen.empty() && chosen.front() == target.lock();
            },
            [weak] {
                if (auto t = weak.lock()) t->showInstructionPrompt();
            });
        hintStep("Select the target marked by the arrow.", "select the target marked by the arrow");
    } else if (plan->targetCount == 0) {
        overrideConfirm(toWait, false);
        hintStep("Select Accept.", "select Accept");
    } else {
        overrideConfirm(toWait, false);
        const std::string n = std::to_string(plan->targetCount);
        const bool squares = action->primaryTargetType == "space";
        hintStep(squares ? "Select " + n + " of the lit spaces." : "Select " + n + " targets.", "select " + n + " targets");
    }
}

// Follows a confirmed choice. While steps remain it waits for the action to end, so that the next
// step finds the unit where the move left it. After the last one, waitForLastAnimation_ decides.
void VX_Tutorial::waitStep() {
    restoreConfirm();
    if (hintIndex_ < hintFunctions_.size() || waitForLastAnimation_) {
        std::weak_ptr<VX_Tutorial> weak = weak_from_this();
        whenActionEnds(
            [weak] {
                if (auto t = weak.lock()) t->nextHint();
            },
            true);
        return;
    }
    nextHint();
}

// One step of the end-turn hint: points at the button and goes on once it is pressed.
void VX_Tutorial::pressStep(const std::shared_ptr<RTButton>& button, const std::string& instruction,
                            const std::string& toComplete) {
    playSound(RIGHT_ACTION);
    actionsEnabled_ = false;
    activeButton_ = button;
    pointTo(button, "top");
    if (button != protectFromHintOverride) {
        remember(button);
        std::weak_ptr<VX_Tutorial> weak = weak_from_this();
        overrideButton(button, [weak] {
            if (auto t = weak.lock()) t->nextHint();
        }, false);
    }
    hintStep(instruction, toComplete);
}

// Builds one or two steps. When the end-turn button has no parent or is not visible, a first step
// leads to the summary pane, and its press calls nextHint to reach the second. The caller sets
// hintHeader_.
void VX_Tutorial::endTurnHint() {
    auto* gi = gameInterface();
    if (!gi) return;
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    hintFunctions_.clear();
    hintIndex_ = 0;
    if (!gi->endTurnButton->parent() || !gi->endTurnButton->visible) {
        hintFunctions_.push_back([weak] {
            auto t = weak.lock();
            if (auto* g = t ? t->gameInterface() : nullptr)
                t->pressStep(g->summaryButton, "Tap the blinking icon to return to the summary pane.",
                             "tap the blinking icon to return to the summary pane");
        });
    }
    hintFunctions_.push_back([weak] {
        auto t = weak.lock();
        if (auto* g = t ? t->gameInterface() : nullptr)
            t->pressStep(g->endTurnButton, "Select [End Turn].", "select [End Turn]");
    });
    nextHint();
}
