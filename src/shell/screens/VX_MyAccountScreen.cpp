/*
 * Shows the player's own details and account actions beside a list of friends. On entry the
 * friends already held by the multiuser part are listed at once and a new list is asked for;
 * updateFriendsList then replaces the rows with whatever it is given. Choosing a friend asks for
 * that player's statistics. Account changes are made in prompts, and the server's replies come
 * back to receiveAccountChangeExtResponse, which updates the stored settings and tells the player.
 */
#include "shell/screens/VX_MyAccountScreen.hpp"

#include "platform/net/ServerFields.hpp"
#include "foundation/RM.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_Main.hpp"
#include "shell/account/VX_Avatar.hpp"
#include "shell/account/VX_StatFormats.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_MenuBand.hpp"
#include "shell/screens/chatLobbyAssets/VX_PlayerInfo.hpp"
#include "shell/screens/myAccountScreenAssets/VX_FriendRecord.hpp"
#include "shell/screens/myAccountScreenAssets/VX_MyAccountOptions.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatLobbyLayout.hpp"

namespace {

// The part of the stage width given to the options panel; the friends list takes the rest.
constexpr double kOptionsShare = 0.35;
constexpr double kHeaderWidth = 400;

void show(const std::string& className, const std::string& title = "", const std::string& message = "",
          const VX_PromptParams& params = {}) {
    if (auto* m = VX_Main::VXMain) m->showPrompt(className, title, message, params);
}

using platform::varText;

}  // namespace

VX_MyAccountScreen::VX_MyAccountScreen() {
    backButton = multiuser::button("Back", 4, 4, 140, 40);
    screenHeader = multiuser::label("<p align='center'><b>Friends &amp; Account</b></p>", 200, 8, 400, 40, 24);
    options = std::make_shared<VX_MyAccountOptions>();
    friendsList = std::make_shared<Zeph_TouchList>();
    friendsList->tabEnabled = false;
    addChild(screenHeader);
    addChild(backButton);
    addChild(options);
    addChild(friendsList);
    // Starting values for the rows, because resizeScreen returns without setting any while the
    // stage has no size yet.
    rowWidth_ = VX_MyAccountOptions::kWidth;
    rowHeight_ = VX_MenuLayout::minItemSize;
    resizeScreen();
    backButton->setOnClick([] {
        if (auto* p = multiuser::part()) p->switchScreen("previousScreen");
    });
    // The id is kept so that destruct can remove the listener, which holds a bare pointer to this
    // screen.
    clickListener_ = friendsList->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK,
                                                   [this](platform::Event&) { friendSelected(); });
    auto& o = *options;
    o.changeAvatarButton->setOnClick([this] { openAvatarPrompt(); });
    o.changeEmailButton->setOnClick([] { show("VX_ChangeEmailPrompt", "Change E-mail"); });
    o.changePasswordButton->setOnClick([] { show("VX_ChangePasswordPrompt", "Change Password"); });
    o.notificationSettingsButton->setOnClick(
        [] { show("VX_ChangeNotificationSettingsPrompt", "Notification Settings"); });
    o.viewGameStatsButton->setOnClick([] {
        // The player's own statistics use the same request as a friend's, only with their own id.
        if (auto* p = multiuser::part()) p->requestPlayerStats(p->vxId());
    });
    o.loadGameButton->setOnClick([] { show("VX_LoadGamePrompt", "Load Game", kLoadGameText); });
    o.addFriendButton->setOnClick([] { show("VX_AddFriendPrompt", "Add Friend"); });
    o.refreshFriendsButton->setOnClick([this] { requestFriends(); });
}

void VX_MyAccountScreen::resizeScreen() {
    const int W = static_cast<int>(VX_App::stageWidth), H = static_cast<int>(VX_App::screen1Height);
    if (W <= 0 || H <= 0) return;
    x = y = 0;
    scaleX = scaleY = 1;
    // The top band of the self-laid menu screens; below it the panel and the friends list.
    const auto band = VX_MenuLayout::compute(W, H, VX_App::screenDPI);
    placeMenuBand(band, W, *backButton, *screenHeader, kHeaderWidth);
    // Rounding down and giving the list the remainder leaves no gap between the two: at a width of
    // 1001 the panel gets 350 and the list 651.
    const double optionsWidth = std::floor(W * kOptionsShare);
    // The panel keeps its proportions and is scaled by the tighter of width and height, then
    // centred across its share.
    const double panelScale = std::min(optionsWidth / VX_MyAccountOptions::kWidth,
                                       band.contentHeight / VX_MyAccountOptions::kHeight);
    options->scaleX = options->scaleY = panelScale;
    options->x = std::floor((optionsWidth - VX_MyAccountOptions::kWidth * panelScale) / 2);
    options->y = band.contentY;
    friendsList->x = optionsWidth;
    friendsList->y = band.contentY;
    rowWidth_ = W - optionsWidth;
    rowHeight_ = band.itemSize;
    friendsList->setSize(rowWidth_, band.contentHeight);
    friendsList->setRowHeight(static_cast<std::uint32_t>(rowHeight_));
    // Each row draws a record of its own that was sized when the row was made, so the records
    // already listed have to be resized and redrawn along with the list.
    if (friendsList->dataProvider())
        for (const auto& row : friendsList->dataProvider()->items())
            if (auto record = std::dynamic_pointer_cast<VX_FriendRecord>(row->source)) {
                record->setSize(rowWidth_, rowHeight_);
                record->draw();
            }
}

void VX_MyAccountScreen::transitionIn(bool animate) {
    // The stored list goes in before the request is sent, so the player has something to see until
    // the reply comes.
    if (auto* p = multiuser::part()) updateFriendsList(p->friendsList);
    requestFriends();
    refreshPlayerInfo();
    VX_Screen::transitionIn(animate);
}

void VX_MyAccountScreen::requestFriends() {
    if (auto* p = multiuser::part())
        p->client().sendExtensionMessage(VX_GameServerClient::EXTENSION, "Get Friends",
                                         nlohmann::json{{"vxId", p->vxId()}});
}

void VX_MyAccountScreen::refreshPlayerInfo() {
    auto* c = multiuser::client();
    // Without a client or an active room there is no user to look up, and the details are set from
    // a null player.
    const auto* room = c ? c->getActiveRoom() : nullptr;
    VX_PlayerInfo::setPlayerStats(*options->playerInfo, room ? room->user(c->myUserId()) : nullptr);
}

void VX_MyAccountScreen::updateFriendsList(const nlohmann::json& friends) {
    // The old rows go before the data is checked, so a reply that is not an array leaves an empty
    // list with its empty text. Entries that are not objects are skipped one by one and don't stop
    // the rest.
    friendsList->removeAll();
    friendsList->setEmptyText(kNoFriends);
    if (!friends.is_array()) return;
    for (const auto& entry : friends) {
        if (!entry.is_object()) continue;
        auto row = platform::ListItem::make("", VX_StatFormats::integer(entry, "fId"));
        auto record = std::make_shared<VX_FriendRecord>(entry);
        record->setSize(rowWidth_, rowHeight_);
        record->draw();
        row->source = record;
        // The friend's id is stored under this field name because friendSelected reads it from
        // there when the row is chosen.
        row->fields["vxId"] = VX_StatFormats::integer(entry, "fId");
        row->fields["n"] = VX_StatFormats::text(entry, "n");
        friendsList->addItem(row);
    }
}

void VX_MyAccountScreen::friendSelected() {
    auto row = friendsList->selectedItem();
    auto* p = multiuser::part();
    // Either may be absent: no row need be selected, and the multiuser part may not exist.
    if (!row || !p) return;
    p->requestPlayerStats(static_cast<std::int64_t>(row->field("vxId").number()));
}

void VX_MyAccountScreen::openAvatarPrompt() {
    auto* c = multiuser::client();
    auto* m = VX_Main::VXMain;
    if (!c || !m) return;
    const auto* room = c->getActiveRoom();
    const auto* me = room ? room->user(c->myUserId()) : nullptr;
    nlohmann::json provider = nlohmann::json::array();
    for (const auto& choice : VX_Avatar::choices(m->heroesList()))
        provider.push_back({{"label", choice.label}, {"data", choice.data}});
    VX_PromptParams params;
    // The prompt's values are text, so the list of choices is passed as a JSON string. Each entry
    // holds a label to show and the data that stands for the avatar.
    params.values["avatarDataProvider"] = provider.dump();
    // The current avatar is read from the player's user record in the active room; outside a room
    // it is passed as empty text.
    params.values["currentAvatar"] = me ? varText(me->variable("avatar")) : "";
    m->showPrompt("VX_ChangeAvatarPrompt", "Change Avatar", "", params);
}

void VX_MyAccountScreen::receiveAccountChangeExtResponse(const nlohmann::json& reply) {
    auto* p = multiuser::part();
    if (!p) return;
    // The reply's op tells which change was made; an op not named below is ignored without a
    // message.
    const std::string op = VX_StatFormats::text(reply, "op");
    if (op == "Avatar") {
        // The server writes the avatar variable itself; the room's update refreshes the
        // name blocks, this one included.
        refreshPlayerInfo();
    } else if (op == "Email") {
        // The address is stored as received and escaped only for the message, so the markup
        // characters never get into the stored value.
        p->emailAddress = VX_StatFormats::text(reply, "emailAddress");
        show("VX_MessagePrompt", kSuccessTitle, kEmailChanged + VX_OutsideText::escape(p->emailAddress));
    } else if (op == "Password") {
        show("VX_MessagePrompt", kSuccessTitle, kPasswordChanged);
    } else if (op == "Notification Settings") {
        // Only the number 1 counts as on; any other value switches the setting off. Both settings
        // are stored before the message is shown.
        p->receiveNews = VX_StatFormats::integer(reply, "receiveNews") == 1;
        p->receiveEmailNotifys = VX_StatFormats::integer(reply, "receiveEmailNotifys") == 1;
        show("VX_MessagePrompt", kSuccessTitle, kNotificationsChanged);
    }
}

void VX_MyAccountScreen::destruct() {
    if (friendsList) {
        // The listener comes off while the list is still whole, before the list takes itself
        // apart.
        friendsList->removeEventListener(clickListener_);
        friendsList->destruct();
    }
    RM::destruct(backButton);
    RM::destruct(options);
    VX_Screen::destruct();
}
