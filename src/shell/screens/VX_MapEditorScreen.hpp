#pragma once

#include "shell/screens/VX_Screen.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/ui/ItemList.hpp"

class VX_GridEditor;
class VX_TextInputField;
class VX_TouchButton;
class Zeph_TouchComboBox;
class Zeph_TouchList;
namespace platform {
class TextField;
}

// The map editor: a logged-in player draws walls and start zones on the editor board,
// sets the map's options, checks it and stores it with their account on the game
// server; stored maps are listed, loaded back, overwritten and deleted.
class VX_MapEditorScreen : public VX_Screen {
public:
    static inline const std::string kSavedTitle = "Map Saved";
    // The saved map's name goes between the two halves, in double quotes.
    static inline const std::string kSavedBefore = "Your map \"";
    static inline const std::string kSavedAfter = "\" is saved with your account.";
    static inline const std::string kBadTextTitle = "Invalid Text";
    static inline const std::string kBadTextMessage =
        "Map names and descriptions may not contain any of these characters: | = ; : , &lt; &gt; &amp;";
    // The characters a map name or description may not hold: the lobby's record codec
    // has no escaping, and the texts are shown as markup.
    static inline const std::string kRefusedCharacters = "|=;:,<>&";
    static inline const std::string kUnclearNameMessage =
        "A map name may not hold invisible or control characters, direction marks, letters of several "
        "alphabets, spaces at its ends or two spaces in a row.";

    VX_MapEditorScreen();
    void transitionIn(bool animate = true) override;
    void destruct() override;

    // A "Map" reply without error.
    void receiveMapExtResponse(const nlohmann::json& reply);
    // Order of two map items by their labels: 1 greater, -1 smaller, 0 equal.
    static int sortOnLabel(const platform::ListItem& a, const platform::ListItem& b);
    // The list entry for a map item record (label "maxPlayers: name").
    static platform::ItemPtr mapListItem(const nlohmann::json& item);
    static nlohmann::json mapItemOf(const platform::ListItem& item);
    static bool holdsRefusedCharacter(const std::string& text);

    // Buttons' actions, as a tap runs them.
    void saveAsNew();
    void saveSelected();
    void loadSelectedMapRequest();
    void deleteSelectedMapRequest();
    void showMapList(bool show);
    void onMapItemSelected();
    void changeMaxPlayers();
    void changeTileset();
    void toggleOffTools();
    void clearMap();
    void updateSlotCounter();

    std::shared_ptr<VX_GridEditor> grid;
    std::shared_ptr<platform::TextField> mapNameField, slotsUsed;
    std::shared_ptr<VX_TextInputField> mapName, mapDescription;
    std::shared_ptr<Zeph_TouchComboBox> mapTileset, mapTeams, maxPlayers;
    std::shared_ptr<Zeph_TouchList> mapList;
    std::shared_ptr<VX_TouchButton> mapListButton, loadButton, deleteButton, mapOptionsButton, saveAsNewButton,
        saveButton, helpButton, backButton, clearButton, editWallsButton, lineOfSightButton;
    std::shared_ptr<VX_TouchButton> startButtons[8];
    int mapSlots = 0;
    nlohmann::json mapItemTemp;
    bool defaultsSet = false;

private:
    bool saveMapCheck();
    nlohmann::json getMapSaveObject(std::int64_t id) const;
    void sendMapRequest(const std::string& op, int index, const nlohmann::json& item);
    void loadSelectedMap(const nlohmann::json& item, int index);
    void setMapEditorDefaults();
    void setSaveLoadDeleteEnabled(bool on);
    void sortAndSelect(const platform::ItemPtr& item);
    // Rebuilds the game lobby's map choices from the custom map list, selecting the item when given.
    void refreshLobbyMaps(const nlohmann::json& item = nlohmann::json());
    void toggleLineOfSightTool();
    void editWallBlocks();
    void editPlayerStart(int position);
    // Takes back a typed text that holds a refused character, with a message.
    void guardText(VX_TextInputField& field, std::string& lastGood);
    void message(const std::string& title, const std::string& text);

    std::shared_ptr<platform::ItemList> maps_;
    std::string lastGoodName_;
    std::string lastGoodDescription_;
};
