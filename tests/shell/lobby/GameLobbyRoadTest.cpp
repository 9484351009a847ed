/*
 * Drives the running program from its title screen through the single player menu into the custom
 * battle lobby, and on to a started or finished game. The lobby must be open before the tests
 * touch its slots, options or start button; after that, a start tap is judged either by the notice
 * it raises or by the engine it creates. Player names, map choice and slot contents are followed
 * from the lobby into the engine's players. The last test needs no program: it hands a table of
 * slot and option combinations to the start checks and compares the message that comes back.
 */
#include "../ProgramTestKit.hpp"

#include "foundation/VX_TextInputField.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SinglePlayerPanel.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_MapEditorScreen.hpp"
#include "vx/VX_Player.hpp"

using namespace vxtest;

namespace {

// Adds the lobby steps shared by the tests to the program fixture. They act on the one program
// reached through main(), so each leaves its result on screen for the next.
class GameLobbyRoadTest : public ProgramTest {
protected:
    // Dereferences without a check, so the lobby has to exist by then; the tests call this only
    // after the lobby has become the active screen.
    VX_GameLobby& lobby() { return *main().gameLobby(); }
    // Reports failure by its return value, so the caller has to wrap it in ASSERT_TRUE to stop
    // there. The 60 frames run even when the wait failed, and give the new screen time to settle
    // before anything on it is tapped.
    bool openCustomBattle() {
        if (!waitForTitle() || !openSinglePlayerMenu()) return false;
        tap(*main().singlePlayerMenuScreen->customBattleButton);
        const bool shown = waitFor([&] { return main().activeScreen == main().gameLobby(); });
        frames(60);
        return shown;
    }
    // A slot tapped, then a slot action chosen in its editor.
    void chooseSlotAction(int box, const std::string& action) {
        // Slots are counted from 1. The tap has to come first because it is what sets
        // activeSlotEditor. A failed ASSERT leaves only this helper, not the test that called it,
        // so callers check the slot again afterwards.
        tap(lobby().playerBox(box));
        ASSERT_TRUE(lobby().activeSlotEditor) << "no editor for slot " << box;
        lobby().activeSlotEditor->slotActionChosen(action);
    }
    void selectMapNamed(const std::string& name) {
        // The map is looked up by name because its place depends on what else is in the list.
        // Without a match nothing is selected, yet the options are still accepted, so callers
        // check maxPlayers to see that the map took effect.
        auto& options = lobby().gameOptionsEditor();
        for (int i = 0; i < static_cast<int>(options.mapList().size()); ++i)
            if (options.mapList()[static_cast<std::size_t>(i)].name == name) options.selectMap(i);
        options.acceptGameOptionChanges();
    }
};

}  // namespace

TEST_F(GameLobbyRoadTest, ACustomBattleIsSetUpInTheLobbyAndPlayedToItsEnd) {
    startProgram();
    ASSERT_TRUE(openCustomBattle());
    auto& l = lobby();
    const auto& one = l.playerBox(1);
    const auto& two = l.playerBox(2);
    // The lobby opens ready to start: slot 1 is the local player under the stored name, slot 2 is
    // a computer player, and both already count as ready.
    EXPECT_EQ(one.playerName(), main().spName);
    EXPECT_TRUE(one.isPopulated());
    EXPECT_TRUE(one.myBox);
    EXPECT_TRUE(one.readySelected());
    EXPECT_TRUE(two.isBot);
    EXPECT_TRUE(two.isPopulated());
    EXPECT_TRUE(two.readySelected());
    EXPECT_EQ(two.playerName(), "Computer");
    // The remaining six slots are shown but hold nobody, so "Open" is a label and not a player's
    // name.
    for (int n = 3; n <= 8; ++n) {
        EXPECT_FALSE(l.playerBox(n).isPopulated());
        EXPECT_TRUE(l.playerBox(n).visible);
        EXPECT_EQ(l.playerBox(n).playerName(), "Open");
    }
    // Compares the whole list in order: ascending player count, then name within a count. These 14
    // entries are also what the map reply test relies on when it expects its own maps behind them.
    std::vector<std::string> labels;
    for (const auto& m : l.gameOptionsEditor().mapList()) labels.push_back(VX_GameOptions::mapLabel(m));
    EXPECT_EQ(labels, (std::vector<std::string>{"2: Drendal Firepit", "2: Solace", "2: Spindle", "3: Trinity Caverns",
                                                "4: Choke Point", "4: Crystal Palace", "4: Infernus",
                                                "4: Perilous Wastes", "4: Shundris", "4: Tenoctyl", "4: Warden",
                                                "6: Dungeon Blockade", "8: Circle of Slaughter", "8: Valley of War"}));
    // The first entry of the list is preselected, and its count of 2 becomes the lobby's limit.
    EXPECT_EQ(l.selectedMap.name, "Drendal Firepit");
    EXPECT_EQ(l.maxPlayers, 2);
    EXPECT_EQ(l.spOptions->parent(), &l);
    // The zone choices hold one entry for an undecided zone plus one for each start position, so a
    // two-player map gives 2 + 1 = 3.
    EXPECT_EQ(l.playerBox(1).startZonesDP, (std::vector<std::string>{"SZ:?", "SZ:1", "SZ:2"}));
    EXPECT_NE(l.gameOptionsSummary->text().find("2: Drendal Firepit"), std::string::npos);

    tap(*l.startGameButton);
    // The engine is tested for null first because none exists before the start. Waiting until no
    // command list is running as well keeps the checks below from reading a game that is still
    // being set up.
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted && !main().runningCommandList(); }));
    auto engine = main().engine();
    ASSERT_EQ(engine->players.size(), 2u);
    EXPECT_EQ(engine->players[0]->playerName, main().spName);
    // The slot showed "Computer", but the battle numbers its computer players, so the first
    // becomes "Computer 1".
    EXPECT_EQ(engine->players[1]->playerName, "Computer 1");
    EXPECT_TRUE(engine->players[1]->isBot);
    const std::string list = main().commandList();
    EXPECT_NE(list.find("mN=Drendal Firepit"), std::string::npos);
    EXPECT_NE(list.find("v=1.8.7"), std::string::npos);
    // Which side wins is left open, so either title ends the wait, and the sum of wins and losses
    // below must be 1 in both cases.
    ASSERT_TRUE(playUntil([&] { return promptTitle() == "Defeat!" || promptTitle() == "Victory!"; }));
    EXPECT_TRUE(engine->gameOver);
    EXPECT_EQ(main().stats()["wins"].get<int>() + main().stats()["losses"].get<int>(), 1);
}

TEST_F(GameLobbyRoadTest, ThreePlayersOnATwoPlayerMapAreRefusedWithTheMapsCount) {
    startProgram();
    ASSERT_TRUE(openCustomBattle());
    // Slots 1 and 2 are filled from the start, so this makes three players against the first map's
    // limit of two.
    chooseSlotAction(3, "Computer");
    frames(5);
    // Stops here if the slot action did not take, since a lobby with two players would start and
    // the refusal below would never show.
    ASSERT_TRUE(lobby().playerBox(3).isBot);
    ASSERT_TRUE(lobby().playerBox(3).isPopulated());
    EXPECT_EQ(lobby().maxPlayers, 2);
    tap(*lobby().startGameButton);
    frames(5);
    EXPECT_EQ(promptTitle(), "Game Notice");
    EXPECT_EQ(main().activePrompt->messageText(), VX_GameLobby::tooManyPlayersMessage(2));
    // A refusal has to come before any engine is created, so the lobby stays open for another try.
    EXPECT_EQ(main().engine(), nullptr);
    main().hidePrompt();
    // A four-player map takes them; the three get three different start positions.
    selectMapNamed("Infernus");
    frames(5);
    EXPECT_EQ(lobby().maxPlayers, 4);
    // Four start positions plus the undecided entry.
    EXPECT_EQ(lobby().playerBox(3).startZonesDP.size(), 5u);
    tap(*lobby().startGameButton);
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted; }));
    ASSERT_EQ(main().engine()->players.size(), 3u);
    // Numbering counts computer players only: the person is players[0], so the bots in slots 2 and
    // 3 become "Computer 1" and "Computer 2".
    EXPECT_EQ(main().engine()->players[2]->playerName, "Computer 2");
}

TEST_F(GameLobbyRoadTest, ANameWithSeparatorsOrMarkupIsRefusedAndAGoodOneReachesTheBattle) {
    startProgram();
    ASSERT_TRUE(openCustomBattle());
    auto& panel = *lobby().spOptions;
    // A name is written into the start command as plain text, where these signs separate commands,
    // pairs, records and fields. A name such as "x;y" would end its own field early. Markup signs
    // and an empty name are refused in the same way.
    for (const std::string bad : {"Ann|e", "a=b", "x;y", "p:q", "c,d", "<b>Bold</b>", "Tom & Jerry", ""}) {
        panel.spName->setText(bad);
        tap(*panel.spNameUpdateButton);
        frames(3);
        EXPECT_EQ(promptTitle(), VX_Main::kBadNameTitle) << bad;
        // Each round has to clear its prompt, or the next title check could pass on the notice
        // left from the name before.
        main().hidePrompt();
        EXPECT_EQ(lobby().playerBox(1).playerName(), VX_Main::kDefaultSpName) << bad;
    }
    panel.spName->setText("Ada Lovelace");
    tap(*panel.spNameUpdateButton);
    frames(3);
    // No prompt means the name was accepted. It must then show in the slot, in main() and in the
    // stored "spn" entry, and the engine's first player must carry it too.
    EXPECT_EQ(main().activePrompt, nullptr);
    EXPECT_EQ(lobby().playerBox(1).playerName(), "Ada Lovelace");
    EXPECT_EQ(main().spName, "Ada Lovelace");
    EXPECT_EQ(main().mySharedObject.getText("spn", ""), "Ada Lovelace");
    tap(*lobby().startGameButton);
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted; }));
    EXPECT_EQ(main().engine()->players[0]->playerName, "Ada Lovelace");
}

TEST_F(GameLobbyRoadTest, ALoadMapReplyIsMatchedToItsMapByIdNotByItsOldPlace) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    auto& mu = *main().multiuser;
    // Both maps arrive without a layout, and before the lobby opens. The lobby lists them behind
    // the 14 built-in ones, so id 502 stands at index 15.
    mu.loadMapList(nlohmann::json::parse(R"([{"id":501,"name":"Ashen Ring","maxPlayers":2},
                                             {"id":502,"name":"Bleak Ford","maxPlayers":4}])"),
                   5);
    ASSERT_TRUE(openSinglePlayerMenu());
    tap(*main().singlePlayerMenuScreen->customBattleButton);
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().gameLobby(); }));
    auto& options = lobby().gameOptionsEditor();
    ASSERT_EQ(options.mapList().size(), 16u);
    EXPECT_EQ(options.mapList()[15].id, 502);
    EXPECT_TRUE(options.mapList()[15].layout.empty());
    // Borrows the layout of a built-in map, so the reply carries one the program can use.
    const std::string layout = main().spMapList.mapList().front().layout;
    // The reply names a place the entry no longer holds (a map was added in front since).
    const auto reply = nlohmann::json{{"mapIndex", 3},
                                      {"mapItem",
                                       {{"id", 502},
                                        {"name", "Bleak Ford"},
                                        {"maxPlayers", 4},
                                        {"tileset", 3},
                                        {"teams", 1},
                                        {"layout", layout},
                                        {"description", "Fog over the river."}}}};
    // Has to be a copy: a reference into the list would change along with the entry and the
    // comparison below could not fail.
    const MapItem before = options.mapList()[3];
    // The reply says index 3 but id 502. Entry 15 must take the layout while entry 3 keeps its
    // own, and the map that arrived becomes the selected one with its limit of 4.
    lobby().receiveLoadMapExtResponse(reply);
    frames(3);
    EXPECT_EQ(options.mapList()[3].id, before.id);
    EXPECT_EQ(options.mapList()[3].layout, before.layout);
    EXPECT_EQ(options.mapList()[15].layout, layout);
    EXPECT_EQ(lobby().selectedMap.id, 502);
    EXPECT_EQ(lobby().maxPlayers, 4);
    // The stored map keeps its layout, so it need not be fetched again.
    bool kept = false;
    for (const auto& item : mu.customMapsProvider->items())
        if (item->field("id").number() == 502) kept = item->field("layout").text() == layout;
    EXPECT_TRUE(kept);
    // A reply for a map the list does not hold changes nothing.
    lobby().receiveLoadMapExtResponse(nlohmann::json{{"mapIndex", 0}, {"mapItem", {{"id", 777}, {"layout", layout}}}});
    EXPECT_EQ(lobby().selectedMap.id, 502);
}

// Runs each start rule on plain values, without a program or a lobby.
TEST(GameLobbyStartChecks, EachFailureShowsItsGameNotice) {
    using Slot = VX_GameLobby::StartCheckSlot;
    // Builds the choices from the real option table, so the checks see the same index and data as
    // in the lobby. Start zones are Random throughout, as no case here depends on them.
    auto options = [](const std::string& teams, const std::string& ranked, const std::string& objective) {
        VX_GameSetup::GameOptionChoices o;
        auto pick = [](VX_GameOptions::Box b, const std::string& label) {
            const auto& list = VX_GameOptions::entries()[b];
            for (int i = 0; i < static_cast<int>(list.size()); ++i)
                if (list[static_cast<std::size_t>(i)].label == label)
                    return VX_GameSetup::OptionChoice{i, label, list[static_cast<std::size_t>(i)].data};
            return VX_GameSetup::OptionChoice{};
        };
        o.startZones = pick(VX_GameOptions::gStartZones, "Random");
        o.teams = pick(VX_GameOptions::gTeams, teams);
        o.ranked = pick(VX_GameOptions::gRanked, ranked);
        o.objective = pick(VX_GameOptions::gObjective, objective);
        return o;
    };
    // The fields are filled, ready, team and user id. An id of 0 marks a guest, which is what
    // separates guest from member when the ranked rules count members.
    const Slot ready{true, true, 0, 0}, notReady{true, false, 0, 0}, empty{false, false, 0, 0};
    auto member = [](int team, std::int64_t id) { return Slot{true, true, team, id}; };
    auto guest = [](int team) { return Slot{true, true, team, 0}; };
    // An empty message stands for a start that is allowed.
    struct Case {
        const char* what;
        std::vector<Slot> slots;
        VX_GameSetup::GameOptionChoices options;
        int maxPlayers;
        bool connected, async;
        std::string message;
    };
    const auto ffa = options("Free For All", "Not Ranked", "Elimination");
    // Random teams need one player more than there are teams: 2 need 3, 3 need 4, 4 need 5. Chosen
    // teams must number more than one and must not all be single players, so {1,1,1} and {0,1,2}
    // fail while {2,2,5} passes. The ranked rules apply only when connected, and two members
    // sharing a team are refused for chosen teams but not for random ones, where the slot's team
    // is not the one played.
    const std::vector<Case> cases{
        {"a slot not ready", {ready, notReady, empty}, ffa, 4, false, false, VX_GameLobby::kNotReady},
        {"nobody in the slots", {empty, empty}, ffa, 4, false, false, VX_GameLobby::kNotReady},
        {"an invitation to nobody", {ready, empty}, ffa, 4, true, true, VX_GameLobby::kInviteSomeone},
        {"three on a two-player map", {ready, ready, ready}, ffa, 2, false, false,
         "This map only supports 2 players.  Select a different map or reduce the number of players."},
        {"chosen teams all on one", {guest(1), guest(1), guest(1)}, options("Chosen", "Not Ranked", "Elimination"), 4,
         false, false, VX_GameLobby::kUniqueTeams},
        {"chosen teams one each", {guest(0), guest(1), guest(2)}, options("Chosen", "Not Ranked", "Elimination"), 4,
         false, false, VX_GameLobby::kUniqueTeams},
        {"two random teams of two", {ready, ready}, options("2 Random", "Not Ranked", "Elimination"), 4, false, false,
         "There must be at least 3 players to play a game with 2 random teams."},
        {"three random teams of three", {ready, ready, ready}, options("3 Random", "Not Ranked", "Elimination"), 4,
         false, false, "There must be at least 4 players to play a game with 3 random teams."},
        {"four random teams of four", {ready, ready, ready, ready}, options("4 Random", "Not Ranked", "Elimination"),
         8, false, false, "There must be at least 5 players to play a game with 4 random teams."},
        {"ranked members on one chosen team", {member(0, 7), member(0, 8), guest(1)},
         options("Chosen", "Ranked", "Elimination"), 4, true, false, VX_GameLobby::kRankedMembers},
        {"ranked with one member", {member(0, 7), guest(1)}, options("Free For All", "Ranked", "Elimination"), 4, true,
         false, VX_GameLobby::kRankedMembers},
        {"ranked away from elimination", {member(0, 7), member(1, 8)},
         options("Free For All", "Ranked", "Thaumarch Assassination"), 4, true, false, VX_GameLobby::kRankedObjective},
        // Passes.
        {"two ready players", {ready, ready}, ffa, 2, false, false, ""},
        {"ranked members on one team with random teams", {member(0, 7), member(0, 8), guest(0)},
         options("2 Random", "Ranked", "Elimination"), 4, true, false, ""},
        {"ranked offline", {member(0, 7), guest(0), guest(1)}, options("Chosen", "Ranked", "Thaumarchs Only"), 4, false,
         false, ""},
        {"chosen teams two and one", {guest(2), guest(2), guest(5)}, options("Chosen", "Not Ranked", "Elimination"), 4,
         false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VX_GameLobby::startChecks(c.slots, c.options, c.maxPlayers, c.connected, c.async), c.message)
            << c.what;
}
