#pragma once

#include <memory>

#include "foundation/VX_TouchButton.hpp"
#include "shell/screens/VX_Screen.hpp"
#include "shell/tutorial/VX_MissionPane.hpp"

// The screen of the six tutorial missions: the paged mission pane and a back button to
// the single-player menu. Laid out on the 800 x 480 reference screen.
class VX_TutorialMissionsScreen : public VX_Screen {
public:
    static constexpr double kBackHomeY = 400;
    static constexpr double kPaneStartY = 480;
    static constexpr double kBackStartY = 600;

    VX_TutorialMissionsScreen();

    std::shared_ptr<VX_MissionPane> missionPane;
    std::shared_ptr<VX_TouchButton> backButton;

    void transitionIn(bool animate = true) override;
    void transitionOut(bool animate = true) override;
    void destruct() override;
};
