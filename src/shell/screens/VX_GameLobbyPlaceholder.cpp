/*
 * Keeps a room's users and chat lines in two vectors and rebuilds the matching text field from
 * them after a change. Entering a room clears the chat here, while the user list waits for
 * clearUsersList or removeUser. User, room and host names are escaped where they join the markup;
 * chat lines are taken as ready HTML, so callers of appendChatLine must escape outside text
 * themselves.
 */
#include "shell/screens/VX_GameLobbyPlaceholder.hpp"

#include "foundation/RM.hpp"
#include "platform/text/TextField.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "vx/main/multiuser/VX_GameServerClient.hpp"
#include "vx/main/multiuser/VX_OutsideText.hpp"

#include <algorithm>

namespace {
constexpr std::size_t kMaxLines = 100;
}

VX_GameLobbyPlaceholder::VX_GameLobbyPlaceholder() {
    header = multiuser::label("", 160, 10, 620, 60, 20);
    users = multiuser::label("", 20, 80, 240, 380, 15);
    chat = multiuser::label("", 280, 80, 500, 380, 14);
    leaveButton = multiuser::button("Leave Game", 4, 4, 140, 50);
    addChild(header);
    addChild(users);
    addChild(chat);
    addChild(leaveButton);
    leaveButton->setOnClick([] {
        if (auto* c = multiuser::client()) c->leaveGameRoom();
    });
}

// roomName has to be set before setGameHostName, which draws both names into the header. The
// stored hostName is passed back in, so the previous host shows until a new one arrives.
void VX_GameLobbyPlaceholder::enterRoom(const std::string& name, int) {
    roomName = name;
    lines_.clear();
    appendChatLine("<font color='#cc0000'>>> Room [ " + VX_OutsideText::escape(name) + " ] joined</font>");
    setGameHostName(hostName);
}

void VX_GameLobbyPlaceholder::clearUsersList() {
    users_.clear();
    showUsers();
}

void VX_GameLobbyPlaceholder::addUser(const std::string& name, int id, const platform::ServerVariables&) {
    users_.emplace_back(name, id);
    showUsers();
}

void VX_GameLobbyPlaceholder::removeUser(int id) {
    std::erase_if(users_, [id](const auto& u) { return u.second == id; });
    showUsers();
}

// Orders by name, then by id, comparing bytes, so "Zed" comes before "adam". A user added later
// stands at the end until the next sort.
void VX_GameLobbyPlaceholder::sortUsers() {
    std::sort(users_.begin(), users_.end());
    showUsers();
}

std::string VX_GameLobbyPlaceholder::firstUserName() const {
    return users_.empty() ? "" : users_.front().first;
}

void VX_GameLobbyPlaceholder::setGameHostName(const std::string& name) {
    hostName = name;
    header->setHtmlText("<b>Game " + VX_OutsideText::escape(roomName) +
                        "</b><br>Host: " + VX_OutsideText::escape(name));
}

void VX_GameLobbyPlaceholder::showUsers() {
    std::string text = "<b>Users (" + std::to_string(users_.size()) + ")</b>";
    for (const auto& [name, id] : users_) text += "<br>" + VX_OutsideText::escape(name);
    users->setHtmlText(text);
}

void VX_GameLobbyPlaceholder::appendChatLine(const std::string& html) {
    lines_.push_back(html);
    // One line is added per call, so dropping one is enough: the 101st pushes out the first.
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin());
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) text += (i ? "<br>" : "") + lines_[i];
    chat->setHtmlText(text);
}

void VX_GameLobbyPlaceholder::destruct() {
    RM::destruct(leaveButton);
    VX_Screen::destruct();
}
