// A ranked duel between two instances of the program, each in its own process, through a
// vexmoor-server of this build: the start command carries the members' ratings as the server
// keeps them, and the result of the battle played to its end changes them once.
#include "shell/multiuser/LiveProgramKit.hpp"

#include "shell/lobby/VX_GameOptionsEditor.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "vx/VX_Player.hpp"

namespace {

// The two accounts are created before the server starts. A failed assertion here keeps the test
// body from running.
class RankedResultLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.createAccount("Harrow", "host pass"));
        ASSERT_TRUE(server.createAccount("Ilse", "ally pass"));
        ASSERT_TRUE(server.start());
    }
    mutest::ServerProcess server;
};

// Returns the command list up to its first "</c>", without that tag, or an empty string while no
// command is complete.
std::string startCommandOf(VX_Main& main) {
    const auto& list = main.commandList();
    const auto end = list.find("</c>");
    return end == std::string::npos ? "" : list.substr(0, end);
}

// The battle's end, then the server's new rating in the room: the result was taken.
void reportResult(livetest::Player& p, const std::string& expectedRating) {
    p.until("the end of the battle", [&] { return p.program().engine() && p.program().engine()->gameOver; }, 120000);
    // Each player is written as name:rating:gameTypeRating; from the engine, after the battle has
    // ended. The test expects 1000 in both places, so the engine must still hold the ratings it
    // started with.
    std::string ratings;
    for (const auto& player : p.program().engine()->players)
        ratings += player->playerName + ":" + std::to_string(player->rating) + ":" +
                   std::to_string(player->gameTypeRating) + ";";
    p.report("engineRatings", ratings);
    // The room's variable is awaited until it equals the expected rating, so a wrong or absent
    // result fails here as a timeout. The duel rating is then read without a wait of its own.
    p.until("the new rating", [&] { return livetest::ownVariable(p, "rating") == expectedRating; }, 60000);
    p.report("ratingAfter", livetest::ownVariable(p, "rating"));
    p.report("duelRatingAfter", livetest::ownVariable(p, "duelRating"));
}

}  // namespace

TEST_F(RankedResultLiveTest, ARankedDuelStartsFromTheKeptRatingsAndItsResultCountsOnce) {
    const auto port = server.port;
    const std::string room = "Ranked Moor";
    std::vector<livetest::Child> children;

    // The host's side of the duel. What it learns goes back to the test through report(), under
    // the keys read from values() further down.
    children.push_back(livetest::spawn("host", port, [&](livetest::Player& p) {
        p.logIn("Harrow", "host pass");
        p.report("vxId", std::to_string(p.mu().vxId()));
        p.enterChatLobby();
        // The game is created only once both members are listed.
        p.until("both in the chat lobby", [&] { return p.mu().chatRoomScreen->userList_lb->length() == 2; });
        p.createGame(room, 2);
        auto& lobby = p.lobby();
        p.until("the host's controls", [&] { return lobby.hostControlsEnabled(); });
        p.until("the player", [&] { return p.roomVar("player2") == "Ilse"; });
        p.tapOn(*lobby.gameOptionsArea);
        auto* editor = dynamic_cast<VX_GameOptionsEditor*>(&lobby.gameOptionsEditor());
        p.expect(editor && editor->isOpen(), "the options editor did not open");
        auto& screen = *editor->screen();
        p.choose(*screen.gameOptionBoxes[VX_GameOptions::gRanked], 0);
        p.choose(*screen.gameOptionBoxes[VX_GameOptions::gTurnTime], 5);  // untimed
        p.tapOn(*screen.acceptButton);
        p.until("the lobby again", [&] { return p.program().activeScreen == p.mu().gameOptionsScreen; });
        p.frames(10);
        // Ilse waits for this cue before she marks herself ready, so the ranked and turn time
        // options are accepted by then. The host in turn starts the game only after her box shows
        // ready.
        p.say("ready please");
        p.until("Ilse ready", [&] { return lobby.playerBox(2).readySelected(); });
        p.tapOn(*lobby.startGameButton);
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; });
        p.report("sG", startCommandOf(p.program()));
        // From 1000 each, the winner gains 16 and the loser drops 16, to 1016 and 984.
        reportResult(p, "1016");
    }));

    children.push_back(livetest::spawn("player", port, [&](livetest::Player& p) {
        p.logIn("Ilse", "ally pass");
        p.report("vxId", std::to_string(p.mu().vxId()));
        p.enterChatLobby();
        p.joinGame(room, false);
        auto& lobby = p.lobby();
        p.until("a seat", [&] { return lobby.myPlayerBoxNumber == 2; });
        p.waitForCue("ready please");
        p.tapOn(*lobby.playersButton);
        p.frames(3);
        // Tapping her own box is what opens the slot editor checked next; the ready mark is set
        // there and confirmed with the accept button.
        p.tapOn(lobby.playerBox(2));
        p.expect(lobby.activeSlotEditor != nullptr, "no slot editor");
        p.tapOn(*lobby.activeSlotEditor->pReady);
        p.tapOn(*lobby.activeSlotEditor->acceptButton);
        p.until("the battle", [&] { return p.program().engine() && p.program().engine()->gameStarted; });
        p.report("sG", startCommandOf(p.program()));
        p.frames(40);
        // Only Ilse's program surrenders, and only for her own player. The host does nothing to
        // end the battle and waits in reportResult() for its engine to reach the end too.
        for (const auto& player : p.program().engine()->players)
            if (player->playerName == "Ilse") player->surrender();
        reportResult(p, "984");
    }));

    livetest::collect(children, 240000);
    // Checked before any value is read, so a step that failed in a child is shown by its own
    // message and not as a missing value.
    ASSERT_EQ(livetest::failures(children), "");
    auto host = children[0].values(), player = children[1].values();

    // Both records of the start command carry the kept ratings, overall and for the duel.
    ASSERT_FALSE(host["sG"].empty());
    EXPECT_EQ(player["sG"], host["sG"]);
    for (const char* name : {"n:Harrow;", "n:Ilse;"}) {
        const auto at = host["sG"].find(name);
        ASSERT_NE(at, std::string::npos) << name;
        // The record runs from the name to the next "," or "|", or to the end of the text if
        // neither follows. The ";" added below lets a last field match as well, while the
        // separators around the pattern keep r:1000 from matching inside r:10000 or a longer key.
        const auto record = host["sG"].substr(at, host["sG"].find_first_of(",|", at) - at);
        EXPECT_NE((record + ";").find(";r:1000;"), std::string::npos) << record;
        EXPECT_NE((record + ";").find(";dR:1000;"), std::string::npos) << record;
    }
    EXPECT_EQ(host["engineRatings"], "Harrow:1000:1000;Ilse:1000:1000;");
    EXPECT_EQ(player["engineRatings"], host["engineRatings"]);
    // The result of the battle, once.
    EXPECT_EQ(host["ratingAfter"], "1016");
    EXPECT_EQ(host["duelRatingAfter"], "1016");
    EXPECT_EQ(player["ratingAfter"], "984");
    // A third client asks the server itself, so the record is checked apart from what the two
    // programs showed.
    mutest::Instance reader;
    ASSERT_TRUE(reader.logIn(port));
    auto statsOf = [&](const std::string& vxId) {
        reader.client.sendExtensionMessage(VX_GameServerClient::EXTENSION, "Game Stats",
                                           nlohmann::json{{"op", "Player"}, {"vxId", std::stoll(vxId)}, {"loadTo", "prompt"}});
        nlohmann::json stats;
        // Replies stay in the list, so the second call still finds the first player's reply there;
        // comparing vxId picks the right one. stats stays null until a match arrives, which is
        // what ends the wait.
        reader.until([&] {
            for (const auto& r : reader.host.screenReplies)
                if (r.handler == "showPlayerStats" && r.reply["stats"].value("vxId", 0LL) == std::stoll(vxId)) stats = r.reply["stats"];
            return !stats.is_null();
        });
        return stats;
    };
    const auto winner = statsOf(host["vxId"]), loser = statsOf(player["vxId"]);
    // Both programs reached the end of the same battle, yet it must count as one win and one loss.
    // The -1 default makes a missing field fail even where 0 is expected.
    EXPECT_EQ(winner.value("wins", -1), 1);
    EXPECT_EQ(winner.value("losses", -1), 0);
    EXPECT_EQ(winner.value("rating", 0), 1016);
    EXPECT_EQ(loser.value("wins", -1), 0);
    EXPECT_EQ(loser.value("losses", -1), 1);
    EXPECT_EQ(loser.value("rating", 0), 984);
}
