// Live games between several instances of the program, each in its own process, through
// a vexmoor-server of this build on a free port: set-up in the game lobby, the start,
// the battle in step on every instance, and what the server records.
#include "shell/multiuser/LiveProgramKit.hpp"

#include "foundation/Utils.hpp"
#include "shell/lobby/VX_GameOptionsEditor.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_StateDump.hpp"

namespace {

// One process spawns four roles, host, player, spectator and visitor, and each drives its own
// program and sends back named strings as reports. The roles keep in order through lobby chat
// cues, marks read by role name, and waits on room variables. The host and player pass the game to
// and fro, the visitor is booted and banned, then the battle runs on the three remaining roles.
// When the roles have ended, the test compares their reports with fixed texts and with each other.
// A further client then asks the same server for the stored result, so the server must outlive the
// roles.
class LiveLobbyRoadTest : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so no role is spawned without its
    // server.
    void SetUp() override {
        ASSERT_TRUE(server.createAccount("Harrow", "host pass"));
        ASSERT_TRUE(server.createAccount("Ilse", "ally pass"));
        ASSERT_TRUE(server.start());
    }
    mutest::ServerProcess server;
};

}  // namespace

namespace {

// These pickers are passed to onUser, which needs to know which button of the user's panel to
// press.
VX_TouchButton& makeHost(VX_UserOptions& u) { return *u.makeHostButton; }
VX_TouchButton& boot(VX_UserOptions& u) { return *u.bootButton; }
VX_TouchButton& ban(VX_UserOptions& u) { return *u.banButton; }

// Cuts the command list before its first closing tag, so "<c>cT=sG...</c><c>..." gives
// "<c>cT=sG...". An empty result means that no whole command has come yet.
std::string startCommandOf(VX_Main& main) {
    const auto& list = main.commandList();
    const auto end = list.find("</c>");
    return end == std::string::npos ? "" : list.substr(0, end);
}

// Joins the selected index of each option box in enum order, so two instances with the same
// options give the same string, such as "0,2,0,1,0,0,0".
std::string optionPositions(VX_GameLobby& lobby) {
    std::string out;
    for (int b = 0; b < VX_GameOptions::kBoxCount; ++b)
        out += (b ? "," : "") + std::to_string(lobby.gameOptionsEditor().selectedIndex(static_cast<VX_GameOptions::Box>(b)));
    return out;
}

// Every shown slot offers the start zones of the map: "SZ:?" and 1 to the map's count.
std::string startZoneChoices(VX_GameLobby& lobby) {
    // A slot is written as its number of choices and the last of them: "SZ:?" with zones 1 to 6
    // gives "7:SZ:6". A slot without choices gives just "0", which also keeps back() off an empty
    // list.
    std::string out;
    for (int n = 1; n <= 8; ++n) {
        const auto& dp = lobby.playerBox(n).startZonesDP;
        out += std::to_string(dp.size()) + (dp.empty() ? "" : ":" + dp.back()) + (n < 8 ? " " : "");
    }
    return out;
}

// Waits for the battle's end and reports its digest.
void reportBattleEnd(livetest::Player& p) {
    // The engine pointer is tested first because there is no engine outside a battle. The digest
    // and winners are read from that live engine, so this must run before the role leaves the
    // room.
    p.until("the end of the battle", [&] { return p.program().engine() && p.program().engine()->gameOver; }, 120000);
    p.frames(20);
    p.report("digest", VX_StateDump::digest(*p.program().engine()));
    p.report("winners", [&] {
        std::string w;
        for (const auto& n : p.program().engine()->winnerNames) w += (w.empty() ? "" : ",") + n;
        return w;
    }());
}

// The first player named in "statsRecorded" sends the results, and the server plays the
// recorded commands through before it takes them; once taken, every player's new rating
// shows in the room (the game is ranked, every member starts at 1000). Each player stays
// until then, so the test can read the results from the server once every role has ended.
void untilResultsNamed(livetest::Player& p) {
    // Works for winner and loser alike, since a rating that moves either way from 1000 counts. It
    // relies on fresh accounts and a ranked game: a rating that stays at 1000 would keep it
    // waiting until the deadline.
    p.until("the results named", [&] { return !p.roomVar("statsRecorded").empty(); });
    p.until("the results taken", [&] {
        const std::string rating = livetest::ownVariable(p, "rating");
        return !rating.empty() && rating != "1000";
    }, 180000);
}

}  // namespace

TEST_F(LiveLobbyRoadTest, ALiveGameIsSetUpPlayedInStepAndRecorded) {
    ASSERT_TRUE(server.createAccount("Corvin", "watch pass"));
    const auto port = server.port;
    const std::string room = "Moorfield";
    // The order in which roles are added here fixes the indexes used when the reports are read:
    // host 0, player 1, spectator 2, visitor 3.
    std::vector<livetest::Child> children;

    children.push_back(livetest::spawn("host", port, [&](livetest::Player& p) {
        p.logIn("Harrow", "host pass");
        p.report("vxId", std::to_string(p.mu().vxId()));
        p.enterChatLobby();
        // Four names are the four roles. None of them can have gone into the room yet, because it
        // is created only after this wait.
        p.until("everyone in the chat lobby", [&] { return p.mu().chatRoomScreen->userList_lb->length() == 4; });
        p.createGame(room, 6);
        auto& lobby = p.lobby();
        p.until("the host's controls", [&] { return lobby.hostControlsEnabled(); });
        p.until("the player and the spectator", [&] { return p.roomVar("player2") == "Ilse" && p.inRoom("Corvin"); });

        // The player's forged options are refused; the host's stay.
        p.waitForCue("forged");
        // The player gives its cue only after seeing the refusal, so the server has dealt with the
        // forged command by the time these positions are read.
        p.report("optionsAfterForgery", optionPositions(lobby));

        // Host hand-over and back, through the users panel.
        p.onUser("Ilse", makeHost);
        // Both the room variable and the local controls are awaited: the variable shows what the
        // server holds, the controls show that this lobby has acted on it.
        p.until("Ilse as host", [&] { return p.roomVar("gameHost") == "Ilse" && !lobby.hostControlsEnabled(); });
        p.report("handedOver", lobby.gameHostName());
        // The host only waits here. The player, now in charge, presses the button that hands the
        // game back.
        p.until("the host back", [&] { return p.roomVar("gameHost") == "Harrow" && lobby.hostControlsEnabled(); });

        // Boot, then ban, the visitor.
        p.until("the visitor", [&] { return p.inRoom(p.roomVar("spectator")) && p.roomVar("spectator").rfind("Guest", 0) == 0; });
        // The name is copied because the guest's name is needed after it has left the room, when
        // the room variable need not hold it any more.
        const std::string visitor = p.roomVar("spectator");
        p.onUser(visitor, boot);
        p.until("the visitor booted", [&] { return !p.inRoom(visitor); });
        p.report("booted", visitor);
        // Holds the visitor's return until its absence has been seen. Otherwise it could be back
        // between two checks, and the wait for the boot would miss the gap.
        p.mark("saw the boot");
        p.until("the visitor back", [&] { return p.inRoom(visitor); });
        p.onUser(visitor, ban);
        p.report("banQuestion", p.promptShown());
        p.expect(p.tapPrompt("OK"), "no OK on the ban question");
        p.frames(3);
        p.tapOn(*lobby.playersButton);
        p.until("the visitor banned", [&] { return !p.inRoom(visitor); });
        p.report("bannedIDs", p.roomVar("bannedIDs"));
        p.say("banned");

        // A six-player map and a ranked game in the options editor, once the spectator has
        // read the options the forgery left.
        p.waitForMark("spectator", "read the options");
        p.tapOn(*lobby.gameOptionsArea);
        // The cast gives null for another kind of editor, so it is checked together with isOpen()
        // before the screen is used.
        auto* editor = dynamic_cast<VX_GameOptionsEditor*>(&lobby.gameOptionsEditor());
        p.expect(editor && editor->isOpen(), "the options editor did not open");
        auto& screen = *editor->screen();
        // The map is looked up by its label, so the test does not depend on its place in the list;
        // -1 means not found.
        int six = -1;
        for (int i = 0; i < screen.gMapLayout->length(); ++i)
            if (screen.gMapLayout->getItemAt(i)->label == "6: Dungeon Blockade") six = i;
        if (six < 0) {
            std::string labels;
            for (int i = 0; i < screen.gMapLayout->length(); ++i) labels += screen.gMapLayout->getItemAt(i)->label + ";";
            p.fail("no six-player map in the list: " + labels);
        }
        p.choose(*screen.gMapLayout, six);
        p.choose(*screen.gameOptionBoxes[VX_GameOptions::gRanked], 0);
        // With the ranked choice above, this turns the positions "0,2,0,1,0,0,0" into
        // "0,5,0,0,0,0,0", the exact string the spectator waits for.
        p.choose(*screen.gameOptionBoxes[VX_GameOptions::gTurnTime], 5);  // untimed
        p.tapOn(*screen.acceptButton);
        p.until("the lobby again", [&] { return p.program().activeScreen == p.mu().gameOptionsScreen; });
        p.frames(10);
        p.report("startZones", startZoneChoices(lobby));
        p.report("summary", lobby.gameOptionsSummary->text());

        // Not everyone is ready.
        p.tapOn(*lobby.startGameButton);
        p.report("notice", p.promptShown() + ": " + (p.program().activePrompt ? p.program().activePrompt->messageText() : ""));
        p.program().hidePrompt();
        p.frames(3);
        // Sent only after the early start has been turned down. If Ilse were ready sooner, the
        // first press could start the game and no notice would show.
        p.say("ready please");
        p.until("Ilse ready", [&] { return lobby.playerBox(2).readySelected(); });
        p.tapOn(*lobby.startGameButton);
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; });
        p.mark("battle");
        p.report("sG", startCommandOf(p.program()));
        p.report("gId", std::to_string(p.program().engine()->gameRecordId()));
        reportBattleEnd(p);
        untilResultsNamed(p);
        // Each of the three battle roles names the other two, so none leaves while another still
        // waits for the end or the results. The visitor is left out because it finishes at its
        // refusal.
        p.meet("end", {"player", "spectator"});
    }));

    children.push_back(livetest::spawn("player", port, [&](livetest::Player& p) {
        p.logIn("Ilse", "ally pass");
        p.report("vxId", std::to_string(p.mu().vxId()));
        p.enterChatLobby();
        p.joinGame(room, false);
        auto& lobby = p.lobby();
        p.until("a seat", [&] { return lobby.myPlayerBoxNumber == 2; });
        // Lets the spectator in only once slot 2 is taken. The visitor in turn waits for the
        // spectator, so the three join in a fixed order.
        p.mark("seated");
        p.until("the spectator", [&] { return p.inRoom("Corvin"); });
        p.frames(20);

        // Options only the host may send: the server refuses them.
        FlatRecord forged;
        forged.set("cT", "updateGameOptions");
        // All seven values differ from the expected "0,2,0,1,0,0,0" at the same place, so even one
        // that got through would show in the reports.
        forged.set("gameOptions", "2,5,3,0,2,4,2");
        forged.set("uncheckReady", 1);
        // Goes straight through the client, past the lobby's own controls, so that it is the
        // server that has to refuse it.
        p.client().sendCmd(Utils::objectToString(forged));
        p.until("the refusal", [&] { return p.promptShown() == "Communication Error"; });
        p.report("refusal", p.program().activePrompt->messageText());
        p.program().hidePrompt();
        p.say("forged");

        p.until("the host's hand-over", [&] { return p.roomVar("gameHost") == "Ilse" && lobby.hostControlsEnabled(); });
        p.report("becameHost", lobby.gameHostName());
        p.onUser("Harrow", makeHost);
        p.until("the host back", [&] { return p.roomVar("gameHost") == "Harrow" && !lobby.hostControlsEnabled(); });

        p.until("the six-player map", [&] { return lobby.maxPlayers == 6; });
        p.frames(10);
        p.report("startZones", startZoneChoices(lobby));
        p.waitForCue("ready please");
        p.tapOn(*lobby.playersButton);
        p.frames(3);
        p.tapOn(lobby.playerBox(2));
        // Tapping the slot is what opens its editor, and the next steps dereference it. The
        // message gathers the state that decides whether the slot opens.
        p.expect(lobby.activeSlotEditor != nullptr,
                 "no slot editor: myBox " + std::to_string(lobby.playerBox(2).myBox) + " opens " +
                     std::to_string(lobby.playerBox(2).opensEditorOnTap()) + " my number " +
                     std::to_string(lobby.myPlayerBoxNumber) + " area shown " +
                     std::to_string(lobby.playerOptionsArea->visible));
        p.tapOn(*lobby.activeSlotEditor->pReady);
        p.tapOn(*lobby.activeSlotEditor->acceptButton);
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; });
        p.report("sG", startCommandOf(p.program()));
        p.waitForMark("host", "battle");
        p.waitForMark("spectator", "battle");

        // Dropped, then back: the host hands over the command list before the rejoin.
        std::vector<std::string> arrivals;
        // Takes the place of the kit's handler, so it must pass the event on or the program would
        // not see the command list. It holds a reference to a local vector, so it has to be
        // replaced before this role returns.
        p.client().on(platform::ServerEventType::ExtensionResponse, [&](const platform::ServerEvent& e) {
            if (e.stringForm && !e.strings.empty()) {
                const auto& text = e.strings[0];
                if (text.rfind("<c>", 0) == 0) arrivals.push_back("list");
                else if (text.find("cT=rPR") != std::string::npos) arrivals.push_back("rPR");
            }
            p.client().onExtensionResponse(e);
        });
        p.client().leaveGameRoom();
        // Waiting for the engine to go as well keeps the later wait for the battle from being met
        // by the one just left.
        p.until("the chat lobby", [&] { return p.program().activeScreen == p.mu().chatRoomScreen && !p.program().engine(); });
        p.frames(60);
        p.until("the game row", [&] { return p.roomRow(room) >= 0; });
        p.tapRow(*p.mu().chatRoomScreen->roomList_lb, p.roomRow(room));
        p.until("the rejoin question", [&] { return p.program().activePrompt != nullptr; });
        p.report("rejoinQuestion", p.program().activePrompt->messageText());
        p.expect(p.tapPrompt("OK"), "no OK on the rejoin question");
        // The started flag can be set while the command list is still running, so the rejoin
        // counts as done only when the list has been worked through.
        p.until("the battle again", [&] {
            return p.program().engine() && p.program().engine()->gameStarted && !p.program().runningCommandList();
        });
        p.until("the rejoin", [&] { return arrivals.size() >= 2; });
        std::string order;
        for (const auto& a : arrivals) order += (order.empty() ? "" : ",") + a;
        p.report("arrivals", order);
        p.watchRooms();  // the kit's own watch again, which keeps the server's answers
        p.report("sGAgain", startCommandOf(p.program()));
        p.frames(40);
        // Ilse gives up from the rejoined instance. The other two reach the end only if this gets
        // to them, and it makes Harrow the winner.
        for (const auto& player : p.program().engine()->players)
            if (player->playerName == "Ilse") player->surrender();
        reportBattleEnd(p);
        untilResultsNamed(p);
        p.meet("end", {"host", "spectator"});
    }));

    children.push_back(livetest::spawn("spectator", port, [&](livetest::Player& p) {
        p.logIn("Corvin", "watch pass");
        p.enterChatLobby();
        p.waitForMark("player", "seated");
        p.joinGame(room, true);
        auto& lobby = p.lobby();
        // The forged options came before the player's chat line, had the server passed them on.
        p.waitForCue("forged");
        p.report("optionsAfterForgery", optionPositions(lobby));
        // Two roles wait for this mark: the host before it changes the options, and the visitor
        // before it joins.
        p.mark("read the options");
        p.until("the six-player map", [&] { return lobby.maxPlayers == 6; });
        p.until("the host's new options", [&] { return optionPositions(lobby) == "0,5,0,0,0,0,0"; });
        p.frames(10);
        p.report("startZones", startZoneChoices(lobby));
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; }, 60000);
        p.mark("battle");
        p.report("sG", startCommandOf(p.program()));
        reportBattleEnd(p);
        // The spectator does not wait for ratings itself; meeting the others keeps it there until
        // they have seen theirs.
        p.meet("end", {"host", "player"});
    }));

    children.push_back(livetest::spawn("visitor", port, [&](livetest::Player& p) {
        // Logging in without a name gives a guest, whose name the host recognises by the prefix
        // "Guest".
        p.logIn();
        p.enterChatLobby();
        p.waitForMark("spectator", "read the options");  // after the player and the spectator
        p.joinGame(room, true);
        p.until("the boot", [&] { return p.promptShown() == "Booted"; });
        p.report("booted", p.program().activePrompt->messageText());
        p.program().hidePrompt();
        p.until("the chat lobby", [&] {
            // The screen alone is not enough: the client must also be back in the main lobby's
            // room before it can join again.
            return p.program().activeScreen == p.mu().chatRoomScreen && p.client().getActiveRoom() &&
                   p.client().getActiveRoom()->name == "Main Lobby";
        });
        p.untilScreenAtRest();
        p.waitForMark("host", "saw the boot");  // back only once the host has seen it go
        p.joinGame(room, true);
        p.until("the ban", [&] { return p.promptShown() == "Banned"; });
        p.report("banned", p.program().activePrompt->messageText());
        p.program().hidePrompt();
        p.until("the chat lobby", [&] { return p.program().activeScreen == p.mu().chatRoomScreen; });
        p.frames(60);
        // The row is tapped only once its summary carries the ban. Before that, the tap could
        // bring up the ordinary join question instead of the refusal.
        p.until("the ban in the summary", [&] {
            const int row = p.roomRow(room);
            if (row < 0) return false;
            const auto s = p.mu().summaryOf(static_cast<int>(p.mu().chatRoomScreen->roomList_lb->getItemAt(row)->data.number()));
            return s && s->isBanned;
        });
        p.tapRow(*p.mu().chatRoomScreen->roomList_lb, p.roomRow(room));
        p.until("the refusal", [&] { return p.program().activePrompt != nullptr; });
        p.report("refused", p.program().activePrompt->messageText());
    }));

    // The overall limit has to exceed the longest waits in one role: 120000 ms for the battle and
    // 180000 ms for the results make 300000, which leaves 120000 for the lobby.
    livetest::collect(children, 420000);
    // Stops here when a role failed, since its absent reports would read as empty strings and bury
    // the cause under failed comparisons.
    ASSERT_EQ(livetest::failures(children), "");
    auto host = children[0].values(), player = children[1].values(), spectator = children[2].values(),
         visitor = children[3].values();

    // The forbidden command was refused and nobody's options changed.
    EXPECT_EQ(player["refusal"], "Only the game host may send updateGameOptions.");
    EXPECT_EQ(host["optionsAfterForgery"], "0,2,0,1,0,0,0");
    EXPECT_EQ(spectator["optionsAfterForgery"], "0,2,0,1,0,0,0");
    // Hand-over both ways.
    EXPECT_EQ(host["handedOver"], "Ilse");
    EXPECT_EQ(player["becameHost"], "Ilse");
    // Boot and ban.
    EXPECT_EQ(visitor["booted"], "The game host booted you from the game.");
    EXPECT_EQ(host["banQuestion"], "Ban Guests?");
    EXPECT_EQ(visitor["banned"], "The game host banned you from the game.");
    EXPECT_EQ(host["bannedIDs"], "x,0");
    EXPECT_EQ(visitor["refused"], "Sorry, the game host has banned guests from joining this game.");
    // The six-player map: every slot offers the zones 1 to 6.
    const std::string sixZones = "7:SZ:6 7:SZ:6 7:SZ:6 7:SZ:6 7:SZ:6 7:SZ:6 7:SZ:6 7:SZ:6";
    EXPECT_EQ(host["startZones"], sixZones);
    EXPECT_EQ(player["startZones"], sixZones);
    EXPECT_EQ(spectator["startZones"], sixZones);
    EXPECT_EQ(host["notice"], "Game Notice: All players must select \"Ready\" before the game can begin.");
    // One start command everywhere, with the server's record id; the rejoin gets the list first.
    ASSERT_FALSE(host["sG"].empty());
    EXPECT_NE(host["sG"].find("gId=" + host["gId"]), std::string::npos);
    EXPECT_EQ(player["sG"], host["sG"]);
    EXPECT_EQ(spectator["sG"], host["sG"]);
    EXPECT_EQ(player["rejoinQuestion"],
              "It appears you were playing this game and were disconnected.  Would you like to rejoin?");
    // Only the beginning is compared, so further messages after the first two do no harm.
    EXPECT_EQ(player["arrivals"].rfind("list,rPR", 0), 0u) << player["arrivals"];
    EXPECT_EQ(player["sGAgain"], host["sG"]);
    // The same battle to its end on all three.
    EXPECT_EQ(host["winners"], "Harrow");
    EXPECT_EQ(player["digest"], host["digest"]);
    EXPECT_EQ(spectator["digest"], host["digest"]);

    // The server recorded the ranked result.
    mutest::Instance reader;
    ASSERT_TRUE(reader.logIn(port));
    // Asks for one player's record and waits for the matching reply. Old replies are cleared and
    // the id is compared, so the winner's answer cannot be taken for the loser's.
    auto statsOf = [&](const std::string& vxId) {
        nlohmann::json stats;
        reader.host.screenReplies.clear();
        reader.client.sendExtensionMessage(VX_GameServerClient::EXTENSION, "Game Stats",
                                           nlohmann::json{{"op", "Player"}, {"vxId", std::stoll(vxId)}, {"loadTo", "prompt"}});
        reader.until([&] {
            for (const auto& r : reader.host.screenReplies)
                if (r.handler == "showPlayerStats" && r.reply["stats"].is_object() &&
                    r.reply["stats"].value("vxId", 0LL) == std::stoll(vxId))
                    stats = r.reply["stats"];
            return !stats.is_null();
        });
        // After a timeout the value is still null, and value() would throw on it. An empty object
        // yields the defaults instead, so the expectations below fail in the normal way.
        return stats.is_object() ? stats : nlohmann::json::object();
    };
    const auto winner = statsOf(host["vxId"]), loser = statsOf(player["vxId"]);
    EXPECT_EQ(winner.value("wins", -1), 1);
    EXPECT_EQ(loser.value("losses", -1), 1);
    // A missing rating reads as 0 on both sides, and 0 is not greater than 0, so absent data fails
    // here too.
    EXPECT_GT(winner.value("rating", 0), loser.value("rating", 0));
    reader.client.sendExtensionMessage(VX_GameServerClient::EXTENSION, "Leaderboard",
                                       nlohmann::json{{"boardType", "player"}, {"gameType", "duel"}});
    nlohmann::json board;
    ASSERT_TRUE(reader.until([&] {
        // Earlier statistics replies may still be in this list; the handler name tells the
        // leaderboard's answer from them.
        for (const auto& r : reader.host.screenReplies)
            if (r.handler == "getXtResponse") board = r.reply;
        return !board.is_null();
    }));
    // Fatal, because the checks below index the first entry.
    ASSERT_GE(board["leaderboard"].size(), 2u);
    EXPECT_EQ(board["leaderboard"][0].value("pName", ""), "Harrow");
    EXPECT_EQ(board["leaderboard"][0].value("wins", -1), 1);
}
