/*
 * Puts a column of buttons beside the user list and turns clicks on it into commands about the
 * selected user. Message and profile go straight to the lobby, while the host's buttons are looked
 * up by name in a handler table. Their handlers read the selected id and send a flat record, both
 * to the server and to the main object's command queue. A ban first asks for confirmation and also
 * extends the room's list of banned ids. The receiving side is here too: registerCommandHandlers
 * lets a client act on the commands addressed to it.
 */
#include "shell/lobby/VX_UserOptions.hpp"

#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/Trace.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_Room.hpp"
#include "vx/VX_Engine.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"

#include <algorithm>

namespace {

// One column left of the list (the panel stands at x 120), clear of the lobby's own buttons.
constexpr double kButtonWidth = 116, kButtonHeight = 30, kButtonGap = 3;
// The right edge lies at -118 + 116 = -2, just left of the panel's own origin.
constexpr double kButtonLeft = -118;

// Strings are returned directly because dump() would put quotation marks around them; null becomes
// empty text.
std::string valueText(const platform::ServerValue& v) {
    if (v.is_null()) return "";
    return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

std::string VX_UserOptions::banUserMessage(const std::string& nameHtml) {
    return "Are you sure you want to permanately ban \"" + nameHtml + "\" from this game?";
}

VX_UserOptions::VX_UserOptions(VX_Room& lobby, std::shared_ptr<Zeph_TouchList> list)
    : userList_lb(std::move(list)), lobby_(lobby) {
    x = kX;
    // The two buttons for everybody, then the host's five.
    const std::vector<std::pair<std::shared_ptr<VX_TouchButton>*, std::pair<const char*, const char*>>> row{
        {&sendMessageButton, {"sendMessageButton", "Message"}},
        {&viewProfileButton, {"viewProfileButton", "Profile"}},
        {&makePlayerButton, {"makePlayerButton", "Make Player"}},
        {&makeSpectatorButton, {"makeSpectatorButton", "Make Spectator"}},
        {&makeHostButton, {"makeHostButton", "Make Game Host"}},
        {&bootButton, {"bootButton", "Boot"}},
        {&banButton, {"banButton", "Ban"}},
    };
    // Each button starts 33 below the one before, 30 of height and 3 of gap, so the seventh stands
    // at 198 and ends at 228.
    double by = 0;
    for (const auto& [field, names] : row) {
        *field = multiuser::button(names.second, kButtonLeft, by, kButtonWidth, kButtonHeight);
        (*field)->name = names.first;
        addChild(*field);
        by += kButtonHeight + kButtonGap;
    }
    sendMessageButton->setOnClick([this] { lobby_.sendMessage(); });
    viewProfileButton->setOnClick([this] { lobby_.viewProfile(); });
    // Each button's name must match a key of clickHandlers without its "_Click" ending. It is
    // copied into the callback when the click is connected, so renaming a button later has no
    // effect here.
    for (auto* b : {&makePlayerButton, &makeSpectatorButton, &makeHostButton, &bootButton, &banButton})
        (*b)->setOnClick([this, name = (*b)->name] { buttonClicked(name); });
    // The host's buttons start disabled and stay so until enableGameHostUserButtons is called.
    disableGameHostUserControls();
}

const std::map<std::string, VX_UserOptions::Handler>& VX_UserOptions::clickHandlers() {
    static const std::map<std::string, Handler> table{
        {"makePlayerButton_Click", &VX_UserOptions::makePlayerButton_Click},
        {"makeSpectatorButton_Click", &VX_UserOptions::makeSpectatorButton_Click},
        {"makeHostButton_Click", &VX_UserOptions::makeHostButton_Click},
        {"bootButton_Click", &VX_UserOptions::bootButton_Click},
        {"banButton_Click", &VX_UserOptions::banButton_Click},
    };
    return table;
}

void VX_UserOptions::buttonClicked(const std::string& buttonName) {
    // "bootButton" becomes "bootButton_Click", which the table maps to the method of that name. An
    // unknown name is traced and otherwise ignored.
    auto it = clickHandlers().find(buttonName + "_Click");
    if (it == clickHandlers().end()) {
        platform::trace("VX_UserOptions: no handler for " + buttonName);
        return;
    }
    (this->*it->second)();
}

void VX_UserOptions::enableGameHostUserButtons() {
    hostButtons_ = true;
    for (auto* b : {&makePlayerButton, &makeSpectatorButton, &makeHostButton, &bootButton, &banButton})
        (*b)->enable();
}

void VX_UserOptions::disableGameHostUserControls() {
    hostButtons_ = false;
    for (auto* b : {&makePlayerButton, &makeSpectatorButton, &makeHostButton, &bootButton, &banButton})
        (*b)->disable();
}

// Gives -1 when there is no list, no selection or no numeric id; the click handlers treat a
// negative id as nothing to do.
int VX_UserOptions::selectedUserId() const {
    if (!userList_lb || !userList_lb->selectedItem()) return -1;
    const double id = userList_lb->selectedItem()->data.number();
    // NaN is the one value that differs from itself, so this comparison filters it out before the
    // cast, which would be undefined for it.
    return id == id ? static_cast<int>(id) : -1;
}

void VX_UserOptions::makePlayerButton_Click() {
    if (const int id = selectedUserId(); id >= 0) makePlayer(id);
}
void VX_UserOptions::makeSpectatorButton_Click() {
    if (const int id = selectedUserId(); id >= 0) makeSpectator(id);
}
void VX_UserOptions::makeHostButton_Click() {
    if (const int id = selectedUserId(); id >= 0) makeGameHost(id);
}
void VX_UserOptions::bootButton_Click() {
    if (const int id = selectedUserId(); id >= 0) bootUser(id);
}
void VX_UserOptions::banButton_Click() {
    const int id = selectedUserId();
    if (id < 0) return;
    const auto row = userList_lb->selectedItem();
    // Text that is not a number, or is too large, leaves 0, which banUser handles as a guest.
    std::int64_t vxId = 0;
    try {
        vxId = std::stoll(row->field("vxId").text());
    } catch (const std::exception&) {
        vxId = 0;
    }
    banUser(id, vxId, row->field("userName").text());
}

void VX_UserOptions::makePlayer(int userId) { send("makePlayer", userId); }
void VX_UserOptions::makeSpectator(int userId) { send("makeSpectator", userId); }
void VX_UserOptions::makeGameHost(int userId) {
    // Before the command goes: no host command of this client may follow it.
    if (auto* c = multiuser::client()) c->handOverGameHost(userId);
    send("mH", userId);
}
void VX_UserOptions::bootUser(int userId) { send("bootPlayer", userId); }

// Decides whether a ban may be asked for, and sends nothing itself. A name found among the
// engine's human players is refused with a notice; otherwise a prompt opens, and only its OK
// function leads to confirmBan.
void VX_UserOptions::banUser(int userId, std::int64_t vxId, const std::string& username) {
    auto* main = VX_Main::VXMain;
    if (!main) return;
    if (const auto& engine = main->engine()) {
        const auto players = engine->humanPlayersList();
        // The comparison uses the raw name; it is escaped only later, for the prompt's markup.
        if (std::find(players.begin(), players.end(), username) != players.end()) {
            main->showPrompt("VX_MessagePrompt", kCannotBanTitle, kCannotBanMessage);
            return;
        }
    }
    VX_PromptParams params;
    // The ids are captured by value, so choosing another row while the prompt is open does not
    // change who is banned.
    params.functions["okFunction"] = [this, userId, vxId] { confirmBan(userId, vxId); };
    if (vxId == 0)
        main->showPrompt("VX_OkOrCancelPrompt", kBanGuestsTitle, kBanGuestsMessage, params);
    else
        main->showPrompt("VX_OkOrCancelPrompt", kBanUserTitle, banUserMessage(VX_OutsideText::escape(username)),
                         params);
}

std::string VX_UserOptions::bannedIdsWith(const std::string& current, std::int64_t vxId) {
    // An empty list starts with "x": adding 42 gives "x,42", and adding 7 after that gives
    // "x,42,7". An id that is already listed is appended again.
    return (current.empty() ? std::string("x") : current) + "," + std::to_string(vxId);
}

void VX_UserOptions::confirmBan(int userId, std::int64_t vxId) {
    if (auto* client = multiuser::client(); client && client->isConnected()) {
        const auto* room = client->getActiveRoom();
        // Starting from the room's present value keeps the earlier bans, since the variable is
        // written as a whole.
        const std::string current = room ? valueText(room->variable("bannedIDs")) : "";
        const std::vector<std::pair<std::string, std::string>> vars{{"bannedIDs", bannedIdsWith(current, vxId)}};
        client->setRoomVariables(vars, client->activeRoomId());
    }
    // Sent even if the list could not be updated for want of a connected client.
    send("banPlayer", userId);
}

FlatRecord VX_UserOptions::command(const std::string& type, int userId, int roomId) {
    FlatRecord r;
    r.set("cT", type);
    r.set("userId", userId);
    r.set("roomId", roomId);
    return r;
}

void VX_UserOptions::send(const std::string& type, int userId) {
    auto* main = VX_Main::VXMain;
    if (!main) return;
    VX_ServerApi* server = main->server();
    // Without a server object the record carries room -1.
    const int roomId = server ? server->activeRoomId() : -1;
    const std::string text = Utils::objectToString(command(type, userId, roomId));
    if (server && server->isConnected()) server->sendCmd(text);
    // Queued whether or not the server was connected, so this client processes its own command as
    // well.
    main->addToCommandQue(text);
}

void VX_UserOptions::registerCommandHandlers(VX_Main& main) {
    // Each handler tests this first, so a command meant for another user changes nothing here.
    auto addressedToMe = [&main](const FlatRecord& r) { return main.isAddressedToMe(r, true); };
    main.lobbyCommandHandlers["makePlayer"] = [addressedToMe](FlatRecord& r) {
        if (!addressedToMe(r)) return;
        if (auto* c = multiuser::client()) c->becomePlayer();
    };
    main.lobbyCommandHandlers["makeSpectator"] = [addressedToMe](FlatRecord& r) {
        if (!addressedToMe(r)) return;
        if (auto* c = multiuser::client()) c->becomeSpectator();
    };
    // This is the type that makeGameHost sends; the client named in it answers by sending the game
    // host variables.
    main.lobbyCommandHandlers["mH"] = [addressedToMe](FlatRecord& r) {
        if (!addressedToMe(r)) return;
        if (auto* c = multiuser::client()) c->sendGameHostVariables();
    };
}

void VX_UserOptions::destruct() {
    for (auto* b : {&sendMessageButton, &viewProfileButton, &makePlayerButton, &makeSpectatorButton, &makeHostButton,
                    &bootButton, &banButton})
        RM::destruct(*b);
    // The list was handed in by the creator, so the panel only drops its reference and does not
    // destroy it as it does its buttons.
    userList_lb.reset();
    platform::Sprite::destruct();
}
