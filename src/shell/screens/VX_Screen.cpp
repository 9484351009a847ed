/*
 * Moves a screen up into its resting place and, on leaving, up off the top, then hands over to the
 * next screen through the main controller. Running slides are held in transitionAnimations and
 * stopped before a new entrance or exit begins, so two never pull at the same y.
 */
#include "shell/screens/VX_Screen.hpp"

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Easing.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_Main.hpp"

VX_Screen::~VX_Screen() { Animate::killProcessArray(transitionAnimations); }

void VX_Screen::transitionIn(bool animate) {
    killTransitionAnimations();
    setTakesInput(true);
    slideIn(animate);
}

void VX_Screen::transitionOut(bool animate) {
    if (beginTransitionOut(animate)) slideOut();
}

bool VX_Screen::beginTransitionOut(bool animate) {
    animateTransition = animate;
    killTransitionAnimations();
    setTakesInput(false);
    // Without animation the hand-over happens inside this call, and the false returned keeps
    // transitionOut from starting a slide as well.
    if (!animate) transitionOutComplete();
    return animate;
}

double VX_Screen::slideDistance() const { return VX_App::origScreenHeight * scaleY; }

void VX_Screen::slideIn(bool animate, std::function<void()> arrived) {
    if (!animate) {
        y = restingY_;
        if (arrived) arrived();
        return;
    }
    y = restingY_ + slideDistance();
    std::weak_ptr<platform::DisplayObject> self = shared_from_this();
    std::function<void()> done;
    // The callback holds the screen weakly, so arrived is skipped if the screen is gone by then.
    if (arrived)
        done = [self, arrived = std::move(arrived)] {
            if (self.lock()) arrived();
        };
    transitionAnimations.push_back(
        Animate::changeMyPropToOverTime(self.lock(), "y", restingY_, transitionInSpeed, done, platform::Easing::quadraticOut));
}

void VX_Screen::slideOut() {
    std::weak_ptr<platform::DisplayObject> self = shared_from_this();
    transitionAnimations.push_back(Animate::changeMyPropToOverTime(
        self.lock(), "y", -slideDistance(), transitionOutSpeed,
        [self] {
            if (auto s = std::static_pointer_cast<VX_Screen>(self.lock())) s->transitionOutComplete();
        },
        platform::Easing::quadraticIn));
}

// The leaving screen is taken off the display before the next one is brought in.
void VX_Screen::transitionOutComplete() {
    RM::removeFromDisplay(this);
    RM::stopAllInClip(this);
    if (VX_Main::VXMain) VX_Main::VXMain->transitionInActiveScreen(animateTransition);
}

void VX_Screen::killTransition() {
    killTransitionAnimations();
    RM::removeFromDisplay(this);
    RM::stopAllInClip(this);
}

// Finished processes can still be in the list, so each is asked whether it is active.
bool VX_Screen::inTransition() const {
    for (const auto& a : transitionAnimations)
        if (a && a->isActive()) return true;
    return false;
}

void VX_Screen::killTransitionAnimations() { Animate::killProcessArray(transitionAnimations); }

void VX_Screen::destruct() {
    killTransitionAnimations();
    RM::dispose(this);
}
