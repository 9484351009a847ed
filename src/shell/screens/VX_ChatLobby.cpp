/*
 * Builds the lobby's parts once in the constructor; after that the methods move, resize, relabel
 * and refill those same parts. resizeScreen computes the layout from the stage size and places
 * everything by it, ending in placeLists, which shows either both lists or the chosen one with the
 * toggle buttons. Changes in the lists come back through onChange to updateCounts, which keeps
 * captions and toggle labels in step with the data. Server news about rooms and users is matched
 * to a row by id: a room's row is redrawn in place, a user's row is replaced.
 */
#include "shell/screens/VX_ChatLobby.hpp"

#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_Main.hpp"
#include "shell/VX_SplashClips.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_MyAccountScreen.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatPane.hpp"
#include "shell/screens/chatLobbyAssets/VX_ListItems.hpp"
#include "shell/screens/chatLobbyAssets/VX_PlayerInfo.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEnterKey = 13;
// One more than the six buttons use: slot 6 stays empty, and the logo gets only the room beyond
// it.
constexpr int kNavSlots = 7;
constexpr int kLogOutSlot = 0, kMenuSlot = 1, kAccountSlot = 2, kGameListSlot = 3, kLeaderboardSlot = 4,
              kMapEditorSlot = 5;
// The name block is authored at this size and scaled to the avatar's height.
constexpr double kInfoWidth = 260, kInfoHeight = 60;
// Shares of the info pane's height and of the avatar's side. A pane 100 high gives a side of 90
// and a left gap of floor(4.5) = 4.
constexpr double kAvatarShare = 0.9, kAvatarGap = 0.05;
constexpr std::uint32_t kSeparatorEdge = 0xA66100;
// Byte alphas turned into fractions: 127 / 255 is about 0.5 and 76 / 255 about 0.3.
constexpr double kInfoBandAlpha = 0x7F / 255.0, kLabelBandAlpha = 0x4C / 255.0;

std::shared_ptr<Zeph_TouchList> makeList() {
    auto list = std::make_shared<Zeph_TouchList>();
    list->tabEnabled = false;
    return list;
}

std::shared_ptr<VX_TouchButton> iconButton(const char* name, const char* icon) {
    auto b = std::make_shared<VX_TouchButton>("", icon);
    b->name = name;
    return b;
}

// The result is markup and the word goes in unescaped, so pass only fixed words, as the callers
// do.
std::string toggleLabel(const std::string& what, int n) {
    return "<font size = '42'><p align = 'left'> " + what + " (" + std::to_string(n) + ")</p></font>";
}

// The captions' font, shrunk on low label bands so that no line is cut at the bottom.
constexpr double kCaptionFontSize = 18, kSmallestCaptionFont = 6;
// Starts again from the full size at each call, so a caption that was shrunk on a low band grows
// back when the band gets higher.
void fitCaption(platform::TextField& caption, double height) {
    auto f = caption.defaultTextFormat();
    f.size = kCaptionFontSize;
    caption.setDefaultTextFormat(f);
    const double room = height - 4;  // the field's gutters, above and below
    // Text height need not follow the font size exactly, so the size is measured and corrected up
    // to four times. With a room of 16 and a text 22 high at size 18, the next size is floor(18 *
    // 16 / 22) = 13. The loop ends early once the text fits or the smallest size is reached.
    for (int i = 0; i < 4 && caption.textHeight() > room && f.size > kSmallestCaptionFont; ++i) {
        f.size = std::max(kSmallestCaptionFont, std::floor(f.size * room / caption.textHeight()));
        caption.setDefaultTextFormat(f);
    }
}

// Clears first: the fill is translucent, and a second one drawn over it at the next resize would
// darken the band.
void band(platform::Shape& shape, double w, double h, double alpha) {
    shape.graphics().clear();
    shape.graphics().beginFill(0x000000, alpha);
    shape.graphics().drawRect(0, 0, w, h);
}

}  // namespace

VX_ChatLobby::VX_ChatLobby() {
    myChatPane = std::make_shared<VX_ChatPane>();
    userList_lb = makeList();
    roomList_lb = makeList();
    infoBand = std::make_shared<platform::Shape>();
    vexmoorLogo = std::make_shared<VX_VexmoorLogo2>();
    vexmoorLogo->mouseEnabled = false;
    separatorBar = std::make_shared<platform::Shape>();
    labelBand = std::make_shared<platform::Shape>();
    userListLabel = multiuser::label("Users (0)", 0, 0, 190, 28);
    roomListLabel = multiuser::label("Games (0)", 0, 0, 190, 28);
    chatRoomLabel = multiuser::label("Chat Lobby", 0, 0, 400, 28);
    playerInfo = std::make_shared<VX_PlayerInfo>(kInfoWidth, kInfoHeight);
    newsHeader = multiuser::label("", 0, 0, 340, 20, 12);
    newsText = multiuser::label("", 0, 0, 340, 34, 12);
    newsText->mouseEnabled = true;  // its http(s) links open the browser
    logOutButton = iconButton("logOutButton", "back_icon");
    menuButton = iconButton("menuButton", "gear_icon");
    myAccountButton = iconButton("myAccountButton", "friends_icon");
    gameListButton = iconButton("gameListButton", "games_icon");
    leaderboardButton = iconButton("leaderboardButton", "leaderboard_icon");
    mapEditorButton = iconButton("mapEditorButton", "mapEditor_icon");
    nextNewsButton = iconButton("nextNewsButton", "arrowRight_icon");
    usersButton = std::make_shared<VX_TouchButton>(toggleLabel("Users", 0));
    usersButton->name = "usersButton";
    gamesButton = std::make_shared<VX_TouchButton>(toggleLabel("Games", 0));
    gamesButton->name = "gamesButton";
    // The order of this list is the stacking order, back to front. The info band and the label
    // band come before the texts that lie on them, so they can't cover them.
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{
             myChatPane, infoBand, vexmoorLogo, playerInfo, nextNewsButton, newsHeader, newsText, separatorBar, userList_lb,
             roomList_lb, labelBand, userListLabel, roomListLabel, chatRoomLabel, logOutButton, menuButton,
             myAccountButton, gameListButton, leaderboardButton, mapEditorButton, usersButton, gamesButton})
        addChild(part);
    takeParts(userList_lb, roomList_lb, myChatPane, 190, 43);
    // Both lists report their own changes, so code that fills or empties them needn't call
    // updateCounts itself.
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
    menuButton->setOnClick([] {
        // The main object and its menu are looked up at the click, and a click before either
        // exists does nothing.
        if (auto* m = VX_Main::VXMain; m && m->gameMenu) m->gameMenu->setVisible(!m->gameMenu->isOpen());
    });
    // Makes a click handler that holds just the screen's field name. The pointer stays valid
    // because the names passed below are string literals, and the multiuser part is fetched at the
    // click, not here.
    auto goTo = [](const char* field) {
        return [field] {
            if (auto* p = multiuser::part()) p->switchScreen(field);
        };
    };
    myAccountButton->setOnClick(goTo("myAccountScreen"));
    gameListButton->setOnClick(goTo("gameListScreen"));
    leaderboardButton->setOnClick(goTo("leaderboardScreen"));
    mapEditorButton->setOnClick(goTo("mapEditorScreen"));
    usersButton->setOnClick([this] { showUserList(); });
    gamesButton->setOnClick([this] { showRoomList(); });
    // The shared chat pane comes back to its place whenever the screen is shown.
    addedListener_ = addEventListener(platform::EventType::AddedToStage, [this](platform::Event& e) {
        // An event whose target is some other object is ignored; only the screen's own arrival on
        // the stage starts a new layout.
        if (e.targetObject() == this) resizeScreen();
    });
    clearRoomList();
    // If the stage has no size yet this returns without a layout, and the listener above catches
    // up when the screen is shown.
    resizeScreen();
}

// Can be called as often as needed: positions are set outright rather than shifted, and the bands
// and the separator are cleared before they are drawn. The layout must be computed first, since
// placeLogo and placeLists read it from the member.
void VX_ChatLobby::resizeScreen() {
    const int W = static_cast<int>(VX_App::stageWidth), H = static_cast<int>(VX_App::screen1Height);
    // Without a stage size the previous layout stays as it is.
    if (W <= 0 || H <= 0) return;
    layout = VX_ChatLobbyLayout::compute(W, H, VX_App::screenDPI);
    const auto& l = layout;
    const double item = l.itemSize;
    // The layout is in stage pixels, so the screen itself must sit unscaled at the origin.
    x = y = 0;
    scaleX = scaleY = 1;

    // The navigation row at the top left, one item per slot.
    const double slot = item * VX_ChatLobbyLayout::minSpacing;
    const std::pair<int, VX_TouchButton*> nav[] = {{kLogOutSlot, logOutButton.get()},
                                                   {kMenuSlot, menuButton.get()},
                                                   {kAccountSlot, myAccountButton.get()},
                                                   {kGameListSlot, gameListButton.get()},
                                                   {kLeaderboardSlot, leaderboardButton.get()},
                                                   {kMapEditorSlot, mapEditorButton.get()}};
    for (const auto& [index, button] : nav) {
        button->setSize(item, item);
        // Centres the button in its slot. With an item of 40 and a slot of 50, the button in slot
        // 3 goes to 150 + 5 = 155.
        button->x = std::floor(index * slot + (slot - item) / 2);
        button->y = std::floor((l.navButtonBlockHeight - item) / 2);
        button->draw();
    }
    // A button placed past the reserved slots would run into the logo's room; this stops the build
    // instead.
    static_assert(kMapEditorSlot < kNavSlots);
    placeLogo(W, kNavSlots * slot);

    // The info band: the name block with the own avatar, the news and the next-news button.
    band(*infoBand, W, l.navButtonBlockHeight + l.infoPaneHeight, kInfoBandAlpha);
    // A black bar three pixels high whose top pixel row is then painted over in the edge colour,
    // so the order of the two fills matters.
    separatorBar->graphics().clear();
    separatorBar->graphics().beginFill(0x000000, 1);
    separatorBar->graphics().drawRect(0, 0, W, 3);
    separatorBar->graphics().beginFill(kSeparatorEdge, 1);
    separatorBar->graphics().drawRect(0, 0, W, 1);
    separatorBar->y = l.navButtonBlockHeight;
    const double side = std::floor(l.infoPaneHeight * kAvatarShare);
    // The name block is scaled by height. With a side of 90 the scale is 90 / 60 = 1.5, and the
    // block takes 260 * 1.5 = 390 pixels of width.
    const double infoScale = side / kInfoHeight;
    playerInfo->scaleX = playerInfo->scaleY = infoScale;
    playerInfo->x = std::floor(side * kAvatarGap);
    playerInfo->y = l.navButtonBlockHeight + std::floor((l.infoPaneHeight - side) / 2);
    // Six pixels lower than an item and four fifths as wide as it is high: an item of 46 gives a
    // button of 32 by 40.
    const double nextWidth = std::floor((item - 6) * 4 / 5), nextHeight = item - 6;
    nextNewsButton->setSize(nextWidth, nextHeight);
    nextNewsButton->x = W - nextWidth - 3;
    nextNewsButton->y = l.navButtonBlockHeight + std::floor((l.infoPaneHeight - nextHeight) / 2);
    nextNewsButton->draw();
    const double newsX = playerInfo->x + kInfoWidth * infoScale + 4;
    // The news gets what is left between the name block and the button. On a narrow stage that can
    // be nothing or less, so the width is held at 1 or more.
    const double newsWidth = std::max(1.0, nextNewsButton->x - newsX - 4);
    newsHeader->x = newsText->x = newsX;
    newsHeader->scaleX = newsHeader->scaleY = newsText->scaleX = newsText->scaleY = infoScale;
    // The fields are scaled too, so their width is set in unscaled units: 300 pixels at a scale of
    // 1.5 is a width of 200.
    newsHeader->setWidth(newsWidth / infoScale);
    newsText->setWidth(newsWidth / infoScale);
    newsHeader->y = playerInfo->y;
    // The offset below the header grows with the text: 18 units at a scale of 1.5 are 27 pixels.
    newsText->y = playerInfo->y + 18 * infoScale;

    // The label band with the captions over their lists and the chat.
    const int bands = l.chatPaneY;
    band(*labelBand, W, l.labelPaneHeight, kLabelBandAlpha);
    labelBand->y = l.navButtonBlockHeight + l.infoPaneHeight;
    for (auto* caption : {userListLabel.get(), roomListLabel.get(), chatRoomLabel.get()}) {
        caption->y = labelBand->y + 2;
        caption->setHeight(l.labelPaneHeight);
        fitCaption(*caption, l.labelPaneHeight);
    }
    chatRoomLabel->x = l.chatPaneX + 4;
    chatRoomLabel->setWidth(l.chatPaneWidth - 8);

    // The chat, and the lists beside it.
    myChatPane->setSize(l.chatPaneWidth, l.chatPaneHeight);
    myChatPane->setInputHeight(l.chatInputHeight);
    myChatPane->x = l.chatPaneX;
    myChatPane->y = l.chatPaneY;
    myChatPane->draw();
    // The pane is shared and may have another parent at this moment, so it is moved only while it
    // is a child here. Index 0 keeps it behind the bands and captions even after it has been added
    // again.
    if (myChatPane->parent() == this) setChildIndex(myChatPane.get(), 0);
    for (auto* list : {userList_lb.get(), roomList_lb.get()}) {
        // The lists start level with the top of the chat pane.
        list->y = bands;
        list->setSize(l.listWidth, l.listHeight);
        list->setRowHeight(static_cast<std::uint32_t>(l.rowHeight));
    }
    resizeRows(l.listWidth, l.rowHeight);
    placeLists();
}

// The product logo at the top right, 0.9 of the navigation row high with its bottom on the
// row's bottom; where the row leaves less room beside it, it shrinks to that room.
void VX_ChatLobby::placeLogo(int stageWidth, double navWidth) {
    constexpr double kLogoWidth = 405, kLogoHeight = 105, kShare = 0.9, kGap = 8, kSmallest = 0.15;
    const double rowHeight = layout.navButtonBlockHeight;
    const double room = stageWidth - navWidth - 2 * kGap;
    // The smaller of two limits wins. A row 70 high allows 63 / 105 = 0.6; a stage 1000 wide with
    // 400 of navigation leaves 584, which allows about 1.44, so the scale is 0.6.
    const double scale = std::min(kShare * rowHeight / kLogoHeight, room / kLogoWidth);
    // Too small to read, it is hidden: a room of 50 gives a scale of about 0.12. Navigation wider
    // than the stage makes the room negative, which ends here as well.
    vexmoorLogo->visible = scale >= kSmallest;
    if (!vexmoorLogo->visible) return;
    const double w = std::floor(kLogoWidth * scale), h = std::floor(kLogoHeight * scale);
    vexmoorLogo->setSize(w, h);
    vexmoorLogo->x = stageWidth - w - kGap;
    vexmoorLogo->y = rowHeight - h;
    vexmoorLogo->draw();
}

// Works from the stored layout without computing it anew, so the toggle buttons can call it alone.
// It sets visibility in both branches, because the previous layout may have been the other kind.
void VX_ChatLobby::placeLists() {
    const auto& l = layout;
    const int W = static_cast<int>(VX_App::stageWidth), H = static_cast<int>(VX_App::screen1Height);
    for (auto* b : {usersButton.get(), gamesButton.get()}) b->visible = l.narrow;
    if (!l.narrow) {
        roomList_lb->x = 0;
        userList_lb->x = W - l.listWidth;
        // Shows both again, since the narrow layout may have hidden one of them.
        roomList_lb->visible = roomListLabel->visible = userList_lb->visible = userListLabel->visible = true;
    } else {
        // Any value other than "Users" shows the games.
        const bool users = listShowing == "Users";
        // Both lists take the same place; visibility decides which one is seen.
        userList_lb->x = roomList_lb->x = 0;
        userList_lb->visible = userListLabel->visible = users;
        roomList_lb->visible = roomListLabel->visible = !users;
        usersButton->setSize(l.toggleButtonWidth, l.toggleButtonHeight);
        gamesButton->setSize(l.toggleButtonWidth, l.toggleButtonHeight);
        usersButton->x = 0;
        gamesButton->x = l.toggleButtonWidth;
        usersButton->y = gamesButton->y = H - l.toggleButtonHeight;
        usersButton->draw();
        gamesButton->draw();
    }
    // The captions follow their lists, so this must come after the lists have their x. Four pixels
    // are kept free on each side.
    roomListLabel->x = roomList_lb->x + 4;
    userListLabel->x = userList_lb->x + 4;
    roomListLabel->setWidth(l.listWidth - 8);
    userListLabel->setWidth(l.listWidth - 8);
}

void VX_ChatLobby::showUserList() {
    listShowing = "Users";
    placeLists();
}

// The choice outlives a resize: it has no effect on a wide screen and applies again when the
// layout turns narrow.
void VX_ChatLobby::showRoomList() {
    listShowing = "Rooms";
    placeLists();
}

// A list without a data provider counts as 0. The toggle labels are updated even while the buttons
// are hidden, so they are right when the narrow layout brings them up.
void VX_ChatLobby::updateCounts() {
    const int users = userList_lb->dataProvider() ? userList_lb->dataProvider()->length() : 0;
    const int games = roomList_lb->dataProvider() ? roomList_lb->dataProvider()->length() : 0;
    userListLabel->setHtmlText("Users (" + std::to_string(users) + ")");
    roomListLabel->setHtmlText("Games (" + std::to_string(games) + ")");
    usersButton->changeLabel(toggleLabel("Users", users));
    gamesButton->changeLabel(toggleLabel("Games", games));
}

// Looks up the own user in the active room. Without a client or an active room it passes null on
// to setPlayerStats.
void VX_ChatLobby::fillHeader() {
    auto* c = multiuser::client();
    const auto* room = c ? c->getActiveRoom() : nullptr;
    VX_PlayerInfo::setPlayerStats(*playerInfo, room ? room->user(c->myUserId()) : nullptr);
}

// The header is filled before the base class starts the transition, so the screen comes in with
// the current record; the chat gets the focus last.
void VX_ChatLobby::transitionIn(bool animate) {
    fillHeader();
    if (auto* p = multiuser::part())
        p->client().sendExtensionMessage(VX_GameServerClient::EXTENSION, "Notify Update",
                                         nlohmann::json{{"vxId", p->vxId()}});
    VX_Room::transitionIn(animate);
    setChatFocus();
}

void VX_ChatLobby::enterRoom(const std::string& name, int id) {
    // The caption is read as markup, so a room name such as "A<B" is escaped first. The base class
    // gets the name unchanged.
    chatRoomLabel->setHtmlText("Chat - " + VX_OutsideText::escape(name));
    VX_Room::enterRoom(name, id);
}

void VX_ChatLobby::updateUserVars(const platform::UserRecord& user) {
    auto* c = multiuser::client();
    // The own record is also shown in the header here and on the account screen, so both are
    // refreshed along with the row.
    if (c && user.id == c->myUserId()) {
        fillHeader();
        if (auto* p = multiuser::part())
            if (auto account = p->myAccountScreen()) account->refreshPlayerInfo();
    }
    if (!userList_lb->dataProvider()) return;
    const auto& items = userList_lb->dataProvider()->items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i]->data.number() == user.id) {
            // Builds a new row from the whole record and puts it at the same index, so the user
            // keeps the same place in the list. It returns at once, without going on through a
            // list that has just changed. A user who has no row is not added.
            userList_lb->dataProvider()->replaceItemAt(createUserListItem(user.name, user.id, user.variables),
                                                       i);
            return;
        }
}

void VX_ChatLobby::userSelected(int) {
    viewProfile();
}

// One command can carry several rooms. Each is handled alone, so one that isn't in the list
// doesn't hold up the rest.
void VX_ChatLobby::receiveRoomUpdates(const FlatRecord& command) {
    for (const auto& summary : RoomSummary::splitRoomUpdates(command)) receiveRoomUpdate(summary);
}

void VX_ChatLobby::receiveRoomUpdate(const FlatRecord& record) {
    auto* p = multiuser::part();
    if (!p || !roomList_lb->dataProvider()) return;
    const RoomSummary summary = RoomSummary::fromRecord(record, p->vxId());
    for (const auto& row : roomList_lb->dataProvider()->items()) {
        // The id alone is not enough: a row whose name is a single space is passed over even when
        // its id matches.
        if (row->data.number() != summary.roomId || row->field("roomName").text() == " ") continue;
        // Kept before the check for counts, so the summary is stored even when the row is not
        // redrawn.
        p->keepSummary(summary);
        // Until its host has written the counts a new room shows its name alone, not "0/0".
        if (!summary.hasCounts) return;
        if (auto item = std::dynamic_pointer_cast<VX_RoomListItem>(row->source)) {
            item->showSummary(summary, p->vxId() == 0);
            item->draw();
        }
        return;
    }
}

void VX_ChatLobby::setNewsItems(const std::vector<std::string>& html) {
    // An empty delivery leaves the present news standing.
    if (html.empty()) return;
    news_ = html;
    // One before the first, so that the step below lands on item 0 and shows it the usual way.
    newsIndex_ = -1;
    nextNewsItem();
}

void VX_ChatLobby::nextNewsItem() {
    if (news_.empty()) return;
    // Wraps round: with three items the index goes 0, 1, 2, 0, and the header, which counts from
    // 1, goes from "3 of 3" back to "1 of 3".
    newsIndex_ = (newsIndex_ + 1) % static_cast<int>(news_.size());
    newsHeader->setHtmlText("LATEST NEWS (" + std::to_string(newsIndex_ + 1) + " of " +
                            std::to_string(news_.size()) + ")");
    newsText->setHtmlText(news_[static_cast<std::size_t>(newsIndex_)]);
}

// Leaves by joining the "Access" room and keeps the connection. The gateway room is changed before
// the join request goes out.
void VX_ChatLobby::logOut() {
    auto* p = multiuser::part();
    if (!p) return;
    p->setGatewayRoom("Access");
    p->client().joinRoom("Access", "");
}

// The listeners hold a bare pointer to this screen, so they are removed first, while the objects
// they sit on still exist. The base class is cleared up last.
void VX_ChatLobby::destruct() {
    removeEventListener(addedListener_);
    if (myChatPane && myChatPane->input_txt)
        myChatPane->input_txt->inputField->removeEventListener(enterListener_);
    if (userList_lb) userList_lb->destruct();
    if (roomList_lb) roomList_lb->destruct();
    RM::destruct(myChatPane);
    RM::destruct(playerInfo);
    RM::destruct(vexmoorLogo);
    // Holds the addresses of the members, so RM::destruct works on the members themselves and not
    // on copies.
    for (auto* b : {&logOutButton, &menuButton, &myAccountButton, &gameListButton, &leaderboardButton,
                    &mapEditorButton, &nextNewsButton, &usersButton, &gamesButton})
        RM::destruct(*b);
    VX_Room::destruct();
}
