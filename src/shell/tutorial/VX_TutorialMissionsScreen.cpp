/*
 * Joins the mission pane and a back button into a screen that slides both in and out vertically. A
 * chosen mission goes from the pane's onStart to the main controller, and the back button asks
 * that controller for the single-player menu. Both transitions keep their running animations in
 * transitionAnimations, so they can be stopped before new ones start or the children are
 * destroyed.
 */
#include "shell/tutorial/VX_TutorialMissionsScreen.hpp"

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Easing.hpp"
#include "shell/VX_Main.hpp"
#include "vx/static/VX_SoundEffects.hpp"

VX_TutorialMissionsScreen::VX_TutorialMissionsScreen() {
    missionPane = std::make_shared<VX_MissionPane>();
    missionPane->name = "missionPane";
    missionPane->onStart = [](const std::string& number) {
        if (auto* m = VX_Main::VXMain) m->startTutorial(number);
    };
    addChild(missionPane);
    backButton = std::make_shared<VX_TouchButton>("<font size = \"36\">Back</font>");
    backButton->name = "backButton";
    backButton->setSize(120, 60);
    backButton->x = 20;
    backButton->y = kBackHomeY;
    backButton->setOnClick([] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
        auto* m = VX_Main::VXMain;
        // Without a main controller or a screen of that name, the press only plays its sound.
        if (auto menu = m ? m->screenNamed("singlePlayerMenuScreen") : nullptr) m->switchScreen(menu);
    });
    addChild(backButton);
}

// The argument is ignored, so the screen slides in either way. Running animations are stopped
// first, since they would move the same y values, and input is accepted from the start of the
// slide.
void VX_TutorialMissionsScreen::transitionIn(bool) {
    killTransitionAnimations();
    setTakesInput(true);
    missionPane->y = kPaneStartY;
    backButton->y = kBackStartY;
    transitionAnimations.push_back(
        Animate::changeMyPropToOverTime(missionPane, "y", 0, transitionInSpeed, {}, platform::Easing::quadraticOut));
    transitionAnimations.push_back(Animate::changeMyPropToOverTime(backButton, "y", kBackHomeY, transitionInSpeed, {},
                                                                   platform::Easing::quadraticOut));
}

void VX_TutorialMissionsScreen::transitionOut(bool animate) {
    // When this returns false, nothing is animated here and transitionOutComplete is not called
    // from this method.
    if (!beginTransitionOut(animate)) return;
    std::weak_ptr<VX_TutorialMissionsScreen> self =
        std::static_pointer_cast<VX_TutorialMissionsScreen>(shared_from_this());
    // Only the pane's slide reports the end, one frame after it finishes; the back button runs for
    // the same time without a callback. The weak pointer is checked again at each step because the
    // screen may be gone by then.
    transitionAnimations.push_back(Animate::changeMyPropToOverTime(
        missionPane, "y", kPaneStartY, transitionOutSpeed,
        [self] {
            auto s = self.lock();
            if (!s) return;
            s->transitionAnimations.push_back(Animate::onFramesElapsed(1, [self] {
                if (auto s2 = self.lock()) s2->transitionOutComplete();
            }));
        },
        platform::Easing::quadraticIn));
    transitionAnimations.push_back(Animate::changeMyPropToOverTime(backButton, "y", kBackStartY, transitionOutSpeed, {},
                                                                   platform::Easing::quadraticIn));
}

void VX_TutorialMissionsScreen::destruct() {
    // Stopped first, because the animations still work on the pane and the button destroyed next.
    killTransitionAnimations();
    RM::destruct(missionPane);
    RM::destruct(backButton);
    VX_Screen::destruct();
}
