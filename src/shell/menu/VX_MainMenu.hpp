#pragma once

#include <memory>

#include "foundation/RScaler.hpp"

class VX_TouchButton;
namespace platform {
class Sprite;
}

// The main panel of the overlay menu: guide, settings, surrender, leave the battle,
// exit the program and close the menu.
class VX_MainMenu : public RScaler {
public:
    static constexpr int kPaneWidth = 320;
    static constexpr int kPaneHeight = 400;
    VX_MainMenu();
    void destruct() override;

    std::shared_ptr<platform::Sprite> pane;
    std::shared_ptr<VX_TouchButton> howToPlayButton, settingsButton, surrenderButton, exitGameButton, exitAppButton,
        exitMenuButton;

protected:
    std::uint32_t origWidth() const override { return kPaneWidth; }
    std::uint32_t origHeight() const override { return kPaneHeight; }
};
