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
    if (animate) {
        y = VX_App::origScreenHeight * scaleY;
        transitionAnimations.push_back(Animate::changeMyPropToOverTime(
            std::static_pointer_cast<platform::DisplayObject>(shared_from_this()), "y", 0, transitionInSpeed, {},
            platform::Easing::quadraticOut));
    } else {
        y = 0;
    }
}

void VX_Screen::transitionOut(bool animate) {
    animateTransition = animate;
    killTransitionAnimations();
    setTakesInput(false);
    if (!animate) {
        transitionOutComplete();
        return;
    }
    std::weak_ptr<platform::DisplayObject> self = shared_from_this();
    transitionAnimations.push_back(Animate::changeMyPropToOverTime(
        self.lock(), "y", -static_cast<double>(VX_App::origScreenHeight) * scaleY, transitionOutSpeed,
        [self] {
            if (auto s = std::static_pointer_cast<VX_Screen>(self.lock())) s->transitionOutComplete();
        },
        platform::Easing::quadraticIn));
}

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
