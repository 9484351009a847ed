// The controller's side of match-making: taking a place in a game that waits for an opponent.
#include "shell/VX_Main.hpp"

#include <sstream>

#include "foundation/Utils.hpp"
#include "platform/core/Trace.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"

void VX_Main::matchGame(const nlohmann::json& gId, const std::string& list) {
    // Only the first entry counts: "<c>A</c><c>B</c>" gives "A". Without a closing tag, find
    // returns npos and the whole text is used.
    std::string first = list.substr(0, list.find("</c>"));
    if (first.rfind("<c>", 0) == 0) first.erase(0, 3);
    FlatRecord start = Utils::stringToObject(first);
    std::vector<FlatRecord> records;
    std::stringstream in(start.text("pS"));
    for (std::string record; std::getline(in, record, ',');)
        records.push_back(Utils::stringToObject(record, ";", ":"));
    auto lobby = gameLobby();
    // Checked before anything is changed or sent, and records[1] is read below, so fewer than two
    // records must stop here.
    if (records.size() < 2 || !lobby || !mpClient || !mpClient->isConnected()) {
        // A waiting game without its two player records cannot be joined.
        platform::trace("VX_Main: the offered match-making game has no two player records; not taken");
        showPrompt("VX_MessagePrompt", kCantLoadTitle, kDamagedListMessage);
        return;
    }
    records[0].set("c", 0);
    FlatRecord mine = lobby->getMatchMakePlayerOptions();
    mine.set("c", 1);
    // These two values belong to the waiting game's second record, so they are copied into ours
    // before ours replaces it.
    mine.set("t", records[1].text("t"));
    mine.set("sZ", records[1].text("sZ"));
    // Drops records beyond the second, so exactly two are joined again below.
    records.resize(2);
    records[1] = std::move(mine);
    start.set("pS", Utils::objectToString(records[0], ";", ":") + "," + Utils::objectToString(records[1], ";", ":"));
    nlohmann::json record = nlohmann::json::object();
    // Copies each field as text, so numbers set above also travel as strings.
    for (const auto& key : start.keys()) record[key] = start.text(key);
    mpClient->sendExtensionMessage(kExtension, "MatchMake",
                                   {{"gameVarObj", record}, {"vxId", multiuser ? multiuser->vxId() : vxId()}, {"matched", true}, {"gId", gId}},
                                   "json");
}
