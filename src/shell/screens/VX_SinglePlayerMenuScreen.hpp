#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "shell/screens/VX_Screen.hpp"
#include "shell/tutorial/VX_MissionButton.hpp"

class VX_TouchButton;

// The single-player menu: tutorial missions, quick battle, custom battle, resuming the
// saved battle and back to the title screen. Asks before a new battle would overwrite
// a saved one.
class VX_SinglePlayerMenuScreen : public VX_Screen {
public:
    static inline const std::string kInProgressTitle = "Game In Progress";
    static inline const std::string kInProgressMessage =
        "Vexmoor saves your last unfinished singleplayer game. If you continue, the currently saved game will be "
        "overwritten with your new one. Would you like to continue or resume playing your saved game?";
    static inline const std::string kJiveSound = "s_ui_ig_rampage_order";
    static constexpr double kJiveDistance = 80;
    static constexpr int kJiveOut = 5;
    static constexpr int kJiveBack = 25;
    static constexpr int kStepGap = 6;
    // The three ways to play, each a picture button: its picture art, title and description.
    struct Mode {
        const char* name;
        const char* picture;
        const char* title;
        const char* description;
        double x;
    };
    static const std::vector<Mode>& modes();
    static constexpr double kPictureTop = 40;

    VX_SinglePlayerMenuScreen();
    void transitionIn(bool animate = true) override;
    void transitionOut(bool animate = true) override;
    void destruct() override;

    std::shared_ptr<VX_MissionButton> tutorialButton, quickBattleButton, customBattleButton;
    std::shared_ptr<VX_TouchButton> resumeGameButton, backButton;

private:
    void jiveIt(const std::shared_ptr<platform::DisplayObject>& button, std::function<void()> action);
    void startOrAsk(std::function<void()> start);
    static void startQuickBattle();
    static void startCustomBattle();

    double tutorialHomeY_, quickHomeY_, customHomeY_, resumeHomeY_, backHomeY_;
    std::vector<AnimateProcessPtr> jiveAnimations_;
};
