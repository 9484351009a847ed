/*
 * Shows a turning ring of dots with a cancel button until addEngine puts the battle in their
 * place. transitionIn attaches this view and starts its frame process; addEngine, transitionOut
 * and destruct take it down through removeLoadingView. The parts are built once and merely
 * detached, so a later entry can attach them again until destruct.
 */
#include "shell/screens/VX_GameScreen.hpp"

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/display/Shape.hpp"
#include "shell/VX_Main.hpp"
#include "vx/VX_Engine.hpp"

namespace {
constexpr int kDots = 8;
constexpr double kRadius = 40;
constexpr double kDegreesPerFrame = 9;
}  // namespace

VX_GameScreen::VX_GameScreen() {
    auto spinner = std::make_shared<platform::Sprite>();
    for (int i = 0; i < kDots; ++i) {
        const double a = i * 2 * 3.14159265358979 / kDots;
        // Opacity grows round the ring, from 0.3 for the first dot to 0.3 + 0.7 * 7 / 8 = 0.9125
        // for the last, which makes the turning visible.
        spinner->graphics().beginFill(0xFFCC66, 0.3 + 0.7 * i / kDots);
        spinner->graphics().drawCircle(std::cos(a) * kRadius, std::sin(a) * kRadius, 8);
        spinner->graphics().endFill();
    }
    // Centres the ring in the 120 by 120 loadingRect_: dots reach 40 + 8 = 48 from the centre, so
    // they span 12 to 108.
    spinner->x = spinner->y = 60;
    loadingGameAnimation = std::make_shared<platform::DisplayObjectContainer>();
    loadingGameAnimation->addChild(spinner);
    cancelButton = std::make_shared<VX_TouchButton>(kCancelLabel);
    cancelButton->setSize(cancelRect_.width, cancelRect_.height);
    cancelButton->setOnClick([] {
        if (VX_Main::VXMain && VX_Main::VXMain->server()) VX_Main::VXMain->server()->leaveGameRoom();
    });
    resizeScreen();
}

void VX_GameScreen::resizeScreen() {
    VX_App::scaleByScreen(loadingGameAnimation.get(), loadingRect_);
    VX_App::scaleByScreen(cancelButton.get(), cancelRect_);
}

void VX_GameScreen::transitionIn(bool animate) {
    setTakesInput(true);
    addChild(loadingGameAnimation);
    addChild(cancelButton);
    Animate::killProcess(spin_);
    std::weak_ptr<platform::DisplayObjectContainer> anim = loadingGameAnimation;
    spin_ = Animate::onFrame([anim] {
        if (auto a = anim.lock(); a && a->numChildren() > 0) {
            auto spinner = a->getChildAt(0);
            spinner->setRotation(spinner->rotation() + kDegreesPerFrame);
        }
    });
    // An entry without animation leaves the menu screens alone.
    if (animate && VX_Main::VXMain) VX_Main::VXMain->destructMenuScreens();
}

// Finishes within the call even when animate is true: the flag is stored, but nothing slides.
void VX_GameScreen::transitionOut(bool animate) {
    animateTransition = animate;
    killTransitionAnimations();
    setTakesInput(false);
    removeLoadingView();
    transitionOutComplete();
}

void VX_GameScreen::removeLoadingView() {
    Animate::killProcess(spin_);
    spin_.reset();
    RM::removeFromDisplay(loadingGameAnimation.get());
    RM::removeFromDisplay(cancelButton.get());
}

void VX_GameScreen::addEngine(const std::shared_ptr<VX_Engine>& engine) {
    removeLoadingView();
    addChild(engine);
}

void VX_GameScreen::destruct() {
    removeLoadingView();
    RM::destruct(loadingGameAnimation);
    RM::destruct(cancelButton);
    VX_Screen::destruct();
}
