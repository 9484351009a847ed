#include "shell/screens/VX_ChatLobby.hpp"

#include "foundation/RM.hpp"

#include <cmath>
#include "foundation/Utils.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_MyAccountScreen.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatPane.hpp"
#include "shell/screens/chatLobbyAssets/VX_ListItems.hpp"
#include "vx/main/multiuser/VX_GameServerClient.hpp"
#include "vx/main/multiuser/VX_OutsideText.hpp"

namespace {
// The wide layout of the reference screen: the game list left, the users right.
constexpr int kEnterKey = 13;
constexpr double kListWidth = 190, kTop = 110, kLabel = 28, kRow = kListWidth * 52 / 226;

std::shared_ptr<Zeph_TouchList> makeList(double x) {
    auto list = std::make_shared<Zeph_TouchList>();
    list->x = x;
    list->y = kTop + kLabel;
    list->setSize(kListWidth, 480 - kTop - kLabel);
    list->setRowHeight(static_cast<std::uint32_t>(kRow));
    list->tabEnabled = false;
    return list;
}
}  // namespace

VX_ChatLobby::VX_ChatLobby() {
    myChatPane = std::make_shared<VX_ChatPane>();
    myChatPane->x = kListWidth - 2;
    myChatPane->y = kTop + kLabel;
    myChatPane->setSize(800 - 2 * kListWidth + 2, 480 - kTop - kLabel);
    myChatPane->setInputHeight(40);
    myChatPane->draw();
    userList_lb = makeList(800 - kListWidth);
    roomList_lb = makeList(0);
    userListLabel = multiuser::label("Users (0)", 800 - kListWidth + 4, kTop, kListWidth, kLabel);
    roomListLabel = multiuser::label("Games (0)", 4, kTop, kListWidth, kLabel);
    chatRoomLabel = multiuser::label("Chat Lobby", kListWidth + 4, kTop, 400, kLabel);
    playerInfo = multiuser::label("", 70, 56, 300, 50, 14);
    newsHeader = multiuser::label("", 380, 56, 340, 20, 12);
    newsText = multiuser::label("", 380, 74, 340, 34, 12);
    newsText->mouseEnabled = true;  // its http(s) links open the browser
    logOutButton = multiuser::button("Back", 4, 4, 90, 46);
    mapEditorButton = multiuser::button("Maps", 100, 4, 90, 46);
    nextNewsButton = multiuser::button(">", 740, 60, 44, 44);
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{
             myChatPane, playerInfo, newsHeader, newsText, userList_lb, roomList_lb, userListLabel,
             roomListLabel, chatRoomLabel, logOutButton, mapEditorButton, nextNewsButton})
        addChild(part);
    takeParts(userList_lb, roomList_lb, myChatPane, kListWidth, std::floor(kRow));
    userList_lb->onChange = [this] { updateCounts(); };
    roomList_lb->onChange = [this] { updateCounts(); };
    myChatPane->sendButton->setOnClick([this] { sendChatMsg(); });
    // Enter without Shift sends, as the send button does.
    enterListener_ = myChatPane->input_txt->inputField->addEventListener(
        platform::EventType::KeyDown, [this](platform::Event& e) {
            const auto& key = static_cast<platform::KeyboardEvent&>(e);
            if (key.keyCode == kEnterKey && !key.shiftKey) sendChatMsg();
        });
    logOutButton->setOnClick([this] { logOut(); });
    nextNewsButton->setOnClick([this] { nextNewsItem(); });
    mapEditorButton->setOnClick([] {
        if (auto* p = multiuser::part()) p->switchScreen("mapEditorScreen");
    });
    clearRoomList();
}

void VX_ChatLobby::updateCounts() {
    const int users = userList_lb->dataProvider() ? userList_lb->dataProvider()->length() : 0;
    const int games = roomList_lb->dataProvider() ? roomList_lb->dataProvider()->length() : 0;
    userListLabel->setHtmlText("Users (" + std::to_string(users) + ")");
    roomListLabel->setHtmlText("Games (" + std::to_string(games) + ")");
}

void VX_ChatLobby::fillHeader() {
    auto* c = multiuser::client();
    const auto* room = c ? c->getActiveRoom() : nullptr;
    const auto* me = room ? room->user(c->myUserId()) : nullptr;
    if (!me) return;
    std::string text = "<b>" + VX_OutsideText::escape(me->name) + "</b>";
    const auto& vxId = me->variable("vxId");
    if (vxId.is_number() && vxId.get<double>() != 0) {
        auto num = [&](const char* k) {
            const auto& v = me->variable(k);
            return v.is_null() ? std::string("0")
                               : VX_OutsideText::escape(v.is_string() ? v.get<std::string>() : v.dump());
        };
        text += "<br>W: " + num("wins") + "  L: " + num("losses") + "  R: " + num("avgRating");
    }
    playerInfo->setHtmlText(text);
}

void VX_ChatLobby::transitionIn(bool animate) {
    fillHeader();
    if (auto* p = multiuser::part())
        p->client().sendExtensionMessage(VX_GameServerClient::EXTENSION, "Notify Update",
                                         nlohmann::json{{"vxId", p->vxId()}});
    VX_Room::transitionIn(animate);
    setChatFocus();
}

void VX_ChatLobby::enterRoom(const std::string& name, int id) {
    chatRoomLabel->setHtmlText("Chat - " + VX_OutsideText::escape(name));
    VX_Room::enterRoom(name, id);
}

void VX_ChatLobby::updateUserVars(const platform::UserRecord& user) {
    auto* c = multiuser::client();
    if (c && user.id == c->myUserId()) {
        fillHeader();
        if (auto* p = multiuser::part())
            if (auto account = p->myAccountScreen()) account->refreshPlayerInfo();
    }
    if (!userList_lb->dataProvider()) return;
    const auto& items = userList_lb->dataProvider()->items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i]->data.number() == user.id) {
            userList_lb->dataProvider()->replaceItemAt(createUserListItem(user.name, user.id, user.variables),
                                                       i);
            return;
        }
}

void VX_ChatLobby::userSelected(int) {
    viewProfile();
}

void VX_ChatLobby::receiveRoomUpdates(const FlatRecord& command) {
    for (const auto& summary : RoomSummary::splitRoomUpdates(command)) receiveRoomUpdate(summary);
}

void VX_ChatLobby::receiveRoomUpdate(const FlatRecord& record) {
    auto* p = multiuser::part();
    if (!p || !roomList_lb->dataProvider()) return;
    const RoomSummary summary = RoomSummary::fromRecord(record, p->vxId());
    for (const auto& row : roomList_lb->dataProvider()->items()) {
        if (row->data.number() != summary.roomId || row->field("roomName").text() == " ") continue;
        p->keepSummary(summary);
        if (auto item = std::dynamic_pointer_cast<VX_RoomListItem>(row->source)) {
            item->showSummary(summary, p->vxId() == 0);
            item->draw();
        }
        return;
    }
}

void VX_ChatLobby::setNewsItems(const std::vector<std::string>& html) {
    if (html.empty()) return;
    news_ = html;
    newsIndex_ = -1;
    nextNewsItem();
}

void VX_ChatLobby::nextNewsItem() {
    if (news_.empty()) return;
    newsIndex_ = (newsIndex_ + 1) % static_cast<int>(news_.size());
    newsHeader->setHtmlText("LATEST NEWS (" + std::to_string(newsIndex_ + 1) + " of " +
                            std::to_string(news_.size()) + ")");
    newsText->setHtmlText(news_[static_cast<std::size_t>(newsIndex_)]);
}

void VX_ChatLobby::logOut() {
    auto* p = multiuser::part();
    if (!p) return;
    p->setGatewayRoom("Access");
    p->client().joinRoom("Access", "");
}

void VX_ChatLobby::destruct() {
    if (myChatPane && myChatPane->input_txt)
        myChatPane->input_txt->inputField->removeEventListener(enterListener_);
    if (userList_lb) userList_lb->destruct();
    if (roomList_lb) roomList_lb->destruct();
    RM::destruct(myChatPane);
    RM::destruct(logOutButton);
    RM::destruct(mapEditorButton);
    RM::destruct(nextNewsButton);
    VX_Room::destruct();
}
