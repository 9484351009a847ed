// Live games that stay right, between several instances of the program through a
// vexmoor-server of this build: the game lobby's chat, a room's map, options and ready
// boxes through bans, computer players and a new host, a spectator who comes in as the
// game starts, a player who leaves after the end, a room not yet written by its host, and
// a log-out followed at once by Multiplayer.
#include "shell/multiuser/LiveProgramKit.hpp"

#include <algorithm>

#include "foundation/Utils.hpp"
#include "platform/audio/RecordingAudioBackend.hpp"
#include "shell/ReplayCommand.hpp"
#include "shell/lobby/VX_GameOptionsEditor.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/screens/chatLobbyAssets/VX_ListItems.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

class LiveLobbyStaysRightTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.createAccount("Harrow", "host pass"));
        ASSERT_TRUE(server.createAccount("Ilse", "ally pass"));
        ASSERT_TRUE(server.createAccount("Corvin", "watch pass"));
        cues = std::filesystem::path(testing::TempDir()) /
               ("vx_cues_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(cues);
        std::filesystem::create_directories(cues);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(cues, ec);
    }
    // The children's reports, each role's failure shown; fails the test when one failed.
    std::vector<std::map<std::string, std::string>> run(std::vector<livetest::Child>& children,
                                                        int timeoutMs = 240000) {
        livetest::collect(children, timeoutMs);
        std::vector<std::map<std::string, std::string>> out;
        for (const auto& c : children) out.push_back(c.values());
        return out;
    }
    mutest::ServerProcess server;
    std::filesystem::path cues;
};

VX_TouchButton& makeHost(VX_UserOptions& u) { return *u.makeHostButton; }
VX_TouchButton& ban(VX_UserOptions& u) { return *u.banButton; }
VX_TouchButton& sendMessage(VX_UserOptions& u) { return *u.sendMessageButton; }

// A cue between roles that cannot hear each other's chat: a file in the test's folder.
void giveCue(const std::filesystem::path& dir, const std::string& name) { std::ofstream(dir / name) << "1"; }
// Waits for that file with a deadline, without ticking the program: its events wait.
void awaitCueFrozen(livetest::Player& p, const std::filesystem::path& dir, const std::string& name,
                    int timeoutMs = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!std::filesystem::exists(dir / name)) {
        if (std::chrono::steady_clock::now() >= deadline) p.fail("timed out waiting for the cue file " + name);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
// Ticks the program until that file is there.
void awaitCue(livetest::Player& p, const std::filesystem::path& dir, const std::string& name) {
    p.until("the cue file " + name, [&] { return std::filesystem::exists(dir / name); }, 60000);
}

std::string startCommandOf(VX_Main& main) {
    const auto& list = main.commandList();
    const auto end = list.find("</c>");
    return end == std::string::npos ? "" : list.substr(0, end);
}

// The slot editor of slot n, its ready box ticked (when not yet) and accepted.
void tickReady(livetest::Player& p, int n) {
    auto& lobby = p.lobby();
    p.tapOn(*lobby.playersButton);
    p.frames(3);
    if (lobby.playerBox(n).readySelected()) return;
    p.tapOn(lobby.playerBox(n));
    p.expect(lobby.activeSlotEditor != nullptr, "no slot editor for slot " + std::to_string(n));
    p.tapOn(*lobby.activeSlotEditor->pReady);
    p.tapOn(*lobby.activeSlotEditor->acceptButton);
    p.frames(3);
}

// The game row's tap, the join question answered as spectator.
void watchFromTheRow(livetest::Player& p, const std::string& room) {
    p.until("the game row " + room, [&] { return p.roomRow(room) >= 0; });
    p.tapRow(*p.mu().chatRoomScreen->roomList_lb, p.roomRow(room));
    p.until("the join question", [&] { return dynamic_cast<VX_JoinGamePrompt*>(p.program().activePrompt.get()); });
    auto* join = dynamic_cast<VX_JoinGamePrompt*>(p.program().activePrompt.get());
    p.report("joinQuestion", join->messageText());
    if (join->spectator->visible) p.tapOn(*join->spectator);
    p.expect(p.tapPrompt("OK"), "no OK on the join question");
    p.until("the game room", [&] { return p.client().getActiveRoom() && p.client().getActiveRoom()->name == room; });
}

// A public line there and back: what the server sent before it has been handled.
void roundTrip(livetest::Player& p, const std::string& word) {
    bool back = false;
    p.client().on(platform::ServerEventType::PublicMessage, [&](const platform::ServerEvent& e) {
        if (e.user.name == p.client().myName() && e.text == word) back = true;
        p.client().onPublicMessage(e);
    });
    p.client().sendPublicMessage(word);
    p.until("the line " + word + " back", [&] { return back; });
    p.frames(3);  // the engine runs what it queued meanwhile
    p.client().on(platform::ServerEventType::PublicMessage,
                  [&p](const platform::ServerEvent& e) { p.client().onPublicMessage(e); });
}

std::string replayDigest(const std::string& list, const std::filesystem::path& dir, const std::string& name) {
    const auto file = dir / (name + ".txt");
    std::ofstream(file) << list;
    shell::ReplayOptions options;
    options.file = file.string();
    options.digest = true;
    std::ostringstream out, err;
    const int status = shell::runReplay(options, out, err);
    std::string digest = out.str();
    while (!digest.empty() && (digest.back() == '\n' || digest.back() == '\r')) digest.pop_back();
    return status == 0 ? digest : "refused: " + err.str();
}

}  // namespace

// Enter sends the game lobby's chat line; a private line, an administrator's notice and a
// moderator's word show as in the chat lobby, the private one with its sound.
TEST_F(LiveLobbyStaysRightTest, TheGameLobbysChatSendsOnEnterAndShowsEveryKindOfLine) {
    ASSERT_TRUE(server.createAccount("Warden", "admin pass", "admin"));
    ASSERT_TRUE(server.createAccount("Keeper", "mod pass", "moderator"));
    ASSERT_TRUE(server.start());
    const auto port = server.port;
    const std::string room = "Fenwick";
    std::vector<livetest::Child> children;

    children.push_back(livetest::spawn("host", port, [&](livetest::Player& p) {
        p.logIn("Harrow", "host pass");
        p.enterChatLobby();
        p.createGame(room, 4);
        p.until("everyone in the room",
                [&] { return p.inRoom("Ilse") && p.inRoom("Warden") && p.inRoom("Keeper"); }, 60000);
        p.waitForCue("by enter");
        p.onUser("Ilse", sendMessage);
        auto* prompt = dynamic_cast<VX_SendPrivateMessagePrompt*>(p.program().activePrompt.get());
        p.expect(prompt != nullptr, "no private message prompt");
        prompt->messageToSend->setText("a word in private");
        p.expect(p.tapPrompt("OK"), "no OK on the private message prompt");
        p.waitForCue("all heard");
    }));
    children.push_back(livetest::spawn("player", port, [&](livetest::Player& p) {
        auto device = std::make_shared<platform::RecordingAudioBackend>();
        VX_SoundEffects::setBackend(device);
        p.logIn("Ilse", "ally pass");
        p.enterChatLobby();
        p.joinGame(room, false);
        p.until("everyone in the room", [&] { return p.inRoom("Warden") && p.inRoom("Keeper"); }, 60000);
        auto& pane = *p.lobby().lobbyChatPane;
        p.tapOn(*pane.input_txt);
        p.expect(pane.stage() != nullptr, "the lobby's chat is not shown");
        pane.stage()->textInput("hello by enter");
        pane.stage()->keyDown(13, 13);
        p.until("the line sent by Enter", [&] { return p.heard("<b>[ Ilse ]:</b> hello by enter"); });
        p.report("inputAfterEnter", pane.inputText());
        device->clearCalls();
        p.until("the private line", [&] { return p.heard("a word in private"); });
        p.report("privateSounds", std::to_string(device->callsStartingWith("effect pm_snd").size()));
        p.until("the notice and the word", [&] { return p.heard("notice from the warden") && p.heard("word from the keeper"); });
        for (const auto& line : pane.lines()) {
            if (line.find("a word in private") != std::string::npos) p.report("private", line);
            if (line.find("notice from the warden") != std::string::npos) p.report("admin", line);
            if (line.find("word from the keeper") != std::string::npos) p.report("moderator", line);
        }
        p.say("all heard");
        p.frames(10);
    }));
    children.push_back(livetest::spawn("admin", port, [&](livetest::Player& p) {
        p.logIn("Warden", "admin pass");
        p.enterChatLobby();
        p.joinGame(room, true);
        p.waitForCue("by enter");
        p.client().sendAdminMessage("notice from the warden", false);
        p.waitForCue("all heard");
    }));
    children.push_back(livetest::spawn("moderator", port, [&](livetest::Player& p) {
        p.logIn("Keeper", "mod pass");
        p.enterChatLobby();
        p.joinGame(room, true);
        p.waitForCue("by enter");
        p.client().sendModeratorMessage("word from the keeper", false);
        p.waitForCue("all heard");
    }));

    const auto v = run(children);
    ASSERT_EQ(livetest::failures(children), "");
    auto player = v[1];
    EXPECT_EQ(player["inputAfterEnter"], "");
    EXPECT_EQ(player["private"], "<b><font color='#009900'>[ PM > Harrow ]:</font></b> a word in private");
    EXPECT_EQ(player["privateSounds"], "1");
    EXPECT_EQ(player["admin"], "<b>[ <font color='#CCCCCC'>Administrator</font> ]:</b> notice from the warden");
    EXPECT_EQ(player["moderator"], "<b>[ <font color='#CCCCCC'>Moderator Keeper</font> ]:</b> word from the keeper");
}

// The room's map (a long name that wraps), its options and the players' ready boxes stay
// through a ban, a computer player and a new host; the new host starts on that map.
TEST_F(LiveLobbyStaysRightTest, TheRoomsMapOptionsAndReadyBoxesStayThroughABanAComputerAndANewHost) {
    ASSERT_TRUE(server.start());
    const auto port = server.port;
    const std::string room = "Fenwick";
    const std::string longMap = "8: Circle of Slaughter";
    std::vector<livetest::Child> children;

    children.push_back(livetest::spawn("host", port, [&](livetest::Player& p) {
        p.logIn("Harrow", "host pass");
        p.enterChatLobby();
        p.createGame(room, 4);
        auto& lobby = p.lobby();
        p.until("the player and the visitor", [&] {
            return p.roomVar("player2") == "Ilse" && p.roomVar("spectator").rfind("Guest", 0) == 0 &&
                   p.inRoom(p.roomVar("spectator"));
        }, 60000);
        const std::string visitor = p.roomVar("spectator");

        p.tapOn(*lobby.gameOptionsArea);
        auto* editor = dynamic_cast<VX_GameOptionsEditor*>(&lobby.gameOptionsEditor());
        p.expect(editor && editor->isOpen(), "the options editor did not open");
        auto& screen = *editor->screen();
        int eight = -1;
        for (int i = 0; i < screen.gMapLayout->length(); ++i)
            if (screen.gMapLayout->getItemAt(i)->label == longMap) eight = i;
        p.expect(eight >= 0, "no " + longMap + " in the map list");
        p.choose(*screen.gMapLayout, eight);
        p.choose(*screen.gameOptionBoxes[VX_GameOptions::gTurnTime], 5);  // untimed
        p.tapOn(*screen.acceptButton);
        p.until("the lobby again", [&] { return p.program().activeScreen == p.mu().gameOptionsScreen; });
        p.frames(10);
        p.say("map chosen");

        // A ban of the visitor while the player is ready.
        p.until("Ilse ready", [&] { return lobby.playerBox(2).readySelected(); });
        p.onUser(visitor, ban);
        p.expect(p.tapPrompt("OK"), "no OK on the ban question");
        p.frames(3);
        p.tapOn(*lobby.playersButton);
        p.until("the visitor banned", [&] { return !p.inRoom(visitor) && p.roomVar("bannedIDs") == "x,0"; });
        p.frames(10);
        p.say("banned");

        // A computer player in slot 3, then the host's counts of it.
        p.waitForCue("still ready");
        p.tapOn(lobby.playerBox(3));
        p.expect(lobby.activeSlotEditor != nullptr, "no slot editor for slot 3");
        int computer = -1;
        const auto& actions = lobby.playerBox(3).pSlotOptionDP;
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (actions[i] == "Computer") computer = static_cast<int>(i);
        p.expect(computer >= 0, "no Computer among the slot's choices");
        p.choose(*lobby.activeSlotEditor->pSlotOption, computer);
        p.tapOn(*lobby.activeSlotEditor->acceptButton);
        p.until("the counts of the computer slot", [&] { return p.roomVar("numBots") == "1"; });
        p.frames(10);
        p.say("computer counted");

        // The host hands the game to Ilse, then gets ready under her.
        p.waitForCue("ready again");
        p.onUser("Ilse", makeHost);
        p.until("Ilse as host", [&] { return p.roomVar("gameHost") == "Ilse" && !lobby.hostControlsEnabled(); });
        p.frames(10);
        tickReady(p, 1);
        p.say("harrow ready");
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; }, 60000);
        p.mark("battle");
        p.report("sG", startCommandOf(p.program()));
    }));

    children.push_back(livetest::spawn("player", port, [&](livetest::Player& p) {
        p.logIn("Ilse", "ally pass");
        p.enterChatLobby();
        p.joinGame(room, false);
        auto& lobby = p.lobby();
        p.until("a seat", [&] { return lobby.myPlayerBoxNumber == 2; });
        p.waitForCue("map chosen");
        p.report("summaryFits", std::to_string(lobby.gameOptionsSummary->maxScrollV() == 1));
        std::string summary = lobby.gameOptionsSummary->text();
        std::replace(summary.begin(), summary.end(), '\n', '/');
        std::replace(summary.begin(), summary.end(), '\r', '/');
        p.report("summary", summary);
        p.shot("summary");
        tickReady(p, 2);
        p.until("ready at the host", [&] { return lobby.playerBox(2).readySelected(); });

        p.waitForCue("banned");
        p.report("readyAfterBan", std::to_string(lobby.playerBox(2).readySelected()));
        // The ready boxes cleared by the host's commands from the computer slot on.
        int uncheckCommands = 0;
        p.client().on(platform::ServerEventType::ExtensionResponse, [&](const platform::ServerEvent& e) {
            if (e.stringForm && !e.strings.empty() && e.strings[0].find("cT=updateGameOptions") != std::string::npos &&
                e.strings[0].find("uncheckReady=1") != std::string::npos)
                ++uncheckCommands;
            p.client().onExtensionResponse(e);
        });
        p.say("still ready");
        p.waitForCue("computer counted");
        p.report("uncheckAfterComputer", std::to_string(uncheckCommands));
        tickReady(p, 2);
        p.say("ready again");

        p.until("the host's hand-over", [&] { return p.roomVar("gameHost") == "Ilse" && lobby.hostControlsEnabled(); });
        // Taking over, the new host has sent the room's map on and applied it itself.
        p.report("mapAsHost", lobby.gameOptionsEditor().mapName());
        p.report("maxPlayersAsHost", std::to_string(lobby.maxPlayers));
        p.waitForCue("harrow ready");
        p.until("Harrow ready", [&] { return lobby.playerBox(1).readySelected(); });
        p.tapOn(*lobby.startGameButton);
        p.frames(3);
        if (p.program().activePrompt) p.fail("no start: " + p.program().activePrompt->messageText());
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; }, 60000);
        p.report("sG", startCommandOf(p.program()));
        // The host stays until the former host has its battle: that one asks the host for
        // the game's clock first, and a host that has gone never answers.
        p.waitForMark("host", "battle");
    }));

    children.push_back(livetest::spawn("visitor", port, [&](livetest::Player& p) {
        p.logIn();
        p.enterChatLobby();
        p.until("Ilse in the room", [&] {
            const int row = p.roomRow(room);
            if (row < 0) return false;
            const auto s = p.mu().summaryOf(static_cast<int>(p.mu().chatRoomScreen->roomList_lb->getItemAt(row)->data.number()));
            return s && s->numPlayers == 2;
        }, 60000);
        p.joinGame(room, true);
        p.until("the ban", [&] { return p.promptShown() == "Banned"; }, 60000);
    }));

    const auto v = run(children);
    auto host = v[0], player = v[1];
    // The long map name wraps: the summary still shows every line.
    EXPECT_EQ(player["summaryFits"], "1") << player["summary"];
    EXPECT_NE(player["summary"].find("Chosen Heroes"), std::string::npos);
    // A ban leaves the ready box; the computer slot clears it once, the host's counts not again.
    EXPECT_EQ(player["readyAfterBan"], "1");
    EXPECT_EQ(player["uncheckAfterComputer"], "1");
    // The new host plays the room's map.
    EXPECT_EQ(player["mapAsHost"], longMap);
    EXPECT_EQ(player["maxPlayersAsHost"], "8");
    EXPECT_NE(player["sG"].find("mN=Circle of Slaughter"), std::string::npos) << player["sG"];
    EXPECT_EQ(host["sG"], player["sG"]);
    EXPECT_EQ(livetest::failures(children), "");
}

// A spectator who comes in while the host's battle is being built gets its command list
// and watches it, then replays it; a player who leaves after the end changes nobody's
// battle, which stays as its list replays it.
TEST_F(LiveLobbyStaysRightTest, ASpectatorComingInAsTheGameStartsWatchesItAndALateLeaverChangesNothing) {
    ASSERT_TRUE(server.start());
    const auto port = server.port;
    const std::string room = "Fenwick";
    std::vector<livetest::Child> children;
    auto battleOver = [](livetest::Player& p) {
        p.until("the end of the battle", [&] { return p.program().engine() && p.program().engine()->gameOver; }, 120000);
    };

    children.push_back(livetest::spawn("host", port, [&](livetest::Player& p) {
        p.logIn("Harrow", "host pass");
        p.enterChatLobby();
        p.until("the spectator in the chat lobby", [&] { return p.mu().chatRoomScreen->userList_lb->length() == 3; }, 60000);
        p.createGame(room, 2);
        auto& lobby = p.lobby();
        p.until("Ilse seated and counted", [&] { return p.roomVar("player2") == "Ilse" && p.roomVar("numPlayers") == "2"; }, 60000);
        p.frames(10);
        p.say("ready please");
        p.until("Ilse ready", [&] { return lobby.playerBox(2).readySelected(); });
        p.frames(10);
        p.tapOn(*lobby.startGameButton);
        // The record's id has come and the battle is being built: the spectator comes in now.
        p.until("the battle being built", [&] { return p.program().engine() != nullptr; });
        p.report("builtBeforeStart", std::to_string(!p.program().engine()->gameStarted));
        giveCue(cues, "starting");
        awaitCueFrozen(p, cues, "joined");
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; });
        battleOver(p);
        p.until("Ilse gone", [&] { return !p.inRoom("Ilse") && p.roomVar("player2").empty(); }, 60000);
        roundTrip(p, "host after");
        p.report("digest", VX_StateDump::digest(*p.program().engine()));
        p.report("list", p.program().commandList());
        awaitCue(p, cues, "replayed");
    }));

    children.push_back(livetest::spawn("player", port, [&](livetest::Player& p) {
        p.logIn("Ilse", "ally pass");
        p.enterChatLobby();
        p.joinGame(room, false);
        auto& lobby = p.lobby();
        p.until("a seat", [&] { return lobby.myPlayerBoxNumber == 2; });
        p.waitForCue("ready please");
        tickReady(p, 2);
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted && !p.program().runningCommandList(); }, 60000);
        awaitCue(p, cues, "watching");
        for (const auto& player : p.program().engine()->players)
            if (player->playerName == "Ilse") player->surrender();
        battleOver(p);
        p.frames(40);
        p.report("list", p.program().commandList());
        p.client().leaveGameRoom();
        p.until("out of the room", [&] { return p.client().getActiveRoom() && !p.client().getActiveRoom()->isGame; });
    }));

    children.push_back(livetest::spawn("spectator", port, [&](livetest::Player& p) {
        p.logIn("Corvin", "watch pass");
        p.enterChatLobby();
        awaitCue(p, cues, "starting");
        watchFromTheRow(p, room);
        giveCue(cues, "joined");
        p.until("the battle", [&] {
            return p.program().engine() && p.program().engine()->gameStarted && !p.program().runningCommandList();
        }, 60000);
        giveCue(cues, "watching");
        battleOver(p);
        p.until("Ilse gone", [&] { return !p.inRoom("Ilse") && p.roomVar("player2").empty(); }, 60000);
        roundTrip(p, "spectator after");
        p.report("digest", VX_StateDump::digest(*p.program().engine()));
        const std::string list = p.program().commandList();
        p.report("list", list);
        // Watch Replay from the result prompt: the same battle again.
        p.until("the result prompt", [&] { return p.tapPrompt("Watch Replay"); }, 60000);
        p.until("the replay's end", [&] {
            return p.program().engine() && p.program().engine()->gameOver && !p.program().runningCommandList();
        }, 120000);
        p.report("replayDigest", VX_StateDump::digest(*p.program().engine()));
        giveCue(cues, "replayed");
    }));

    const auto v = run(children);
    ASSERT_EQ(livetest::failures(children), "");
    auto host = v[0], player = v[1], spectator = v[2];
    EXPECT_EQ(host["builtBeforeStart"], "1");
    EXPECT_EQ(spectator["joinQuestion"], "This game has already started. Would you like to watch?");
    // The spectator's list is the game's, whole; it replays, and Watch Replay shows the same battle.
    ASSERT_EQ(spectator["list"].rfind("<c>cT=sG", 0), 0u) << spectator["list"].substr(0, 200);
    EXPECT_EQ(spectator["list"], host["list"]);
    EXPECT_EQ(spectator["list"], player["list"]);
    EXPECT_EQ(replayDigest(spectator["list"], cues, "spectator"), spectator["digest"]);
    EXPECT_EQ(spectator["replayDigest"], spectator["digest"]);
    // Ilse left after the end: the host's battle is still the one its list replays.
    EXPECT_EQ(replayDigest(host["list"], cues, "host"), host["digest"]);
    EXPECT_EQ(spectator["digest"], host["digest"]);
}

// A room whose host has not yet written its counts reads as loading, not as full; once
// they are written it offers a seat.
TEST_F(LiveLobbyStaysRightTest, ANewRoomIsStillLoadingUntilItsHostHasWrittenItsCounts) {
    ASSERT_TRUE(server.start());
    const auto port = server.port;
    const std::string room = "Fenwick";
    std::vector<livetest::Child> children;

    children.push_back(livetest::spawn("host", port, [&](livetest::Player& p) {
        p.logIn("Harrow", "host pass");
        p.enterChatLobby();
        p.until("the watcher in the chat lobby", [&] { return p.mu().chatRoomScreen->userList_lb->length() == 2; }, 60000);
        p.tapRow(*p.mu().chatRoomScreen->roomList_lb, 0);
        auto* prompt = dynamic_cast<VX_NewGamePrompt*>(p.program().activePrompt.get());
        p.expect(prompt != nullptr, "no New Game prompt");
        prompt->gameRoomName->setText(room);
        prompt->maxPlayers->setSelectedIndex(2);  // four players
        p.expect(p.tapPrompt("OK"), "no OK on the New Game prompt");
        // The room is made and the host seated; the host's own program has not caught up yet.
        awaitCueFrozen(p, cues, "looked");
        p.until("the host's controls", [&] { return p.lobby().hostControlsEnabled(); });
        awaitCue(p, cues, "watcher done");
    }));

    children.push_back(livetest::spawn("watcher", port, [&](livetest::Player& p) {
        p.logIn("Ilse", "ally pass");
        p.enterChatLobby();
        auto rowSummary = [&]() -> std::optional<RoomSummary> {
            const int row = p.roomRow(room);
            if (row < 0) return std::nullopt;
            return p.mu().summaryOf(static_cast<int>(p.mu().chatRoomScreen->roomList_lb->getItemAt(row)->data.number()));
        };
        auto figures = [&] {
            auto item = std::dynamic_pointer_cast<VX_RoomListItem>(
                p.mu().chatRoomScreen->roomList_lb->getItemAt(p.roomRow(room))->source);
            return item ? item->figuresText() : std::string("no row item");
        };
        p.until("the new room's first summary", [&] { return rowSummary().has_value(); }, 60000);
        p.report("figuresBefore", figures());
        p.tapRow(*p.mu().chatRoomScreen->roomList_lb, p.roomRow(room));
        p.until("an answer to the tap", [&] { return p.program().activePrompt != nullptr; });
        p.report("tapBefore", p.program().activePrompt->messageText());
        p.program().hidePrompt();
        p.frames(3);
        giveCue(cues, "looked");
        p.until("the host's counts", [&] { return rowSummary() && rowSummary()->maxPlayers > 0; });
        p.frames(3);
        p.report("figuresAfter", figures());
        p.tapRow(*p.mu().chatRoomScreen->roomList_lb, p.roomRow(room));
        p.until("an answer to the tap", [&] { return p.program().activePrompt != nullptr; });
        p.report("tapAfter", p.program().activePrompt->messageText());
        p.program().hidePrompt();
        giveCue(cues, "watcher done");
    }));

    const auto v = run(children);
    ASSERT_EQ(livetest::failures(children), "");
    auto watcher = v[1];
    EXPECT_EQ(watcher["figuresBefore"], "");
    EXPECT_EQ(watcher["tapBefore"], "This game is still loading. Please try again in a moment.");
    EXPECT_NE(watcher["figuresAfter"].find("P: 1/4"), std::string::npos) << watcher["figuresAfter"];
    EXPECT_EQ(watcher["tapAfter"], "Would you like to join game as player or spectator?");
}

// Log Out, then Multiplayer before the old connection's close has come (its close is held
// back, as a slow network holds it): the player gets to the access screen, not back to the
// title without a word.
TEST_F(LiveLobbyStaysRightTest, LogOutThenMultiplayerBeforeTheCloseCameReachesTheAccessScreen) {
    ASSERT_TRUE(server.start());
    const auto port = server.port;
    std::vector<livetest::Child> children;
    children.push_back(livetest::spawn("guest", port, [&](livetest::Player& p) {
        p.logIn();
        auto& hub = *p.mu().multiplayerMenuScreen;
        // From here the server's events wait, as they do behind a slow connection.
        p.client().detachFromFrameClock();
        p.tapOn(*hub.backButton);
        auto& title = *p.program().launchScreen;
        p.until("the title's Multiplayer button", [&] { return p.onScreen("launchScreen") && title.multiplayerButton->visible; });
        p.frames(60);  // its slide is over
        p.tapOn(*title.multiplayerButton);
        p.until("the connect screen", [&] { return p.onScreen("connectScreen"); });
        p.report("closeHeldBack", std::to_string(p.client().isConnected()));
        p.client().attachToFrameClock(platform::FrameClock::instance());
        p.until("the access screen", [&] { return p.program().activeScreen == p.mu().multiplayerAccessScreen; });
        p.report("prompt", p.promptShown());
    }));
    const auto v = run(children, 120000);
    ASSERT_EQ(livetest::failures(children), "");
    auto guest = v[0];
    EXPECT_EQ(guest["closeHeldBack"], "1");
    EXPECT_EQ(guest["prompt"], "");
}
