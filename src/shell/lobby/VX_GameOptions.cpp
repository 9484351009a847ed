/*
 * Holds the choices of a game being set up as one position per option box, together with the list
 * of maps, and turns them into lobby commands. Picks by the host are first only noted here with a
 * changed flag; accepting sends them, and the receive methods apply what arrives from the lobby. A
 * map without a layout takes a detour: mapLayoutChanged asks the server for it, and
 * receiveLoadMapExtResponse stores the reply and sends the map on. Two map positions are kept
 * apart: mapSelection_ is the pick in the list, selectedMapIndex_ the map last applied.
 */
#include "shell/lobby/VX_GameOptions.hpp"

#include <algorithm>

#include "platform/net/ServerFields.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Trace.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_MapEditorScreen.hpp"

namespace {

using platform::toInt;

// Brings a field to text whatever its JSON type, so that callers parse a single form: 4, 4.0 and
// "4" all give "4", and true gives "1". A missing or null field, an object or an array gives empty
// text.
std::string jsonText(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    // Reached by fractional numbers only, as integers were taken above; 3.7 gives "3".
    if (it->is_number()) return std::to_string(platform::truncateToInt(it->get<double>()));
    if (it->is_boolean()) return it->get<bool>() ? "1" : "0";
    return "";
}

}  // namespace

// The table is built on the first call and shared afterwards. "updateGameOptions" carries bare
// positions, so changing the order of entries changes what a sent number means. The first two hero
// entries share their data and can be told apart only by label or position.
const std::array<std::vector<VX_GameOptions::Entry>, VX_GameOptions::kBoxCount>& VX_GameOptions::entries() {
    static const std::array<std::vector<Entry>, kBoxCount> table{{
        // gStartZones: the first gives two players different positions (quick battles use it).
        {{"Random", "random"}, {"Team Distributed", "team"}, {"Chosen", "chosen"}},
        // gTurnTime: seconds per turn, 0 without a turn clock.
        {{"30 Second", "30"}, {"1 Minute", "60"}, {"2 Minute", "120"}, {"3 Minute", "180"}, {"5 Minute", "300"},
         {"Untimed", "0"}},
        // gDiceEvents: the display code.
        {{"Dice & Events", "1"}, {"Show Dice", "2"}, {"Show Events", "3"}, {"No Dice/Events", "0"}},
        // gRanked: the second entry is the not-ranked choice.
        {{"Ranked", "1"}, {"Not Ranked", "0"}},
        // gObjective.
        {{"Elimination", "1"}, {"Thaumarch Assassination", "2"}, {"Thaumarchs Only", "3"}},
        // gTeams: the first gives each player a team of their own.
        {{"Free For All", "0"}, {"Chosen", "1"}, {"2 Random", "2"}, {"3 Random", "3"}, {"4 Random", "4"}},
        // gHeroes.
        {{"Chosen", "chosen"}, {"Chosen (Secret)", "chosen"}, {"Random", "random"}},
    }};
    return table;
}

const std::array<int, VX_GameOptions::kBoxCount>& VX_GameOptions::defaultSelection() {
    // Random start, two-minute turns, dice and events, not ranked, elimination, free for
    // all, chosen heroes.
    static const std::array<int, kBoxCount> selection{0, 2, 0, 1, 0, 0, 0};
    return selection;
}

VX_GameOptions::VX_GameOptions(VX_GameLobby& lobby) : lobby_(lobby), selected_(defaultSelection()) {}

// The clamp keeps the lookup inside the table, which relies on every box having at least one
// entry.
VX_GameSetup::OptionChoice VX_GameOptions::choice(Box box) const {
    const auto& list = entries()[static_cast<std::size_t>(box)];
    const int index = std::clamp(selected_[static_cast<std::size_t>(box)], 0, static_cast<int>(list.size()) - 1);
    const Entry& e = list[static_cast<std::size_t>(index)];
    return {index, e.label, e.data};
}

VX_GameSetup::GameOptionChoices VX_GameOptions::choices() const {
    return {choice(gStartZones), choice(gTurnTime), choice(gDiceEvents), choice(gRanked),
            choice(gObjective),  choice(gTeams),    choice(gHeroes)};
}

// A position out of range, or the one already chosen, is ignored, so the flag is raised by a real
// change only. Nothing is sent until the change is accepted.
void VX_GameOptions::selectOption(Box box, int index) {
    const auto& list = entries()[static_cast<std::size_t>(box)];
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    if (selected_[static_cast<std::size_t>(box)] == index) return;
    selected_[static_cast<std::size_t>(box)] = index;
    changedOptions = true;
    // Taking "Thaumarchs Only", for example, moves the ranked box to position 1, "Not Ranked".
    // Going back to "Elimination" does not move it back.
    if (box == gObjective && choice(gObjective).label != "Elimination") selected_[gRanked] = 1;
}

// Applies positions from a command or a set-up. Unlike selectOption it raises no changed flag and
// does not touch the ranked box by itself. A list shorter than seven leaves the remaining boxes
// alone.
void VX_GameOptions::setOptionIndexes(const std::vector<int>& positions) {
    for (int b = 0; b < kBoxCount && b < static_cast<int>(positions.size()); ++b) {
        const int size = static_cast<int>(entries()[static_cast<std::size_t>(b)].size());
        const int p = positions[static_cast<std::size_t>(b)];
        // A position this client has no entry for keeps the box as it is.
        if (p >= 0 && p < size) selected_[static_cast<std::size_t>(b)] = p;
    }
}

// ---- maps ----

std::string VX_GameOptions::mapLabel(const MapItem& item) {
    // The label, such as "4: Name", is shown in the list, serves as the sort key and helps to
    // recognise a map. As the count comes first, sorting by text groups maps by player count while
    // counts have one digit.
    return std::to_string(item.maxPlayers) + ": " + item.name;
}

std::string VX_GameOptions::mapItemText(const MapItem& m) {
    FlatRecord r;
    r.set("id", m.id);
    r.set("name", m.name);
    r.set("description", m.description);
    r.set("maxPlayers", m.maxPlayers);
    r.set("tileset", m.tileset);
    r.set("teams", m.teams);
    if (!m.layout.empty()) r.set("layout", m.layout);
    return Utils::objectToString(r, ";", ":");
}

// Values from another client are forced into range: a player count of 12 becomes 8, and a "teams"
// value other than 1 becomes 0. Without an id the map gets -1.
MapItem VX_GameOptions::mapItemFromText(const std::string& text) {
    const FlatRecord r = Utils::stringToObject(text, ";", ":");
    MapItem m;
    m.id = static_cast<int>(r.has("id") ? r.getInt("id") : -1);
    m.name = r.text("name");
    m.description = r.text("description");
    m.maxPlayers = std::clamp(static_cast<int>(r.getInt("maxPlayers")), 2, 8);
    m.tileset = std::clamp(static_cast<int>(r.getInt("tileset")), 0, 4);
    m.teams = r.getInt("teams") == 1 ? 1 : 0;
    m.layout = r.text("layout");
    return m;
}

// Applies the same ranges as mapItemFromText, but the fallback for "teams" is 1 here. Anything
// that is not an object gives a default map.
MapItem VX_GameOptions::mapItemFromJson(const nlohmann::json& j) {
    MapItem m;
    if (!j.is_object()) return m;
    m.id = toInt(jsonText(j, "id"), -1);
    m.name = jsonText(j, "name");
    m.description = jsonText(j, "description");
    m.maxPlayers = std::clamp(toInt(jsonText(j, "maxPlayers"), 2), 2, 8);
    m.tileset = std::clamp(toInt(jsonText(j, "tileset")), 0, 4);
    m.teams = toInt(jsonText(j, "teams"), 1) == 1 ? 1 : 0;
    m.layout = jsonText(j, "layout");
    return m;
}

// Moves the pick only; selectedMapIndex_ stays on the applied map, so mapLayoutChanged can return
// to it while a layout is being fetched.
void VX_GameOptions::selectMap(int index) {
    if (index < 0 || index >= static_cast<int>(mapsProvider_.size()) || index == mapSelection_) return;
    mapSelection_ = index;
    changedMap = true;
    lobby_.selectedMap = mapsProvider_[static_cast<std::size_t>(index)];
}

// A new list starts without a remembered room map. The stable sort keeps maps with equal labels in
// the order they came.
void VX_GameOptions::loadMapList(const std::vector<MapItem>& maps) {
    roomMap_.reset();
    defaultMaps_ = maps;
    std::stable_sort(defaultMaps_.begin(), defaultMaps_.end(),
                     [](const MapItem& a, const MapItem& b) { return mapLabel(a) < mapLabel(b); });
    updateMapsProvider();
}

void VX_GameOptions::updateMapsProvider(const std::optional<MapItem>& item) {
    // Positions shift when the list is rebuilt, so the selection is remembered by map id. The
    // value -2 stands for no selection, because -1 is already the id of a map that came without
    // one.
    const int previousId =
        mapSelection_ >= 0 && mapSelection_ < static_cast<int>(mapsProvider_.size()) ? mapsProvider_[mapSelection_].id : -2;
    mapsProvider_ = defaultMaps_;
    const std::vector<MapItem> custom = lobby_.customMaps();
    mapsProvider_.insert(mapsProvider_.end(), custom.begin(), custom.end());
    mapSelection_ = -1;
    for (std::size_t i = 0; i < mapsProvider_.size(); ++i)
        if (mapsProvider_[i].id == (item ? item->id : previousId)) {
            mapSelection_ = static_cast<int>(i);
            break;
        }
    // Other clients only refresh their list; the host also has to tell the room which map is in
    // play.
    if (!VX_Main::VXMain || !VX_Main::VXMain->isGameHost()) return;
    // A given map that is found in the list is adopted and sent at once. Otherwise
    // mapLayoutChanged decides: it may keep the room's map, take the first entry or ask for a
    // layout.
    if (item && mapSelection_ >= 0) {
        lobby_.selectedMap = mapsProvider_[static_cast<std::size_t>(mapSelection_)];
        sendMapUpdate();
    } else {
        mapLayoutChanged();
    }
}

// ---- commands ----

void VX_GameOptions::setupComboBoxes() {
    // Compared by label, because the data of "Chosen" and "Chosen (Secret)" is the same.
    const std::string heroes = choice(gHeroes).label;
    const bool chosenTeams = choice(gTeams).label == "Chosen";
    const bool chosenZones = choice(gStartZones).label == "Chosen";
    for (int n = 1; n <= 8; ++n) {
        VX_PlayerOptionsBox& slot = lobby_.playerBox(n);
        // Hiding first covers "Random", for which neither branch below shows the hero boxes again.
        slot.hideHeroBoxes();
        if (heroes == "Chosen (Secret)") slot.showHeroBoxesControlled();
        else if (heroes == "Chosen") slot.showHeroBoxes();
        if (chosenTeams) slot.showTeamBox();
        else slot.hideTeamBox();
        if (chosenZones) slot.showStartZoneBox();
        else slot.hideStartZoneBox();
    }
}

// Brings the host's own slots into line first, then sends all seven positions, changed or not; the
// defaults go out as 0, 2, 0, 1, 0, 0, 0. The other side is receiveGameOptionsUpdate.
void VX_GameOptions::sendGameOptionsUpdate(bool uncheckReady) {
    setupComboBoxes();
    lobby_.setStartZoneColors();
    std::vector<std::string> positions;
    for (int b = 0; b < kBoxCount; ++b) positions.push_back(std::to_string(selected_[static_cast<std::size_t>(b)]));
    FlatRecord cmd;
    cmd.set("cT", "updateGameOptions");
    cmd.setList("gameOptions", positions);
    cmd.set("uncheckReady", uncheckReady ? 1 : 0);
    lobby_.sendLobbyCommand(cmd);
}

void VX_GameOptions::sendMapUpdate(bool uncheckReady) {
    const bool listed = mapSelection_ >= 0 && mapSelection_ < static_cast<int>(mapsProvider_.size());
    // A host who took over a room whose map is not in its own list sends the room's map on.
    if (!listed && !roomMap_) return;
    // A listed map goes before the room's map. Reading roomMap_ is valid here because the check
    // above has returned when both are missing.
    const MapItem item = listed ? mapsProvider_[static_cast<std::size_t>(mapSelection_)] : *roomMap_;
    FlatRecord cmd;
    cmd.set("cT", "updateMap");
    cmd.set("mapItem", mapItemText(item));
    // Compared with the lobby's present count, before this map is applied: a map for 4 in a lobby
    // set to 2 sends 1.
    cmd.set("changedPlayerCount", item.maxPlayers != lobby_.maxPlayers ? 1 : 0);
    cmd.set("uncheckReady", uncheckReady ? 1 : 0);
    lobby_.sendLobbyCommand(cmd);
}

void VX_GameOptions::mapLayoutChanged(bool uncheckReady) {
    if (mapSelection_ < 0 && roomMap_ && !roomMap_->layout.empty()) {
        // The room already plays a map: a new host keeps it rather than its own first map.
        sendMapUpdate(uncheckReady);
        return;
    }
    if (mapsProvider_.empty()) return;
    // With nothing selected and no room map to keep, the first entry of the list is taken.
    if (mapSelection_ < 0) {
        mapSelection_ = 0;
        lobby_.selectedMap = mapsProvider_.front();
    }
    // A copy, since the selection is moved back below while the request still needs this map's id,
    // name and player count.
    const MapItem item = mapsProvider_[static_cast<std::size_t>(mapSelection_)];
    if (!item.layout.empty()) {
        sendMapUpdate(uncheckReady);
        return;
    }
    // A stored map whose layout is not here yet: the map changes when the reply comes.
    if (VX_Main::VXMain) VX_Main::VXMain->showPrompt("VX_ProcessingRequestPrompt");
    const int requested = mapSelection_;
    // Until the reply comes, the selection returns to the map last applied, so the lobby does not
    // show one that cannot be played yet. If none was applied, the new pick stays selected.
    if (selectedMapIndex_ >= 0 && selectedMapIndex_ < static_cast<int>(mapsProvider_.size())) {
        mapSelection_ = selectedMapIndex_;
        lobby_.selectedMap = mapsProvider_[static_cast<std::size_t>(mapSelection_)];
    }
    if (!lobby_.connected() || !VX_Main::VXMain) return;
    nlohmann::json mapItem = nlohmann::json::object();
    mapItem["id"] = item.id;
    mapItem["name"] = item.name;
    mapItem["maxPlayers"] = item.maxPlayers;
    VX_Main::VXMain->server()->sendExtensionMessage(VX_Main::kExtension, "LoadMap",
                                                    {{"mapIndex", requested}, {"mapItem", mapItem}}, "json");
}

void VX_GameOptions::receiveGameOptionsUpdate(const FlatRecord& command) {
    std::vector<int> positions;
    const std::string all = command.text("gameOptions");
    std::size_t from = 0;
    // Splits at the commas: "0,2,1" gives 0, 2 and 1. A missing comma counts as the end of the
    // text, which moves from past the size and ends the loop. An unreadable part becomes -1, which
    // setOptionIndexes skips, so the positions after it still reach their own boxes.
    while (from <= all.size()) {
        const std::size_t comma = std::min(all.find(',', from), all.size());
        positions.push_back(toInt(all.substr(from, comma - from), -1));
        from = comma + 1;
    }
    setOptionIndexes(positions);
    setupComboBoxes();
    showGameOptionsSummary();
}

void VX_GameOptions::receiveMapUpdate(const MapItem& item) {
    // Every client selects the applied map in its own list (or keeps it aside when its list
    // lacks it), so that whoever becomes host next goes on with the room's map.
    roomMap_ = item;
    // A selection that already fits is kept; otherwise the list is searched. Both id and label
    // must agree, because maps that came without an id share -1. No match leaves -1, and roomMap_
    // then stands in for the entry.
    if (mapSelection_ < 0 || mapSelection_ >= static_cast<int>(mapsProvider_.size()) ||
        mapsProvider_[static_cast<std::size_t>(mapSelection_)].id != item.id ||
        mapLabel(mapsProvider_[static_cast<std::size_t>(mapSelection_)]) != mapLabel(item)) {
        mapSelection_ = -1;
        for (std::size_t i = 0; i < mapsProvider_.size(); ++i)
            if (mapsProvider_[i].id == item.id && mapLabel(mapsProvider_[i]) == mapLabel(item)) {
                mapSelection_ = static_cast<int>(i);
                break;
            }
    }
    // Fills in a list entry that has no layout yet, so this client need not fetch it if it becomes
    // the host.
    if (mapSelection_ >= 0 && mapsProvider_[static_cast<std::size_t>(mapSelection_)].layout.empty() &&
        !item.layout.empty())
        mapsProvider_[static_cast<std::size_t>(mapSelection_)] = item;
    selectedMapIndex_ = mapSelection_;
    mapName_ = mapLabel(item);
    showGameOptionsSummary();
}

// A reply without "mapItem" gives a map with id -1 and no layout, which ends in the trace below
// and changes nothing.
void VX_GameOptions::receiveLoadMapExtResponse(const nlohmann::json& reply) {
    const MapItem item = mapItemFromJson(reply.value("mapItem", nlohmann::json::object()));
    // The list may have changed since the request: the entry is found by its map id.
    int index = -1;
    for (std::size_t i = 0; i < mapsProvider_.size(); ++i)
        if (mapsProvider_[i].id == item.id) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0 || item.layout.empty()) {
        platform::trace("VX_GameOptions: a LoadMap reply for no listed map (id " + std::to_string(item.id) + ")");
        return;
    }
    // The entry and the selection must be in place before sendMapUpdate, which reads the map from
    // the list at that position.
    mapsProvider_[static_cast<std::size_t>(index)] = item;
    mapSelection_ = index;
    lobby_.selectedMap = item;
    lobby_.keepFetchedMap(item);
    sendMapUpdate(true);
}

// Sends options and map whether or not they changed, unlike acceptGameOptionChanges, which goes by
// the flags.
void VX_GameOptions::onChangeGameHost(bool uncheckReady) {
    sendGameOptionsUpdate(uncheckReady);
    mapLayoutChanged(uncheckReady);
}

// Both sends use the default uncheckReady of true. With no change nothing is sent and the editor
// just closes.
void VX_GameOptions::acceptGameOptionChanges() {
    if (changedOptions) sendGameOptionsUpdate();
    if (changedMap) mapLayoutChanged();
    changedOptions = changedMap = false;
    close();
}

// ---- the summary ----

std::string VX_GameOptions::summary() const {
    std::vector<std::string> lines;
    lines.push_back(mapName_);
    lines.push_back(choice(gObjective).label);
    const std::string teams = choice(gTeams).label;
    // "2 Random" becomes "2 Random Teams", while "Free For All" stands as it is.
    lines.push_back(teams.find("Free") != std::string::npos ? teams : teams + " Teams");
    lines.push_back(choice(gTurnTime).label + " Turns");
    const std::string zones = choice(gStartZones).data;
    if (zones == "team") lines.push_back("Team Start");
    else if (zones == "chosen") lines.push_back("Chosen Start");
    else if (zones == "random") lines.push_back("Random Start");
    lines.push_back(toInt(choice(gRanked).data) == 1 ? "Ranked" : "Not Ranked");
    switch (toInt(choice(gDiceEvents).data, -1)) {
        case 0: lines.push_back("No Dice/Events"); break;
        case 1: lines.push_back("Dice & Events"); break;
        case 2: lines.push_back("Show Dice"); break;
        case 3: lines.push_back("Show Events"); break;
        default: break;
    }
    // Goes by data, so "Chosen (Secret)" reads "Chosen Heroes" as well.
    lines.push_back(choice(gHeroes).data == "chosen" ? "Chosen Heroes" : "Random Heroes");
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "<br>" : "") + lines[i];
    return out;
}

void VX_GameOptions::showGameOptionsSummary() {
    auto& field = lobby_.gameOptionsSummary;
    if (!field) return;
    const std::string text = summary();
    // Set at the normal size first, so that maxScrollV can tell whether it fits. The loop below
    // then tries sizes 10 down to 7 and stops at the first that needs no scrolling; at 7 the text
    // stays even if it is still too long.
    field->setHtmlText(text);
    // A long map name (or option) wraps: the summary then takes a smaller type, so that its
    // last line still shows in the options area.
    for (int size = 10; size >= 7 && field->maxScrollV() > 1; --size)
        field->setHtmlText("<font size='" + std::to_string(size) + "'>" + text + "</font>");
}
