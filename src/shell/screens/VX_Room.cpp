/*
 * Keeps the user list, game list and chat pane of a multiplayer room up to date and turns taps on
 * them into prompts. A row carries the user or room id as its data, texts such as userName or
 * roomName as fields, and its drawn clip as source; lookups go by id, because row positions shift.
 * takeParts supplies the lists and the pane, and until then the list and chat updates return
 * without effect. Adding does not sort: sortUsers and sortRooms are separate calls. A tapped game
 * row goes through joinCheck, whose decision picks the prompt.
 */
#include "shell/screens/VX_Room.hpp"

#include "platform/net/ServerFields.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/prompts/VX_PlayerProfilePrompt.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatPane.hpp"
#include "shell/screens/chatLobbyAssets/VX_ListItems.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

using platform::varText;

// The list keeps the place chosen, not the user: the user chosen in it stays chosen while
// others leave or are sorted about it, so that a host's "Make Game Host", boot or ban reaches
// the one chosen, not whoever came to stand in that row meanwhile.
class KeptChoice {
public:
    // Must be built before the list changes, since it reads the user id from the row selected at
    // that moment. With no row selected the id stays -1.
    explicit KeptChoice(Zeph_TouchList& list) : list_(list) {
        if (auto row = list.selectedItem()) userId_ = static_cast<int>(row->data.number());
    }
    // Runs at the end of the scope, once the list has changed. With ids 4, 7, 9 and 7 chosen at
    // index 1, removing 4 leaves index 1 on user 9; the search finds 7 at index 0 and moves the
    // selection there. If 7 itself left, nothing matches, at stays -1 and the selection is
    // cleared.
    ~KeptChoice() {
        if (list_.selectedIndex() < 0) return;
        int at = -1;
        for (int i = 0; userId_ >= 0 && i < list_.length() && at < 0; ++i)
            if (list_.getItemAt(i)->data.number() == userId_) at = i;
        if (at != list_.selectedIndex()) list_.setSelectedIndex(at);
    }
    KeptChoice(const KeptChoice&) = delete;
    KeptChoice& operator=(const KeptChoice&) = delete;

private:
    Zeph_TouchList& list_;
    int userId_ = -1;
};

}  // namespace

// Rows whose source is not an RDrawClip are left as they are.
void VX_Room::fitRow(platform::ListItem& row) const {
    if (auto drawn = std::dynamic_pointer_cast<RDrawClip>(row.source)) {
        drawn->setSize(rowWidth_, rowHeight_);
        drawn->draw();
    }
}

// The sizes are stored first because fitRow reads them, and rows added later take them too.
void VX_Room::resizeRows(double rowWidth, double rowHeight) {
    rowWidth_ = rowWidth;
    rowHeight_ = rowHeight;
    for (const auto& list : {userList, roomList})
        if (list && list->dataProvider())
            for (const auto& row : list->dataProvider()->items()) fitRow(*row);
}

// The row sizes are set here so that rows added afterwards are fitted at once. The listeners
// capture this, so their ids are kept for destruct to remove them.
void VX_Room::takeParts(std::shared_ptr<Zeph_TouchList> users, std::shared_ptr<Zeph_TouchList> rooms,
                        std::shared_ptr<VX_ChatPane> chat, double rowWidth, double rowHeight) {
    rowWidth_ = rowWidth;
    rowHeight_ = rowHeight;
    userList = std::move(users);
    roomList = std::move(rooms);
    chatPane = std::move(chat);
    if (userList)
        listeners_.push_back(
            userList->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK, [this](platform::Event& e) {
                userSelected(static_cast<Zeph_ItemClickEvent&>(e).click.itemIndex);
            }));
    if (roomList)
        listeners_.push_back(
            roomList->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK, [this](platform::Event& e) {
                roomSelected(static_cast<Zeph_ItemClickEvent&>(e).click.itemIndex);
            }));
}

void VX_Room::enterRoom(const std::string& name, int id) {
    roomName = name;
    roomId = id;
    auto* p = multiuser::part();
    // The join sound is held back while the player is still registering; without a multiuser part
    // it plays.
    if (!p || !p->isRegistering()) VX_SoundEffects::playSound(VX_SoundEffects::USER_JOIN_ROOM);
    if (!chatPane) return;
    // The room name is plain text going into an HTML line, so it is escaped first. The old chat is
    // replaced by this line.
    chatPane->resetChat("<font color='#cc0000'>>> Room [ " + VX_OutsideText::escape(name) +
                        " ] joined</font>");
    chatPane->setInputText("");
    chatPane->setChatFocus();
}

// Both strings are inserted as HTML just as they come, so the caller passes them ready for
// display. An empty sender gives the bare line without the bracketed name, which suits notices.
void VX_Room::receivePublicMessage(const std::string& senderHtml, const std::string& html) {
    if (!chatPane) return;
    chatPane->appendLine(senderHtml.empty() ? html : "<b>[ " + senderHtml + " ]:</b> " + html);
}

void VX_Room::receivePrivateMessage(const std::string& senderHtml, const std::string& html) {
    if (chatPane)
        chatPane->appendLine("<b><font color='#009900'>[ PM > " + senderHtml + " ]:</font></b> " + html);
}

// Empty input sends nothing and leaves the field alone. The text passes filterMessage before it
// goes out, and nothing is added to the chat pane here.
void VX_Room::sendChatMsg() {
    auto* c = multiuser::client();
    if (!chatPane || !c) return;
    const std::string text = chatPane->inputText();
    if (text.empty()) return;
    c->sendPublicMessage(VX_OutsideText::filterMessage(text));
    chatPane->setInputText("");
}

void VX_Room::setChatFocus() {
    if (chatPane) chatPane->setChatFocus();
}

// Builds the row with its visual and the fields other methods read back: removeUser and
// viewProfile take the name from userName.
platform::ItemPtr VX_Room::createUserListItem(const std::string& name, int id,
                                              const platform::ServerVariables& vars) {
    auto row = platform::ListItem::make("", id);
    row->source = std::make_shared<VX_UserListItem>(name, vars);
    row->fields["userName"] = name;
    auto vxId = vars.find("vxId");
    // A user without a vxId variable counts as account "0".
    const std::string account = vxId == vars.end() ? "0" : varText(vxId->second);
    row->fields["vxId"] = account;
    auto rating = vars.find("avgRating");
    // Three cases: no account ("0" or empty) gives "-1", whatever avgRating says; an account
    // without avgRating gives an empty text; otherwise the rating is copied as text. So vxId "12"
    // with avgRating 1500 gives "1500", and vxId "0" with the same rating gives "-1".
    row->fields["rating"] = account == "0" || account.empty() ? std::string("-1")
                            : rating == vars.end()            ? std::string()
                                                              : varText(rating->second);
    fitRow(*row);
    return row;
}

void VX_Room::clearUsersList() {
    if (userList) userList->removeAll();
}

void VX_Room::addUser(const std::string& name, int id, const platform::ServerVariables& vars) {
    if (!userList) return;
    userList->addItem(createUserListItem(name, id, vars));
    if (auto* p = multiuser::part())
        p->receiveMessage(VX_OutsideText::escape(name) + " has joined the room.<br>", "system", "");
}

// An unknown id changes nothing and posts no notice.
void VX_Room::removeUser(int id) {
    if (!userList || !userList->dataProvider()) return;
    // Declared before the removal so that its destructor, run on return, sees the shortened list.
    KeptChoice kept(*userList);
    const auto& items = userList->dataProvider()->items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[i]->data.number() != id) continue;
        // Copied out before the removal, because the notice needs the name after the row has left
        // the list.
        const std::string name = items[i]->field("userName").text();
        userList->dataProvider()->removeItemAt(i);
        if (auto* p = multiuser::part())
            p->receiveMessage(VX_OutsideText::escape(name) + " has left the room.<br>", "system", "");
        // Stops at the first match, so the loop never goes on with indexes that the removal has
        // shifted.
        return;
    }
}

void VX_Room::sortUsers() {
    if (!userList) return;
    KeptChoice kept(*userList);
    userList->sortItemsOn("userName");
}

// Leaves the list with one row, "New Game". Its id is -1 and its roomName is a single space, the
// mark by which roomSelected and removeRoom recognise it, so that value must stay the same in all
// three places.
void VX_Room::clearRoomList() {
    if (!roomList) return;
    roomList->removeAll();
    auto row = platform::ListItem::make("", -1);
    auto newGame = std::make_shared<VX_TouchButton>(kNewGameLabel, "createGame_icon");
    newGame->mouseEnabled = false;  // the list takes the tap
    row->source = newGame;
    fitRow(*row);
    row->fields["roomName"] = " ";
    roomList->addItem(row);
}

// The name comes from the client's own record of the room; if the client does not know the id, no
// row is added.
void VX_Room::addRoom(int id) {
    auto* c = multiuser::client();
    const auto* room = c ? c->getRoom(id) : nullptr;
    if (!roomList || !room) return;
    auto row = platform::ListItem::make("", id);
    row->source = std::make_shared<VX_RoomListItem>(room->name);
    fitRow(*row);
    row->fields["roomName"] = room->name;
    roomList->addItem(row);
}

void VX_Room::removeRoom(int id) {
    if (!roomList || !roomList->dataProvider()) return;
    const auto& items = roomList->dataProvider()->items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        // The space test keeps the "New Game" row in place even if its id is asked for.
        if (items[i]->data.number() != id || items[i]->field("roomName").text() == " ") continue;
        // Cleared before the removal, so that the row moving up into this index does not inherit
        // the selection.
        if (roomList->selectedIndex() == i) roomList->setSelectedIndex(-1);
        roomList->dataProvider()->removeItemAt(i);
        return;
    }
}

void VX_Room::sortRooms() {
    if (roomList) roomList->sortItemsOn("roomName");
}

// Collects what joinCheck needs about the row and the player, then acts on its answer. An index
// outside the list is not rejected here but passed on as rowSelected false.
void VX_Room::roomSelected(int index) {
    auto* p = multiuser::part();
    if (!p || !roomList || !roomList->dataProvider()) return;
    VX_JoinCheckInput in;
    const auto& items = roomList->dataProvider()->items();
    in.rowSelected = index >= 0 && index < static_cast<int>(items.size());
    // Declared outside the block because in.summary points into it and joinCheck reads it later.
    std::optional<RoomSummary> summary;
    if (in.rowSelected) {
        const auto& row = items[static_cast<std::size_t>(index)];
        in.newGameRow = row->field("roomName").text() == " ";
        in.roomName = row->field("roomName").text();
        summary = p->summaryOf(static_cast<int>(row->data.number()));
        in.summary = summary ? &*summary : nullptr;
    }
    in.myName = p->client().myName();
    in.ownVxId = p->vxId();
    in.appVersion = p->appVersion();
    in.minCompatibleVersion = p->minCompatibleVersion();
    const auto decision = joinCheck(in);
    auto* m = VX_Main::VXMain;
    if (!m) return;
    switch (decision.kind) {
        case VX_JoinDecision::Kind::Nothing:
            return;
        case VX_JoinDecision::Kind::NewGame:
            m->showPrompt("VX_NewGamePrompt");
            return;
        case VX_JoinDecision::Kind::Message:
            m->showPrompt("VX_MessagePrompt", decision.title, decision.message);
            return;
        case VX_JoinDecision::Kind::Join: {
            VX_PromptParams params;
            params.values["roomToJoin"] =
                std::to_string(static_cast<int>(items[static_cast<std::size_t>(index)]->data.number()));
            params.values["joinAs"] = decision.joinAs;
            params.values["password"] = decision.password ? "true" : "false";
            m->showPrompt("VX_JoinGamePrompt", decision.title, decision.message, params);
            return;
        }
    }
}

void VX_Room::viewProfile() {
    auto* p = multiuser::part();
    auto* m = VX_Main::VXMain;
    if (!p || !m || !userList || !userList->selectedItem()) return;
    const auto row = userList->selectedItem();
    // Statistics the profile prompt already showed for this row are shown again as they were.
    const std::string kept = row->field("playerStats").text();
    if (!kept.empty()) {
        // Parsing without exceptions: broken text yields a discarded value, which is replaced
        // below by an empty object or array.
        const auto stats = nlohmann::json::parse(kept, nullptr, false);
        const auto heroes = nlohmann::json::parse(row->field("heroesList").text(), nullptr, false);
        m->showPrompt("VX_PlayerProfilePrompt");
        // The prompt must be shown first, since it is then picked up as the active one. If another
        // type of prompt is active, nothing is filled in.
        if (auto* prompt = dynamic_cast<VX_PlayerProfilePrompt*>(m->activePrompt.get())) {
            prompt->showPlayerStats(stats.is_discarded() ? nlohmann::json::object() : stats);
            prompt->loadHeroesList(heroes.is_discarded() ? nlohmann::json::array() : heroes);
        }
        return;
    }
    p->viewProfile(row->field("userName").text());
}

// The row may outlast its user, so the id is looked up in the active room again, and no prompt
// opens if the user is gone.
void VX_Room::sendMessage() {
    auto* p = multiuser::part();
    auto* m = VX_Main::VXMain;
    if (!p || !m || !userList || !userList->selectedItem()) return;
    const int id = static_cast<int>(userList->selectedItem()->data.number());
    const auto* room = p->client().getActiveRoom();
    const auto* user = room ? room->user(id) : nullptr;
    if (!user) return;
    VX_PromptParams params;
    params.values["recipient"] = std::to_string(id);
    m->showPrompt("VX_SendPrivateMessagePrompt", "",
                  "Send a private message to " + VX_OutsideText::escape(user->name), params);
}

void VX_Room::destruct() {
    // listeners_ does not record which list an id came from, so each id is offered to both. This
    // comes before the base release because the handlers point to this screen.
    for (auto id : listeners_) {
        if (userList) userList->removeEventListener(id);
        if (roomList) roomList->removeEventListener(id);
    }
    listeners_.clear();
    VX_Screen::destruct();
}
