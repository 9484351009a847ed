/*
 * Draws the ring of dots and runs the waiting screen that shows it. play registers a process that
 * is called on each frame, moves the bright head on and redraws the ring; stop ends the process
 * and leaves the last picture. The screen adds its three parts and starts the ring in
 * transitionIn, then takes them off again in transitionOut. resizeScreen places them by fixed
 * reference rectangles, so it can be repeated freely.
 */
#include "shell/screens/VX_FindingPlayerScreen.hpp"

#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/prompts/VX_PromptParams.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {
constexpr std::uint32_t kDotColor = 0xFF8000;
constexpr double kRingRadius = 44, kDotRadius = 7;
}  // namespace

// ---- busy animation ----

VX_BusyAnimation::VX_BusyAnimation() {
    dots_ = std::make_shared<platform::Shape>();
    addChild(dots_);
    mouseEnabled = mouseChildren = false;
    drawStep();
}

// Ends the frame process, which would otherwise go on with nothing left to draw.
VX_BusyAnimation::~VX_BusyAnimation() { Animate::killProcess(process_); }

void VX_BusyAnimation::play() {
    // A second process would double the speed, so a call while one is running is ignored.
    if (process_) return;
    // Needs an object already owned by a shared pointer, so it can't be called from the
    // constructor. The weak pointer keeps the process from holding the animation alive.
    std::weak_ptr<VX_BusyAnimation> self = std::static_pointer_cast<VX_BusyAnimation>(shared_from_this());
    process_ = Animate::onFrame([self] {
        auto s = self.lock();
        // Two calls only count and the third makes a step, so a full round of 12 dots takes 36
        // frames.
        if (!s || ++s->frames_ < kFramesPerStep) return;
        s->frames_ = 0;
        s->step_ = (s->step_ + 1) % kDots;
        s->drawStep();
    });
}

void VX_BusyAnimation::stop() {
    Animate::killProcess(process_);
    // An empty pointer lets play start again; the step is kept, so the ring goes on from where it
    // stood.
    process_.reset();
}

void VX_BusyAnimation::drawStep() {
    auto& g = dots_->graphics();
    g.clear();
    const double pi = std::acos(-1.0), c = kSize / 2;
    for (int i = 0; i < kDots; ++i) {
        // The head is brightest; the tail fades behind it.
        const int behind = (step_ - i + kDots) % kDots;
        // Runs from 1.0 at the head to 0.2 at 11 places behind. At step 0, dot 1 is (0 - 1 + 12) %
        // 12 = 11 behind and so the faintest; adding kDots keeps the remainder from going
        // negative.
        const double alpha = 1.0 - 0.8 * behind / (kDots - 1);
        // The quarter turn taken off puts dot 0 at the top, and since y grows downwards the dots
        // run clockwise.
        const double a = 2 * pi * i / kDots - pi / 2;
        g.lineStyle();
        g.beginFill(kDotColor, alpha);
        g.drawCircle(c + kRingRadius * std::cos(a), c + kRingRadius * std::sin(a),
                     kDotRadius * (behind == 0 ? 1.25 : 1.0));
        g.endFill();
    }
}

// ---- screen ----

VX_FindingPlayerScreen::VX_FindingPlayerScreen()
    : animationRect_{340, 130, VX_BusyAnimation::kSize, VX_BusyAnimation::kSize},
      cancelRect_{342.5, 320, 115, 60},
      labelRect_{200, 270, 400, 36} {
    loadingGameAnimation = std::make_shared<VX_BusyAnimation>();
    cancelButton = multiuser::button("Cancel", cancelRect_.x, cancelRect_.y, cancelRect_.width, cancelRect_.height);
    cancelButton->name = "cancelButton";
    searchingLabel = multiuser::label("<p align='center'>Finding an opponent...</p>", 0, 0, labelRect_.width,
                                      labelRect_.height, 22);
    cancelButton->setOnClick([this] { cancel(); });
    resizeScreen();
}

// Sends nothing to the server and only shows the prompt; the player leaves for the gateway when OK
// is pressed. That handler captures nothing of this screen.
void VX_FindingPlayerScreen::cancel() {
    auto* main = VX_Main::VXMain;
    if (!main) return;
    VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
    VX_PromptParams p;
    p.values["c1Label"] = "OK";
    p.functions["c1Func"] = [] {
        if (auto* part = multiuser::part()) part->gotoMultiplayerGateway();
    };
    main->showPrompt("VX_ChoicePrompt", kCancelTitle, kCancelMessage, p);
}

void VX_FindingPlayerScreen::resizeScreen() {
    scaleX = scaleY = 1;
    VX_App::scaleByScreen(loadingGameAnimation.get(), animationRect_);
    VX_App::scaleByScreen(cancelButton.get(), cancelRect_);
    VX_App::scaleByScreen(searchingLabel.get(), labelRect_);
}

void VX_FindingPlayerScreen::transitionIn(bool) {
    killTransitionAnimations();
    y = 0;
    setTakesInput(true);
    resizeScreen();
    // Added at each entry, because transitionOut takes the parts off the display.
    addChild(loadingGameAnimation);
    addChild(searchingLabel);
    addChild(cancelButton);
    loadingGameAnimation->play();
}

void VX_FindingPlayerScreen::transitionOut(bool animate) {
    // The exit is at once, with no slide of its own; the next screen comes in as asked.
    animateTransition = animate;
    killTransitionAnimations();
    setTakesInput(false);
    loadingGameAnimation->stop();
    RM::removeFromDisplay(loadingGameAnimation.get());
    RM::removeFromDisplay(searchingLabel.get());
    RM::removeFromDisplay(cancelButton.get());
    transitionOutComplete();
}

void VX_FindingPlayerScreen::destruct() {
    if (loadingGameAnimation) loadingGameAnimation->stop();
    RM::removeFromDisplay(loadingGameAnimation.get());
    loadingGameAnimation.reset();
    RM::destruct(cancelButton);
    VX_Screen::destruct();
}
