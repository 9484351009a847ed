#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "shell/lobby/VX_GameOptions.hpp"
#include "shell/screens/VX_Screen.hpp"

class VX_TouchButton;
class Zeph_TouchComboBox;
namespace platform {
class TextField;
}

class VX_GameOptionsEditor;

// The screen of the options editor: the seven option boxes, the map list and accept.
// Its transitions take no time, so the lobby is back at once when it closes.
class VX_GameOptionsEditorScreen : public VX_Screen {
public:
    static inline const std::array<const char*, VX_GameOptions::kBoxCount> kCaptions{
        "Start Zones", "Turn Time", "Dice & Events", "Ranked", "Objective", "Teams", "Heroes"};
    static inline const std::array<const char*, VX_GameOptions::kBoxCount> kBoxNames{
        "gStartZones", "gTurnTime", "gDiceEvents", "gRanked", "gObjective", "gTeams", "gHeroes"};

    explicit VX_GameOptionsEditorScreen(VX_GameOptionsEditor& editor);

    // The boxes in the order of `VX_GameOptions::Box`.
    std::array<std::shared_ptr<Zeph_TouchComboBox>, VX_GameOptions::kBoxCount> gameOptionBoxes;
    std::shared_ptr<Zeph_TouchComboBox> gMapLayout;
    std::shared_ptr<VX_TouchButton> acceptButton;
    std::vector<std::shared_ptr<platform::TextField>> captions;

    // The boxes show the editor's selections and map list again.
    void showSelections();
    void transitionIn(bool animate = true) override;
    void transitionOut(bool animate = true) override;
    void destruct() override;

private:
    VX_GameOptionsEditor& editor_;
    bool syncing_ = false;
};

// The game options of the lobby with the screen on which the host changes them: opening
// it replaces the lobby on screen without a slide; accept sends what changed and the
// lobby comes back. Every client keeps its options here; only the host opens the screen.
class VX_GameOptionsEditor : public VX_GameOptions {
public:
    explicit VX_GameOptionsEditor(VX_GameLobby& lobby);
    ~VX_GameOptionsEditor() override;

    void open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void selectOption(Box box, int index) override;
    void updateMapsProvider(const std::optional<MapItem>& item = std::nullopt) override;

    const std::shared_ptr<VX_GameOptionsEditorScreen>& screen() const { return screen_; }

private:
    std::shared_ptr<VX_GameOptionsEditorScreen> screen_;
    bool open_ = false;
};
