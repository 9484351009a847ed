/*
 * Connects the main controller to the game-server client: it makes the client and the multiplayer
 * screens, then passes calls between the two. The constructor hands the client to the controller,
 * which owns it, and keeps a plain pointer for its own use. Server replies and chat lines come in
 * from the client and are sent on to whichever screen, room or battle can take them, while
 * requests about games, prompts and screens go on to the controller. Screens are made one at a
 * time and some are let go for a battle, so their pointers are tested before use.
 */
#include "shell/multiuser/VX_MultiuserMain.hpp"

#include <algorithm>

#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/net/ServerFields.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_AppSettings.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_LobbyParts.hpp"
#include "shell/lobby/VX_UserOptions.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/prompts/VX_RoomPrompts.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_ConnectScreen.hpp"
#include "shell/screens/VX_FindingPlayerScreen.hpp"
#include "shell/screens/VX_GameListScreen.hpp"
#include "shell/screens/VX_LeaderboardScreen.hpp"
#include "shell/screens/VX_MapEditorScreen.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/VX_MultiplayerGameScreen.hpp"
#include "shell/screens/VX_MultiplayerMenuScreen.hpp"
#include "vx/VX_Engine.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_SoundEffects.hpp"

#include <cstdlib>
#include <sstream>

namespace {

// VEXMOOR_SERVER="host[:port][,host...]" points the client at other servers.
void applyServerSetting(VX_GameServerClient& client) {
    // Unset or empty, the variable leaves the client's own hosts and port as they are.
    const char* setting = std::getenv("VEXMOOR_SERVER");
    if (!setting || !*setting) return;
    std::vector<std::string> hosts;
    std::istringstream in(setting);
    std::string entry;
    while (std::getline(in, entry, ',')) {
        // A port is split off only when the entry has exactly one colon, so text with several
        // colons stays whole as a host. "alpha:9000,beta" gives the hosts alpha and beta and the
        // port 9000. The client has one port for all hosts, so the last one read wins.
        const auto colon = entry.rfind(':');
        if (colon != std::string::npos && entry.find(':') == colon) {
            // stoi throws when there is no number or it does not fit an int; the port then stays
            // as it was and the host part is still used.
            try {
                client.portNumber = static_cast<std::uint16_t>(std::stoi(entry.substr(colon + 1)));
            } catch (const std::exception&) {
                platform::trace("VEXMOOR_SERVER: bad port in " + entry);
            }
            entry = entry.substr(0, colon);
        }
        if (!entry.empty()) hosts.push_back(entry);
    }
    // The client's list is replaced only when a host was named. ":9000" changes the port alone,
    // since its host part is empty.
    if (!hosts.empty()) client.ips = hosts;
}

}  // namespace

VX_MultiuserMain::VX_MultiuserMain(VX_Main& main) : main_(main) {
    registerRoomPrompts();
    registerGameListPrompts();
    main_.addScreen("gameListScreen", {[] { return std::make_shared<VX_GameListScreen>(); }, true, true, nullptr});
    main_.addScreen("multiplayerGameScreen",
                    {[] { return std::make_shared<VX_MultiplayerGameScreen>(); }, true, true, nullptr});
    main_.addScreen("findingPlayerScreen",
                    {[] { return std::make_shared<VX_FindingPlayerScreen>(); }, true, true, nullptr});
    main_.addScreen("leaderboardScreen", {[] { return std::make_shared<VX_LeaderboardScreen>(); }, true, false, nullptr});
    auto client = std::make_unique<VX_GameServerClient>(*this);
    // The plain pointer is taken before the unique_ptr is moved into the controller below;
    // afterwards the local client is null.
    client_ = client.get();
    applyServerSetting(*client_);
    client_->attachToFrameClock(platform::FrameClock::instance());
    main_.setServerClient(std::move(client));
    // The command handlers capture this part rather than a screen and look at the pointer when a
    // command arrives. The screens are made later than the handlers, so a command that comes too
    // early is ignored.
    main_.lobbyCommandHandlers["rV"] = [this](FlatRecord& r) {
        if (chatRoomScreen) chatRoomScreen->receiveRoomUpdates(r);
    };
    main_.lobbyCommandHandlers["uR"] = [this](FlatRecord& r) {
        if (chatRoomScreen) chatRoomScreen->receiveRoomUpdate(r);
    };
    installAccountScreens();
    using Handler = void (VX_GameLobby::*)(FlatRecord&);
    for (const auto& entry : std::vector<std::pair<std::string, Handler>>{
             {"updatePlayerHeroes", &VX_GameLobby::receivePlayerHeroes},
             {"updatePlayerOptions", &VX_GameLobby::receivePlayerOptionsUpdate},
             {"updateGameOptions", &VX_GameLobby::receiveGameOptionsUpdate},
             {"updateMap", &VX_GameLobby::receiveMapUpdate}}) {
        // The member pointer is copied into a local so that the lambda keeps its own copy; the
        // vector being looped over is gone once the constructor moves on.
        const Handler handler = entry.second;
        // The four lobby commands share this one body: the stored member pointer is called on
        // whichever game lobby exists at that moment.
        main_.lobbyCommandHandlers[entry.first] = [this, handler](FlatRecord& r) {
            if (gameOptionsScreen) (gameOptionsScreen.get()->*handler)(r);
        };
    }
    VX_UserOptions::registerCommandHandlers(main_);
}

VX_MultiuserMain::~VX_MultiuserMain() {
    // The client goes first: it calls back into this part. The controller may already hold
    // another client (one a test or a later road handed it), and then ours is gone.
    if (client_ && main_.server() == client_) {
        // Detached while the client surely still exists; the next call makes the controller give
        // it up.
        client_->detachFromFrameClock();
        main_.setServerClient(nullptr);
    }
    client_ = nullptr;
}

const std::vector<std::string>& VX_MultiuserMain::screenFields() {
    static const std::vector<std::string> fields{"connectScreen", "multiplayerAccessScreen",
                                                 "multiplayerMenuScreen", "chatRoomScreen",
                                                 "gameOptionsScreen", "mapEditorScreen"};
    return fields;
}

void VX_MultiuserMain::createScreens() {
    // The work is all in the condition: each pass makes one screen, until none is missing.
    while (createNextScreen()) {
    }
}

// Makes at most one screen per call, so a caller can spread the work out. The members themselves
// record the progress: after a battle has released three screens, three calls return true, each
// making one again, and the fourth returns false.
bool VX_MultiuserMain::createNextScreen() {
    if (!connectScreen) {
        connectScreen = std::make_shared<VX_ConnectScreen>();
    } else if (!multiplayerAccessScreen) {
        multiplayerAccessScreen = std::make_shared<VX_MultiplayerAccessScreen>(main_.mySharedObject);
    } else if (!multiplayerMenuScreen) {
        multiplayerMenuScreen = std::make_shared<VX_MultiplayerMenuScreen>();
    } else if (!chatRoomScreen) {
        chatRoomScreen = std::make_shared<VX_ChatLobby>();
    } else if (!gameOptionsScreen) {
        gameOptionsScreen = std::make_shared<VX_GameLobby>();
        // The parts are installed right after the lobby is made, so a lobby made by this method
        // has them from the start.
        installLobbyParts(*gameOptionsScreen);
    } else if (!mapEditorScreen) {
        mapEditorScreen = std::make_shared<VX_MapEditorScreen>();
    } else {
        return false;
    }
    return true;
}

void VX_MultiuserMain::releaseScreensForBattle() {
    // Takes the member pointer by reference, so RM::destruct works on the member itself and not on
    // a copy.
    auto release = [this](auto& screen) {
        if (!screen) return;
        // The controller's previousScreen would otherwise keep the screen alive. It is cleared
        // even when the same screen is on show and is itself kept.
        if (main_.previousScreen == screen) main_.previousScreen.reset();
        if (main_.activeScreen == screen) return;  // never the one on show
        RM::destruct(screen);
    };
    release(connectScreen);
    release(multiplayerAccessScreen);
    release(mapEditorScreen);
}

// Knows only the screens held as members here. Those added through addScreen, such as
// "gameListScreen", give null and must be asked of the controller.
std::shared_ptr<VX_Screen> VX_MultiuserMain::screenNamed(const std::string& field) const {
    if (field == "connectScreen") return connectScreen;
    if (field == "multiplayerAccessScreen") return multiplayerAccessScreen;
    if (field == "multiplayerMenuScreen") return multiplayerMenuScreen;
    if (field == "chatRoomScreen") return chatRoomScreen;
    if (field == "gameOptionsScreen") return gameOptionsScreen;
    if (field == "mapEditorScreen") return mapEditorScreen;
    return nullptr;
}

std::optional<RoomSummary> VX_MultiuserMain::summaryOf(int roomId) const {
    // Looks the room up with find, because operator[] would add an empty summary for an unknown
    // room and is not allowed on a const map.
    auto it = summaries_.find(roomId);
    return it == summaries_.end() ? std::nullopt : std::optional(it->second);
}

// ---- screens ----

void VX_MultiuserMain::switchScreen(const std::string& screenName) {
    // "previousScreen" names no fixed screen but whatever the controller holds at the moment, so
    // it is picked out before the lookup by name.
    std::shared_ptr<VX_Screen> screen =
        screenName == "previousScreen" ? main_.previousScreen : main_.screenNamed(screenName);
    if (!screen) {
        platform::trace("VX_MultiuserMain: no screen " + screenName + " in this build");
        return;
    }
    main_.switchScreen(screen);
}

std::string VX_MultiuserMain::activeScreenName() const {
    return main_.fieldOf(main_.activeScreen.get());
}

void VX_MultiuserMain::gotoMultiplayerGateway() {
    // Every gateway other than "Main Lobby", the starting value "Access" included, leads to the
    // multiplayer menu.
    switchScreen(gatewayRoom_ == "Main Lobby" ? "chatRoomScreen" : "multiplayerMenuScreen");
}

void VX_MultiuserMain::connectionFailed() {
    if (connectScreen) connectScreen->connectionFail();
}

bool VX_MultiuserMain::loadingAsyncGame() const {
    return main_.loadingAsyncGame();
}

void VX_MultiuserMain::loadAsyncGame() {
    main_.loadAsyncGame();
}

void VX_MultiuserMain::loadGame(const nlohmann::json& r) {
    // Reads a number that may be missing or of another type, which gives the fallback. The clamp
    // to the 32-bit range keeps the later casts to int defined: 5000000000 becomes 2147483647, and
    // 2.9 is cut to 2.
    auto number = [&](const char* key, std::int64_t fallback) -> std::int64_t {
        auto it = r.find(key);
        if (it == r.end() || !it->is_number()) return fallback;
        return static_cast<std::int64_t>(std::clamp(it->get<double>(), -2147483648.0, 2147483647.0));
    };
    auto list = r.find("cL");
    const std::string commands = list != r.end() && list->is_string() ? list->get<std::string>() : "";
    const int gId = static_cast<int>(number("gId", -1));
    // The controller loads the game first, because the loading flag tested next and the list of
    // human players sent with the room are both read from it afterwards.
    main_.loadGame(gId, commands, static_cast<int>(number("d", 0)), number("aD", 0), static_cast<int>(number("lC", -1)),
                   static_cast<int>(number("m", 0)));
    // A room is made only while the controller reports an asynchronous game loading; otherwise the
    // work ends with its loadGame.
    if (!main_.loadingAsyncGame() || !client_) return;
    // This client hosts the temporary room; the room's variables are not read while it loads.
    if (gameOptionsScreen) gameOptionsScreen->setGameHostName(client_->myName());
    platform::RoomSettings room;
    room.name = "Game #" + std::to_string(gId);
    room.maxUsers = 8;
    room.maxSpectators = 8;
    room.isGame = true;
    room.isTemp = true;
    // These variables describe the game to the server when the room is created. The host is this
    // client's own name, the same one given to the lobby above, so the two agree.
    room.vars = {{"gameHost", client_->myName()},
                 {"gameStatus", -1},
                 {"clientVersion", appVersion()},
                 {"minVersion", minCompatibleVersion()},
                 {"numPlayers", 1},
                 {"maxPlayers", 1},
                 {"numBots", 0},
                 {"humanPlayers", main_.getHumanPlayersList()},
                 {"gId", gId}};
    client_->createRoom(room);
}

void VX_MultiuserMain::matchGame(const nlohmann::json& gId, const std::string& commandList) {
    main_.matchGame(gId, commandList);
}

VX_RoomApi* VX_MultiuserMain::chatRoom() {
    return chatRoomScreen.get();
}

VX_GameLobbyApi* VX_MultiuserMain::gameLobby() {
    return gameOptionsScreen.get();
}

void VX_MultiuserMain::openWebPage(const std::string& role) {
    const auto& pages = webPages();
    const auto page = pages.find(role);
    // An unknown role is traced and opens nothing; the role itself is not used as an address.
    if (page == pages.end()) {
        platform::trace("VX_MultiuserMain: no web page is known as \"" + role + "\"");
        return;
    }
    main_.openWebPage(page->second);
}

const std::map<std::string, std::string>& VX_MultiuserMain::webPages() {
    static const std::map<std::string, std::string> pages{
        {"forums", "https://vexmoor.example/forums"},
        {"guide", VX_Menu::kHowToPlayPage},
        {"mapEditorHelp", "https://vexmoor.example/map-editor-help"},
        {"eula", "https://vexmoor.example/eula"},
    };
    return pages;
}

void VX_MultiuserMain::showPrompt(const VX_PromptRequest& request) {
    main_.showPrompt(request);
}

void VX_MultiuserMain::hidePrompt() {
    main_.hidePrompt();
}

int VX_MultiuserMain::gameStatus() const {
    return main_.gameStatus();
}

void VX_MultiuserMain::endGame() {
    main_.endGame();
}

VX_Engine* VX_MultiuserMain::engine() {
    // A plain pointer for the caller to use, not to own; it may be null, as receiveMessage allows
    // for.
    return main_.engine().get();
}

void VX_MultiuserMain::receiveMessage(const std::string& html, const std::string& type,
                                      const std::string& sender) {
    if (main_.gameStatus() != 0) {
        // During a battle the room's messages go to its chat box, which formats them; while
        // the battle is still being started they are dropped.
        if (auto* battle = main_.engine().get(); battle && battle->gameStarted)
            battle->view()->receiveChatMessage(html, type, sender);
        return;
    }
    // Both room screens show every kind of line alike: the game lobby's chat is the same
    // conversation as the chat lobby's, in the room the user is in now.
    auto* active = client_ ? client_->activeRoom : nullptr;
    VX_Room* room = nullptr;
    // The client holds its active room as a VX_RoomApi, so the lobby is converted to that type by
    // way of VX_GameLobbyApi, the interface gameLobby() hands out. The path picks which VX_RoomApi
    // part of the object is compared. A null active room matches neither screen.
    if (gameOptionsScreen && active == static_cast<VX_RoomApi*>(static_cast<VX_GameLobbyApi*>(gameOptionsScreen.get())))
        room = gameOptionsScreen.get();
    else if (chatRoomScreen && active == chatRoomScreen.get())
        room = chatRoomScreen.get();
    // With no room matched, the line is dropped and not kept for later.
    if (!room) return;
    // Private lines alone play a sound. A type not named in this chain is shown as an ordinary
    // public line, with its sender unchanged.
    if (type == "private") {
        VX_SoundEffects::playSound(VX_SoundEffects::RECEIVE_PRIVATE_MESSAGE);
        room->receivePrivateMessage(sender, html);
    } else if (type == "admin") {
        room->receivePublicMessage("<font color='#CCCCCC'>Administrator</font>", html);
    } else if (type == "moderator") {
        room->receivePublicMessage("<font color='#CCCCCC'>Moderator " + sender + "</font>", html);
    } else if (type == "system") {
        // A system line has no sender, so it is set in bold to stand apart.
        room->receivePublicMessage("", "<b>" + html + "</b>");
    } else {
        room->receivePublicMessage(sender, html);
    }
}

void VX_MultiuserMain::sendCommandList(int userId) {
    main_.sendCommandList(userId);
}

void VX_MultiuserMain::addToCommandQue(const std::string& text) {
    main_.addToCommandQue(text);
}

// ---- account ----

void VX_MultiuserMain::setDefaultAccountProperties(const std::string&) {
    // Puts the contact fields back to their starting values, so nothing of an earlier account
    // remains if the login reply leaves them out. The name is not used.
    vxId_ = 0;
    emailAddress.clear();
    receiveNews = receiveEmailNotifys = true;
}

void VX_MultiuserMain::setHeroesList(const nlohmann::json& list) {
    // An empty or malformed list is ignored, so the heroes the controller already has are not
    // wiped.
    if (list.is_array() && !list.empty()) main_.setHeroesList(list);
}

void VX_MultiuserMain::setAccountContact(const std::string& email, bool news, bool notifys) {
    emailAddress = email;
    receiveNews = news;
    receiveEmailNotifys = notifys;
}

void VX_MultiuserMain::loadMapList(const nlohmann::json& maps, int slots) {
    mapSlots_ = slots;
    if (!customMapsProvider) customMapsProvider = std::make_shared<platform::ItemList>();
    // The list object is emptied and filled again rather than replaced, so whoever shares the
    // pointer sees the new maps. If maps is not an array, the list ends up empty.
    customMapsProvider->removeAll();
    if (maps.is_array())
        for (const auto& item : maps)
            if (item.is_object()) customMapsProvider->addItem(VX_MapEditorScreen::mapListItem(item));
    // Sorted once after all items are in, as they arrive in the server's order.
    customMapsProvider->sort(VX_MapEditorScreen::sortOnLabel);
}

void VX_MultiuserMain::replyToScreen(const std::string& screenName, const std::string& handler,
                                     const nlohmann::json& reply) {
    // Account replies are tried first. Whatever passes this line is matched by screen and handler
    // name, and a pair that matches nothing is dropped silently.
    if (accountReply(screenName, handler, reply)) return;
    if (screenName == "mapEditorScreen" && handler == "receiveMapExtResponse" && mapEditorScreen)
        mapEditorScreen->receiveMapExtResponse(reply);
    if (screenName == "gameListScreen" && handler == "receiveGameList")
        if (auto list = std::dynamic_pointer_cast<VX_GameListScreen>(main_.screenNamed("gameListScreen")))
            list->receiveGameList(reply);
    if (screenName == "leaderboardScreen" && handler == "getXtResponse")
        if (auto board = std::dynamic_pointer_cast<VX_LeaderboardScreen>(main_.screenNamed("leaderboardScreen")))
            board->getXtResponse(reply);
    if (screenName == "gameOptionsScreen" && gameOptionsScreen) {
        if (handler == "fireUpGameWithRecordID") gameOptionsScreen->receiveGameRecord(reply);
        else if (handler == "receiveLoadMapExtResponse") gameOptionsScreen->receiveLoadMapExtResponse(reply);
        else if (handler == "loadGameData") gameOptionsScreen->loadGameData(reply);
        else if (handler == "loadMapList" && reply.is_array() && !reply.empty()) {
            std::vector<MapItem> maps;
            for (const auto& item : reply) {
                MapItem m = VX_GameOptions::mapItemFromJson(item);
                // A map record that could not travel in a lobby command is left out; a comma
                // is no separator there (the built-in maps' descriptions hold some).
                auto travels = [](const std::string& text) {
                    return !platform::holdsSeparator(text, platform::ValueDepth::Nested);
                };
                // All three texts are checked before the item is moved, since a moved-from item
                // could no longer be read. One failing text leaves out the whole map.
                if (travels(m.name) && travels(m.description) && travels(m.layout)) maps.push_back(std::move(m));
            }
            gameOptionsScreen->loadMapList(maps);
        }
    }
}

void VX_MultiuserMain::setNewsItems(const std::vector<std::string>& html) {
    // News that arrives before the chat lobby is made is not kept.
    if (chatRoomScreen) chatRoomScreen->setNewsItems(html);
}

void VX_MultiuserMain::updateNotifyCounts(const nlohmann::json& reply) {
    // Gives 0 when the key is missing, is not a whole number or has no int value, so a bad reply
    // cannot throw here.
    auto count = [&](const char* key) {
        auto it = reply.find(key);
        return it != reply.end() && it->is_number_integer() ? platform::intValue<int>(*it).value_or(0) : 0;
    };
    // Each reply sets all three counts, so a missing one falls back to zero: a reply with only
    // numActiveGames 3 leaves 3, 0 and 0.
    numActiveGames = count("numActiveGames");
    numFriendInvites = count("numFriendInvites");
    numChatUsers = count("numChatUsers");
    // The menu is told only while it is on show; at other times the counts wait in the members
    // above.
    if (multiplayerMenuScreen && main_.activeScreen == multiplayerMenuScreen)
        multiplayerMenuScreen->updateNotifyCounts();
}

std::string VX_MultiuserMain::appVersion() const {
    return VX_App::appVersion;
}

std::string VX_MultiuserMain::minCompatibleVersion() const {
    return VX_App::minCompatibleVersion;
}

unsigned VX_MultiuserMain::portalId() const {
    return VX_AppSettings::ID_PORTAL;
}
