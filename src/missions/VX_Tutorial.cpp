/*
 * Leads a player through a scripted mission by showing dialog text, pointing at a button or
 * square, and going on when the expected action happens. A step works by wrapping a button's click
 * callback or by polling a condition through waitUntil, and its completion starts the next step.
 * startMission with the engine has to come first, because it sets engine_ and makes the dialog,
 * arrow, highlight and Hint button that the other methods use. Delayed callbacks hold the mission
 * weakly and check that it still exists, since timers and buttons can outlast it. Changes to the
 * board go through issue as commands, while the interface is changed directly.
 */
#include "missions/VX_Tutorial.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Easing.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Trace.hpp"
#include "view/VX_BattleScreen.hpp"
#include "view/VX_GameInterface.hpp"
#include "view/VX_HudArt.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_Fields.hpp"
#include "missions/VX_MissionCommands.hpp"
#include "missions/VX_PointerPlacement.hpp"
#include "view/VX_SpellButton.hpp"

namespace {
// The item size at which the arrow beside a button has scale 1; an item size of 75 gives 1.5.
constexpr double kPointerReference = 50;
constexpr double kZoomScale = 2;
constexpr int kZoomFrames = 15;
// The Hint button is 80 by 60 at an item size of 72 and shrinks or grows with it: at 36 it is 40
// by 30.
constexpr int kHintButtonWide = 80, kHintButtonHigh = 60, kHintReference = 72;
}  // namespace

// A mission made without the registry (the tests make them so) still runs its own commands.
VX_Tutorial::VX_Tutorial() {
    VX_TutorialRegistry::commandRunner() = &VX_MissionCommands::run;
}

VX_Tutorial::~VX_Tutorial() = default;

// ---- life cycle ----

void VX_Tutorial::startMission(VX_Engine& engine) {
    // A borrowed pointer, set before anything else because the helpers called below read it.
    engine_ = &engine;
    hintButton = std::make_shared<VX_TouchButton>(HINT_LABEL);
    hintButton->name = "hintButton";
    hintButton->setSize(kHintButtonWide, kHintButtonHigh);
    // The mission owns the button and the button owns this callback, so a shared pointer here
    // would keep both alive for good.
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    hintButton->setOnClick([weak] {
        if (auto t = weak.lock()) t->generateGameHint();
    });
    pointerArrow_ = vxhud::art("VX_PointerArrow");
    pointerArrow_->name = "pointerArrow";
    pointerArrow_->mouseEnabled = false;
    spaceHighlight_ = vxhud::art("VX_SpaceHighlight");
    spaceHighlight_->name = "spaceHighlight";
    spaceHighlight_->mouseEnabled = false;
    dialogBox = std::make_shared<VX_Dialog>();
    if (auto* s = engine.stage()) {
        // Starts at the stage's lower edge, just out of sight.
        dialogBox->y = s->stageHeight();
        dialogBox->stageHeight = static_cast<int>(s->stageHeight());
    }
    // The battle screen is laid out again, so the dialog and the Hint button take their places.
    if (auto* gi = gameInterface()) gi->resizeScreen();
    // The mission's own start, the overload without arguments, runs last, when all widgets exist
    // and have their places.
    startMission();
}

void VX_Tutorial::destruct() {
    // May be called more than once; only the first call does the work. The flag is set before the
    // rest, and the waits started by wait and waitUntil test it, so a pending step is dropped
    // instead of running on released widgets.
    if (destructed_) return;
    destructed_ = true;
    Animate::killProcessArray(interfaceAnimations_);
    buttonOverrides_.clear();
    buttonsToRestore_.clear();
    hintFunctions_.clear();
    sequenceCompleteFunction_ = nullptr;
    // The confirm button belongs to the engine's mana generator and not to the mission, so the
    // override has to be taken off it by hand.
    if (auto* c = confirmButton()) c->override = nullptr;
    if (dialogBox) {
        dialogBox->destruct();
        RM::destruct(dialogBox);
    }
    RM::destruct(spaceHighlight_);
    RM::destruct(pointerArrow_);
    RM::destruct(hintButton);
    protectFromHintOverride.reset();
    activeUnit_ = nullptr;
    protectFromDiscard_ = nullptr;
}

VX_BattleScreen* VX_Tutorial::battleScreen() const {
    return VX_BattleScreen::of(engine_);
}

// Null when there is no battle screen. Callers test for that, which lets a mission run without
// one.
VX_GameInterface* VX_Tutorial::gameInterface() const {
    auto* s = battleScreen();
    return s ? &s->gameInterface() : nullptr;
}

// A borrowed pointer, or null before the start and for an index outside the list.
VX_Player* VX_Tutorial::player(int index) const {
    if (!engine_ || index < 0 || index >= static_cast<int>(engine_->players.size())) return nullptr;
    return engine_->players[static_cast<std::size_t>(index)].get();
}

VX_Unit* VX_Tutorial::unitOf(const std::shared_ptr<VX_UnitApi>& unit) const { return dynamic_cast<VX_Unit*>(unit.get()); }

void VX_Tutorial::startBattle(const std::string& startText, const std::string& partyName) {
    // Set before startGame, so the name is in place when the battle is built. An empty name keeps
    // the present one.
    if (!partyName.empty()) engine_->spName = partyName;
    engine_->startGame(Utils::stringToObject(startText));
}

void VX_Tutorial::issue(FlatRecord cmd) { engine_->processCommand(std::move(cmd)); }

void VX_Tutorial::playSound(const std::string& name) {
    if (engine_) engine_->view()->playSound(name);
}

// Runs the function after the given number of frames, unless the mission has ended by then.
void VX_Tutorial::wait(int frames, std::function<void()> then) {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    engine_->afterFrames(frames, [weak, then] {
        if (auto t = weak.lock(); t && !t->destructed_) then();
    });
}

void VX_Tutorial::tellStory(std::span<const StoryLine> lines, std::function<void()> then,
                            std::function<void(std::size_t)> before, std::size_t from) {
    // Shows one line per call, and the press of its choice calls again with the next index. With
    // two lines the indexes run 0, 1, 2, and at 2 the closing function runs. An empty story goes
    // straight to it. The span doesn't own the lines, so their array must live until the last
    // press.
    if (from >= lines.size()) {
        if (then) then();
        return;
    }
    // Runs before the line's picture and text are set, so it can prepare the scene for exactly
    // this index.
    if (before) before(from);
    const StoryLine& line = lines[from];
    // An empty name keeps the picture of the line before. The pointer itself must not be null, as
    // its first character is read.
    if (*line.picture) picture(line.picture, line.align);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    sayThen(line.text, line.header, line.choice,
            [weak, lines, then, before, from] {
                if (auto t = weak.lock()) t->tellStory(lines, then, before, from + 1);
            },
            line.slide);
}

void VX_Tutorial::sayThen(const std::string& text, const std::string& header, const std::string& choice,
                          std::function<void()> then, bool slide) {
    say(text, header, {{choice, std::move(then)}}, slide);
}

void VX_Tutorial::whenActionEnds(std::function<void()> then, bool queueIdle) {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // The command runs first; its end opens the engine's actions again.
    wait(1, [weak, then, queueIdle] {
        if (auto t = weak.lock())
            t->waitUntil(
                [weak, queueIdle] {
                    // Gives false when the mission is gone, but the wait doesn't hang: waitUntil
                    // tests for that itself before it asks this condition. With queueIdle set, the
                    // command queue has to be finished as well.
                    auto t2 = weak.lock();
                    return t2 && t2->engine_->actionFunctionsEnabled && (!queueIdle || !t2->engine_->queueRunning());
                },
                then);
    });
}

VX_Player* VX_Tutorial::arrive(const VX_MissionCommands::Party& party) {
    issue(VX_MissionCommands::party(party));
    // Reads the newest player as the last in the list, so it relies on the party record having run
    // by the time issue returns.
    return engine_->players.empty() ? nullptr : engine_->players.back().get();
}

// These buttons only explain themselves from now on: a press shows the text and does nothing else
// until a later restoreButton gives the button its own callback back.
void VX_Tutorial::explainBasicButtons() {
    auto* gi = gameInterface();
    if (!gi) return;
    explainButton(gi->lineOfSightButton, "Line of Sight Button",
                  "This button is used to check visiblity from any space on the map. We'll cover its use in a later "
                  "tutorial.");
    explainButton(gi->spellsButton, "Spells Button",
                  "I know you're excited about spells, but let's cover the basics first.");
    explainButton(gi->endTurnButton, "End Turn Button", "There's still more to do before you end your turn.");
    explainButton(gi->playersButton, "Players Button",
                  "This button shows you the current players in the game in turn order.");
    explainButton(gi->chatButton, "Chat Button",
                  "In a multiplayer game, this button allows you to chat with other players.");
}

// Polls the condition and then runs the function once. A mission that is gone or destructed counts
// as fulfilled so that the polling ends, and the second callback then tests again and drops the
// step.
void VX_Tutorial::waitUntil(std::function<bool()> condition, std::function<void()> then) {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // Puts the wait into the engine's own animation group instead of whichever group is current at
    // the call.
    Animate::GroupScope scope(engine_->animateGroup);
    Animate::whenDo(
        [weak, condition] {
            auto t = weak.lock();
            return !t || t->destructed_ || condition();
        },
        [weak, then] {
            if (auto t = weak.lock(); t && !t->destructed_) then();
        });
}

void VX_Tutorial::whenIdle(std::function<void()> then) {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // True also when the mission is gone; waitUntil then drops the function.
    waitUntil([weak] {
        auto t = weak.lock();
        return !t || !t->engine_->queueRunning();
    }, std::move(then));
}

// Tells whether the drawn figure has reached its unit's square, since the unit's coordinates can
// be ahead of the moving figure. Without a model or animations there is nothing to wait for, so
// the answer is yes.
bool VX_Tutorial::figureHome(const VX_Unit& unit) const {
    if (!unit.unitModel || !engine_->useAnimations()) return true;
    return unit.unitModel->x == VX_Space::spaceSize * unit.x && unit.unitModel->y == VX_Space::spaceSize * unit.y;
}

// ---- the lock's prompts ----

void VX_Tutorial::showInstructionPrompt() {
    // Shown when the player tries something other than the expected action. During a hint sequence
    // it offers to give the hint up; otherwise it names the action still to be done.
    playSound(WRONG_ACTION);
    VX_PromptRequest p;
    if (hintMode_) {
        p.className = "VX_ChoicePrompt";
        p.title = ABANDON_TITLE;
        p.text = ABANDON_TEXT;
        std::weak_ptr<VX_Tutorial> weak = weak_from_this();
        p.choices.emplace_back("Yes!", [weak] {
            if (auto t = weak.lock()) t->clearHintSequence();
        });
        p.choices.emplace_back("Not yet", [weak] {
            if (auto t = weak.lock()) t->engine_->hidePrompt();
        });
    } else {
        p.className = "VX_MessagePrompt";
        p.title = NOTE_TITLE;
        // actionToComplete is a sentence fragment such as "select the highlighted button"; the
        // full stop is added here, so it must be stored without one.
        p.text = std::string(ACTION_REFUSAL) + actionToComplete + ".";
    }
    engine_->showPrompt(p);
}

void VX_Tutorial::showIncorrectUnitPrompt() {
    // A hint sequence has just one refusal, the offer to abandon it, whichever thing was tapped.
    if (hintMode_) return showInstructionPrompt();
    playSound(WRONG_ACTION);
    VX_PromptRequest p;
    p.className = "VX_MessagePrompt";
    p.title = NOTE_TITLE;
    p.text = std::string(UNIT_REFUSAL) + actionToComplete + ".";
    engine_->showPrompt(p);
}

// ---- layout ----

void VX_Tutorial::resizeTutorial(unsigned screenWidth, unsigned interfaceWidth, unsigned itemSize, unsigned interfaceX,
                                 unsigned dialogY, unsigned maxHeight) {
    // A layout pass can still arrive after destruct, when the widgets used below have been
    // released.
    if (destructed_) return;
    itemSize_ = itemSize;
    // Multiplies before dividing, as these are whole numbers: an item size of 50 gives 55 by 41,
    // while dividing first would give 0.
    hintButton->setSize(itemSize * kHintButtonWide / kHintReference, itemSize * kHintButtonHigh / kHintReference);
    hintButton->x = interfaceX;
    hintButton->y = 0;
    hintButton->draw();
    if (auto* s = engine_->stage()) dialogBox->stageHeight = static_cast<int>(s->stageHeight());
    // The screen is small when seven of the smallest items are wider than half of it. With items
    // of 50 that is 350: small at a width of 600 (half is 300), not at 800 (half is 400).
    if (auto* gi = gameInterface(); gi && gi->hasLayout())
        dialogBox->smallScreen = 7 * gi->layout().minItemSize > static_cast<int>(screenWidth) / 2;
    dialogBox->resizeDialog(screenWidth, interfaceWidth, itemSize, interfaceX, dialogY, maxHeight);
    // Puts the panes where the new layout wants them, without a slide, keeping the open or closed
    // state asked for last.
    showInterfacePane(interfaceOpen_, false);
    // The target may have moved or changed size, so the arrow and highlight are placed again on
    // whatever was being pointed at.
    if (auto obj = highlightedObject_.lock())
        pointTo(obj, pointSide_);
    else if (highlightedColumn_ >= 0)
        pointToSpace(highlightedColumn_, highlightedRow_, pointSide_);
}

// ---- the dialog ----

void VX_Tutorial::showDialog() {
    // A dialog already on the layer is left alone, so repeated calls don't change its place among
    // the layer's children.
    if (engine_->tutorialLayer && dialogBox->parent() != engine_->tutorialLayer.get())
        engine_->tutorialLayer->addChild(dialogBox);
}

void VX_Tutorial::hideDialog() { RM::removeFromDisplay(dialogBox.get()); }

void VX_Tutorial::say(const std::string& text, const std::string& header, const std::vector<VX_Dialog::Choice>& choices,
                      bool slide) {
    showDialog();
    // Until the player answers, a refused action names this as the thing to do.
    actionToComplete = RESPOND;
    dialogBox->setDialogText(text, header);
    dialogBox->setChoices(choices);
    dialogBox->setChoicesEnabled(true);
    // Comes last, so the new text and choices are both laid out in one pass.
    dialogBox->redraw(slide);
}

void VX_Tutorial::picture(const std::string& art, const std::string& align) {
    // An empty name takes the present picture away.
    if (art.empty()) {
        dialogBox->removeImage();
        return;
    }
    dialogBox->attachImage(vxhud::art(art), align);
}

void VX_Tutorial::portrait(const std::string& art, std::uint32_t color) {
    if (art.empty()) {
        dialogBox->showProfile(false);
        return;
    }
    dialogBox->setArt(art, color);
    dialogBox->showProfile(true);
}

// ---- overrides ----

void VX_Tutorial::overrideButton(const std::shared_ptr<RTButton>& button, std::function<void()> customFunction,
                                 bool permanent, std::function<bool()> condition, std::function<void()> falseFunction) {
    // Wraps a button's click. One form lasts for a single press, one replaces the button's work
    // until it is restored, and one adds a condition.
    if (!button) return;
    // This is the present callback, which may itself be an earlier override, so stacked overrides
    // run one inside the other. A button without a callback gets an empty one, because wrapped is
    // called without a test.
    RClickCallback wrapped = button->onClick();
    if (!wrapped) wrapped = RClickCallback([] {});
    // Only the first override of a button records its callback. restoreButton therefore returns to
    // the original work however many overrides were laid on top.
    const bool known = std::any_of(buttonOverrides_.begin(), buttonOverrides_.end(),
                                   [&](const Override& o) { return o.button.lock() == button; });
    if (!known) buttonOverrides_.push_back({button, button->onClick()});
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    std::weak_ptr<RTButton> weakButton = button;
    // The button is restored before either function runs, so an override that they install for the
    // next step isn't undone afterwards. If the button does A and the step adds X, a press puts A
    // back, runs A and then runs X.
    auto doCustomAndReset = [weak, weakButton, wrapped, customFunction] {
        auto t = weak.lock();
        if (!t) return;
        t->stopPoint();
        if (auto b = weakButton.lock()) t->restoreButton(b);
        wrapped();
        if (customFunction) customFunction();
    };
    if (!permanent) {
        button->setOnClick(doCustomAndReset);
    } else if (!condition) {
        // The button's own work doesn't run at all in this form, and the override stays until
        // restoreButton is called.
        button->setOnClick([customFunction] {
            if (customFunction) customFunction();
        });
    } else {
        // Here the override lasts only until the condition holds: refused presses run
        // falseFunction and leave it in place, while the first accepted press does the work and
        // takes it off.
        button->setOnClick([doCustomAndReset, condition, falseFunction] {
            if (condition())
                doCustomAndReset();
            else if (falseFunction)
                falseFunction();
        });
    }
}

void VX_Tutorial::restoreButton(const std::shared_ptr<RTButton>& button) {
    for (auto it = buttonOverrides_.begin(); it != buttonOverrides_.end(); ++it) {
        if (it->button.lock() != button) continue;
        // Copied out first, because erasing the entry destroys it. The loop has to end after the
        // erase, which makes the iterator invalid. A button without an entry is left unchanged.
        auto original = it->originalFunction;
        buttonOverrides_.erase(it);
        button->setOnClick(original);
        return;
    }
}

// Points into the mana generator, so the result is good only as long as that generator lives. Null
// when there is no engine or generator yet.
VX_PanelButton* VX_Tutorial::confirmButton() const {
    return engine_ && engine_->manaGenerator ? &engine_->manaGenerator->confirmButton : nullptr;
}

std::shared_ptr<VX_TouchButton> VX_Tutorial::confirmButtonView() const {
    return engine_ && engine_->manaGenerator ? engine_->manaGenerator->confirmButtonView : nullptr;
}

// The counterpart of overrideButton for the confirm button, which has an override slot instead of
// a click callback to wrap.
void VX_Tutorial::overrideConfirm(std::function<void()> customFunction, bool permanent, std::function<bool()> condition,
                                  std::function<void()> falseFunction) {
    VX_PanelButton* c = confirmButton();
    if (!c) return;
    std::function<void()> previous = c->override;
    // Without an earlier override the button's own work is wrapped. It is called through runOwn,
    // which leaves the override slot out of it.
    std::function<void()> wrapped = previous ? previous : std::function<void()>([c] { c->runOwn(); });
    confirmOverridden_ = true;
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    auto doCustomAndReset = [weak, wrapped, customFunction] {
        auto t = weak.lock();
        if (!t) return;
        t->stopPoint();
        // Clears the slot before the wrapped work runs, so that work may set a new override. The
        // earlier override isn't put back; it was captured in wrapped and runs from there.
        t->restoreConfirm();
        wrapped();
        if (customFunction) customFunction();
    };
    if (!permanent)
        c->override = doCustomAndReset;
    else if (!condition)
        c->override = [customFunction] {
            if (customFunction) customFunction();
        };
    else
        c->override = [doCustomAndReset, condition, falseFunction] {
            if (condition())
                doCustomAndReset();
            else if (falseFunction)
                falseFunction();
        };
}

void VX_Tutorial::restoreConfirm() {
    // Empties the slot completely, however many overrides were stacked, and the button's own work
    // applies again.
    if (auto* c = confirmButton()) c->override = nullptr;
    confirmOverridden_ = false;
}

// Uses the permanent form without a condition, so the explanation can be read any number of times
// and the button's normal work stays blocked.
void VX_Tutorial::explainButton(const std::shared_ptr<VX_TouchButton>& button, const std::string& title,
                                const std::string& message) {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    overrideButton(
        button,
        [weak, title, message] {
            auto t = weak.lock();
            if (!t) return;
            t->playSound(WRONG_ACTION);
            VX_PromptRequest p;
            p.className = "VX_MessagePrompt";
            p.title = title;
            p.text = message;
            t->engine_->showPrompt(p);
        },
        true);
}

// ---- input flags ----

void VX_Tutorial::setGridEnabled(bool on) {
    // The selected unit is let go first, since a locked board would give the player no way to
    // deselect it there.
    if (!on) engine_->deselectSelectedUnit();
    if (engine_->grid) engine_->grid->mouseChildren = on;
    // The unit cards are locked with the board, or units could still be used through them.
    if (auto* gi = gameInterface()) gi->unitProfilePane->mouseChildren = on;
}

bool VX_Tutorial::panEnabled() const {
    auto* s = battleScreen();
    // Without a battle screen or pinch zoom the answer is false, and the setter below does
    // nothing.
    return s && s->pinchZoom() ? s->pinchZoom()->panEnabled : false;
}

void VX_Tutorial::setPanEnabled(bool on) {
    if (auto* s = battleScreen(); s && s->pinchZoom()) s->pinchZoom()->panEnabled = on;
}

bool VX_Tutorial::zoomEnabled() const {
    auto* s = battleScreen();
    return s && s->pinchZoom() ? s->pinchZoom()->zoomEnabled : false;
}

void VX_Tutorial::setZoomEnabled(bool on) {
    if (auto* s = battleScreen(); s && s->pinchZoom()) s->pinchZoom()->zoomEnabled = on;
}

// Closes the panes and turns off panning, zooming, actions and the board. The former settings
// aren't remembered, so a mission has to switch on again what the next step needs.
void VX_Tutorial::lockAll() {
    showInterfacePane(false, false);
    setPanEnabled(false);
    setZoomEnabled(false);
    actionsEnabled_ = false;
    setGridEnabled(false);
}

// ---- pointer and highlight ----

void VX_Tutorial::pointTo(const std::shared_ptr<platform::DisplayObject>& object, const std::string& side) {
    // A missing object leaves the arrow where it was.
    if (!object) return;
    pointSide_ = side;
    double w = object->width(), h = object->height();
    if (auto* d = dynamic_cast<RDrawClip*>(object.get())) w = d->drawWidth(), h = d->drawHeight();
    const auto p = vxpointer::place(side, object->x, object->y, w, h);
    // The arrow has either an object or a square as its target. Setting one clears the other, so a
    // later resize knows which to follow.
    highlightedColumn_ = highlightedRow_ = -1;
    highlightedObject_ = object;
    placeHighlight();
    auto* parent = object->parent();
    // An object off the stage is still remembered as the target, so pointing at it can be repeated
    // once it is shown.
    if (!parent) return;
    pointerArrow_->setRotation(p.rotation);
    pointerArrow_->x = p.tipX;
    pointerArrow_->y = p.tipY;
    pointerArrow_->scaleX = pointerArrow_->scaleY = itemSize_ / kPointerReference;
    // The tip was worked out in the parent's coordinates, so the arrow has to be a child of that
    // same parent.
    parent->addChild(pointerArrow_);
}

void VX_Tutorial::pointToSpace(int column, int row, const std::string& side) {
    pointSide_ = side;
    highlightedObject_.reset();
    highlightedColumn_ = column;
    highlightedRow_ = row;
    placeHighlight();
    const auto p = vxpointer::placeOnSquare(side, column, row, VX_Space::spaceSize);
    pointerArrow_->setRotation(p.rotation);
    pointerArrow_->x = p.tipX;
    pointerArrow_->y = p.tipY;
    // On the board the arrow is part of a grid layer and grows with it, so it needs no scale of
    // its own.
    pointerArrow_->scaleX = pointerArrow_->scaleY = 1;
    auto* grid = engine_->grid.get();
    if (auto* layer = grid ? grid->getLayer("tutorialLayer") : nullptr) layer->addChild(pointerArrow_);
    // The square the player is told to tap is drawn lit whenever it can be tapped.
    if (auto* square = grid ? grid->getSpace(column, row) : nullptr;
        square && grid->isSpaceLayerShown() && square->selectFunction)
        grid->markSpace(true, column, row);
}

void VX_Tutorial::placeHighlight() {
    // The width includes the present scale, so dividing by it gives the size of the bare art: 100
    // wide at scale 2 is 50, and a target of 75 then needs 1.5. The lower limits keep a zero scale
    // or empty art from causing a division by zero.
    const double aw = std::max(1.0, spaceHighlight_->width() / std::max(1e-9, std::abs(spaceHighlight_->scaleX)));
    const double ah = std::max(1.0, spaceHighlight_->height() / std::max(1e-9, std::abs(spaceHighlight_->scaleY)));
    if (auto obj = highlightedObject_.lock()) {
        double w = obj->width(), h = obj->height();
        if (auto* d = dynamic_cast<RDrawClip*>(obj.get())) w = d->drawWidth(), h = d->drawHeight();
        spaceHighlight_->scaleX = w / aw;
        spaceHighlight_->scaleY = h / ah;
        if (auto* parent = obj->parent()) {
            spaceHighlight_->x = obj->x;
            spaceHighlight_->y = obj->y;
            // Lies beside the object in its parent. An object without a parent carries the
            // highlight inside itself at its origin instead, and so brings it along when it is
            // shown.
            parent->addChild(spaceHighlight_);
        } else if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(obj.get())) {
            spaceHighlight_->x = spaceHighlight_->y = 0;
            c->addChild(spaceHighlight_);
        }
        return;
    }
    if (highlightedColumn_ >= 0) {
        spaceHighlight_->scaleX = VX_Space::spaceSize / aw;
        spaceHighlight_->scaleY = VX_Space::spaceSize / ah;
        spaceHighlight_->x = VX_Space::spaceSize * highlightedColumn_;
        spaceHighlight_->y = VX_Space::spaceSize * highlightedRow_;
        if (auto* layer = engine_->grid ? engine_->grid->getLayer("markersLayer") : nullptr)
            layer->addChild(spaceHighlight_);
        return;
    }
    // With neither an object nor a square to mark, the highlight is taken off the display.
    RM::removeFromDisplay(spaceHighlight_.get());
}

// Gives the middle of the pointed target in stage coordinates, not the arrow's tip. It returns
// false and leaves x and y untouched when the arrow isn't shown or the target has no place on the
// display.
bool VX_Tutorial::pointerTarget(double& x, double& y) const {
    if (!pointerArrow_ || !pointerArrow_->parent()) return false;
    if (auto obj = highlightedObject_.lock()) {
        auto* parent = obj->parent();
        if (!parent) return false;
        double w = obj->width(), h = obj->height();
        if (auto* d = dynamic_cast<RDrawClip*>(obj.get())) w = d->drawWidth(), h = d->drawHeight();
        const auto p = parent->localToGlobal({obj->x + w / 2, obj->y + h / 2});
        x = p.x, y = p.y;
        return true;
    }
    auto* layer = engine_ && engine_->grid ? engine_->grid->unitsLayer() : nullptr;
    if (highlightedColumn_ < 0 || !layer) return false;
    // The half space moves from a square's corner to its middle: with spaces of 50, column 2 gives
    // 2 * 50 + 25 = 125.
    const double half = VX_Space::spaceSize / 2.0;
    const auto p = layer->localToGlobal(
        {highlightedColumn_ * VX_Space::spaceSize + half, highlightedRow_ * VX_Space::spaceSize + half});
    x = p.x, y = p.y;
    return true;
}

void VX_Tutorial::stopPoint() {
    if (pointerArrow_) RM::removeFromDisplay(pointerArrow_.get());
    // The target is forgotten along with the arrow, or the next resize would point at it again.
    highlightedObject_.reset();
    highlightedColumn_ = highlightedRow_ = -1;
    if (spaceHighlight_) RM::removeFromDisplay(spaceHighlight_.get());
}

// ---- panes and zoom ----

void VX_Tutorial::showInterfacePane(bool open, bool animate) {
    // Stops slides still under way, which would otherwise go on pulling the bars to their former
    // goal.
    Animate::killProcessArray(interfaceAnimations_);
    // Stored even when there is no layout yet, so that resizeTutorial can apply it later.
    interfaceOpen_ = open;
    auto* gi = gameInterface();
    if (!gi || !gi->hasLayout()) return;
    const double b = gi->sideBarWidth();
    // A closed bar stands its own width beyond its open place: with a width of 100, a right bar
    // open at 900 closes to 1000 and a left bar open at 0 closes to -100.
    const double rightX = open ? gi->rightPaneOpenPosition : gi->rightPaneOpenPosition + b;
    const double leftX = open ? gi->leftPaneOpenPosition : gi->leftPaneOpenPosition - b;
    auto setShown = [gi](bool on) {
        gi->rightSideBar->visible = on;
        gi->leftSideBar->visible = on;
        gi->spellBar->visible = on;
    };
    if (!animate) {
        gi->rightSideBar->x = rightX;
        gi->leftSideBar->x = leftX;
        setShown(open);
        return;
    }
    // Bars must be visible before they slide in. When closing, they are hidden only at the end of
    // the slide.
    if (open) setShown(true);
    Animate::GroupScope scope(engine_->animateGroup);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    interfaceAnimations_.push_back(Animate::changeMyPropToOverTime(
        gi->rightSideBar, "x", rightX, duration,
        [weak, open, setShown] {
            auto t = weak.lock();
            // Only the right bar's slide carries this step; both slides take the same time, so it
            // serves the left bar and the spell bar too.
            if (t && !open && !t->destructed_) setShown(false);
        },
        platform::Easing::quadraticOut));
    interfaceAnimations_.push_back(Animate::changeMyPropToOverTime(gi->leftSideBar, "x", leftX, duration, {},
                                                                   platform::Easing::quadraticOut));
}

void VX_Tutorial::zoomAt(double boardX, double boardY, double scale) {
    auto* s = battleScreen();
    // Does nothing on a device with fewer than two touch points, or without a battle screen or a
    // board, so a mission can call it without checking.
    if (!s || !s->pinchZoom() || engine_->maxTouchPoints() < 2 || !engine_->grid) return;
    auto* units = engine_->grid->unitsLayer();
    if (!units) return;
    const platform::Point stagePoint = units->localToGlobal({boardX, boardY});
    auto* zoom = s->pinchZoom();
    // The player's own panning and zooming are held off while the view moves, and the settings
    // found here are put back at the end.
    const bool pan = zoom->panEnabled, zoomOn = zoom->zoomEnabled;
    zoom->panEnabled = zoom->zoomEnabled = false;
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    zoom->zoomToTarget(stagePoint, engine_->grid.get(), scale, kZoomFrames, [weak, pan, zoomOn] {
        auto t = weak.lock();
        if (!t || t->destructed_) return;
        t->setPanEnabled(pan);
        t->setZoomEnabled(zoomOn);
    });
}

void VX_Tutorial::zoomToSquare(int column, int row) {
    // The dialog goes to the half of the screen away from the square. With 11 rows the middle is
    // 5, so row 6 puts it at the top and row 5 at the bottom.
    dialogPos = row > VX_Grid::gridHeight / 2 ? "top" : "bottom";
    dialogBox->changeDialogPosition(dialogPos);
    const double half = VX_Space::spaceSize / 2.0;
    // Aims at the middle of the square, rounded down to a whole number.
    zoomAt(std::floor(column * VX_Space::spaceSize + half), std::floor(row * VX_Space::spaceSize + half), kZoomScale);
}

void VX_Tutorial::zoomToGridObject(const VX_UnitApi& unit) { zoomToSquare(unit.x, unit.y); }

void VX_Tutorial::zoomOut() { zoomAt(VX_Space::spaceSize / 2.0, VX_Space::spaceSize / 2.0, 1); }

// ---- single guided steps ----

void VX_Tutorial::keepPointingAt(const std::shared_ptr<RTButton>& button) {
    // A unit card lays its ability buttons out again after a selection, taking the arrow with
    // it: while the press is awaited the arrow goes back onto the button.
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    std::weak_ptr<RTButton> weakButton = button;
    // Wakes for two reasons: the step is over, or the button is on display while the arrow isn't.
    // In the second case the arrow is placed again and a new wait begins, so this goes on until
    // activeButton_ changes or the button is gone.
    waitUntil(
        [weak, weakButton] {
            auto t = weak.lock();
            auto b = weakButton.lock();
            if (!t || !b || t->activeButton_.lock() != b) return true;
            return b->parent() && (!t->pointerArrow_ || !t->pointerArrow_->parent());
        },
        [weak, weakButton] {
            auto t = weak.lock();
            auto b = weakButton.lock();
            if (!t || !b || t->activeButton_.lock() != b) return;
            t->pointTo(b, "top");
            t->keepPointingAt(b);
        });
}

void VX_Tutorial::instructUserToPressButton(const std::shared_ptr<RTButton>& button,
                                            const std::string& dialogText, std::function<void()> completion) {
    playSound(RIGHT_ACTION);
    actionsEnabled_ = false;
    activeButton_ = button;
    pointTo(button, "top");
    keepPointingAt(button);
    actionToComplete = "select the highlighted button";
    // The protected button gets the arrow and the text but no override, so its press does not call
    // the completion from here.
    if (button != protectFromHintOverride) {
        remember(button);
        std::weak_ptr<VX_Tutorial> weak = weak_from_this();
        std::weak_ptr<RTButton> weakButton = button;
        // The press completes once, by whichever of the two roads below hears it first.
        auto done = std::make_shared<bool>(false);
        auto finish = [weak, weakButton, completion, done] {
            auto t = weak.lock();
            if (!t || *done) return;
            *done = true;
            // Cleared before the completion, which may start the next step and set its own active
            // button. This also ends the wait of keepPointingAt.
            t->activeButton_.reset();
            auto b = weakButton.lock();
            auto& list = t->buttonsToRestore_;
            // If the button no longer exists, b is null and matches all expired entries, so they
            // are cleared out together.
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& w) { return w.lock() == b; }),
                       list.end());
            if (completion) completion();
        };
        // The one-time form: the button's own work runs first and finish after it.
        overrideButton(button, finish, false);
        // A passive ability's button does its work (the ability's card) from a listener of its own,
        // which takes the unit card and so the button off the stage before the button's click
        // callback runs, and a disabled button runs none: the tap itself then completes the press.
        auto id = std::make_shared<platform::EventListenerId>(0);
        *id = button->addEventListener(platform::EventType::Click,
                                       [weak, weakButton, finish, done, id](platform::Event&) {
                                           auto t = weak.lock();
                                           auto b = weakButton.lock();
                                           if (b) b->removeEventListener(*id);
                                           // When the click callback was heard first, done is
                                           // already set and nothing is left to do here.
                                           if (!t || !b || *done) return;
                                           t->stopPoint();
                                           // Takes the override off as the callback would have
                                           // done, but without running the button's own work.
                                           t->restoreButton(b);
                                           finish();
                                       });
    }
    showDialog();
    dialogBox->setDialogText(dialogText, "", false);
    // No choices are offered, so the highlighted button is the way on.
    dialogBox->setChoices();
    dialogBox->redraw(false);
}

void VX_Tutorial::replaceSelectionOnce(VX_Unit& unit, std::function<void()> then) {
    // The unit's own selection runs as it always does (board, portrait or key); the step
    // goes on once the unit is the selected one. The board's resets of the select
    // callbacks therefore cannot lose the step.
    if (engine_->selectedUnit.lock().get() == static_cast<VX_UnitApi*>(&unit)) engine_->deselectSelectedUnit();
    std::weak_ptr<platform::DisplayObject> weakUnit = unit.weak_from_this();
    // Each call takes a new number, and a wait goes on only while its own is the latest. If a
    // second step starts while wait 4 is pending, the number becomes 5; wait 4 then ends and its
    // function is dropped.
    const int token = ++selectionToken_;
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    waitUntil(
        [weak, weakUnit, token] {
            auto t = weak.lock();
            auto u = weakUnit.lock();
            if (!t || !u || t->selectionToken_ != token) return true;
            // Both sides are compared as VX_UnitApi, the type the engine's selection is kept in.
            return t->engine_->selectedUnit.lock().get() == dynamic_cast<VX_UnitApi*>(u.get());
        },
        [weak, weakUnit, token, then] {
            auto t = weak.lock();
            if (!t || !weakUnit.lock() || t->selectionToken_ != token) return;
            if (then) then();
        });
}

// Guides the player to one unit: it zooms to its square, names it in the dialog, waits for the
// selection and points at it. The text offers no choices, so only selecting the unit leads on.
void VX_Tutorial::instructUserToSelectUnit(VX_Unit& unit, std::function<void()> completion) {
    playSound(RIGHT_ACTION);
    actionsEnabled_ = false;
    zoomToGridObject(unit);
    activeUnit_ = &unit;
    showDialog();
    // Kept as a fragment without a full stop, as the refusal prompts need it.
    actionToComplete = "select the " + unit.unitName();
    dialogBox->setDialogText("Select the " + unit.unitName() + ".", "", false);
    dialogBox->setChoices();
    dialogBox->showProfile(false);
    dialogBox->redraw(false);
    replaceSelectionOnce(unit, std::move(completion));
    pointToSpace(unit.x, unit.y);
}

// ---- ends ----

void VX_Tutorial::leaveGame() { engine_->leaveGame(); }

void VX_Tutorial::tryAgain() {
    // Leaving the game may release the last other reference to this mission, so one is held until
    // the method ends. The main object and the mission number are read beforehand for the same
    // reason.
    auto keep = shared_from_this();
    VX_MainApi* main = engine_->VXMain;
    const std::string number = missionNumber();
    leaveGame();
    if (main) main->startTutorial(number);
}

void VX_Tutorial::victory(const std::string& message, bool learnMore, const std::string& learnMoreUrl) {
    if (engine_->log) {
        engine_->log->appendToGameLog("Tutorial complete!<br>");
        engine_->log->appendToGameLog("<b>Game Over</b><br>");
    }
    engine_->view()->stopMusic();
    playSound(VICTORY);
    VX_PromptRequest p;
    p.className = "VX_ChoicePrompt";
    p.title = "Victory!";
    p.text = message;
    // The choices hold the mission strongly, unlike the other callbacks: it has to exist when one
    // is pressed, even if the game has let it go by then.
    auto self = shared_from_this();
    if (learnMore)
        p.choices.emplace_back("Learn More", [self, learnMoreUrl] {
            // Read before leaving, since the engine may be gone afterwards and the page is opened
            // last.
            VX_MainApi* main = self->engine_ ? self->engine_->VXMain : nullptr;
            self->leaveGame();
            if (main) main->openWebPage(learnMoreUrl);
        });
    p.choices.emplace_back("End Mission", [self] { self->leaveGame(); });
    engine_->showPrompt(p);
    // Takes the choices off the dialog, so the mission can't be continued behind the prompt.
    dialogBox->setChoices();
    dialogBox->redraw(false);
}

void VX_Tutorial::defeat(const std::string& message) {
    // Sets the game over and leaves the practice flag as it is. Running the record also stops the
    // turn timer.
    issue(VX_MissionCommands::flags(1, -1));
    if (engine_->log) {
        engine_->log->appendToGameLog("Mission failure<br>");
        engine_->log->appendToGameLog("<b>Game Over</b><br>");
    }
    engine_->view()->stopMusic();
    playSound(DEFEAT);
    VX_PromptRequest p;
    p.className = "VX_ChoicePrompt";
    p.title = "Defeat";
    p.text = message;
    auto self = shared_from_this();
    p.choices.emplace_back("Try Again", [self] { self->tryAgain(); });
    p.choices.emplace_back("End Mission", [self] { self->leaveGame(); });
    engine_->showPrompt(p);
}
