#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FlatRecord.hpp"
#include "shell/MapItem.hpp"
#include "shell/lobby/VX_GameSetup.hpp"

class VX_GameLobby;

// The game options of the game being set up: the seven option boxes, the map list and
// the options summary, with the two lobby commands that keep every client's options in
// step ("updateGameOptions", "updateMap") and the fetch of a stored map's layout
// ("LoadMap"). The lobby owns one; this default keeps the choices without a screen of
// its own, and the options editor screen builds on it (override `open` to show it).
class VX_GameOptions {
public:
    // The boxes in the order of the positions of "updateGameOptions".
    enum Box { gStartZones, gTurnTime, gDiceEvents, gRanked, gObjective, gTeams, gHeroes };
    static constexpr int kBoxCount = 7;
    struct Entry {
        std::string label;
        std::string data;
    };
    // The entries of every box; every client holds the same entries in the same order.
    static const std::array<std::vector<Entry>, kBoxCount>& entries();
    static const std::array<int, kBoxCount>& defaultSelection();

    explicit VX_GameOptions(VX_GameLobby& lobby);
    virtual ~VX_GameOptions() = default;

    VX_GameSetup::OptionChoice choice(Box box) const;
    VX_GameSetup::GameOptionChoices choices() const;
    int selectedIndex(Box box) const { return selected_[static_cast<std::size_t>(box)]; }
    // A change by the host: the next accept sends it. Away from "Elimination" the ranked box
    // turns to its second entry.
    virtual void selectOption(Box box, int index);
    void setOptionIndexes(const std::vector<int>& positions);

    // ---- maps ----
    const std::vector<MapItem>& mapList() const { return mapsProvider_; }
    int selectedMapIndex() const { return selectedMapIndex_; }
    int mapListSelection() const { return mapSelection_; }
    // The host picks an entry of the map list; the next accept applies it.
    virtual void selectMap(int index);
    // The default maps (sorted by their list label) followed by the account's custom maps.
    virtual void loadMapList(const std::vector<MapItem>& maps);
    virtual void updateMapsProvider(const std::optional<MapItem>& item = std::nullopt);
    static std::string mapLabel(const MapItem& item);
    // A map record in the ";" and ":" form of the "updateMap" command, and back.
    static std::string mapItemText(const MapItem& item);
    static MapItem mapItemFromText(const std::string& text);
    static MapItem mapItemFromJson(const nlohmann::json& record);

    // ---- commands ----
    virtual void sendGameOptionsUpdate(bool uncheckReady = true);
    virtual void sendMapUpdate(bool uncheckReady = true);
    // Applies the selected map, fetching a stored map's layout first when it has none.
    virtual void mapLayoutChanged(bool uncheckReady = true);
    virtual void receiveGameOptionsUpdate(const FlatRecord& command);
    virtual void receiveMapUpdate(const MapItem& item);
    // The "LoadMap" reply: matched to its map-list entry by map id.
    virtual void receiveLoadMapExtResponse(const nlohmann::json& reply);
    // This client became the host, or set up a single-player or invitation game.
    virtual void onChangeGameHost(bool uncheckReady);
    // Which parts of the slots the options show (party, team, start zone).
    virtual void setupComboBoxes();
    // Accept: send what changed since the editor was opened, then close.
    virtual void acceptGameOptionChanges();

    // ---- the summary and the screen ----
    std::string summary() const;
    void showGameOptionsSummary();
    // The host tapped the options area. The default has no screen to show.
    virtual void open() {}
    virtual void close() {}
    virtual bool isOpen() const { return false; }
    const std::string& mapName() const { return mapName_; }
    // The room's map as last applied, kept for a host to come; forgotten on a new set-up.
    const std::optional<MapItem>& roomMap() const { return roomMap_; }
    void forgetRoomMap() { roomMap_.reset(); }

    bool changedOptions = false, changedMap = false;

protected:
    VX_GameLobby& lobby_;

private:
    std::array<int, kBoxCount> selected_{};
    std::vector<MapItem> defaultMaps_;
    std::vector<MapItem> mapsProvider_;
    int mapSelection_ = -1;
    int selectedMapIndex_ = -1;
    std::optional<MapItem> roomMap_;
    std::string mapName_;
};
