#pragma once

#include <memory>

#include "shell/VX_App.hpp"
#include "shell/screens/VX_Screen.hpp"

class VX_Engine;
class VX_TouchButton;
class VX_LoadingAnimation;

// The screen that holds the running battle. Until the engine is added it shows a
// loading animation and a cancel button; its animated entry starts the release of the
// menu screens that comes before every battle.
class VX_GameScreen : public VX_Screen {
public:
    static inline const std::string kCancelLabel = "Cancel";
    VX_GameScreen();
    void transitionIn(bool animate = true) override;
    void transitionOut(bool animate = true) override;
    void resizeScreen() override;
    void destruct() override;
    // Puts the engine on the screen in place of the loading view.
    void addEngine(const std::shared_ptr<VX_Engine>& engine);
    bool showsLoadingView() const { return loadingGameAnimation->parent() == this; }

    std::shared_ptr<platform::DisplayObjectContainer> loadingGameAnimation;
    std::shared_ptr<VX_TouchButton> cancelButton;

private:
    void removeLoadingView();
    VX_App::Rect loadingRect_{340, 180, 120, 120};
    VX_App::Rect cancelRect_{342, 330, 115, 60};
    AnimateProcessPtr spin_;
};
