#pragma once

#include <memory>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/Geometry.hpp"
#include "platform/display/Shape.hpp"
#include "shell/VX_App.hpp"
#include "shell/screens/VX_Screen.hpp"

class VX_TouchButton;
namespace platform {
class TextField;
}

// A looping busy animation drawn in code: a ring of dots whose bright head goes round.
class VX_BusyAnimation : public platform::Sprite {
public:
    static constexpr double kSize = 120;
    static constexpr int kDots = 12;
    static constexpr int kFramesPerStep = 3;
    VX_BusyAnimation();
    ~VX_BusyAnimation() override;
    void play();
    void stop();
    bool playing() const { return process_ != nullptr; }
    int step() const { return step_; }

private:
    void drawStep();
    std::shared_ptr<platform::Shape> dots_;
    AnimateProcessPtr process_;
    int step_ = 0;
    int frames_ = 0;
};

// Shown while the server searches an opponent for a match-making game. Cancelling leaves
// the search running: the match reaches the player later as "Opponent Found".
class VX_FindingPlayerScreen : public VX_Screen {
public:
    static inline const std::string kCancelTitle = "Searching for Opponent";
    static inline const std::string kCancelMessage =
        "We'll notify you when your game has been matched to an opponent.";

    VX_FindingPlayerScreen();

    std::shared_ptr<VX_BusyAnimation> loadingGameAnimation;
    std::shared_ptr<VX_TouchButton> cancelButton;
    std::shared_ptr<platform::TextField> searchingLabel;

    void cancel();
    void transitionIn(bool animate = true) override;
    void transitionOut(bool animate = true) override;
    void resizeScreen() override;
    void destruct() override;

private:
    VX_App::Rect animationRect_, cancelRect_, labelRect_;
};
