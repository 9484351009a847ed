/*
 * Lets a member draw a map on a grid, name it and keep it in a list stored on the server. The grid
 * holds walls and start zones, while the controls on the left hold name, tileset, teams and player
 * count; getMapSaveObject joins them into one item and loadSelectedMap spreads an item back over
 * them. Requests leave through sendMapRequest, and the list changes only once
 * receiveMapExtResponse gets the answer, using the sent copy kept in mapItemTemp for saves. The
 * list maps_ is shared with the multiuser part and is first set in transitionIn, so replies before
 * that are dropped.
 */
#include "shell/screens/VX_MapEditorScreen.hpp"

#include "platform/net/ServerFields.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/Trace.hpp"
#include "core/NameRule.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_GameOptions.hpp"
#include "shell/mapEditor/VX_GridEditor.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_StaticData.hpp"

namespace {

using platform::intOf;
using platform::textOf;

using Json = nlohmann::json;
using platform::ItemPtr;
using platform::ListItem;

constexpr const char* kExtension = "DEDedodi";

// Item data may be text or a number, and readers rely on which: the team values are text, the
// player counts are numbers. The first item is selected before any listener is attached.
std::shared_ptr<Zeph_TouchComboBox> choice(double x, double y, double w,
                                           const std::vector<std::pair<std::string, platform::ItemValue>>& items) {
    auto box = std::make_shared<Zeph_TouchComboBox>(w, 34);
    box->x = x;
    box->y = y;
    for (const auto& [label, value] : items) box->addItem(ListItem::make(label, value));
    box->setSelectedIndex(0);
    return box;
}

}  // namespace

VX_MapEditorScreen::VX_MapEditorScreen() {
    name = "VX_MapEditorScreen";
    grid = std::make_shared<VX_GridEditor>();
    grid->configureGrid(44, "left", 572, 484, 572, 484);
    grid->x = 232;
    grid->y = -2;
    addChild(grid);

    mapNameField = multiuser::label("Map Name:", 8, 4, 216, 24);
    mapNameField->mouseEnabled = false;
    slotsUsed = multiuser::label("", 150, 4, 76, 24, 14);
    slotsUsed->mouseEnabled = false;
    addChild(mapNameField);
    addChild(slotsUsed);

    mapName = std::make_shared<VX_TextInputField>();
    mapName->x = 8;
    mapName->y = 30;
    mapName->setSize(216, 36);
    mapName->setMaxChars(40);
    // Not added as a child here, yet it takes part in loading and saving: loadSelectedMap fills it
    // and getMapSaveObject reads it, so a map's description survives being edited and saved.
    mapDescription = std::make_shared<VX_TextInputField>();
    mapDescription->setMaxChars(250);
    addChild(mapName);

    std::vector<std::pair<std::string, platform::ItemValue>> tilesets;
    // Items follow the order of tilesetTable, and maps store the selected index as their tileset.
    // Reordering the table would give saved maps a different tileset.
    for (const auto& t : VX_StaticData::tilesetTable) tilesets.emplace_back(t.label, t.definition);
    mapTileset = choice(8, 72, 216, tilesets);
    mapTeams = choice(8, 110, 216, {{"Free for All", "0"}, {"Teams", "1"}});
    std::vector<std::pair<std::string, platform::ItemValue>> counts;
    // The data is the number itself, so index 0 means 2 players and index 6 means 8.
    for (int n = 2; n <= 8; ++n) counts.emplace_back(std::to_string(n) + " Players", n);
    maxPlayers = choice(8, 148, 216, counts);
    addChild(mapTileset);
    addChild(mapTeams);
    addChild(maxPlayers);
    mapListButton = multiuser::button("Map List", 8, 186, 216, 34);
    addChild(mapListButton);

    // The list and its three buttons cover the same area as the name field and map settings above;
    // showMapList shows one group at a time.
    mapList = std::make_shared<Zeph_TouchList>();
    mapList->x = 8;
    mapList->y = 30;
    mapList->setSize(216, 150);
    mapList->labelFunction = [](const ItemPtr& item) { return item ? item->label : std::string(); };
    loadButton = multiuser::button("Load", 8, 186, 68, 34);
    deleteButton = multiuser::button("Delete", 80, 186, 68, 34);
    mapOptionsButton = multiuser::button("Options", 152, 186, 72, 34);
    addChild(mapList);
    addChild(loadButton);
    addChild(deleteButton);
    addChild(mapOptionsButton);

    saveAsNewButton = multiuser::button("Save As New", 8, 226, 108, 34);
    saveButton = multiuser::button("Save", 120, 226, 104, 34);
    clearButton = multiuser::button("Clear", 8, 266, 70, 34);
    editWallsButton = multiuser::button("Walls", 81, 266, 70, 34);
    lineOfSightButton = multiuser::button("Sight", 154, 266, 70, 34);
    // Two rows of four. Button 6 has i = 5, which puts it at x = 8 + 1 × 55 = 63 and y = 306 + 1 ×
    // 40 = 346. The handler captures p by value, so each button keeps its own position number.
    for (int p = 1; p <= 8; ++p) {
        const int i = p - 1;
        startButtons[i] = multiuser::button(std::to_string(p), 8 + (i % 4) * 55, 306 + (i / 4) * 40, 51, 36);
        startButtons[i]->setOnClick([this, p] { editPlayerStart(p); });
        addChild(startButtons[i]);
    }
    helpButton = multiuser::button("Help", 8, 438, 106, 36);
    backButton = multiuser::button("Back", 118, 438, 106, 36);
    for (auto& b : {saveAsNewButton, saveButton, clearButton, editWallsButton, lineOfSightButton, helpButton,
                    backButton})
        addChild(b);

    mapListButton->setOnClick([this] { showMapList(true); });
    mapOptionsButton->setOnClick([this] { showMapList(false); });
    loadButton->setOnClick([this] { loadSelectedMapRequest(); });
    deleteButton->setOnClick([this] { deleteSelectedMapRequest(); });
    saveAsNewButton->setOnClick([this] { saveAsNew(); });
    saveButton->setOnClick([this] { saveSelected(); });
    clearButton->setOnClick([this] { clearMap(); });
    editWallsButton->setOnClick([this] { editWallBlocks(); });
    lineOfSightButton->setOnClick([this] { toggleLineOfSightTool(); });
    helpButton->setOnClick([] {
        if (auto* p = multiuser::part()) p->openWebPage("mapEditorHelp");
    });
    backButton->setOnClick([] {
        if (auto* p = multiuser::part()) p->gotoMultiplayerGateway();
    });
    mapList->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK, [this](platform::Event&) { onMapItemSelected(); });
    maxPlayers->addEventListener(platform::EventType::Change, [this](platform::Event&) { changeMaxPlayers(); });
    mapTileset->addEventListener(platform::EventType::Change, [this](platform::Event&) { changeTileset(); });
    // The guard listens to the inner input field, where typing happens, and each text has its own
    // last good copy.
    mapName->inputField->addEventListener(platform::EventType::Change,
                                          [this](platform::Event&) { guardText(*mapName, lastGoodName_); });
    mapDescription->inputField->addEventListener(
        platform::EventType::Change, [this](platform::Event&) { guardText(*mapDescription, lastGoodDescription_); });

    showMapList(false);
    // Save, Load and Delete act on the selected list entry, and nothing is selected yet. Save As
    // New needs no selection and stays on.
    setSaveLoadDeleteEnabled(false);
}

void VX_MapEditorScreen::destruct() {
    RM::destruct(grid);
    RM::destruct(mapList);
    // The braces copy the shared pointers, so this loop cleans up the boxes but leaves the members
    // set. The buttons below are passed by address instead, which gives RM::destruct the members
    // themselves.
    for (auto& box : {mapTileset, mapTeams, maxPlayers})
        if (box) box->deconstruct();
    RM::destruct(mapName);
    RM::destruct(mapDescription);
    for (auto& b : startButtons) RM::destruct(b);
    for (auto* b : {&mapListButton, &loadButton, &deleteButton, &mapOptionsButton, &saveAsNewButton, &saveButton,
                    &helpButton, &backButton, &clearButton, &editWallsButton, &lineOfSightButton})
        RM::destruct(*b);
    // Drops only this screen's hold on the list; the multiuser part may still own it. With maps_
    // null, receiveMapExtResponse ignores replies that come late.
    maps_.reset();
    mapItemTemp = Json();
    VX_Screen::destruct();
}

// ---- showing ----

void VX_MapEditorScreen::transitionIn(bool animate) {
    // Takes the part's list, creating it there first if needed, so both sides work on the same
    // object and saved maps outlive this screen.
    if (auto* p = multiuser::part()) {
        if (!p->customMapsProvider) p->customMapsProvider = std::make_shared<platform::ItemList>();
        maps_ = p->customMapsProvider;
        mapSlots = p->mapSlots();
    }
    // Without a part the screen uses a list of its own. sortAndSelect and loadSelectedMap use
    // maps_ without a null check and depend on this.
    if (!maps_) maps_ = std::make_shared<platform::ItemList>();
    mapList->setDataProvider(maps_);
    updateSlotCounter();
    // Defaults are applied on the first showing only, so coming back to the screen keeps the map
    // being worked on.
    if (!defaultsSet) setMapEditorDefaults();
    VX_Screen::transitionIn(animate);
}

// Resets texts, boxes and grid together. The two change handlers are called directly, so the start
// buttons and the grid match the boxes even if setting an index raises no Change event.
void VX_MapEditorScreen::setMapEditorDefaults() {
    defaultsSet = true;
    mapName->setText("");
    mapDescription->setText("");
    lastGoodName_.clear();
    lastGoodDescription_.clear();
    mapTileset->setSelectedIndex(0);
    mapTeams->setSelectedIndex(0);
    maxPlayers->setSelectedIndex(0);
    changeMaxPlayers();
    changeTileset();
    setSaveLoadDeleteEnabled(false);
    clearMap();
}

// Switches the upper left area between the saved maps and the settings of the current map. Only
// visibility changes; selection and typed values stay.
void VX_MapEditorScreen::showMapList(bool show) {
    mapNameField->setText(show ? "Map List:" : "Map Name:");
    using Shown = std::initializer_list<platform::DisplayObject*>;
    for (platform::DisplayObject* d : Shown{mapList.get(), loadButton.get(), deleteButton.get(), mapOptionsButton.get()})
        d->visible = show;
    for (platform::DisplayObject* d :
         Shown{mapName.get(), mapTileset.get(), mapTeams.get(), maxPlayers.get(), mapListButton.get()})
        d->visible = !show;
}

void VX_MapEditorScreen::setSaveLoadDeleteEnabled(bool on) {
    for (auto& b : {saveButton, loadButton, deleteButton}) b->setIsEnabled(on);
}

// Only ever switches the buttons on. They go off again in setMapEditorDefaults and after a delete.
void VX_MapEditorScreen::onMapItemSelected() {
    if (mapList->hasSelectedItem()) setSaveLoadDeleteEnabled(true);
}

void VX_MapEditorScreen::updateSlotCounter() {
    // Before the first transitionIn there is no list, and the count shows as 0.
    slotsUsed->setText(std::to_string(maps_ ? maps_->length() : 0) + "/" + std::to_string(mapSlots));
}

// ---- the list ----

int VX_MapEditorScreen::sortOnLabel(const ListItem& a, const ListItem& b) {
    // Reduces the comparison to 1, 0 or -1. Labels start with the player count, so maps sort by
    // count and then by name; text order matches number order because the counts offered are
    // single digits, 2 to 8.
    const int c = a.label.compare(b.label);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// Turns a server or save item into a list entry labelled like "4: Arena". Keys missing from the
// item stay missing in the entry, which matters for "layout": loadSelectedMapRequest takes its
// absence to mean the map has not been fetched.
ItemPtr VX_MapEditorScreen::mapListItem(const Json& item) {
    auto entry = ListItem::make(textOf(item, "maxPlayers") + ": " + textOf(item, "name"), intOf<std::int64_t>(item, "id", -1));
    for (const char* key : {"name", "layout", "teams", "description"})
        if (item.contains(key)) entry->fields[key] = textOf(item, key);
    for (const char* key : {"id", "tileset", "maxPlayers"})
        if (item.contains(key)) entry->fields[key] = intOf<std::int64_t>(item, key, 0);
    return entry;
}

// The reverse of mapListItem. Each field keeps its kind, so ids and counts go out as integers and
// the rest as text; the label is left out because it is derived.
Json VX_MapEditorScreen::mapItemOf(const ListItem& item) {
    Json j = Json::object();
    for (const auto& [key, value] : item.fields) {
        if (value.isNumber())
            j[key] = static_cast<std::int64_t>(value.number());
        else
            j[key] = value.text();
    }
    return j;
}

// The index is looked up after sorting, since the sort may move the entry. The item must already
// be in maps_.
void VX_MapEditorScreen::sortAndSelect(const ItemPtr& item) {
    maps_->sort(sortOnLabel);
    mapList->setSelectedIndex(maps_->getItemIndex(item));
}

// Passes the map on to the lobby's game options, if that screen exists. An item that is not an
// object leaves `shown` empty, so the options refresh without a particular map.
void VX_MapEditorScreen::refreshLobbyMaps(const Json& item) {
    auto* p = multiuser::part();
    if (!p || !p->gameOptionsScreen) return;
    std::optional<MapItem> shown;
    if (item.is_object()) shown = VX_GameOptions::mapItemFromJson(item);
    p->gameOptionsScreen->gameOptionsEditor().updateMapsProvider(shown);
}

// ---- tools ----

void VX_MapEditorScreen::toggleOffTools() {
    // Resets the buttons and the grid's tool mode together, so that no button looks active while
    // the grid does something else. Each tool calls this before starting, which keeps one tool on
    // at a time.
    lineOfSightButton->toggleOff();
    editWallsButton->toggleOff();
    for (auto& b : startButtons) b->toggleOff();
    grid->disableTools();
}

void VX_MapEditorScreen::toggleLineOfSightTool() {
    // Has to be read before toggleOffTools clears it. A second press on an active tool therefore
    // just turns it off.
    const bool wasOn = lineOfSightButton->isToggledOn();
    toggleOffTools();
    if (wasOn) return;
    lineOfSightButton->toggleOn();
    grid->enableLOSTool();
}

void VX_MapEditorScreen::editWallBlocks() {
    const bool wasOn = editWallsButton->isToggledOn();
    toggleOffTools();
    if (wasOn) return;
    editWallsButton->toggleOn();
    grid->editWallBlocks();
}

void VX_MapEditorScreen::editPlayerStart(int position) {
    // Positions count from 1 and the array from 0, so position must lie between 1 and 8.
    auto& button = startButtons[position - 1];
    const bool wasOn = button->isToggledOn();
    toggleOffTools();
    if (wasOn) return;
    grid->editPlayerStart(position);
    button->toggleOn();
}

// Empties the grid only; name, description and the boxes keep their values.
void VX_MapEditorScreen::clearMap() {
    toggleOffTools();
    grid->clearGrid();
}

void VX_MapEditorScreen::changeMaxPlayers() {
    const int count = static_cast<int>(maxPlayers->selectedItem() ? maxPlayers->selectedItem()->data.number() : 2);
    // Starts at 3 because two players is the minimum, so buttons 1 and 2 are never disabled. With
    // a count of 4, buttons 3 and 4 are on and 5 to 8 off.
    for (int p = 3; p <= 8; ++p) startButtons[p - 1]->setIsEnabled(p <= count);
    grid->removeStartZoneMarkers(count);
    // The active tool may belong to a start button that has just been disabled.
    toggleOffTools();
}

void VX_MapEditorScreen::changeTileset() {
    // The grid takes the tileset's definition text, not the index that is saved with the map.
    if (auto item = mapTileset->selectedItem()) grid->changeTileset(item->data.text());
}

// ---- typed texts ----

bool VX_MapEditorScreen::holdsRefusedCharacter(const std::string& text) {
    return text.find_first_of(kRefusedCharacters) != std::string::npos;
}

// Runs on each change of the field. Text without refused characters is just remembered. If setText
// raises Change again, the second pass finds nothing to drop and ends there, so the message
// appears once.
void VX_MapEditorScreen::guardText(VX_TextInputField& field, std::string& lastGood) {
    std::string typed = field.text();
    if (!holdsRefusedCharacter(typed)) {
        lastGood = typed;
        return;
    }
    // The refused characters are dropped; the rest of what was typed stays.
    std::erase_if(typed, [](char c) { return kRefusedCharacters.find(c) != std::string::npos; });
    lastGood = typed;
    field.setText(typed);
    message(kBadTextTitle, kBadTextMessage);
}

void VX_MapEditorScreen::message(const std::string& title, const std::string& text) {
    if (auto* main = VX_Main::VXMain) main->showPrompt("VX_MessagePrompt", title, text);
}

// ---- saving ----

bool VX_MapEditorScreen::saveMapCheck() {
    const std::string typed = mapName->text();
    if (typed.empty()) {
        message("Invalid Map Name", "Your map name must contain at least 1 character.");
        return false;
    }
    // The name is shown to other players as a member's name is, and follows the same rule.
    if (!platform::isUnambiguousName(typed)) {
        message("Invalid Map Name", kUnclearNameMessage);
        return false;
    }
    // Looks at both texts again, because a loaded map puts its texts into the fields from code
    // rather than by typing.
    if (holdsRefusedCharacter(typed) || holdsRefusedCharacter(mapDescription->text())) {
        message(kBadTextTitle, kBadTextMessage);
        return false;
    }
    // The text form is only for the message; the check itself uses the number.
    const std::string count = maxPlayers->value();
    if (!grid->checkStartZones(static_cast<int>(maxPlayers->selectedItem()->data.number()))) {
        message("Invalid Starting Zones", "Your map must contain " + count + " complete starting zones.");
        return false;
    }
    if (!grid->checkMapStructure()) {
        message("Invalid Map Structure",
                "Maps may not contain any fully enclosed chambers where a unit could teleport and become "
                "unreachable.");
        return false;
    }
    return true;
}

// Uses the same keys that mapListItem reads, so the item can become a list entry without another
// fetch. Tileset goes as an index and teams as text. A player count must be selected, which the
// constructor sees to.
Json VX_MapEditorScreen::getMapSaveObject(std::int64_t id) const {
    return Json{{"id", id},
                {"name", mapName->text()},
                {"layout", grid->saveLayout()},
                {"tileset", mapTileset->selectedIndex()},
                {"teams", mapTeams->value()},
                {"maxPlayers", static_cast<int>(maxPlayers->selectedItem()->data.number())},
                {"description", mapDescription->text()}};
}

void VX_MapEditorScreen::sendMapRequest(const std::string& op, int index, const Json& item) {
    auto* client = multiuser::client();
    auto* part = multiuser::part();
    // Tested before the prompt is shown, so a request that cannot be sent does not leave the user
    // waiting on it.
    if (!client || !part) return;
    if (auto* main = VX_Main::VXMain) main->showPrompt("VX_ProcessingRequestPrompt");
    client->sendExtensionMessage(kExtension, "Map",
                                 Json{{"vxId", part->vxId()}, {"op", op}, {"mapIndex", index}, {"mapItem", item}});
}

void VX_MapEditorScreen::saveAsNew() {
    if (!saveMapCheck()) return;
    // The id -1 marks a map that has none yet; the reply supplies the real one. The copy is kept
    // because the list entry is built from it when that reply comes.
    mapItemTemp = getMapSaveObject(-1);
    sendMapRequest("saveNew", -1, mapItemTemp);
}

void VX_MapEditorScreen::saveSelected() {
    auto selected = mapList->selectedItem();
    if (!selected || !saveMapCheck()) return;
    const int index = mapList->selectedIndex();
    const std::string oldName = selected->field("name").text();
    const std::string typed = mapName->text();
    // Index and id are fixed now, but the map is read only when this runs. After a prompt, what is
    // saved is the editor's state at the moment of confirming.
    auto send = [this, index, id = static_cast<std::int64_t>(selected->field("id").number())] {
        mapItemTemp = getMapSaveObject(id);
        sendMapRequest("saveSelected", index, mapItemTemp);
    };
    // Saving under the same name goes straight through. A different name asks first, because it
    // replaces the selected map instead of adding one.
    if (oldName == typed) {
        send();
        return;
    }
    VX_PromptParams params;
    params.functions["okFunction"] = send;
    if (auto* main = VX_Main::VXMain)
        main->showPrompt("VX_OkOrCancelPrompt", "Overwrite Save",
                         "Are you sure you want to overwrite \"" + oldName + "\" with \"" + typed + "\"?", params);
}

// ---- load and delete ----

void VX_MapEditorScreen::loadSelectedMapRequest() {
    auto selected = mapList->selectedItem();
    if (!selected) return;
    const int index = mapList->selectedIndex();
    // An entry with its layout is opened locally. Otherwise the server is asked, and its reply
    // puts the full item in the list, so the next load of that map needs no request.
    if (selected->fields.count("layout")) {
        loadSelectedMap(mapItemOf(*selected), index);
        return;
    }
    sendMapRequest("load", index, mapItemOf(*selected));
}

void VX_MapEditorScreen::deleteSelectedMapRequest() {
    auto selected = mapList->selectedItem();
    if (!selected) return;
    const int index = mapList->selectedIndex();
    const std::int64_t id = static_cast<std::int64_t>(selected->field("id").number());
    VX_PromptParams params;
    // Captures index and id by value, so a later change of selection cannot redirect the delete.
    // The entry stays in the list until the server answers.
    params.functions["okFunction"] = [this, index, id] { sendMapRequest("delete", index, Json{{"id", id}}); };
    if (auto* main = VX_Main::VXMain)
        main->showPrompt("VX_OkOrCancelPrompt", "Delete Map",
                         "Are you sure you want to delete \"" + selected->field("name").text() + "\"?", params);
}

// Opens a map in the editor, either straight from the list or from a "load" reply. An index
// outside the list stops it before anything changes.
void VX_MapEditorScreen::loadSelectedMap(const Json& item, int index) {
    if (index < 0 || index >= maps_->length()) return;
    auto entry = mapListItem(item);
    maps_->replaceItemAt(entry, index);
    mapList->setSelectedIndex(index);
    mapName->setText(textOf(item, "name"));
    lastGoodName_ = mapName->text();
    const int tileset = static_cast<int>(intOf<std::int64_t>(item, "tileset", 0));
    // A tileset index outside the table falls back to the first one.
    mapTileset->setSelectedIndex(tileset >= 0 && tileset < mapTileset->length() ? tileset : 0);
    // Selects the first item whose data matches; with no match the box keeps its current
    // selection.
    auto pick = [](Zeph_TouchComboBox& box, const platform::ItemValue& value) {
        for (int i = 0; i < box.length(); ++i)
            if (box.getItemAt(i)->data.looseEquals(value)) {
                box.setSelectedIndex(i);
                return;
            }
    };
    pick(*mapTeams, platform::ItemValue(textOf(item, "teams")));
    pick(*maxPlayers, platform::ItemValue(intOf<std::int64_t>(item, "maxPlayers", 2)));
    mapDescription->setText(textOf(item, "description"));
    lastGoodDescription_ = mapDescription->text();
    // The layout goes in before the two change handlers run, so the player limit is applied to the
    // start zones of the loaded map. changeMaxPlayers also turns off any active tool.
    grid->loadMap(mapTileset->selectedItem()->data.text(), textOf(item, "layout"));
    changeTileset();
    changeMaxPlayers();
    refreshLobbyMaps(item);
}

// ---- replies ----

void VX_MapEditorScreen::receiveMapExtResponse(const Json& reply) {
    if (!reply.is_object() || !maps_) return;
    const std::string op = textOf(reply, "op");
    // A missing index becomes -1, which fails the range checks below.
    const int index = static_cast<int>(intOf<std::int64_t>(reply, "mapIndex", -1));
    if (op == "saveNew") {
        if (!mapItemTemp.is_object()) return;
        // The server's id replaces the -1 before the entry is built, so later saves and deletes of
        // this entry address the stored map.
        mapItemTemp["id"] = intOf<std::int64_t>(reply, "id", -1);
        auto entry = mapListItem(mapItemTemp);
        maps_->addItem(entry);
        sortAndSelect(entry);
        // The new entry is now selected, so Save, Load and Delete have something to act on.
        setSaveLoadDeleteEnabled(true);
        updateSlotCounter();
        refreshLobbyMaps(mapItemTemp);
        message(kSavedTitle, kSavedBefore + textOf(mapItemTemp, "name") + kSavedAfter);
    } else if (op == "saveSelected") {
        // Without a kept copy of the sent map, or with an index outside the list, the reply
        // changes nothing.
        if (!mapItemTemp.is_object() || index < 0 || index >= maps_->length()) return;
        auto entry = mapListItem(mapItemTemp);
        maps_->replaceItemAt(entry, index);
        // A new name or player count changes the label, so the entry may belong elsewhere in the
        // order.
        sortAndSelect(entry);
        updateSlotCounter();
        refreshLobbyMaps(mapItemTemp);
        message(kSavedTitle, kSavedBefore + textOf(mapItemTemp, "name") + kSavedAfter);
    } else if (op == "delete") {
        // After a delete nothing stays selected, so the three buttons go off. This happens even
        // when the index is out of range and no entry is removed.
        setSaveLoadDeleteEnabled(false);
        if (index >= 0 && index < maps_->length()) maps_->removeItemAt(index);
        mapList->setSelectedIndex(-1);
        updateSlotCounter();
        refreshLobbyMaps();
    } else if (op == "load") {
        // A reply without a map object is ignored, and the editor keeps what it shows.
        auto item = reply.find("mapItem");
        if (item != reply.end() && item->is_object()) loadSelectedMap(*item, index);
    }
}
