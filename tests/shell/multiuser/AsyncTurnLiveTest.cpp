// Asynchronous turns between two members, each program in a process of its own that ends
// when its player is done, against a vexmoor-server of this build: Ardent plays a turn in
// each of three games and answers "Turn Submitted Successfully" with each of its choices;
// later Bodric starts his program, loads the first game from his list (the part he has seen
// silently, Ardent's turn animated), plays his turn and then gives the game up; later still
// Ardent loads the finished game, and both programs end on the same battle.
#include "shell/multiuser/LiveProgramKit.hpp"
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "foundation/Utils.hpp"
#include "platform/audio/RecordingAudioBackend.hpp"
#include "shell/menu/VX_MainMenu.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/screens/VX_GameListScreen.hpp"
#include "shell/screens/gameListAssets/VX_GameRecord.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

using livetest::Player;
using muroad::Json;

class AsyncTurnLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.createAccount("Ardent", "first pass"));
        ASSERT_TRUE(server.createAccount("Bodric", "second pass"));
        ASSERT_TRUE(server.start());
        platform::Random::setSeed(18);  // the same three start commands on every run
        // Three invitation games of Ardent's, each accepted by Bodric, Ardent to play first.
        muroad::Bare ar, bo;
        ASSERT_GT(ar.logIn(server.port, "Ardent", "first pass").value("vxId", 0), 0);
        ASSERT_GT(bo.logIn(server.port, "Bodric", "second pass").value("vxId", 0), 0);
        for (int i = 0; i < 3; ++i) {
            VX_StartCommand::Options options;
            options.heroSelection = 2;
            FlatRecord start = muroad::duelStart("Ardent", ar.vxId(), "Bodric", bo.vxId(), options);
            start.set("rTO", "0,1");
            start.set("v", VX_App::appVersion);  // as a lobby of this build writes it
            ASSERT_EQ(ar.request("CreateCustomAsync", muroad::asJson(start)).value("error", "?"), "");
        }
        const Json page = bo.request("Game List", {{"vxId", bo.vxId()}, {"LL", 1}});
        for (const auto& g : page.value("gameList", Json::array())) games.push_back(g.value("ID_GAME", 0));
        ASSERT_EQ(games.size(), 3u);
        std::sort(games.begin(), games.end());
        for (int id : games) {
            const Json answer = bo.request("GameInviteReply", {{"gId", id}, {"vxId", bo.vxId()}, {"accept", 1},
                                                               {"vxHId", bo.heroOfClass(1)}, {"g1HId", bo.heroOfClass(5)},
                                                               {"g2HId", bo.heroOfClass(6)}});
            ASSERT_EQ(answer.value("error", "?"), "") << answer.dump();
        }
    }
    // One role run to its end: its process has ended when this returns.
    std::map<std::string, std::string> run(const std::string& role, std::function<void(Player&)> act) {
        std::vector<livetest::Child> children;
        children.push_back(livetest::spawn(role, server.port, std::move(act)));
        livetest::collect(children, 180000);
        EXPECT_EQ(livetest::failures(children), "");
        if (std::getenv("VX_LIVE_REPORTS")) std::cerr << children[0].output;
        return children[0].values();
    }

    // ---- what a player does ----
    static std::shared_ptr<VX_GameListScreen> gameList(Player& p) {
        return std::dynamic_pointer_cast<VX_GameListScreen>(p.program().screenNamed("gameListScreen"));
    }
    // The multiplayer menu's game list, its rows shown.
    static void openGameList(Player& p, int rows) {
        p.tapOn(*p.mu().multiplayerMenuScreen->gameListButton);
        p.until("the game list of " + std::to_string(rows), [&] {
            auto list = gameList(p);
            return list && p.program().activeScreen == list && list->list->dataProvider() &&
                   list->list->dataProvider()->length() == rows && !p.program().hasActivePrompt();
        });
        p.frames(60);
    }
    static int rowOf(Player& p, int gameId) {
        const auto& items = gameList(p)->list->dataProvider()->items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (static_cast<int>(items[i]->data.number()) == gameId) return static_cast<int>(i);
        p.fail("no row for game " + std::to_string(gameId));
    }
    static std::string statusOf(Player& p, int gameId) {
        auto row = std::dynamic_pointer_cast<VX_GameRecord>(
            gameList(p)->list->dataProvider()->items()[static_cast<std::size_t>(rowOf(p, gameId))]->source);
        return row ? row->gameStatus->text() : "";
    }
    // The own turn ended as a tap on End Turn does, up to the prompt it brings.
    static void endMyTurn(Player& p) {
        p.until("my turn", [&] {
            auto e = p.program().engine();
            return e && e->endTurnButtonEnabled && !p.program().hasActivePrompt();
        });
        p.program().engine()->sendEndTurnCommand();
        p.until("the turn submitted", [&] { return p.promptShown() == "Turn Submitted Successfully"; });
        p.frames(5);
    }
    static std::string choices(Player& p) {
        std::string out;
        for (const auto& [label, button] : p.program().activePrompt->buttons()) out += (out.empty() ? "" : ",") + label;
        return out;
    }
    static void settled(Player& p) {
        p.until("the battle's queue to empty", [&] { return !p.program().engine()->queueRunning(); });
    }
    // A game of the list loaded, watched frame by frame: what sounded and how far the battle
    // stood when the silent part was rebuilt, and how long the animated rest took.
    static void loadWatched(Player& p, const std::shared_ptr<platform::RecordingAudioBackend>& audio, int gameId) {
        p.tapRow(*gameList(p)->list, rowOf(p, gameId));
        p.until("the start of the loaded battle", [&] { return p.program().engine() != nullptr; }, 60000);
        p.report("animatedFrom", std::to_string(p.program().lastCmd));
        audio->clearCalls();
        p.until("the silent part", [&] { return p.program().engine()->gameStarted; }, 60000);
        auto effects = [&] { return audio->callsStartingWith("effect ").size(); };
        p.report("silentEffects", std::to_string(effects()));
        const auto turn = p.program().engine()->playerTakingTurn();
        p.report("silentTurn", turn->playerName);
        p.report("silentTurnStarted", turn->hasStartedTurn ? "1" : "0");
        audio->clearCalls();
        int frames = 0;
        while (p.program().runningCommandList()) {
            p.frames(1);
            if (++frames > 20000) p.fail("the list never ended");
        }
        p.report("animatedFrames", std::to_string(frames));
        std::string sounded;
        for (const auto& call : audio->callsStartingWith("effect ")) sounded += call.substr(7, call.find(' ', 7) - 7) + ";";
        p.report("animatedEffects", sounded);
    }
    // A battle's state without the players' presence, which each program sees from its own seat.
    static std::string samePlayed(const std::string& dump) {
        Json state = Json::parse(dump, nullptr, false);
        if (!state.is_object()) return "";
        for (auto& player : state["players"]) player.erase("disconnected");
        return state.dump();
    }
    // A member's new program, the game's status in the list, then the game loaded and watched.
    static void loadFromList(Player& p, const std::string& name, const std::string& password, int gameId) {
        auto audio = std::make_shared<platform::RecordingAudioBackend>();
        VX_SoundEffects::setBackend(audio);
        p.logIn(name, password);
        openGameList(p, 3);
        p.report("status", statusOf(p, gameId));
        loadWatched(p, audio, gameId);
    }
    // The part seen before was rebuilt silently (no sound, the turn after it not begun yet)
    // and the `animated` commands after it played with their pauses and the enemy's turn sound.
    static void expectLoad(std::map<std::string, std::string>& load, int animatedFrom, const std::string& turnAfter,
                           int animated) {
        EXPECT_EQ(load["animatedFrom"], std::to_string(animatedFrom));
        EXPECT_EQ(load["silentEffects"], "0");
        EXPECT_EQ(load["silentTurn"], turnAfter);
        EXPECT_EQ(load["silentTurnStarted"], "0");
        EXPECT_GE(std::stoi(load["animatedFrames"]), animated * 20);
        EXPECT_NE(load["animatedEffects"].find(std::string(VX_SoundEffects::TURN_START_ENEMY) + ";"), std::string::npos)
            << load["animatedEffects"];
    }

    mutest::ServerProcess server;
    std::vector<int> games;
};

}  // namespace

TEST_F(AsyncTurnLiveTest, TurnsSubmittedDaysApartMeetInOneBattle) {
    const std::vector<int> g = games;

    // Ardent: a turn in each game, one choice of the prompt after each; then the program ends.
    auto ardent = run("ardent", [g](Player& p) {
        p.logIn("Ardent", "first pass");
        openGameList(p, 3);
        for (int id : g) p.report("status" + std::to_string(id), statusOf(p, id));
        std::string order;
        for (const auto& item : gameList(p)->list->dataProvider()->items())
            order += (order.empty() ? "" : ",") + std::to_string(static_cast<int>(item->data.number()));
        p.report("order", order);
        p.tapRow(*gameList(p)->list, rowOf(p, g[0]));
        p.untilInLoadedBattle(g[0]);
        endMyTurn(p);
        p.report("choices1", choices(p));
        // Next Game: the next active game of the list, in a room of its own.
        if (!p.tapPrompt("Next Game")) p.fail("no Next Game");
        p.until("the next game's room", [&] {
            const auto* room = p.client().getActiveRoom();
            return room && room->name.rfind("Game #", 0) == 0 && room->name != "Game #" + std::to_string(g[0]);
        }, 60000);
        p.untilInLoadedBattle();
        p.report("nextRoom", p.client().getActiveRoom()->name);
        endMyTurn(p);
        p.report("choices2", choices(p));
        // Leave Game: out of the game's room to the gateway.
        if (!p.tapPrompt("Leave Game")) p.fail("no Leave Game");
        p.until("the multiplayer menu", [&] { return p.onScreen("multiplayerMenuScreen"); });
        p.frames(60);
        const auto* gateway = p.client().getActiveRoom();
        p.report("afterLeave", gateway ? gateway->name : "");
        p.report("engineAfterLeave", p.program().engine() ? "1" : "0");
        openGameList(p, 3);
        std::string left;
        for (int id : g) left += statusOf(p, id) + ";";
        p.report("statusesAfterTwo", left);
        int last = 0;
        for (int id : g)
            if (statusOf(p, id) == "Ready to attack!") last = id;
        if (!last) p.fail("no game left to play");
        p.tapRow(*gameList(p)->list, rowOf(p, last));
        p.untilInLoadedBattle(last);
        endMyTurn(p);
        p.report("choices3", choices(p));
        // Stay Here: the prompt goes, the battle stays.
        if (!p.tapPrompt("Stay Here")) p.fail("no Stay Here");
        p.frames(30);
        p.report("promptAfterStay", p.promptShown());
        p.report("roomAfterStay", p.client().getActiveRoom() ? p.client().getActiveRoom()->name : "");
        p.report("stayedOnBattle", p.onScreen("gameScreen") && p.program().engine() ? "1" : "0");
        p.report("lastPlayed", std::to_string(last));
    });
    ASSERT_EQ(ardent["done"], "1");
    for (int id : g) EXPECT_EQ(ardent["status" + std::to_string(id)], "Ready to attack!") << id;
    // The list's order is the server's; "Next Game" takes the first active game left in it.
    std::vector<int> order;
    for (std::stringstream in(ardent["order"]); in.good();) {
        std::string id;
        std::getline(in, id, ',');
        if (!id.empty() && std::stoi(id) != g[0]) order.push_back(std::stoi(id));
    }
    ASSERT_EQ(order.size(), 2u) << ardent["order"];
    EXPECT_EQ(ardent["choices1"], "Stay Here,Leave Game,Next Game");
    EXPECT_EQ(ardent["nextRoom"], "Game #" + std::to_string(order[0]));
    EXPECT_EQ(ardent["choices2"], "Stay Here,Leave Game,Next Game");
    EXPECT_EQ(ardent["afterLeave"], "Access");
    EXPECT_EQ(ardent["engineAfterLeave"], "0");
    std::string statuses;
    for (int id : g) statuses += id == order[1] ? "Ready to attack!;" : "Waiting for Bodric...;";
    EXPECT_EQ(ardent["statusesAfterTwo"], statuses);
    EXPECT_EQ(ardent["lastPlayed"], std::to_string(order[1]));
    EXPECT_EQ(ardent["choices3"], "Stay Here,Leave Game") << "no other game waits";
    EXPECT_EQ(ardent["promptAfterStay"], "");
    EXPECT_EQ(ardent["roomAfterStay"], "Game #" + std::to_string(order[1]));
    EXPECT_EQ(ardent["stayedOnBattle"], "1");

    // Later, Bodric: his list, the first game loaded and his turn played; then he gives it up.
    auto bodric = run("bodric", [g](Player& p) {
        loadFromList(p, "Bodric", "second pass", g[0]);
        p.report("room", p.client().getActiveRoom()->name);
        endMyTurn(p);
        p.report("choices", choices(p));
        if (!p.tapPrompt("Stay Here")) p.fail("no Stay Here");
        p.frames(10);
        auto& menu = *p.program().gameMenu;
        menu.setVisible(true);
        p.frames(3);
        p.tapOn(*menu.mainMenu->surrenderButton);
        if (!p.tapPrompt("OK")) p.fail("no OK to surrender");
        menu.setVisible(false);
        p.until("the end of the battle", [&] { return p.program().engine()->gameOver; }, 60000);
        settled(p);
        p.report("dump", VX_StateDump::dump(*p.program().engine()).dump());
        p.until("the end-of-game report recorded", [&] { return p.answered("RecordGameStats"); }, 180000);
    });
    ASSERT_EQ(bodric["done"], "1");
    EXPECT_EQ(bodric["status"], "Ready to attack!");
    EXPECT_EQ(bodric["room"], "Game #" + std::to_string(g[0]));
    // He had seen nothing after the start command: that is built without a sound, then
    // everything plays, Ardent's turn (its start and its end) with its pauses and sounds.
    expectLoad(bodric, 0, "Ardent", 2);
    EXPECT_EQ(bodric["choices"], "Stay Here,Leave Game,Next Game");

    // Later still, Ardent loads the finished game: his own turn silently, Bodric's animated.
    auto again = run("ardentAgain", [g](Player& p) {
        loadFromList(p, "Ardent", "first pass", g[0]);
        p.report("over", p.program().engine()->gameOver ? "1" : "0");
        settled(p);
        p.report("dump", VX_StateDump::dump(*p.program().engine()).dump());
    });
    ASSERT_EQ(again["done"], "1");
    EXPECT_EQ(again["status"], "Destiny Awaits...") << "finished, and not yet seen to its end";
    // He had seen his own turn (the start command, its start and its end): that is rebuilt
    // before anything plays, then Bodric's start, end and surrender play, each paused.
    expectLoad(again, 3, "Bodric", 3);
    EXPECT_EQ(again["over"], "1");
    // The same battle in both programs; only who sat in the room differs (each saw the other away).
    EXPECT_EQ(samePlayed(again["dump"]), samePlayed(bodric["dump"]));
    EXPECT_NE(again["dump"], "");
}
