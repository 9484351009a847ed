#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/RScaler.hpp"

class VX_TouchButton;
class Zeph_Slider;
class Zeph_TouchComboBox;
namespace platform {
class Sprite;
class TextField;
}  // namespace platform

// The settings panel of the overlay menu. Its controls are the settings: every reader
// asks the control itself (through the controller's gameMenu). The menu wires the
// controls and keeps them in the store.
class VX_SettingsMenu : public RScaler {
public:
    static constexpr int kPaneWidth = 620;
    static constexpr int kPaneHeight = 440;
    // The toggles' field names, in the order of the panel.
    static const std::vector<std::string>& toggleNames();
    // The graphics-quality entries of the layout.
    static const std::vector<std::string>& qualityNames();

    VX_SettingsMenu();

    // The toggle of that field name, or null.
    std::shared_ptr<VX_TouchButton> toggle(const std::string& name) const;
    void destruct() override;

    std::shared_ptr<platform::Sprite> pane;
    std::shared_ptr<VX_TouchButton> requireTargetConfirmation, actionCostConfirmation, showActionWarnings,
        showUnitTeamMarkers, showDice, showEvents, showFPS, playMusic, playSoundEffects;
    // A desktop player switches windows often: losing the focus sends the program into the
    // background (as minimising does) only when this is on.
    std::shared_ptr<VX_TouchButton> pauseOnFocusLoss;
    std::shared_ptr<platform::Sprite> soundEffectsVolumeContainer, musicVolumeContainer;
    std::shared_ptr<Zeph_Slider> soundEffectsVolume, musicVolume;  // each the child "slider" of its container
    std::shared_ptr<Zeph_TouchComboBox> graphicsQuality;
    std::shared_ptr<VX_TouchButton> prevTrackButton, nextTrackButton, mainMenuButton;
    std::shared_ptr<platform::TextField> trackName, menuSettingDescription;

protected:
    std::uint32_t origWidth() const override { return kPaneWidth; }
    std::uint32_t origHeight() const override { return kPaneHeight; }
};
