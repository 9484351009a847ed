#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/ZephIconPageMenu.hpp"

class VX_MissionButton;

// The six tutorial missions, one to a page, with a previous and a next arrow that stay
// in place while the pages slide; a press on a mission jives it and starts it.
class VX_MissionPane : public ZephIconPageMenu {
public:
    static constexpr int kMissions = 6;
    static constexpr unsigned kPaneWidth = 800, kPaneHeight = 480;
    static constexpr int kSlideFrames = 30;
    static constexpr double kArrowSide = 74;  // for the 800-pixel reference width
    static constexpr const char* kPageSound = "swing_sm_wpn";
    static constexpr const char* kJiveSound = "s_ui_ig_rampage_order";
    static constexpr double kJiveDistance = 80;
    static constexpr int kJiveOut = 5, kJiveBack = 25;

    struct Mission {
        const char* title;
        const char* description;
    };
    static const std::array<Mission, kMissions>& missions();
    // "tutorial_01" ... for mission 1 to 6; the start argument is the name without "tutorial_".
    static std::string buttonName(int mission);
    static std::string pictureName(int mission);

    VX_MissionPane();

    std::shared_ptr<VX_TouchButton> previousButton, nextButton;
    std::shared_ptr<VX_MissionButton> missionButton(int mission) const;
    // What a press on a mission does once its jive has run (the main controller's start).
    std::function<void(const std::string& number)> onStart;
    void destruct() override;

protected:
    void resetPageInfo() override;
    void handleDraw() override;

private:
    void missionClick(const std::shared_ptr<VX_MissionButton>& button);
    std::vector<AnimateProcessPtr> jiveAnimations_;
};
