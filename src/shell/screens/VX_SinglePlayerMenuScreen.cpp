/*
 * Shows the single player menu: three picture buttons for the modes, plus Back and Resume Game. A
 * press on a picture runs jiveIt, which shakes the button with input off and then starts the
 * action; for the two battles that is startOrAsk, which asks first if a saved game exists. The
 * constructor notes each button's home height, transitionIn slides the buttons from below to those
 * heights in steps, and transitionOut sends them back down and then completes the exit. The
 * animation callbacks hold the screen weakly, so they do nothing to a screen already released.
 */
#include "shell/screens/VX_SinglePlayerMenuScreen.hpp"

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/Easing.hpp"
#include "shell/VX_Main.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "shell/prompts/VX_PromptParams.hpp"
#include "shell/tutorial/VX_MissionButton.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {
constexpr double kPictureStartY = 480;
constexpr double kSmallStartY = 600;
constexpr int kSlideIn = 30;
constexpr int kSlideOut = 20;

// Built hidden; transitionIn makes the button visible when its turn to slide comes.
std::shared_ptr<VX_TouchButton> button(const std::string& name, const std::string& label, double x, double y, double w, double h) {
    auto b = std::make_shared<VX_TouchButton>(label);
    b->name = name;
    b->setSize(w, h);
    b->x = x;
    b->y = y;
    b->visible = false;
    return b;
}

std::shared_ptr<VX_MissionButton> pictureButton(const VX_SinglePlayerMenuScreen::Mode& mode) {
    auto b = std::make_shared<VX_MissionButton>(mode.picture, mode.title, mode.description);
    b->name = mode.name;
    b->setUseAltSize(true);
    b->setSize(VX_MissionButton::kAltWidth, VX_MissionButton::kAltHeight);
    b->x = mode.x;
    b->y = VX_SinglePlayerMenuScreen::kPictureTop;
    b->visible = false;
    return b;
}
}  // namespace

// The order matters: the constructor takes entries 0, 1 and 2 as tutorial, quick and custom
// battle. The last number is the x position, 260 apart (25, 285, 545).
const std::vector<VX_SinglePlayerMenuScreen::Mode>& VX_SinglePlayerMenuScreen::modes() {
    static const std::vector<Mode> table = {
        {"tutorialButton", "tutorialMode_BD", "Tutorial Missions", "Learn to play in six story missions.", 25},
        {"quickBattleButton", "quickBattleMode_BD", "Quick Battle", "Fight a computer player at once, on a random map.",
         285},
        {"customBattleButton", "customBattleMode_BD", "Custom Battle",
         "Choose the map, the rules and the computer players you face.", 545},
    };
    return table;
}

VX_SinglePlayerMenuScreen::VX_SinglePlayerMenuScreen() {
    tutorialButton = pictureButton(modes()[0]);
    quickBattleButton = pictureButton(modes()[1]);
    customBattleButton = pictureButton(modes()[2]);
    backButton = button("backButton", "Back", 40, 390, 140, 60);
    resumeGameButton = button("resumeGameButton", "Resume Game", 580, 390, 180, 60);
    // Read before any transition, because transitionIn overwrites y with the start heights and
    // needs these values as slide targets.
    tutorialHomeY_ = tutorialButton->y;
    quickHomeY_ = quickBattleButton->y;
    customHomeY_ = customBattleButton->y;
    backHomeY_ = backButton->y;
    resumeHomeY_ = resumeGameButton->y;
    for (auto& b : {tutorialButton, quickBattleButton, customBattleButton}) addChild(b);
    for (auto& b : {backButton, resumeGameButton}) addChild(b);

    auto onPress = [this](const std::shared_ptr<VX_MissionButton>& b, std::function<void()> action) {
        // The listener lives in the button, so a strong pointer here would make the button keep
        // itself alive.
        std::weak_ptr<VX_MissionButton> weak = b;
        b->addEventListener(platform::EventType::MouseDown, [this, weak, action](platform::Event&) {
            if (auto btn = weak.lock()) jiveIt(btn, action);
        });
    };
    onPress(tutorialButton, [] {
        auto* m = VX_Main::VXMain;
        if (auto missions = m ? m->screenNamed("tutorialMissionsScreen") : nullptr) m->switchScreen(missions);
    });
    onPress(quickBattleButton, [this] { startOrAsk(startQuickBattle); });
    onPress(customBattleButton, [this] { startOrAsk(startCustomBattle); });
    resumeGameButton->setOnClick([] {
        // The saved game is checked again at the press, as it may have changed since the button
        // was shown.
        if (auto* m = VX_Main::VXMain; m && m->hasCompatibleSavedGame()) m->resumeGame();
    });
    backButton->setOnClick([] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
        if (auto* m = VX_Main::VXMain) m->switchScreen(m->launchScreen);
    });
}

void VX_SinglePlayerMenuScreen::startQuickBattle() {
    if (auto* m = VX_Main::VXMain) m->generateQuickBattle();
}

// The maps are loaded before the switch to the options screen. If that screen is not found, the
// menu stays.
void VX_SinglePlayerMenuScreen::startCustomBattle() {
    auto* m = VX_Main::VXMain;
    if (!m) return;
    m->loadSinglePlayerMaps();
    if (auto lobby = m->screenNamed("gameOptionsScreen")) m->switchScreen(lobby);
}

// Without a compatible saved game the start runs at once. Otherwise a prompt offers three ways on:
// Continue runs the same start, Resume Game loads the saved one, and Cancel has an empty function.
void VX_SinglePlayerMenuScreen::startOrAsk(std::function<void()> start) {
    auto* m = VX_Main::VXMain;
    if (!m) return;
    if (!m->hasCompatibleSavedGame()) {
        start();
        return;
    }
    VX_PromptParams p;
    p.values["c1Label"] = "Continue";
    p.functions["c1Func"] = start;
    p.values["c2Label"] = "Resume Game";
    p.functions["c2Func"] = [] {
        if (VX_Main::VXMain) VX_Main::VXMain->resumeGame();
    };
    p.values["c3Label"] = "Cancel";
    p.functions["c3Func"] = [] {};
    m->showPrompt("VX_ChoicePrompt", kInProgressTitle, kInProgressMessage, p);
}

// Swings the button left by kJiveDistance and lets it spring back, then runs the action. Input
// goes off first, so a second press during the swing returns at the top and the action is not
// started twice.
void VX_SinglePlayerMenuScreen::jiveIt(const std::shared_ptr<platform::DisplayObject>& b, std::function<void()> action) {
    if (!takesInput()) return;
    setTakesInput(false);
    VX_SoundEffects::playSound(kJiveSound);
    // Taken before the swing moves the button; the way back ends exactly here, so repeated presses
    // do not make it drift.
    const double restX = b->x;
    Animate::killProcessArray(jiveAnimations_);
    std::weak_ptr<VX_SinglePlayerMenuScreen> self =
        std::static_pointer_cast<VX_SinglePlayerMenuScreen>(shared_from_this());
    std::weak_ptr<platform::DisplayObject> weak = b;
    jiveAnimations_.push_back(Animate::changeMyPropToOverTime(
        b, "x", restX - kJiveDistance, kJiveOut,
        [self, weak, restX, action] {
            auto s = self.lock();
            auto btn = weak.lock();
            if (!s || !btn) return;
            s->jiveAnimations_.push_back(Animate::changeMyPropToOverTime(
                btn, "x", restX, kJiveBack,
                [self, action] {
                    // Input comes back before the action runs. An action that switches screens
                    // turns input off again through transitionOut, and the reverse order would
                    // undo that.
                    if (auto s2 = self.lock()) s2->setTakesInput(true);
                    action();
                },
                platform::Easing::elasticOut));
        },
        platform::Easing::quinticOut));
}

// The animate argument is ignored, so the entrance is stepped in either case. Stopping the old
// animations first keeps a half-finished exit from hiding the buttons or completing later.
void VX_SinglePlayerMenuScreen::transitionIn(bool) {
    killTransitionAnimations();
    setTakesInput(true);
    for (auto& b : {tutorialButton, quickBattleButton, customBattleButton}) b->y = kPictureStartY;
    backButton->y = resumeGameButton->y = kSmallStartY;
    std::weak_ptr<VX_SinglePlayerMenuScreen> self =
        std::static_pointer_cast<VX_SinglePlayerMenuScreen>(shared_from_this());
    // Four steps, kStepGap apart: tutorial, quick battle, custom battle, then Back. Step 3, for
    // example, moves Back from 600 to its home at 390.
    transitionAnimations.push_back(Animate::overTimeForLoop(kStepGap, 4, [self](int i) {
        auto s = self.lock();
        if (!s) return;
        const std::shared_ptr<platform::DisplayObject> steps[] = {s->tutorialButton, s->quickBattleButton,
                                                                  s->customBattleButton, s->backButton};
        const double homes[] = {s->tutorialHomeY_, s->quickHomeY_, s->customHomeY_, s->backHomeY_};
        auto b = steps[i];
        b->visible = true;
        s->transitionAnimations.push_back(
            Animate::changeMyPropToOverTime(b, "y", homes[i], kSlideIn, {}, platform::Easing::quadraticOut));
        // Resume Game shares the last step with Back. It slides even when hidden, and its
        // visibility is decided anew at each entrance from whether a compatible saved game exists.
        if (i == 3) {
            s->resumeGameButton->visible = VX_Main::VXMain && VX_Main::VXMain->hasCompatibleSavedGame();
            s->transitionAnimations.push_back(Animate::changeMyPropToOverTime(
                s->resumeGameButton, "y", s->resumeHomeY_, kSlideIn, {}, platform::Easing::quadraticOut));
        }
    }));
}

void VX_SinglePlayerMenuScreen::transitionOut(bool animate) {
    // Without animation the exit is already complete at this point, and sliding on would complete
    // it a second time.
    if (!beginTransitionOut(animate)) return;
    // Makes an end callback that hides the button and then runs the optional follow-up.
    auto hideAtEnd = [](const std::shared_ptr<platform::DisplayObject>& p, std::function<void()> then = {}) {
        std::weak_ptr<platform::DisplayObject> w = p;
        return [w, then] {
            if (auto q = w.lock()) q->visible = false;
            if (then) then();
        };
    };
    std::weak_ptr<VX_SinglePlayerMenuScreen> self =
        std::static_pointer_cast<VX_SinglePlayerMenuScreen>(shared_from_this());
    // The pictures leave in the reverse of their entrance order: custom, quick, tutorial.
    transitionAnimations.push_back(Animate::overTimeForLoop(kStepGap, 3, [self, hideAtEnd](int i) {
        auto s = self.lock();
        if (!s) return;
        const std::shared_ptr<platform::DisplayObject> steps[] = {s->customBattleButton, s->quickBattleButton,
                                                                  s->tutorialButton};
        std::function<void()> then;
        // The tutorial picture starts last and slides as long as the others, so its end marks the
        // end of the exit. One more frame passes before transitionOutComplete hands over to the
        // next screen.
        if (i == 2)
            then = [self] {
                if (auto s2 = self.lock())
                    s2->transitionAnimations.push_back(Animate::onFramesElapsed(1, [self] {
                        if (auto s3 = self.lock()) s3->transitionOutComplete();
                    }));
            };
        s->transitionAnimations.push_back(Animate::changeMyPropToOverTime(steps[i], "y", kPictureStartY, kSlideOut,
                                                                          hideAtEnd(steps[i], then),
                                                                          platform::Easing::quadraticIn));
    }));
    // Back and Resume Game start down at once, without waiting for a step.
    for (auto& b : {backButton, resumeGameButton})
        transitionAnimations.push_back(Animate::changeMyPropToOverTime(b, "y", kSmallStartY, kSlideOut, hideAtEnd(b),
                                                                       platform::Easing::quadraticIn));
}

void VX_SinglePlayerMenuScreen::destruct() {
    // Shakes are kept apart from the transitions, so killTransitionAnimations does not reach them
    // and they are stopped here.
    Animate::killProcessArray(jiveAnimations_);
    killTransitionAnimations();
    // Loops over pointers to the members, so that RM::destruct works on the members themselves and
    // not on copies. Listeners go first, since the press handlers capture this screen.
    for (auto* b : {&tutorialButton, &quickBattleButton, &customBattleButton}) {
        if (*b) (*b)->removeAllEventListeners();
        RM::destruct(*b);
    }
    for (auto* b : {&resumeGameButton, &backButton}) {
        if (*b) (*b)->removeAllEventListeners();
        RM::destruct(*b);
    }
    VX_Screen::destruct();
}
