/*
 * Runs a scripted lesson as a chain of steps, each naming its successor as the callback of a
 * dialog choice, timer, replaced button, confirmation or touch gesture. startMission sets up the
 * battle and fills the two unit pointers that later steps share. With multi-touch the chain passes
 * through a pan and two pinch exercises; otherwise it goes straight to selecting the Warrior. The
 * move and sprint exercises accept one marked square each, and the chain ends in victory. The
 * event and timer lambdas hold the tutorial weakly, so they do nothing once it is gone.
 */
#include "missions/VX_Tutorial_01.hpp"

#include <cmath>

#include "view/VX_GameInterface.hpp"
#include "view/VX_BattleScreen.hpp"
#include "foundation/VX_IconContainer.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "missions/VX_MissionCommands.hpp"

// Start state handed whole to startBattle. The adjacent literals join with no separator, so a list
// may run across two source lines. A change of layout has to keep 4, 5 and then 2, 5 within the
// Warrior's reach, because the move and sprint steps accept no other square.
const char* const VX_Tutorial_01::START =
    "cT=sG|r=0|mId=146|mT=3|mL=OOOOOOOOOOOOOOOOOOOOOOOOOOXXOXOXOXOXOXOXXOOOOOOOOOOO22OOOOOOOOO12OO2120OOOOOOO1011OOOOOO"
    "OOOOOOOOOXXOOOOOOOOOOOXXOXOXOXOXOXOOOOOOOOOOOOOOOOOOOOOOOOOOO|t=0|rTO=0|sZ=2|tT=0|dE=1|o=0|hS=0|"
    "sS=25,14,39,45,22,27,40,3,8,16,29,1,10,44,36,5,30,37,23,24,34,41,48,7,6,11,33,31,20,17,13,43,32,26,46,21,28,"
    "18,4,42,49,15,47,35,12,19,38,9,0,2|sT=1,4,2,3,7,0,5,6|"
    "pS=n:Zereze;iB:0;sZ:0;t:0;c:0;g1CId:12;g1HId:3;vxId:0;uId:2;r:1118;dR:1142;fR:1067;tR:944";

namespace {
VX_UnitModel* modelOf(VX_Unit* u) { return u ? dynamic_cast<VX_UnitModel*>(u->unitModel.get()) : nullptr; }
// Slot 0 holds the move command, which serves both the plain move in step7 and the sprint in
// step10. The list is checked for emptiness before the slot is read.
std::shared_ptr<VX_TouchButton> moveButton(VX_Unit* u) {
    if (!u || u->abilities.empty()) return nullptr;
    auto* c = dynamic_cast<VX_UnitAction*>(u->abilities[0].get());
    return c ? c->actionButton() : nullptr;
}
}  // namespace

void VX_Tutorial_01::startMission() {
    startBattle(START, "Zereze");
    explainBasicButtons();
    lockAll();
    const VX_MissionCommands::Party vozevo{.name = "Vozevo", .team = 1, .color = 0, .squares = {1, 5, 1, 5, 1, 5},
                                           .guardian1Class = 7, .badgeSlot = 1};
    // Has to run before player 1's guardian is looked up below. An absent player or guardian
    // leaves the pointer null, which the later steps test for.
    issue(VX_MissionCommands::party(vozevo));
    if (auto* p = player(0); p && !p->guardians.empty()) warrior = unitOf(p->guardians[0]);
    if (auto* p = player(1); p && !p->guardians.empty()) paladin = unitOf(p->guardians[0]);
    if (paladin) paladin->figure().face(paladin->x, paladin->y, paladin->x, paladin->y);
    wait(turnStartDelay, go(&VX_Tutorial_01::step1));
}

void VX_Tutorial_01::step1() {
    if (warrior) zoomToGridObject(*warrior);
    wait(duration, go(&VX_Tutorial_01::introduction));
}

void VX_Tutorial_01::introduction() {
    playSound(QUEST_BEGIN);
    if (warrior) {
        warrior->figure().face(warrior->x, warrior->y, warrior->x, warrior->y);
        if (auto* m = modelOf(warrior)) m->setUnitAnimation("LookToPlayer");
    }
    dialogBox->useScreenWidth();
    picture("dialogWarrior_art", "left");
    say("Welcome, recruit. I am Zereze, captain of the Emperor's guard. Before we march, let me show you how to read "
        "the map and how to command your units.",
        "Zereze", {{"OK", go(&VX_Tutorial_01::step2)}}, true);
}

void VX_Tutorial_01::step2() {
    if (auto* m = modelOf(warrior)) m->lookToBattle();
    picture("", "");
    // Pinching needs two touch points, so with 0 or 1 the pan and zoom steps are skipped and OK
    // leads to step6. With 2 or more there is no choice to press: the pan itself moves the lesson
    // on.
    if (engine().maxTouchPoints() < 2) {
        say("The game is played on a grid of squares seen from above. Next you will learn to command your forces.", "",
            {{"OK", go(&VX_Tutorial_01::step6)}}, false);
        return;
    }
    auto icon = std::make_shared<VX_IconContainer>("gestureDrag_icon");
    icon->mouseEnabled = false;
    say("The game is played on a grid of squares seen from above. Touch the board and slide your finger to pan it.",
        "", {}, false);
    dialogBox->attachRDrawClip(icon, "center", false, true);
    dialogBox->redraw(false);
    setPanEnabled(true);
    panLesson();
}

void VX_Tutorial_01::listen(const char* type, std::function<void(platform::Event&)> fn, platform::EventListenerId& id) {
    if (auto* s = engine().stage()) id = s->addEventListener(type, std::move(fn));
}

// An id of 0 means no listener. The ids are zeroed even without an engine or stage, so a second
// call finds nothing to remove and destruct can call this at any time.
void VX_Tutorial_01::removeStageListeners() {
    auto* s = hasEngine() ? engine().stage() : nullptr;
    for (auto* id : {&touchBegin_, &touchMove_, &touchEnd_}) {
        if (*id && s) s->removeEventListener(*id);
        *id = 0;
    }
}

// Waits for a touch to begin, then swaps that listener for one on touch end and, with trackPan,
// one on touch move. done is tested when a touch ends. While it is false the listeners stay, so
// the player can try again; once true they are removed and next is started.
void VX_Tutorial_01::awaitGesture(std::function<bool(VX_Tutorial_01&)> done, Step next, bool trackPan) {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    listen(platform::EventType::TouchBegin, [weak, done, next, trackPan](platform::Event&) {
        auto t = weak.lock();
        if (!t) return;
        auto* self = static_cast<VX_Tutorial_01*>(t.get());
        self->removeStageListeners();
        if (trackPan)
            self->listen(platform::EventType::TouchMove, [weak](platform::Event&) {
                auto t2 = weak.lock();
                if (!t2) return;
                auto* me = static_cast<VX_Tutorial_01*>(t2.get());
                const auto& b = *me->engine().gridContainer;
                // deltaX and deltaY are board positions, not distances. With startingX 100 and
                // deltaX 160, a board at 120 changes nothing, as 40 is not above 60; at 230 the
                // difference is 70, and deltaX becomes 230.
                if (std::abs(b.x - me->deltaX) > std::abs(me->startingX - me->deltaX)) me->deltaX = b.x;
                if (std::abs(b.y - me->deltaY) > std::abs(me->startingY - me->deltaY)) me->deltaY = b.y;
            }, self->touchMove_);
        self->listen(platform::EventType::TouchEnd, [weak, done, next](platform::Event&) {
            auto t2 = weak.lock();
            if (!t2) return;
            auto* me = static_cast<VX_Tutorial_01*>(t2.get());
            if (done(*me)) {
                // The listeners go before the next step starts, because that step may register its
                // own under the same three ids.
                me->removeStageListeners();
                me->wait(0, me->go(next));
            }
        }, self->touchEnd_);
    }, touchBegin_);
}

// Both pairs start at the board's position, so the distance is 0 until a move is recorded. Going
// beyond kPanDistance on one axis is enough; reaching it exactly is not.
void VX_Tutorial_01::panLesson() {
    auto& board = *engine().gridContainer;
    startingX = deltaX = board.x;
    startingY = deltaY = board.y;
    awaitGesture(
        [](VX_Tutorial_01& me) {
            return std::abs(me.deltaX - me.startingX) > kPanDistance || std::abs(me.deltaY - me.startingY) > kPanDistance;
        },
        &VX_Tutorial_01::step3, true);
}

// Serves both directions. The scale is recorded before listening starts, and the slightest change
// the right way passes: from 1.0, zooming out is done at 0.9. step4 measures from the scale step3
// left, so zooming in need not return to the first one.
void VX_Tutorial_01::pinchLesson(const char* iconName, const std::string& text, bool zoomingOut, Step next) {
    playSound(RIGHT_ACTION);
    auto icon = std::make_shared<VX_IconContainer>(iconName);
    icon->mouseEnabled = false;
    say(text, "", {}, false);
    dialogBox->attachRDrawClip(icon, "center", false, true);
    dialogBox->redraw(false);
    setZoomEnabled(true);
    startingScale = engine().gridContainer ? engine().gridContainer->scaleX : 1;
    awaitGesture(
        [zoomingOut](VX_Tutorial_01& me) {
            const auto* board = me.engine().gridContainer.get();
            return board && (zoomingOut ? board->scaleX < me.startingScale : board->scaleX > me.startingScale);
        },
        next, false);
}

void VX_Tutorial_01::step3() {
    pinchLesson("gesturePinchZoomOut_icon", "Well done. Now zoom the board out: pinch two fingers together.", true,
                &VX_Tutorial_01::step4);
}

void VX_Tutorial_01::step4() {
    pinchLesson("gesturePinchZoomIn_icon", "Now zoom back in: move two fingers apart.", false, &VX_Tutorial_01::step5);
}

void VX_Tutorial_01::step5() {
    playSound(NOTE_ALERT);
    dialogBox->removeImage();
    picture("dialogWarrior_art", "left");
    say("Excellent! You move about the map like a born scout. Now let me show you how to command your units.",
        "Zereze", {{"OK", go(&VX_Tutorial_01::step6)}}, true);
}

// The touch and non-touch paths meet here. The dialog has no choices, so the lesson goes on when
// the Warrior is selected, through replaceSelectionOnce.
void VX_Tutorial_01::step6() {
    setActionsEnabled(false);
    setActiveUnit(warrior);
    setGridEnabled(true);
    showInterfacePane(true, true);
    if (!warrior) return;
    zoomToGridObject(*warrior);
    replaceSelectionOnce(*warrior, go(&VX_Tutorial_01::step7));
    pointToSpace(warrior->x, warrior->y);
    picture("", "");
    dialogBox->useInterfaceWidth();
    portrait("warrior_Profile", player(0) ? player(0)->unitColor : 0);
    say("Your units appear in the summary pane. Select a unit by tapping its portrait or its figure on the board. "
        "Select me, the Warrior.",
        "Zereze", {}, true);
}

void VX_Tutorial_01::step7() {
    stopPoint();
    playSound(RIGHT_ACTION);
    auto move = moveButton(warrior);
    setActiveButton(move);
    pointTo(move, "top");
    overrideButton(move, go(&VX_Tutorial_01::step8), false);
    say("The unit card shows my attributes, abilities and commands. Move me with the foot icon.", "Zereze", {}, false);
    actionToComplete = "select the blinking foot icon";
}

// Tells whether the first target chosen for action 0, the move, lies on the given square. With 4,
// 5 chosen it is true for (4, 5) and false for (2, 5). Without a Warrior, an action or a choice it
// is false, and front() is not read.
bool VX_Tutorial_01::confirmsSquare(int x, int y) const {
    auto* action = warrior ? warrior->getActionAt(0) : nullptr;
    if (!action) return false;
    const auto& chosen = action->targetsToActOn();
    return !chosen.empty() && chosen.front()->gX() == x && chosen.front()->gY() == y;
}

void VX_Tutorial_01::step8() {
    setActiveButton(nullptr);
    playSound(RIGHT_ACTION);
    // The arrow's square and the one tested in the confirmation must stay the same, or the player
    // would be refused on the marked square.
    pointToSpace(4, 5);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    overrideConfirm(
        go(&VX_Tutorial_01::step9), true,
        [weak] {
            auto t = weak.lock();
            return t && static_cast<VX_Tutorial_01*>(t.get())->confirmsSquare(4, 5);
        },
        [weak] {
            if (auto t = weak.lock()) t->showInstructionPrompt();
        });
    dialogBox->showProfile(false);
    say("The Warrior may move to any lit square, but for now choose the one marked by the arrow. Tap it once to "
        "select it and again to confirm.",
        "", {}, false);
    actionToComplete = "select the space marked by the arrow";
}

void VX_Tutorial_01::step9() {
    stopPoint();
    playSound(NOTE_ALERT);
    setActionsEnabled(false);
    if (warrior) zoomToGridObject(*warrior);
    say("Every unit moves up to 5 squares, but not through walls or other units. Use the other players' turns to "
        "plan your next moves.",
        "", {{"OK", go(&VX_Tutorial_01::step10)}}, true);
    // OK stays disabled until the timer fires, so extra taps from confirming the move cannot skip
    // the text.
    dialogBox->setChoicesEnabled(false);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    wait(101, [weak] {
        if (auto t = weak.lock()) t->dialog().setChoicesEnabled(true);
    });
}

void VX_Tutorial_01::step10() {
    setActionsEnabled(false);
    setGridEnabled(true);
    if (warrior) zoomToGridObject(*warrior);
    // The same move button is used a second time for the sprint, so the targeting left from the
    // first move is reset beforehand.
    engine().resetTargetingSelection();
    auto move = moveButton(warrior);
    setActiveButton(move);
    pointTo(move, "top");
    overrideButton(move, go(&VX_Tutorial_01::step11), false);
    dialogBox->showProfile(true);
    say("We must catch up with Vozevo the Paladin. With no enemies on the board, now is the time to sprint. Tap the "
        "sprint icon.",
        "Zereze", {}, false);
    actionToComplete = "tap the sprint icon";
}

void VX_Tutorial_01::step11() {
    setActiveButton(nullptr);
    playSound(RIGHT_ACTION);
    dialogBox->showProfile(false);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    auto refuse = [weak] {
        if (auto t = weak.lock()) t->showInstructionPrompt();
    };
    auto onTwoFive = [weak] {
        auto t = weak.lock();
        return t && static_cast<VX_Tutorial_01*>(t.get())->confirmsSquare(2, 5);
    };
    // With warnings on, the confirm button first answers the [Yes] question and step12 then asks
    // for the square. With them off, the square is asked for at once and step12 is skipped. Both
    // routes end in step13.
    if (engine().showActionWarnings()) {
        setActiveButton(confirmButtonView());
        pointTo(confirmButtonView(), "top");
        // The warning's panel places its [Yes] only after this step has begun.
        keepPointingAt(confirmButtonView());
        overrideConfirm(go(&VX_Tutorial_01::step12), false);
        say("Sprinting gives an extra, random number of squares, at the cost of this turn's attack. Select [Yes].", "",
            {}, false);
        actionToComplete = "select the blinking [Yes] button";
        return;
    }
    pointToSpace(2, 5);
    overrideConfirm(go(&VX_Tutorial_01::step13), true, onTwoFive, refuse);
    say("Sprinting moves 2 to 7 extra squares, at the cost of this turn's attack. Select the square marked by the "
        "arrow.",
        "", {}, false);
    actionToComplete = "select the space marked by the arrow";
}

// Must accept the same square as the direct route in step11, since the steps from step13 on follow
// either route.
void VX_Tutorial_01::step12() {
    playSound(RIGHT_ACTION);
    setActiveButton(nullptr);
    pointToSpace(2, 5);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    overrideConfirm(
        go(&VX_Tutorial_01::step13), true,
        [weak] {
            auto t = weak.lock();
            return t && static_cast<VX_Tutorial_01*>(t.get())->confirmsSquare(2, 5);
        },
        [weak] {
            if (auto t = weak.lock()) t->showInstructionPrompt();
        });
    dialogBox->showProfile(true);
    say("A sprint moves 2 to 7 extra squares. Select the square marked by the arrow.", "Zereze", {}, false);
    actionToComplete = "select the space marked by the arrow";
}

void VX_Tutorial_01::step13() {
    stopPoint();
    playSound(NOTE_ALERT);
    setActionsEnabled(false);
    dialogBox->showProfile(true);
    say("Running tires a unit: it may not sprint two turns in a row.", "Zereze", {{"OK", go(&VX_Tutorial_01::step14)}}, true);
}

void VX_Tutorial_01::step14() {
    setActionsEnabled(true);
    setGridEnabled(true);
    auto* gi = gameInterface();
    // step15 points at the end-turn button. If that button is not on the stage, the player is
    // first sent to the summary pane; otherwise OK is enough.
    if (gi && !gi->endTurnButton->stage()) {
        setActiveButton(gi->summaryButton);
        pointTo(gi->summaryButton, "top");
        overrideButton(gi->summaryButton, go(&VX_Tutorial_01::step15), false);
        say("All of my actions are used. Darkened buttons can still be tapped to read what they do. Tap the blinking "
            "icon to return to the summary pane.",
            "Zereze", {}, false);
        actionToComplete = "tap the blinking icon to return to the summary pane";
        return;
    }
    say("All of my actions are used. Darkened buttons can still be tapped to read what they do.", "Zereze",
        {{"OK", go(&VX_Tutorial_01::step15)}}, false);
}

void VX_Tutorial_01::step15() {
    setActionsEnabled(false);
    setActiveUnit(nullptr);
    playSound(RIGHT_ACTION);
    auto* gi = gameInterface();
    if (!gi) return;
    restoreButton(gi->endTurnButton);
    setActiveButton(gi->endTurnButton);
    pointTo(gi->endTurnButton, "top");
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // The press starts a wait of turnStartDelay before step16. The weak reference is locked again
    // when it ends, because the tutorial may be gone by then.
    overrideButton(gi->endTurnButton, [weak] {
        if (auto t = weak.lock())
            static_cast<VX_Tutorial_01*>(t.get())->wait(static_cast<VX_Tutorial_01*>(t.get())->turnStartDelay, [weak] {
                if (auto t2 = weak.lock()) static_cast<VX_Tutorial_01*>(t2.get())->step16();
            });
    }, false);
    say("The game is turn-based. Your actions may go in any order, and a turn ends when its time runs out or when "
        "you tap [End Turn]. Tap [End Turn] now.",
        "Zereze", {}, false);
    actionToComplete = "select [End Turn]";
}

// Opens the closing scene and takes back the input given earlier: the grid from step6, pan from
// step2 and zoom from pinchLesson. The Paladin is turned towards the Warrior's present square, so
// this has to follow the sprint.
void VX_Tutorial_01::step16() {
    stopPoint();
    setActionsEnabled(false);
    setGridEnabled(false);
    setPanEnabled(false);
    setZoomEnabled(false);
    showInterfacePane(false, true);
    if (warrior) zoomToGridObject(*warrior);
    if (paladin && warrior) paladin->figure().face(paladin->x, paladin->y, warrior->x, warrior->y);
    dialogBox->useScreenWidth();
    dialogBox->showProfile(false);
    picture("dialogPaladin_art", "right");
    say("Zereze! A new mage has awakened in the farmlands, and the Emperor wants her escorted to the palace.", "Vozevo",
        {{"OK", go(&VX_Tutorial_01::step17)}}, true);
}

void VX_Tutorial_01::step17() {
    playSound("Spell_x_proc_fire_wave");
    picture("", "");
    say("An explosion thunders far off, and a great fire rises over the countryside.", "", {{"OK", go(&VX_Tutorial_01::step18)}},
        false);
}

void VX_Tutorial_01::step18() {
    picture("dialogPaladin_art", "right");
    // go is handed step methods, while victory takes a text, so a lambda wraps the call.
    say("She has fled to the temple ruins. Hurry!", "Vozevo",
        {{"OK", [weak = std::weak_ptr<VX_Tutorial>(weak_from_this())] {
              if (auto t = weak.lock())
                  static_cast<VX_Tutorial_01*>(t.get())->victory("You have successfully completed this tutorial.");
          }}},
        true);
}

// Listeners go first, as removing them needs the engine's stage, which the base teardown may give
// up. The unit pointers are borrowed, so they are nulled and not deleted.
void VX_Tutorial_01::destruct() {
    removeStageListeners();
    warrior = paladin = nullptr;
    VX_Tutorial::destruct();
}
