/*
 * Runs the lobby in which a battle is set up, for offline play, a live game room and invitations.
 * Eight player boxes hold the seats, `gameOptions_` holds the rules and the map list, and
 * `selectedMap` and `maxPlayers` carry the chosen map. A start passes the checks, gathers the
 * boxes into a record and keeps it in `gameVarObj`. The record then goes to the server for an id
 * or straight into the command queue. `connected()` and `asyncMode` pick the road, so both must be
 * right before a set-up or start method is called.
 */
#include "shell/lobby/VX_GameLobby.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "core/NumberText.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SinglePlayerPanel.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/VX_MapEditorScreen.hpp"
#include "shell/screens/VX_SinglePlayerMenuScreen.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatPane.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/gridObjects/VX_StartZone.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"
#include "vx/static/VX_SoundEffects.hpp"
#include "vx/static/VX_StaticData.hpp"

namespace {

// The lower half begins here; the chat pane's height of 235 brings it down to 480.
constexpr double kLowerTop = 245;
constexpr double kSideX = 280, kSideWidth = 116;

// Null while there is no main object, so callers test the result before using it.
VX_ServerApi* server() { return VX_Main::VXMain ? VX_Main::VXMain->server() : nullptr; }

std::int64_t varInt(const platform::ServerValue& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number()) return platform::truncateToInt(v.get<double>());
    if (v.is_string()) {
        try {
            // stoll throws on text without a leading number and on values out of range; both end
            // as 0. "1500.5" gives 1500.
            return std::stoll(v.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

// Only a game room carries lobby commands: a road that seats the player from the hub
// (match-making, an invitation) applies them on this client alone. A server of another
// kind (a test's) counts as a game room.
bool inGameRoom() {
    auto* c = multiuser::client();
    if (!c || static_cast<VX_ServerApi*>(c) != server()) return true;
    const auto* room = c->getActiveRoom();
    // Having no active room counts as being outside a game room, so nothing is sent then.
    return room && room->isGame;
}

// A name as it may stand in a player record: no separator of the command texts.
std::string recordName(const std::string& name) {
    // Characters are dropped, not replaced: "A;B|C" becomes "ABC". A name made of separators alone
    // comes out empty.
    std::string out;
    for (char c : name)
        if (std::string_view("|=;:,").find(c) == std::string_view::npos) out += c;
    return out;
}

}  // namespace

// ---------------------------------------------------------------- texts

std::string VX_GameLobby::tooManyPlayersMessage(int maxPlayers) {
    return "This map only supports " + std::to_string(maxPlayers) +
           " players.  Select a different map or reduce the number of players.";
}

std::string VX_GameLobby::randomTeamsMessage(int teams) {
    return "There must be at least " + std::to_string(teams + 1) + " players to play a game with " +
           std::to_string(teams) + " random teams.";
}

bool VX_GameLobby::isAcceptableName(const std::string& name) {
    // The name ends up both in command texts, which split on separators, and in marked-up labels,
    // so characters with a meaning in either are refused. An empty name is refused too.
    if (name.empty() || platform::holdsSeparator(name)) return false;
    return name.find_first_of("<>&\"'") == std::string::npos;
}

const std::vector<std::string>& VX_GameLobby::sZList() {
    // Entry i is the label of start zone i, with the question mark at 0, so the order of the list
    // must not change.
    static const std::vector<std::string> list{"SZ:?", "SZ:1", "SZ:2", "SZ:3", "SZ:4",
                                               "SZ:5", "SZ:6", "SZ:7", "SZ:8"};
    return list;
}

// ---------------------------------------------------------------- construction

VX_GameLobby::VX_GameLobby() {
    name = "VX_GameLobby";
    // The helpers are made before layOut, whose parts are given a reference to this lobby and so
    // may reach them.
    gameOptions_ = std::make_unique<VX_GameOptions>(*this);
    usersPanel_ = std::make_unique<VX_LobbyUsersPanel>();
    partyBuilder_ = std::make_unique<VX_LobbyPartyBuilder>();
    invitations_ = std::make_unique<VX_LobbyInvitations>();
    layOut();
}

VX_GameLobby::~VX_GameLobby() = default;

void VX_GameLobby::layOut() {
    playerOptionsArea = std::make_shared<VX_PlayerOptionsArea>(*this);
    playerOptionsArea->x = 2;
    playerOptionsArea->y = 6;
    addChild(playerOptionsArea);

    grid = std::make_shared<VX_Grid>();
    grid->configureGrid(21, "left", 273, 231, 273, 231);
    grid->x = 2;
    grid->y = kLowerTop + 1;
    // The grid here is a picture of the map only and takes no pointer input, nor do its children.
    grid->mouseEnabled = false;
    grid->mouseChildren = false;
    addChild(grid);

    gameOptionsArea = std::make_shared<platform::Sprite>();
    gameOptionsArea->name = "gameOptionsArea";
    gameOptionsArea->x = kSideX;
    gameOptionsArea->y = kLowerTop;
    {
        auto& g = gameOptionsArea->graphics();
        g.lineStyle(1, 0x8888AA);
        g.beginFill(0x20202E);
        g.drawRoundRect(0, 0, kSideWidth, 162, 10);
        g.endFill();
    }
    // With the children closed to the pointer, a tap on one of the labels counts as a tap on the
    // whole area and reaches the listener below.
    gameOptionsArea->mouseChildren = false;
    optionsLabel = multiuser::label("<b>Options</b>", 6, 2, kSideWidth - 8, 20, 14);
    gameOptionsSummary = multiuser::label("", 6, 20, kSideWidth - 8, 104, 11);
    gameHostLabel = multiuser::label("Host:", 6, 124, kSideWidth - 8, 16, 11, 0xCCCCCC);
    gameHost = multiuser::label("", 6, 140, kSideWidth - 8, 20, 12);
    for (auto part : {optionsLabel, gameOptionsSummary, gameHostLabel, gameHost}) gameOptionsArea->addChild(part);
    gameOptionsArea->addEventListener(platform::EventType::Click, [this](platform::Event&) { optionsAreaTapped(); });
    addChild(gameOptionsArea);

    startGameButton = multiuser::button("Start", kSideX, kLowerTop + 166, kSideWidth, 32);
    startGameButton->name = "startGameButton";
    leaveGameButton = multiuser::button("Leave", kSideX, kLowerTop + 201, kSideWidth, 32);
    leaveGameButton->name = "leaveGameButton";
    playersButton = multiuser::button("Players", 400, kLowerTop - 2, 100, 1);
    usersButton = multiuser::button("Users", 400, kLowerTop - 2, 100, 1);
    // The players and users buttons sit over the chat when connected (see showPlayersView).
    playersButton->setSize(kSideWidth / 2 - 2, 30);
    usersButton->setSize(kSideWidth / 2 - 2, 30);
    for (auto b : {startGameButton, leaveGameButton, playersButton, usersButton}) addChild(b);
    startGameButton->setOnClick([this] { startGame(); });
    leaveGameButton->setOnClick([this] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
        leaveGameRoom();
    });
    playersButton->setOnClick([this] { showPlayersView(); });
    usersButton->setOnClick([this] { showUsersView(); });
    // Hidden until transitionIn finds a connected lobby that is not in invitation mode.
    playersButton->visible = usersButton->visible = false;

    // The pane is built here but not added to the display; transitionIn adds it for a live room
    // and removes it for offline play and invitations.
    lobbyChatPane = std::make_shared<VX_ChatPane>();
    lobbyChatPane->x = 400;
    lobbyChatPane->y = kLowerTop;
    lobbyChatPane->setSize(400, 235);
    lobbyChatPane->setInputHeight(36);
    lobbyChatPane->draw();
    lobbyChatPane->sendButton->setOnClick([this] { sendChatMsg(); });
    // Enter without Shift sends, as the send button does and as in the chat lobby.
    enterListener_ = lobbyChatPane->input_txt->inputField->addEventListener(
        platform::EventType::KeyDown, [this](platform::Event& e) {
            constexpr int kEnterKey = 13;
            const auto& key = static_cast<platform::KeyboardEvent&>(e);
            if (key.keyCode == kEnterKey && !key.shiftKey) sendChatMsg();
        });
    userList_lb = std::make_shared<Zeph_TouchList>();
    userList_lb->x = 2;
    userList_lb->y = 6;
    userList_lb->setSize(680, 184);
    userList_lb->setRowHeight(52);
    userList_lb->visible = false;
    addChild(userList_lb);
    takeParts(userList_lb, nullptr, lobbyChatPane, 226, 52);
    userList_lb->onChange = [this] { updateUsersButton(); };

    // Also kept off the display for now. It shares the lower right corner with the chat pane, and
    // transitionIn puts up one or the other.
    spOptions = std::make_shared<VX_SP_GameOptions>(*this);
    spOptions->x = 402;
    spOptions->y = kLowerTop + 2;
}

void VX_GameLobby::setGameOptionsEditor(std::unique_ptr<VX_GameOptions> editor) {
    // A null argument leaves the present helper in place, here and in the three setters below,
    // because the helpers are used without null tests throughout.
    if (editor) gameOptions_ = std::move(editor);
}
void VX_GameLobby::setUsersPanel(std::unique_ptr<VX_LobbyUsersPanel> panel) {
    if (panel) usersPanel_ = std::move(panel);
}
void VX_GameLobby::setPartyBuilder(std::unique_ptr<VX_LobbyPartyBuilder> builder) {
    if (builder) partyBuilder_ = std::move(builder);
}
void VX_GameLobby::setInvitations(std::unique_ptr<VX_LobbyInvitations> invitations) {
    if (invitations) invitations_ = std::move(invitations);
}

VX_PlayerOptionsBox& VX_GameLobby::playerBox(int boxNumber) {
    // Boxes are numbered from 1, and a number out of range is moved to the nearest box: 0 gives
    // box 1 and 12 gives box 8. Methods that must ignore a bad number have to test it before
    // calling this.
    return playerOptionsArea->box(std::clamp(boxNumber, 1, 8));
}
const VX_PlayerOptionsBox& VX_GameLobby::playerBox(int boxNumber) const {
    return playerOptionsArea->box(std::clamp(boxNumber, 1, 8));
}

// ---------------------------------------------------------------- queries

std::vector<VX_PlayerOptionsBox*> VX_GameLobby::playerSettingsList() const {
    // The result follows box order and holds plain pointers, which stay good only as long as the
    // boxes in playerOptionsArea do.
    std::vector<VX_PlayerOptionsBox*> out;
    for (const auto& b : playerOptionsArea->boxes)
        if (b->isPopulated()) out.push_back(b.get());
    return out;
}

int VX_GameLobby::numBots() const {
    int n = 0;
    for (const auto& b : playerOptionsArea->boxes) n += b->isPopulated() && b->isBot ? 1 : 0;
    return n;
}

int VX_GameLobby::openPlayerSlots() const {
    int n = 0;
    // Counts seats that are shown and not closed, including those already taken by a player or a
    // bot.
    for (const auto& b : playerOptionsArea->boxes) n += b->visible && !b->isClosed ? 1 : 0;
    return n;
}

std::string VX_GameLobby::getHumanPlayersList() const {
    std::string out;
    for (auto* b : playerSettingsList())
        if (!b->isBot) out += (out.empty() ? "" : ",") + b->playerName();
    return out;
}

std::vector<std::uint32_t> VX_GameLobby::getTakenColors(int boxNumber) const {
    std::vector<std::uint32_t> out;
    // The asking box is left out, so its own present colour is not reported as taken.
    for (auto* b : playerSettingsList())
        if (b->boxNumber != boxNumber) out.push_back(b->colorSelected());
    return out;
}

std::vector<int> VX_GameLobby::getTakenStartZones(int boxNumber) const {
    std::vector<int> out;
    // A zone of 0 means that none was picked, so it takes nothing away from the other boxes.
    for (auto* b : playerSettingsList())
        if (b->boxNumber != boxNumber && b->startZoneSelected() > 0) out.push_back(b->startZoneSelected());
    return out;
}

bool VX_GameLobby::connected() const {
    auto* s = server();
    return s && s->isConnected();
}

// Room variables, user ids and ratings apply only when all three hold. An invitation is prepared
// while connected too, which is why connected() alone is not enough.
bool VX_GameLobby::liveRoom() const { return connected() && !asyncMode && inGameRoom(); }

bool VX_GameLobby::heroesRandomMode() const { return gameOptions_->choice(VX_GameOptions::gHeroes).data == "random"; }

std::int64_t VX_GameLobby::ownVxId() const {
    if (auto* p = multiuser::part()) return p->vxId();
    return 0;
}

std::vector<MapItem> VX_GameLobby::customMaps() const {
    std::vector<MapItem> out;
    auto* p = multiuser::part();
    if (!p || !p->customMapsProvider) return out;
    for (const auto& item : p->customMapsProvider->items())
        if (item) out.push_back(VX_GameOptions::mapItemFromJson(VX_MapEditorScreen::mapItemOf(*item)));
    return out;
}

void VX_GameLobby::keepFetchedMap(const MapItem& item) {
    auto* p = multiuser::part();
    if (!p || !p->customMapsProvider) return;
    const auto& items = p->customMapsProvider->items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (!items[static_cast<std::size_t>(i)]) continue;
        const MapItem held = VX_GameOptions::mapItemFromJson(VX_MapEditorScreen::mapItemOf(*items[static_cast<std::size_t>(i)]));
        // Held entries are converted to MapItem first so that ids compare in the same form. An id
        // the list lacks changes nothing.
        if (held.id != item.id) continue;
        nlohmann::json j{{"id", item.id},          {"name", item.name},       {"description", item.description},
                         {"maxPlayers", item.maxPlayers}, {"tileset", item.tileset}, {"teams", std::to_string(item.teams)},
                         {"layout", item.layout}};
        p->customMapsProvider->replaceItemAt(VX_MapEditorScreen::mapListItem(j), i);
        // Stopping at the first match also ends the use of `items`, a reference into the list that
        // was just changed.
        return;
    }
}

void VX_GameLobby::sendLobbyCommand(const FlatRecord& command) {
    const std::string text = Utils::objectToString(command);
    if (auto* s = server(); s && s->isConnected() && inGameRoom()) s->sendCmd(text);
    // The command goes through this client's own queue whether or not it was sent, so a change
    // made here takes effect offline as well.
    if (VX_Main::VXMain) VX_Main::VXMain->addToCommandQue(text);
}

// ---------------------------------------------------------------- set-up roads

void VX_GameLobby::loadSinglePlayerMaps() {
    auto* main = VX_Main::VXMain;
    // Cleared first, because assignPlayerBox and the screen changes read it to tell an invitation
    // from other set-ups.
    asyncMode = false;
    loadMapList(spMapList.mapList());
    if (main) spOptions->setName(main->spName);
    spOptions->refreshStats();
    playersButton->visible = usersButton->visible = false;
    gameHostLabel->visible = gameHost->visible = false;
    for (int n = 1; n <= 8; ++n) {
        playerBox(n).clearPlayerBox();
        playerBox(n).showPlayerBox();
    }
    // Set before assignPlayerBox, whose test for -1 would otherwise reset the options of the box
    // on a first visit.
    myPlayerBoxNumber = 1;
    assignPlayerBox(1, main ? main->spName : VX_Main::kDefaultSpName);
    enableGameHostControls(false);
    // The second seat gets a bot, so an offline battle has an opponent from the outset.
    playerBox(2).makeBot();
    if (spOptions->parent() != this) addChildAt(spOptions, 0);
    showPlayersView();
}

void VX_GameLobby::generateQuickBattle() {
    // The boxes must be filled first: setupRandomMatch builds its record from the populated ones.
    loadSinglePlayerMaps();
    setupRandomMatch();
    // The parameter is taken by value, so the callee works on a copy and can assign it back to
    // this same member. This road skips the checks that startGame makes.
    sendStartGameCommand(gameVarObj);
}

void VX_GameLobby::setupRandomMatch() {
    std::vector<int> positions;
    for (int b = 0; b < VX_GameOptions::kBoxCount; ++b)
        positions.push_back(gameOptions_->selectedIndex(static_cast<VX_GameOptions::Box>(b)));
    // All present positions were read first so that only these two options go back to their first
    // entry and the others stay as the player left them.
    positions[VX_GameOptions::gStartZones] = 0;
    positions[VX_GameOptions::gTeams] = 0;
    gameOptions_->setOptionIndexes(positions);
    // The map and its player count must be in place before createGameVars, which reads both
    // members.
    selectedMap = spMapList.getRandomMap();
    maxPlayers = selectedMap.maxPlayers;
    gameVarObj = createGameVars();
    // Applied to the finished record, so these values are not written back to the option boxes on
    // the screen.
    VX_GameSetup::applyRandomMatchOptions(gameVarObj);
}

// ---------------------------------------------------------------- room roads

void VX_GameLobby::disableGameHostControls() {
    // This flag decides what a tap on the options area does: with it the editor opens, without it
    // a notice explains who may change the options.
    hostControls_ = false;
    disableGameOptions();
    usersPanel_->disableGameHostUserButtons();
    playerOptionsFunction(&VX_PlayerOptionsBox::disableSlotOption);
    playerOptionsFunction(&VX_PlayerOptionsBox::disableBotControl);
}

void VX_GameLobby::enableGameHostControls(bool uncheckReady) {
    hostControls_ = true;
    enableGameOptions();
    usersPanel_->enableGameHostUserButtons();
    playerOptionsFunction(&VX_PlayerOptionsBox::enableSlotOption);
    playerOptionsFunction(&VX_PlayerOptionsBox::sendBotData);
    gameOptions_->onChangeGameHost(uncheckReady);
}

void VX_GameLobby::enableGameHostUserButtons() { usersPanel_->enableGameHostUserButtons(); }

void VX_GameLobby::clearPlayerBoxes() {
    playerOptionsFunction(&VX_PlayerOptionsBox::clearPlayerBox);
    // A new room or a new set-up: the map of the room before is no one's to keep.
    gameOptions_->forgetRoomMap();
    // For a player with no id the ranked option is moved to index 1, while the other options keep
    // their positions.
    if (ownVxId() == 0) {
        std::vector<int> positions;
        for (int b = 0; b < VX_GameOptions::kBoxCount; ++b)
            positions.push_back(gameOptions_->selectedIndex(static_cast<VX_GameOptions::Box>(b)));
        positions[VX_GameOptions::gRanked] = 1;
        gameOptions_->setOptionIndexes(positions);
    }
}

void VX_GameLobby::assignPlayerBox(int boxNumber, const std::string& playerName) {
    // The test comes first because playerBox would move a bad number onto box 1 or 8 and hand over
    // someone else's seat.
    if (boxNumber < 1 || boxNumber > 8) return;
    VX_PlayerOptionsBox& slot = playerBox(boxNumber);
    // -1 stands for having no seat yet, so only a first seating resets the box. The test must
    // precede the assignment below, which overwrites the old number.
    if (myPlayerBoxNumber == -1) slot.resetOptions();
    myPlayerBoxNumber = boxNumber;
    slot.vxId = ownVxId();
    slot.setPlayerName(playerName);
    auto* main = VX_Main::VXMain;
    // A guest in a live room may not open, close or reassign seats. Offline, and while preparing
    // an invitation, the control stays as it is.
    if (connected() && main && !main->isGameHost() && !asyncMode) slot.disableSlotOption();
    slot.enableControl();
    // Sent last, once the box carries the id and name that belong to this player.
    slot.sendPlayerHeroes();
    slot.sendPlayerOptionsUpdate();
}

void VX_GameLobby::sendMyDataToNewUser(int userId) {
    // Without a seat there is nothing to tell, and a negative user id addresses no one.
    if (myPlayerBoxNumber < 1 || userId < 0) return;
    playerBox(myPlayerBoxNumber).sendPlayerHeroes(userId);
    playerBox(myPlayerBoxNumber).sendPlayerOptionsUpdate(userId);
}

void VX_GameLobby::setGameHostName(const std::string& n) {
    // The plain name is stored and escaped only where it is shown; escaping it here would escape
    // it twice in the notice of optionsAreaTapped.
    hostName_ = n;
    gameHost->setHtmlText("<b>" + VX_OutsideText::escape(n) + "</b>");
}

// The range test keeps slot 9 from answering for box 8, as playerBox would clamp it. The accessors
// below do the same.
bool VX_GameLobby::isBot(int slot) const { return slot >= 1 && slot <= 8 && playerBox(slot).isBot; }
bool VX_GameLobby::isClosed(int slot) const { return slot >= 1 && slot <= 8 && playerBox(slot).isClosed; }
std::string VX_GameLobby::botName(int slot) const {
    return slot >= 1 && slot <= 8 ? playerBox(slot).playerName() : std::string();
}
void VX_GameLobby::clearPlayerBox(int slot) {
    if (slot >= 1 && slot <= 8) playerBox(slot).clearPlayerBox();
}
void VX_GameLobby::showPlayerBox(int slot) {
    if (slot >= 1 && slot <= 8) playerBox(slot).showPlayerBox();
}

std::string VX_GameLobby::firstUserName() const {
    // The length is tested because front() is undefined on an empty list.
    if (!userList_lb->dataProvider() || userList_lb->dataProvider()->length() == 0) return "";
    return userList_lb->dataProvider()->items().front()->field("userName").text();
}

void VX_GameLobby::closeOptionsEditor() {
    if (activeSlotEditor) activeSlotEditor->deconstruct();
    gameOptions_->close();
}

void VX_GameLobby::enableGameOptions() { startGameButton->visible = true; }
void VX_GameLobby::disableGameOptions() { startGameButton->visible = false; }

void VX_GameLobby::playerOptionsFunction(void (VX_PlayerOptionsBox::*operation)()) {
    // Runs the operation on all eight boxes, populated or not, so it must also suit an empty one.
    for (int n = 1; n <= 8; ++n) (playerBox(n).*operation)();
}

void VX_GameLobby::updateHeroRoster() {
    if (myPlayerBoxNumber > 0 && connected()) playerBox(myPlayerBoxNumber).updateHeroRoster();
}

void VX_GameLobby::updateSPName(const std::string& n) {
    auto* main = VX_Main::VXMain;
    // A refused name leaves the box, the name in memory and the stored name unchanged. An accepted
    // one is written to all three, and flush stores it without waiting for the program to end.
    if (!isAcceptableName(n)) {
        if (main) main->showPrompt("VX_MessagePrompt", VX_Main::kBadNameTitle, VX_Main::kBadNameMessage);
        return;
    }
    playerBox(1).setPlayerName(n);
    if (!main) return;
    main->spName = n;
    main->mySharedObject.set("spn", n);
    main->mySharedObject.flush();
}

// ---------------------------------------------------------------- room screen

void VX_GameLobby::enterRoom(const std::string& n, int id) { VX_Room::enterRoom(n, id); }

void VX_GameLobby::addUser(const std::string& n, int id, const platform::ServerVariables& vars) {
    VX_Room::addUser(n, id, vars);
    updateUsersButton();
}

void VX_GameLobby::removeUser(int id) {
    VX_Room::removeUser(id);
    updateUsersButton();
}

void VX_GameLobby::updateUserVars(const platform::UserRecord& user) {
    auto list = userList_lb->dataProvider();
    if (!list) return;
    const auto& items = list->items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[static_cast<std::size_t>(i)]->data.number() == user.id) {
            // Replacing the row at its own index keeps the user's place in the list. The return
            // then ends the use of `items`, which refers into the list just changed.
            list->replaceItemAt(createUserListItem(user.name, user.id, user.variables), i);
            return;
        }
}

void VX_GameLobby::updateUsersButton() {
    const int users = userList_lb->dataProvider() ? userList_lb->dataProvider()->length() : 0;
    // Drawn at once: a label set without drawing kept the first count on the screen.
    usersButton->changeLabel("Users<font size = '14'><br>" + std::to_string(users) + " in Room</font>");
}

// ---------------------------------------------------------------- lobby commands

void VX_GameLobby::receivePlayerHeroes(FlatRecord& command) {
    const auto n = command.getInt("playerNumber");
    // The number arrives in a command, so a bad one is dropped here; playerBox would apply the
    // data to box 1 or 8 instead.
    if (n < 1 || n > 8) return;
    playerBox(static_cast<int>(n)).receivePlayerHeroes(command);
}

void VX_GameLobby::receivePlayerOptionsUpdate(FlatRecord& command) {
    const auto n = command.getInt("playerNumber");
    if (n < 1 || n > 8) return;
    playerBox(static_cast<int>(n)).receivePlayerOptionsUpdate(command);
    // The update may have changed the slot's zone or colour, so the preview is tinted again.
    setStartZoneColors();
    gameOptions_->setupComboBoxes();
}

void VX_GameLobby::receiveGameOptionsUpdate(FlatRecord& command) {
    gameOptions_->receiveGameOptionsUpdate(command);
    setStartZoneColors();
    if (Utils::stringToBool(command.text("uncheckReady"))) playerOptionsFunction(&VX_PlayerOptionsBox::uncheckReady);
}

void VX_GameLobby::receiveMapUpdate(FlatRecord& command) {
    const MapItem item = VX_GameOptions::mapItemFromText(command.text("mapItem"));
    gameOptions_->receiveMapUpdate(item);
    // When the host flags a new player count, all boxes get a new choice of start zones, since
    // zones of the former map may no longer exist.
    if (Utils::stringToBool(command.text("changedPlayerCount"))) {
        maxPlayers = item.maxPlayers;
        playerOptionsFunction(&VX_PlayerOptionsBox::changeStartZoneDP);
        setStartZoneColors();
    }
    // After the branch above the two counts are equal, so this runs only when no change was
    // flagged but this client still held another count. Then just its own box is brought up to
    // date.
    if (myPlayerBoxNumber > 0 && item.maxPlayers != maxPlayers) {
        maxPlayers = item.maxPlayers;
        playerBox(myPlayerBoxNumber).changeStartZoneDP();
    }
    // Every client starts from the map the host applied.
    selectedMap = item;
    showMapPreview(item);
    if (Utils::stringToBool(command.text("uncheckReady"))) playerOptionsFunction(&VX_PlayerOptionsBox::uncheckReady);
}

void VX_GameLobby::loadMapList(const std::vector<MapItem>& maps) { gameOptions_->loadMapList(maps); }

void VX_GameLobby::receiveLoadMapExtResponse(const nlohmann::json& reply) {
    gameOptions_->receiveLoadMapExtResponse(reply);
}

void VX_GameLobby::showMapPreview(const MapItem& item) {
    const auto* tileset = VX_StaticData::getTilesetObjectFromClassId(item.tileset);
    // A tileset the table lacks is drawn with "ash", so the preview still appears.
    grid->loadMap(tileset ? tileset->definition : "ash", item.layout);
    // Tinting has to follow loadMap, because it works on the start zones of the map now in the
    // grid.
    setStartZoneColors();
}

void VX_GameLobby::setStartZoneColors() {
    // All zones go back to white first; otherwise a zone that a player has given up would keep
    // that player's colour.
    for (const auto& position : grid->startZones())
        for (const auto& zone : position)
            if (zone) Utils::tintClip(zone.get(), 0xFFFFFF, 1);
    if (gameOptions_->choice(VX_GameOptions::gStartZones).label != "Chosen") return;
    for (auto* slot : playerSettingsList()) {
        // Zones count from 1 and the grid's list from 0, so zone 3 is entry 2. A slot with no zone
        // has 0 and is passed over, which also keeps the index from going below 0.
        const int z = slot->startZoneSelected();
        if (z < 1 || z > VX_Grid::NUM_START_POSITIONS) continue;
        for (const auto& zone : grid->startZones()[static_cast<std::size_t>(z - 1)])
            if (zone) Utils::tintClip(zone.get(), slot->colorSelected(), 1);
    }
}

// ---------------------------------------------------------------- start and leave

std::string VX_GameLobby::startCheckFailure() const {
    // Takes a plain snapshot of the boxes, so the rules in startChecks work from their arguments
    // alone and need no lobby on the screen.
    std::vector<StartCheckSlot> slots;
    for (const auto& b : playerOptionsArea->boxes)
        slots.push_back({b->isPopulated(), b->checkIfReady(), b->teamIndex(), b->vxId});
    return startChecks(slots, gameOptions_->choices(), maxPlayers, connected(), asyncMode);
}

std::string VX_GameLobby::startChecks(const std::vector<StartCheckSlot>& slots,
                                      const VX_GameSetup::GameOptionChoices& options, int maxPlayers, bool connected,
                                      bool asyncMode) {
    // The checks run from general to special and the first failure is the one shown; an empty text
    // means that the battle may start. The pointers refer into `slots` and are used only during
    // this call.
    std::vector<const StartCheckSlot*> players;
    bool allReady = true;
    for (const auto& s : slots) {
        if (s.populated) players.push_back(&s);
        // An empty seat does not hold up the start; only a populated one has to be ready.
        allReady = allReady && (!s.populated || s.ready);
    }
    const int n = static_cast<int>(players.size());
    if (!allReady || n == 0) return kNotReady;
    if (asyncMode && n < 2) return kInviteSomeone;
    if (n > maxPlayers) return tooManyPlayersMessage(maxPlayers);
    const std::string teams = options.teams.label;
    if (teams == "Chosen") {
        std::map<int, int> sizes;
        for (const auto* p : players) ++sizes[p->teamIndex];
        const bool twoOnOne = std::any_of(sizes.begin(), sizes.end(), [](const auto& t) { return t.second >= 2; });
        // Chosen teams need at least two sides and one side of two or more: sizes 2 and 1 pass,
        // while 1, 1, 1 and a single team of 3 fail.
        if (sizes.size() < 2 || !twoOnOne) return kUniqueTeams;
    }
    // Random teams need one player more than there are teams, so that one team has two members: "3
    // Random" fails with three players and passes with four.
    for (int t = 2; t <= 4; ++t)
        if (teams == std::to_string(t) + " Random" && n < t + 1) return randomTeamsMessage(t);
    const bool ranked = options.ranked.data == "1";
    if (connected && ranked) {
        std::vector<int> memberTeams;
        for (const auto* p : players)
            if (p->vxId > 0) memberTeams.push_back(p->teamIndex);
        // A ranked game with several players needs two with an id above 0 who can end up opposed.
        // In a free-for-all or with random teams any two will do.
        bool pass = n <= 1;
        if (memberTeams.size() >= 2 && (teams == "Free For All" || teams.find("Random") != std::string::npos))
            pass = true;
        // Otherwise the members must already sit in different teams: teams 1 and 2 pass, but two
        // members in team 1 against a bot in team 2 do not.
        if (std::set<int>(memberTeams.begin(), memberTeams.end()).size() >= 2) pass = true;
        if (!pass) return kRankedMembers;
    }
    if (connected && options.objective.label != "Elimination" && ranked) return kRankedObjective;
    return "";
}

void VX_GameLobby::startGame() {
    const std::string failure = startCheckFailure();
    auto* main = VX_Main::VXMain;
    if (!failure.empty()) {
        if (main) main->showPrompt("VX_MessagePrompt", kNoticeTitle, failure);
        return;
    }
    // Only a game room has variables: an invitation is sent from the gateway room, whose
    // server refuses them (and the refusal would show as an error over "Invitation Sent").
    if (auto* c = multiuser::client(); c && liveRoom()) {
        // The qualified name calls the ServerClient version directly, past any override in the
        // client's own class. The room is marked as started before the start command goes out.
        c->platform::ServerClient::setRoomVariables({{"gameStatus", 1}, {"humanPlayers", getHumanPlayersList()}},
                                                    c->activeRoomId());
        c->noteGameStarting();
    }
    sendStartGameCommand(createGameVars());
}

FlatRecord VX_GameLobby::createGameVars() {
    const auto populated = playerSettingsList();
    std::vector<VX_GameSetup::SlotSetup> setups;
    const bool live = liveRoom();
    const platform::RoomRecord* room = nullptr;
    if (live)
        if (auto* c = multiuser::client()) room = c->getActiveRoom();
    for (auto* b : populated) {
        // Called for its effect on the box, as the result is dropped; it has to come before the
        // box's mage and guards are read below.
        b->getSelectedHeroes();
        VX_GameSetup::SlotSetup s;
        s.boxNumber = b->boxNumber;
        // The name becomes part of a command text, where a separator would break the record apart.
        s.name = recordName(b->playerName());
        s.isBot = b->isBot;
        s.teamIndex = b->teamIndex();
        s.startZone = b->startZoneSelected();
        s.colorIndex = b->colorIndex();
        // Bots carry 0 here and in the hero ids below, whatever their box still holds, so only
        // human players are tied to an account and its heroes.
        s.vxId = b->isBot ? 0 : b->vxId;
        s.userId = b->userId;
        // A missing hero, or one without a class id, gives class 0.
        auto classOf = [](const std::optional<VX_HeroLists::Hero>& h) { return h && h->classId ? *h->classId : 0; };
        auto idOf = [&](const std::optional<VX_HeroLists::Hero>& h) -> std::int64_t {
            return b->isBot || !h || !h->id ? 0 : *h->id;
        };
        s.mageClass = classOf(b->mage);
        s.guard1Class = classOf(b->guard1);
        s.guard2Class = classOf(b->guard2);
        s.mageHeroId = idOf(b->mage);
        s.guard1HeroId = idOf(b->guard1);
        s.guard2HeroId = idOf(b->guard2);
        // Ratings are read from the user's variables in the active room. They stay unset for a
        // player with no id, and come out as 0 when the user is not found there.
        if (live && !b->isBot) {
            s.carriesUserId = true;
            if (s.vxId != 0) {
                const platform::UserRecord* user = room ? room->user(b->userId) : nullptr;
                auto rating = [&](const char* key) -> std::int64_t { return user ? varInt(user->variable(key)) : 0; };
                s.rating = rating("rating");
                s.duelRating = rating("duelRating");
                s.teamRating = rating("teamRating");
                s.ffaRating = rating("ffaRating");
            }
        }
        // Each populated box adds exactly one entry, in the same order. The loop after the record
        // is built relies on this when it matches setups[i] with populated[i].
        setups.push_back(s);
    }
    const int tracks = static_cast<int>(VX_SoundEffects::tracks().size());
    FlatRecord record = VX_GameSetup::createGameVars(setups, gameOptions_->choices(), selectedMap, maxPlayers,
                                                     VX_App::appVersion, tracks);
    // Zones drawn for slots without one are shown on the slots.
    for (std::size_t i = 0; i < populated.size(); ++i)
        if (populated[i]->startZoneSelected() != setups[i].startZone)
            populated[i]->setStartZoneSelected(setups[i].startZone);
    return record;
}

void VX_GameLobby::sendStartGameCommand(FlatRecord record) {
    // Kept in the member because the server's answer comes later, and fireUpGameWithRecordID
    // completes this record with the id.
    gameVarObj = std::move(record);
    auto* s = server();
    auto* main = VX_Main::VXMain;
    nlohmann::json params = nlohmann::json::object();
    for (const auto& key : gameVarObj.keys()) params[key] = gameVarObj.text(key);
    // An invitation only asks the server to create the game and starts nothing here, so it returns
    // before the start button is disabled.
    if (s && s->isConnected() && asyncMode) {
        if (main) main->showPrompt("VX_ProcessingRequestPrompt");
        s->sendExtensionMessage(VX_Main::kExtension, "CreateCustomAsync", params, "json");
        return;
    }
    // Keeps a second tap from sending the start again while the answer is awaited; transitionIn
    // enables the button when the lobby is next shown.
    startGameButton->disable();
    // Only a connected game with more than one player asks for a record. The others start at once
    // with id -1.
    if (s && s->isConnected() && playerSettingsList().size() > 1) {
        s->sendExtensionMessage(VX_Main::kExtension, "CreateGameRecord", params, "json");
        return;
    }
    fireUpGameWithRecordID(-1);
}

void VX_GameLobby::fireUpGameWithRecordID(int id) {
    // An answer that arrives when no record has been prepared is ignored.
    if (gameVarObj.empty()) return;
    gameVarObj.set("gId", id);
    // The text is made after the id is set, so this client and the others in the room get the same
    // finished command.
    const std::string text = Utils::objectToString(gameVarObj);
    auto* main = VX_Main::VXMain;
    if (main) main->addToCommandQue(text);
    if (auto* s = server(); s && s->isConnected()) s->sendCmd(text);
}

void VX_GameLobby::receiveGameRecord(const nlohmann::json& reply) {
    const auto it = reply.find("id");
    // Without an id in the reply nothing is started. With one, varInt accepts both 42 and "42".
    if (it == reply.end()) return;
    fireUpGameWithRecordID(static_cast<int>(varInt(*it)));
}

void VX_GameLobby::leaveGameRoom() {
    auto* main = VX_Main::VXMain;
    // Tested before the connection, because an invitation is prepared while connected: it goes
    // back to the gateway, with no game room to leave.
    if (asyncMode) {
        if (auto* p = multiuser::part()) p->gotoMultiplayerGateway();
        return;
    }
    if (auto* s = server(); s && s->isConnected()) {
        s->leaveGameRoom();
        return;
    }
    if (main) {
        // The menu screen is made on first use and kept for later visits.
        if (!main->singlePlayerMenuScreen) main->singlePlayerMenuScreen = std::make_shared<VX_SinglePlayerMenuScreen>();
        main->switchScreen(main->singlePlayerMenuScreen);
    }
}

// ---------------------------------------------------------------- views

void VX_GameLobby::showPlayersView() {
    // The user list and the player boxes occupy the same place at (2, 6), so one must be hidden
    // when the other is shown.
    userList_lb->visible = false;
    usersPanel_->hide();
    playerOptionsArea->visible = true;
}

void VX_GameLobby::showUsersView() {
    playerOptionsArea->visible = false;
    userList_lb->visible = true;
    usersPanel_->show();
}

void VX_GameLobby::optionsAreaTapped() {
    auto* main = VX_Main::VXMain;
    if (hostControls_) {
        gameOptions_->open();
        return;
    }
    if (!main) return;
    if (asyncMode)
        main->showPrompt("VX_MessagePrompt", "Notice",
                         "Game options may not be changed once a game invitation has been sent. All players must "
                         "accept the invitation to start the game.");
    else
        main->showPrompt("VX_MessagePrompt", "Notice",
                         "Only the game host, who is currently '" + VX_OutsideText::escape(hostName_) +
                             "', may change the game options.");
}

void VX_GameLobby::openSlotEditor(const std::shared_ptr<VX_PlayerOptionsEditor>& editor) {
    // Only a different editor is taken off the display. Opening the same one again just moves it
    // to the front and runs its init anew.
    if (activeSlotEditor && activeSlotEditor != editor) RM::removeFromDisplay(activeSlotEditor.get());
    activeSlotEditor = editor;
    editor->x = (800 - VX_PlayerOptionsEditor::kWidth) / 2;
    editor->y = 6;
    addChild(editor);
    editor->init();
}

void VX_GameLobby::closeSlotEditor(VX_PlayerOptionsEditor& editor) {
    RM::removeFromDisplay(&editor);
    // The comparison keeps the late closing of an older editor from dropping a newer one. The
    // reset comes last because it may free the object that `editor` refers to.
    if (activeSlotEditor.get() == &editor) activeSlotEditor.reset();
}

void VX_GameLobby::transitionIn(bool animate) {
    showPlayersView();
    // Undoes the disabling done by an earlier start, so the lobby can start another battle.
    startGameButton->enable();
    if (connected()) {
        RM::removeFromDisplay(spOptions.get());
        if (!asyncMode) {
            playersButton->visible = usersButton->visible = true;
            gameHostLabel->visible = gameHost->visible = true;
            playersButton->x = 400;
            usersButton->x = 400 + kSideWidth / 2 + 2;  // beside the players button, whatever its drawn width
            // With kLowerTop at 245 the buttons sit at 211 and, being 30 high, end at 241, just
            // above the chat pane.
            playersButton->y = usersButton->y = kLowerTop - 34 < 0 ? 0 : kLowerTop - 34;
            if (lobbyChatPane->parent() != this) addChild(lobbyChatPane);
            if (activeSlotEditor && activeSlotEditor->parent() != this) addChild(activeSlotEditor);
        } else {
            RM::removeFromDisplay(lobbyChatPane.get());
        }
    } else {
        RM::removeFromDisplay(lobbyChatPane.get());
        // Index 0 puts the panel behind the other children, so an open editor stays on top of it.
        if (spOptions->parent() != this) addChildAt(spOptions, 0);
    }
    // A selection of -1 means that no map is picked, and the bound below guards against a list
    // that has become shorter; in both cases selectedMap stays as it was.
    if (animate && gameOptions_->mapListSelection() >= 0) {
        const auto& list = gameOptions_->mapList();
        if (gameOptions_->mapListSelection() < static_cast<int>(list.size()))
            selectedMap = list[static_cast<std::size_t>(gameOptions_->mapListSelection())];
    }
    // The base transition runs once the parts for this mode are in place, and the chat gets the
    // focus after it.
    VX_Room::transitionIn(animate);
    setChatFocus();
}

void VX_GameLobby::transitionOut(bool animate) {
    // Only an animated exit ends the invitation mode and removes its panels; without animation
    // both survive, so the lobby can return in the same state.
    if (animate) {
        asyncMode = false;
        invitations_->removePanels();
    }
    VX_Room::transitionOut(animate);
}

void VX_GameLobby::destruct() {
    // The listener captures this lobby, so it has to be removed before the lobby goes; a key press
    // could otherwise call into a destroyed object.
    if (lobbyChatPane && lobbyChatPane->input_txt && lobbyChatPane->input_txt->inputField)
        lobbyChatPane->input_txt->inputField->removeEventListener(enterListener_);
    // Editors are closed while the player boxes still exist, since the boxes are destroyed on the
    // next line.
    closeOptionsEditor();
    RM::destruct(playerOptionsArea);
    RM::destruct(grid);
    RM::destruct(spOptions);
    RM::destruct(startGameButton);
    RM::destruct(leaveGameButton);
    RM::destruct(playersButton);
    RM::destruct(usersButton);
    // The base class goes last, after the parts added here have been released.
    VX_Room::destruct();
}
