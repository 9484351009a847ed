// The set-up roads of the lobby that lead to a game elsewhere: match-making and the
// invitation games.
#include "shell/lobby/VX_GameLobby.hpp"

#include "platform/net/ServerFields.hpp"
#include "foundation/Utils.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/Trace.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameOptionsEditor.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_StaticData.hpp"

#include <algorithm>

namespace {

// Player boxes are numbered from 1 to kSlots, so loops over boxes start at 1, while lists of
// records start at 0 and are shifted by one.
constexpr int kSlots = 8;

std::string ownName() {
    auto* c = multiuser::client();
    return c ? c->myName() : "";
}

int intOf(const FlatRecord& r, const char* key, int fallback = 0) { return platform::toInt(r.text(key), fallback); }

// The position of the entry with that data value, or -1.
int entryWithData(VX_GameOptions::Box box, const std::string& data) {
    // The first match wins. For gHeroes, "chosen" is the data of two entries, so a lookup by data
    // could not reach the second one.
    const auto& list = VX_GameOptions::entries()[static_cast<std::size_t>(box)];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].data == data) return static_cast<int>(i);
    return -1;
}

// Empty text gives no parts at all, but once a separator is seen the last part is kept even when
// empty: "a,b" gives two parts, and "a," gives "a" and an empty one.
std::vector<std::string> splitText(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string part;
    for (char ch : text) {
        if (ch == sep) {
            out.push_back(part);
            part.clear();
        } else {
            part += ch;
        }
    }
    if (!part.empty() || !out.empty()) out.push_back(part);
    return out;
}

}  // namespace

void VX_GameLobby::sendMatchMakeCommand() {
    for (int n = 1; n <= kSlots; ++n) {
        playerBox(n).clearPlayerBox();
        playerBox(n).showPlayerBox();
    }
    myPlayerBoxNumber = 1;
    assignPlayerBox(1, ownName());
    playerBox(2).makeBot();  // stands for the opponent until one is found
    setupRandomMatch();
    // Set before the copy below, so that it travels with the command.
    gameVarObj.set("rTO", "1,0");
    nlohmann::json command = nlohmann::json::object();
    // The record is copied field by field into JSON; a field without a value goes out as empty
    // text.
    for (const auto& field : gameVarObj) command[field.key] = field.value.value_or("");
    if (auto* c = multiuser::client(); c && c->isConnected())
        c->sendExtensionMessage(VX_GameServerClient::EXTENSION, "MatchMake",
                                nlohmann::json{{"gameVarObj", command}, {"vxId", ownVxId()}, {"matched", false}});
}

// Prepares the boxes as sendMatchMakeCommand does, but adds no bot and sends nothing. The result
// is the first player record in "pS", the one before the first comma, or an empty record when
// there is none.
FlatRecord VX_GameLobby::getMatchMakePlayerOptions() {
    for (int n = 1; n <= kSlots; ++n) {
        playerBox(n).clearPlayerBox();
        playerBox(n).showPlayerBox();
    }
    myPlayerBoxNumber = 1;
    assignPlayerBox(1, ownName());
    setupRandomMatch();
    const auto records = splitText(gameVarObj.text("pS"), ',');
    return records.empty() ? FlatRecord{} : Utils::stringToObject(records.front(), ";", ":");
}

// The organiser takes box 1 and gets the host controls; an invited player, as when loadGameData
// calls this, gets no box here and has the controls disabled.
void VX_GameLobby::setupCustomAsync(bool organiser) {
    asyncMode = true;
    if (auto* c = multiuser::client(); c && c->isConnected())
        c->sendExtensionMessage(VX_GameServerClient::EXTENSION, "Get Friends", nlohmann::json{{"vxId", ownVxId()}});
    // Starting from the present selection leaves the other boxes as they are; only turn time and
    // heroes go back to their first entry.
    std::vector<int> positions;
    for (int b = 0; b < VX_GameOptions::kBoxCount; ++b)
        positions.push_back(gameOptionsEditor().selectedIndex(static_cast<VX_GameOptions::Box>(b)));
    positions[VX_GameOptions::gTurnTime] = 0;
    positions[VX_GameOptions::gHeroes] = 0;
    gameOptionsEditor().setOptionIndexes(positions);
    // The lobby may hold the plain options object, which has no screen to lock; the cast then
    // gives null and the step is skipped.
    if (auto* editor = dynamic_cast<VX_GameOptionsEditor*>(&gameOptionsEditor())) editor->setAsyncLocks(true);
    playersButton->visible = usersButton->visible = false;
    gameHostLabel->visible = gameHost->visible = false;
    for (int n = 1; n <= kSlots; ++n) {
        playerBox(n).clearPlayerBox();
        playerBox(n).showPlayerBox();
    }
    if (organiser) {
        myPlayerBoxNumber = 1;
        assignPlayerBox(1, ownName());
        enableGameHostControls(false);
    } else {
        disableGameHostControls();
    }
    invitations().showPanels(organiser);
    startGameButton->visible = false;
}

// Rebuilds the lobby from an invitation: the start command at the head of the command list
// supplies the options, the map and the players. When that command is missing, the lobby stays as
// setupCustomAsync left it.
void VX_GameLobby::loadGameData(const nlohmann::json& reply) {
    auto* main = VX_Main::VXMain;
    const int gId = platform::intOf(reply, "gId", -1);
    const std::string list = reply.contains("cL") && reply["cL"].is_string() ? reply["cL"].get<std::string>() : "";
    if (main) main->setGameRecordId(gId);
    // Must come before the restore below, because it clears the player boxes and resets two of the
    // options.
    setupCustomAsync(false);

    // The start command: the first entry of the list.
    std::string first = list.substr(0, list.find("</c>"));
    // Removes the opening marks: "<c>A</c><c>B</c>" was cut to "<c>A" above and becomes "A".
    // Without a closing mark the whole text is taken.
    for (auto at = first.find("<c>"); at != std::string::npos; at = first.find("<c>")) first.erase(at, 3);
    const FlatRecord start = Utils::stringToObject(first);
    if (start.text("cT") != "sG") {
        platform::trace("VX_GameLobby: the invitation's list does not start with its start command");
        return;
    }

    std::vector<int> positions;
    for (int b = 0; b < VX_GameOptions::kBoxCount; ++b)
        positions.push_back(gameOptionsEditor().selectedIndex(static_cast<VX_GameOptions::Box>(b)));
    positions[VX_GameOptions::gStartZones] = intOf(start, "sZ");
    // These fields carry an entry's data, not its position: a "tT" of "120" becomes position 2, "2
    // Minute". Data without an entry leaves the box unchanged.
    for (const auto& [box, key] : std::vector<std::pair<VX_GameOptions::Box, const char*>>{
             {VX_GameOptions::gTurnTime, "tT"}, {VX_GameOptions::gDiceEvents, "dE"}, {VX_GameOptions::gRanked, "r"},
             {VX_GameOptions::gObjective, "o"}, {VX_GameOptions::gTeams, "t"}})
        if (const int at = entryWithData(box, start.text(key)); at >= 0) positions[box] = at;
    // Heroes come as a position, since two of their entries share the same data.
    positions[VX_GameOptions::gHeroes] = intOf(start, "hS");
    gameOptionsEditor().setOptionIndexes(positions);

    MapItem map;
    map.name = start.has("mN") ? start.text("mN") : "Map Name";
    map.maxPlayers = intOf(start, "mP", 2);
    map.tileset = intOf(start, "mT");
    map.layout = start.text("mL");
    gameOptionsEditor().receiveMapUpdate(map);
    gameOptionsEditor().showGameOptionsSummary();
    showMapPreview(map);
    maxPlayers = map.maxPlayers;
    for (int n = 1; n <= kSlots; ++n) playerBox(n).changeStartZoneDP();

    const auto records = splitText(start.text("pS"), ',');
    // Record i fills box i + 1; records beyond the eighth are ignored.
    for (std::size_t i = 0; i < records.size() && static_cast<int>(i) < kSlots; ++i) {
        const FlatRecord rec = Utils::stringToObject(records[i], ";", ":");
        auto& slot = playerBox(static_cast<int>(i) + 1);
        slot.setPlayerName(rec.text("n"));
        slot.isBot = Utils::stringToBool(rec.has("iB") ? rec.text("iB") : "false");
        // The record counts start zones from 0 and the box from 1, so a missing zone selects 1.
        slot.setStartZoneSelected(intOf(rec, "sZ") + 1);
        slot.setTeamIndex(intOf(rec, "t"));
        // The clamp keeps the colour a valid index into colorValues.
        const int colour = std::clamp(intOf(rec, "c"), 0, VX_StaticData::NUM_COLORS - 1);
        slot.setColorSelected(VX_StaticData::colorValues[static_cast<std::size_t>(colour)]);
        slot.updatePartyColor();
        slot.openPlayerBox();
        std::int64_t vxId = 0;
        try {
            // std::stoll throws on text that is no number or does not fit. Such an id counts as 0,
            // so one bad record does not stop the rest from loading.
            vxId = rec.has("vxId") ? std::stoll(rec.text("vxId")) : 0;
        } catch (const std::exception&) {
            vxId = 0;
        }
        // An id of 0 means none, so it is not matched even if this client's own id is 0.
        if (vxId != 0 && vxId == ownVxId()) assignPlayerBox(static_cast<int>(i) + 1, ownName());
    }
    setStartZoneColors();
}
