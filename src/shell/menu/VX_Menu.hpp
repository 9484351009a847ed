#pragma once

#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"

class VX_Main;
class VX_SettingsMenu;
class VX_MainMenu;
namespace platform {
class Event;
class Sprite;
}  // namespace platform

// The panel behind each of the overlay menu's pages: dark, rounded, with a gold edge.
std::shared_ptr<platform::Sprite> menuPane(double width, double height);

// The overlay menu: here its settings panel, the one record "gS" of the local store that
// keeps it, and what a change does at once.
class VX_Menu : public platform::DisplayObjectContainer {
public:
    explicit VX_Menu(VX_Main& main);
    ~VX_Menu() override;

    std::shared_ptr<VX_MainMenu> mainMenu;
    std::shared_ptr<VX_SettingsMenu> settingsMenu;

    static inline const std::string kHowToPlayPage = "https://vexmoor.example/how-to-play";
    // Opens (on the main panel) or closes the menu; leaving the settings panel saves them.
    void setVisible(bool visible);
    bool isOpen() const { return visible; }
    // Both panels take the same scale; the placement uses the main panel's sizes.
    void setScale(double scale);
    // Each panel its own scale (the controller fits both to the stage).
    void setPanelScales(double mainScale, double settingsScale);
    void draw();
    int drawWidth() const;
    int drawHeight() const;
    std::uint32_t originalWidth() const;
    std::uint32_t originalHeight() const;

    // The defaults, applied and not stored.
    void setDefaults();
    // Stores the record and flushes the store; failures are ignored.
    void saveSettings();
    // Reads the record and applies it; any fault takes the defaults instead.
    void loadSettings();

    // One handler per control: `e` is the player's action, or null when the settings are
    // applied from the defaults or the store.
    void change_requireTargetConfirmation(platform::Event* e);
    void change_actionCostConfirmation(platform::Event* e);
    void change_showActionWarnings(platform::Event* e);
    void change_showUnitTeamMarkers(platform::Event* e);
    void change_showDice(platform::Event* e);
    void change_showEvents(platform::Event* e);
    void change_showFPS(platform::Event* e);
    void change_soundEffectsVolume(platform::Event* e);
    void change_musicVolume(platform::Event* e);
    void change_playMusic(platform::Event* e);
    void change_playSoundEffects(platform::Event* e);
    void change_graphicsQuality(platform::Event* e);
    void change_pauseOnFocusLoss(platform::Event* e);
    // The record's key of the focus setting; a record without it keeps the setting off.
    static constexpr const char* kFocusLossKey = "pFL";

private:
    void wireControls();
    void wireButtons();
    void showSettingsPanel(bool on);
    void trackButton(int step);
    void applyAll(bool withSoundEffects);
    VX_Main& main_;
};
