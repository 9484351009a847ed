// The chat of a live battle against a vexmoor-server of this build: the room's lines reach
// the battle's chat box, rebuilt and escaped, team lines only on their team, and the
// player's own line comes back through the room.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "foundation/Utils.hpp"
#include "shell/VX_SP_MapList.hpp"
#include "shell/VX_StartCommand.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Log.hpp"
#include "view/chat/VX_ChatInputBox.hpp"
#include "view/chat/VX_ChatLines.hpp"
#include "view/chat/VX_ChatMessage.hpp"

namespace {

using muroad::Bare;
using platform::ServerEventType;

class BattleChatRoadTest : public muroad::RoadTest {
protected:
    VX_ChatInputBox& chatBox() {
        auto* screen = dynamic_cast<VX_BattleScreen*>(main().engine()->view());
        EXPECT_NE(screen, nullptr);
        return *screen->gameInterface().chatInputBox;
    }
    const std::string& chatLog() { return main().engine()->log->chatLog; }
    bool logHas(const std::string& part) { return chatLog().find(part) != std::string::npos; }
};

}  // namespace

TEST_F(BattleChatRoadTest, RoomLinesReachTheBattlesChatBoxAndTeamLinesOnlyTheirTeam) {
    for (const char* name : {"Wanderer", "Bodric"}) ASSERT_TRUE(server.createAccount(name, "pass"));
    ASSERT_TRUE(server.start());
    Bare bodric;
    ASSERT_EQ(bodric.logIn(server.port, "Bodric", "pass").value("error", "?"), "");
    platform::RoomSettings room;
    room.name = "Bodric's duel";
    room.isGame = true;
    room.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
    bodric.client.createRoom(room);
    ASSERT_TRUE(bodric.next(ServerEventType::JoinRoom));

    ASSERT_TRUE(logInToHub("Wanderer", "pass", storeDir));
    mu().client().joinRoom(bodric.client.activeRoomId());
    ASSERT_TRUE(live([&] {
        const auto* active = mu().client().getActiveRoom();
        return active && active->name == room.name;
    }));
    ASSERT_TRUE(bodric.next(ServerEventType::UserEnterRoom));
    // Bodric hands the game to Wanderer, who hosts (so no clock is asked of a bare peer); the
    // host's start command runs here as the room's battle.
    ASSERT_NE(main().gameLobby(), nullptr);
    bodric.client.sendExtensionMessage("DEDedodi", "cmd",
                                       std::vector<std::string>{"#E", "cT=mH|userId=" + std::to_string(mu().client().myUserId()) +
                                                                          "|roomId=" + std::to_string(bodric.client.activeRoomId())});
    ASSERT_TRUE(live([&] {
        const auto* active = mu().client().getActiveRoom();
        return active && active->variable("gameHost") == "Wanderer" && main().isGameHost();
    }));
    const VX_SP_MapList maps;
    VX_StartCommand::Options options;
    const FlatRecord start =
        VX_StartCommand::build({{"Bodric", false}, {"Wanderer", false}}, maps.mapList().front(), options);
    main().addToCommandQue(Utils::objectToString(start));
    ASSERT_TRUE(live([&] { return main().engine() && main().engine()->gameStarted; }, 20000));
    frames(10);
    const int myTeam = main().engine()->activePlayerTeam();
    ASSERT_GE(myTeam, 1);

    // Bodric's lines as his chat box builds them, a private word and a closing line.
    bodric.client.sendPublicMessage(VX_ChatLines::sendLine("'#CC3333'", "Bodric", "hello <b>there</b>", false, 1));
    bodric.client.sendPublicMessage(VX_ChatLines::sendLine("'#CC3333'", "Bodric", "for your team", true, myTeam));
    bodric.client.sendPublicMessage(VX_ChatLines::sendLine("'#CC3333'", "Bodric", "for the others", true, myTeam + 1));
    bodric.client.sendPrivateMessage("psst", mu().client().myUserId());
    bodric.client.sendPublicMessage(VX_ChatLines::sendLine("'#CC3333'", "Bodric", "last", false, 1));
    ASSERT_TRUE(live([&] { return logHas("last"); })) << chatLog();
    EXPECT_TRUE(logHas("<b>Bodric: </b></font>hello &lt;b&gt;there&lt;/b&gt;<br>")) << chatLog();
    EXPECT_TRUE(logHas("<b>[T" + std::to_string(myTeam) + "] Bodric: </b></font>for your team<br>")) << chatLog();
    EXPECT_FALSE(logHas("for the others")) << "another team's line";
    EXPECT_TRUE(logHas("<b><font color='#009900'>[ PM > Bodric ]:</font></b> psst")) << chatLog();
    EXPECT_FALSE(logHas("&lt;font")) << "no line shows its markup as text";
    auto& box = chatBox();
    ASSERT_EQ(box.overlayChatMessages().size(), 4u) << "the overlay shows the four lines";
    EXPECT_NE(box.overlayChatMessages().front()->html().find("last"), std::string::npos);

    // Wanderer's own line goes to the room and is shown when the room hands it back.
    box.sendGameChatMessage("good luck");
    EXPECT_FALSE(logHas("good luck")) << "not shown before the room has it";
    auto heard = bodric.next(ServerEventType::PublicMessage);
    for (int i = 0; i < 6 && heard && heard->text.find("good luck") == std::string::npos; ++i)
        heard = bodric.next(ServerEventType::PublicMessage);
    ASSERT_TRUE(heard);
    EXPECT_NE(heard->text.find("Wanderer: "), std::string::npos) << heard->text;  // the server escapes it
    ASSERT_TRUE(live([&] { return logHas("good luck"); })) << chatLog();
    EXPECT_TRUE(logHas("<b>Wanderer: </b></font>good luck<br>")) << chatLog();
}
