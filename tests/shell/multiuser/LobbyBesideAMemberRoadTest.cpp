// The program hosting a game against a vexmoor-server of this build, a bare member in the
// second seat. "Make Game Host" (from the users panel or the slot editor, with no command the
// server refuses): the program takes itself for a player from then on, even for room updates
// that the server sent before the new host took over, and a hand-over never taken gives the
// host back its controls. A roster change while the party builder is open: the builder lists
// the new roster, the party chosen keeps its heroes, and the room hears the slot's new heroes.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "foundation/VX_TextInputField.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "shell/ScriptDriver.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_LobbyParts.hpp"
#include "shell/lobby/VX_PartyBuilder.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/lobby/VX_UserOptions.hpp"
#include "shell/prompts/VX_Prompt.hpp"
#include "shell/prompts/VX_RoomPrompts.hpp"
#include "shell/screens/VX_ChatLobby.hpp"

namespace {

using muroad::Bare;
using muroad::Json;
using platform::ServerEvent;
using platform::ServerEventType;

class LobbyBesideAMemberRoadTest : public muroad::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        for (const char* name : {"Wanderer", "Bodric"}) ASSERT_TRUE(server.createAccount(name, "pass"));
        ASSERT_TRUE(server.start());
    }
    VX_GameLobby& lobby() { return *mu().gameOptionsScreen; }
    const platform::RoomRecord* room() { return mu().client().getActiveRoom(); }
    std::string roomVar(const std::string& name) {
        const auto* r = room();
        if (!r || r->variable(name).is_null()) return "";
        const auto& v = r->variable(name);
        return v.is_string() ? v.get<std::string>() : v.dump();
    }
    // The program hosts "Arena" from the chat lobby's New Game row; Bodric takes the second seat.
    void hostWithBodric() {
        ASSERT_TRUE(logInToHub("Wanderer", "pass", storeDir));
        tap(*mu().multiplayerMenuScreen->chatLobbyButton);
        ASSERT_TRUE(onScreen(mu().chatRoomScreen));
        tapRow(*mu().chatRoomScreen->roomList_lb, 0);
        auto* newGame = prompt<VX_NewGamePrompt>();
        ASSERT_NE(newGame, nullptr);
        newGame->gameRoomName->setText("Arena");
        ASSERT_TRUE(tapPromptButton("OK"));
        ASSERT_TRUE(onScreen(mu().gameOptionsScreen));
        ASSERT_TRUE(live([&] { return lobby().hostControlsEnabled(); }));
        ASSERT_EQ(bodric.logIn(server.port, "Bodric", "pass").value("error", "?"), "");
        ASSERT_TRUE(bodric.join("Arena"));
        ASSERT_TRUE(live([&] { return roomVar("player2") == "Bodric"; }));
        frames(20);
        bodricId = bodric.client.myUserId();
        // The users tab with Bodric's row chosen, the host's buttons at hand.
        tap(*lobby().usersButton);
        frames(3);
        auto& list = *lobby().userList_lb;
        int row = -1;
        for (int i = 0; i < list.length(); ++i)
            if (list.getItemAt(i)->field("userName").text() == "Bodric") row = i;
        ASSERT_GE(row, 0);
        auto cell = list.getItemCell(list.getItemAt(row));
        ASSERT_TRUE(cell);
        tap(*cell);
        frames(2);
        users = &dynamic_cast<VX_LobbyUsersPart&>(lobby().usersPanel()).panel();
        ASSERT_TRUE(users->makeHostButton->isEnabled());
        ASSERT_EQ(list.selectedItem()->field("userName").text(), "Bodric");
        bodric.cursor = bodric.events.size();
    }
    // Bodric writes a variable anyone may write and sees the room's update: the same update
    // now waits, unread, on the program's connection.
    void roomUpdateWaitingForTheProgram() {
        bodric.client.setRoomVariables({{"note", "from Bodric"}});
        ASSERT_TRUE(bodric.next([](const ServerEvent& e) {
            return e.type == ServerEventType::RoomVariablesUpdate &&
                   std::find(e.changed.begin(), e.changed.end(), "note") != e.changed.end();
        }));
    }
    // The next command of that type Bodric receives (holding `part`, when given).
    std::optional<ServerEvent> bodricGets(const std::string& type, int ms = 8000, const std::string& part = "") {
        return bodric.next(
            [&](const ServerEvent& e) {
                return e.type == ServerEventType::ExtensionResponse && e.stringForm && !e.strings.empty() &&
                       e.strings[0].find("cT=" + type + "|") != std::string::npos &&
                       e.strings[0].find(part) != std::string::npos;
            },
            ms);
    }
    // A round trip shows what did not come: the program's own room message reaches Bodric
    // after every command the program sent before it, and comes back to the program after
    // any refusal of those. Returns what Bodric received before it.
    std::vector<ServerEvent> roundTrip(const std::string& marker) {
        const auto from = bodric.cursor;
        mu().client().sendPublicMessage(marker);
        const auto seen = bodric.next([&](const ServerEvent& e) { return e.type == ServerEventType::PublicMessage && e.text == marker; });
        EXPECT_TRUE(seen) << "Bodric never heard " << marker;
        EXPECT_TRUE(live([&] { return seesText(marker); })) << "the program never showed " << marker;
        return {bodric.events.begin() + static_cast<std::ptrdiff_t>(from),
                bodric.events.begin() + static_cast<std::ptrdiff_t>(seen ? bodric.cursor - 1 : bodric.cursor)};
    }
    bool seesText(const std::string& part) {
        for (const auto& t : shell::visibleTexts(program->stage()))
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::string shownPrompt() {
        return main().activePrompt ? main().activePrompt->titleText() + ": " + main().activePrompt->messageText() : "";
    }

    Bare bodric;
    int bodricId = -1;
    VX_UserOptions* users = nullptr;
};

}  // namespace

TEST_F(LobbyBesideAMemberRoadTest, AfterTheHandOverTheOldHostSendsNoHostCommandForAnEarlierRoomUpdate) {
    ASSERT_NO_FATAL_FAILURE(hostWithBodric());
    ASSERT_NO_FATAL_FAILURE(roomUpdateWaitingForTheProgram());
    tap(*users->makeHostButton);  // no frame runs: the room update stays unread
    EXPECT_FALSE(lobby().hostControlsEnabled()) << "the hand-over takes the host's controls at once";
    ASSERT_TRUE(bodricGets("mH"));
    bodric.client.setRoomVariables({{"gameHost", "Bodric"}});
    ASSERT_TRUE(bodric.next([](const ServerEvent& e) {
        return e.type == ServerEventType::RoomVariablesUpdate && e.room.variable("gameHost") == "Bodric";
    }));

    // The program reads the old update (which still names it host), then the new one.
    ASSERT_TRUE(live([&] { return lobby().gameHostName() == "Bodric"; }));
    const auto beforeIt = roundTrip("after the hand-over");
    EXPECT_EQ(shownPrompt(), "");
    EXPECT_FALSE(lobby().hostControlsEnabled());
    EXPECT_FALSE(main().isGameHost());
    EXPECT_FALSE(lobby().startGameButton->visible);
    for (const auto& e : beforeIt)
        for (const char* type : {"updateMap", "updateGameOptions"})
            EXPECT_FALSE(e.type == ServerEventType::ExtensionResponse && e.stringForm && !e.strings.empty() &&
                         e.strings[0].find(std::string("cT=") + type + "|") != std::string::npos)
                << "a host-only " << type << " after the hand-over";

    // Bodric, the host now, hands it back: the program is host again, with its controls.
    bodric.client.sendExtensionMessage("DEDedodi", "cmd",
                                       std::vector<std::string>{"#E", "cT=mH|userId=" + std::to_string(mu().client().myUserId()) +
                                                                          "|roomId=" + std::to_string(room()->id)});
    ASSERT_TRUE(live([&] { return roomVar("gameHost") == "Wanderer" && lobby().hostControlsEnabled(); }));
    EXPECT_TRUE(main().isGameHost());
    ASSERT_TRUE(bodricGets("updateMap"));
    EXPECT_EQ(shownPrompt(), "");
}

TEST_F(LobbyBesideAMemberRoadTest, AHandOverNeverTakenGivesTheHostBackItsControlsWhenTheOtherLeaves) {
    ASSERT_NO_FATAL_FAILURE(hostWithBodric());
    tap(*users->makeHostButton);
    ASSERT_TRUE(bodricGets("mH"));
    frames(20);
    EXPECT_FALSE(lobby().hostControlsEnabled());
    EXPECT_EQ(roomVar("gameHost"), "Wanderer");
    // Bodric does not take it, and leaves.
    bodric.client.leaveRoom(room()->id);
    ASSERT_TRUE(live([&] { return !mu().client().isUserInRoom("Bodric"); }));
    ASSERT_TRUE(live([&] { return lobby().hostControlsEnabled(); }));
    EXPECT_TRUE(main().isGameHost());
    EXPECT_TRUE(lobby().startGameButton->visible);
    EXPECT_EQ(roomVar("gameHost"), "Wanderer");
    EXPECT_EQ(shownPrompt(), "");
}

TEST_F(LobbyBesideAMemberRoadTest, TheSlotEditorHandsTheGameOverWithoutARefusedCommand) {
    ASSERT_NO_FATAL_FAILURE(hostWithBodric());
    // Bodric's slot announces him, as his program's would.
    bodric.client.sendExtensionMessage(
        "DEDedodi", "cmd",
        std::vector<std::string>{"#E", "cT=updatePlayerHeroes|playerNumber=2|vxId=" + std::to_string(bodric.vxId()) +
                                            "|userId=" + std::to_string(bodricId) + "|selectedIndexes=0,0,0"});
    ASSERT_TRUE(live([&] { return lobby().playerBox(2).userId == bodricId; }));
    tap(*lobby().playersButton);
    frames(3);
    tap(lobby().playerBox(2));
    frames(3);
    ASSERT_TRUE(lobby().activeSlotEditor);
    lobby().activeSlotEditor->slotActionChosen("Make Game Host");
    ASSERT_TRUE(bodricGets("mH"));
    bodric.client.setRoomVariables({{"gameHost", "Bodric"}});
    ASSERT_TRUE(live([&] { return lobby().gameHostName() == "Bodric"; }));
    roundTrip("after the hand-over");
    EXPECT_EQ(shownPrompt(), "");
    EXPECT_FALSE(lobby().hostControlsEnabled());
}

TEST_F(LobbyBesideAMemberRoadTest, TheOpenPartyBuilderFollowsARosterChangeAndTheRoomHearsTheNewHeroes) {
    ASSERT_NO_FATAL_FAILURE(hostWithBodric());
    tap(*lobby().playersButton);
    frames(3);
    // Wizard and Paladin; then Fighter Mage and Bard as well, each listed before them.
    const Json first = Json::array({{{"classId", 4}, {"id", 41}}, {{"classId", 7}, {"id", 71}}});
    const Json more = Json::array(
        {{{"classId", 1}, {"id", 11}}, {{"classId", 4}, {"id", 41}}, {{"classId", 6}, {"id", 61}}, {{"classId", 7}, {"id", 71}}});
    main().setHeroesList(first);
    EXPECT_TRUE(bodricGets("updatePlayerHeroes", 8000, "heroesList=classId:4;id:41,classId:7;id:71"));

    // The own slot's editor, its party, the builder: Wizard and Paladin, accepted.
    tap(lobby().playerBox(1));
    frames(3);
    ASSERT_TRUE(lobby().activeSlotEditor);
    auto openBuilder = [&]() -> VX_PartyBuilder* {
        tap(*lobby().activeSlotEditor->partyProfiles);
        frames(40);
        return dynamic_cast<VX_PartyBuilder*>(main().activeScreen.get());
    };
    auto tapHero = [&](VX_PartyBuilder& b, const std::string& asset) {
        const int index = b.heroList->indexOfItemProp(asset, "heroCard");
        ASSERT_GE(index, 0) << asset;
        b.heroList->scrollToIndex(index);
        frames(2);
        auto cell = b.heroList->getItemCell(b.heroList->getItemAt(index));
        ASSERT_TRUE(cell) << asset;
        tap(*cell);
        frames(2);
    };
    auto in = [](const std::shared_ptr<VX_HeroSlot>& slot) { return slot->heroCard ? slot->heroCard->heroObject.asset : ""; };
    VX_PartyBuilder* builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->heroList->length(), 2);
    ASSERT_NO_FATAL_FAILURE(tapHero(*builder, "wizard"));
    ASSERT_NO_FATAL_FAILURE(tapHero(*builder, "paladin"));
    tap(*builder->acceptButton);
    ASSERT_TRUE(onScreen(mu().gameOptionsScreen));
    ASSERT_TRUE(lobby().activeSlotEditor);
    EXPECT_EQ(lobby().activeSlotEditor->mageIndex, 1);
    EXPECT_EQ(lobby().activeSlotEditor->guard1Index, 1);

    // The builder again; the roster grows while it is open.
    builder = openBuilder();
    ASSERT_NE(builder, nullptr);
    ASSERT_EQ(in(builder->mageSlot), "wizard");
    bodric.cursor = bodric.events.size();
    main().setHeroesList(more);
    frames(3);
    EXPECT_EQ(builder->heroList->length(), 4);
    EXPECT_TRUE(builder->cardOf("fighterMage")->dpIndex);
    EXPECT_EQ(in(builder->mageSlot), "wizard");
    EXPECT_EQ(in(builder->guard1Slot), "paladin");
    EXPECT_EQ(in(builder->guard2Slot), "");
    EXPECT_TRUE(bodricGets("updatePlayerHeroes", 8000, "classId:1;id:11,classId:4;id:41"));
    tap(*builder->acceptButton);
    ASSERT_TRUE(onScreen(mu().gameOptionsScreen));
    ASSERT_TRUE(lobby().activeSlotEditor);
    EXPECT_EQ(lobby().activeSlotEditor->mageIndex, 2);  // Wizard, after Fighter Mage
    EXPECT_EQ(lobby().activeSlotEditor->guard1Index, 2);  // Paladin, after Bard
    // The editor's Accept: the slot takes the party and remembers it.
    tap(*lobby().activeSlotEditor->acceptButton);
    frames(3);
    EXPECT_EQ(lobby().playerBox(1).mageIndex, 2);
    EXPECT_EQ(lobby().playerBox(1).guard1Index, 2);
    ASSERT_TRUE(main().selectedHeroes);
    EXPECT_EQ(*main().selectedHeroes, (std::array<int, 3>{2, 2, 0}));
    EXPECT_EQ(shownPrompt(), "");
}
