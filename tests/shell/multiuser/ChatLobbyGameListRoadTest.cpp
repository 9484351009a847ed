// The chat lobby's game list against a fake server that orders its messages as a busy
// server may: a game is set up after the room list was sent, and its news reaches the
// program before the program's own entry into the lobby.
#include "shell/multiuser/FakeServerRoadKit.hpp"

#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/VX_MultiplayerMenuScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"

#include <atomic>

namespace {

using fakeserver::Answer;
using fakeserver::Json;

class ChatLobbyGameListRoadTest : public fakeserver::FakeServerRoadTest {
protected:
    int rowOf(const std::string& roomName) {
        auto& list = *mu().chatRoomScreen->roomList_lb;
        if (!list.dataProvider()) return -1;
        const auto& items = list.dataProvider()->items();
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[i]->field("roomName").text() == roomName) return i;
        return -1;
    }
};

Json room(int id, const std::string& name, bool isGame) {
    return {{"id", id}, {"name", name}, {"isGame", isGame}, {"maxUsers", 4}, {"maxSpectators", 2}};
}

}  // namespace

TEST_F(ChatLobbyGameListRoadTest, GamesSetUpBetweenTheRoomListAndTheFirstEntryAreListed) {
    std::atomic<int> joins{0};
    fakeserver::FakeServer server([&](const Json& m) -> Answer {
        const std::string t = m.is_object() ? m.value("t", "") : "";
        if (t == "login") return {{fakeserver::loginOk("Guest1", 1)}};
        if (t == "getRoomList")
            return {{Json{{"t", "roomList"}, {"rooms", {room(1, "Access", false), room(2, "Main Lobby", false),
                                                        room(5, "Bramble", true)}}}.dump()}};
        if (t == "joinRoom") {
            Answer a;
            if (joins++ == 0) {
                // Set up and closed while the program's first entry was on its way.
                a.payloads.push_back(Json{{"t", "roomAdd"}, {"room", room(7, "Fenwick", true)}}.dump());
                a.payloads.push_back(Json{{"t", "roomDel"}, {"roomId", 5}}.dump());
            }
            a.payloads.push_back(
                Json{{"t", "joinOk"}, {"room", {{"id", 2}, {"name", "Main Lobby"}, {"users", {{{"id", 1}, {"name", "Guest1"}}}}}}}
                    .dump());
            return a;
        }
        return {};
    });
    ASSERT_NO_FATAL_FAILURE(comeInAsGuest(server.port));
    ASSERT_TRUE(live([&] {
        return main().activeScreen == mu().multiplayerMenuScreen || main().activeScreen == mu().chatRoomScreen;
    }));
    if (main().activeScreen == mu().multiplayerMenuScreen) {
        main().hidePrompt();
        frames(60);
        tap(*mu().multiplayerMenuScreen->chatLobbyButton);
        ASSERT_TRUE(live([&] { return main().activeScreen == mu().chatRoomScreen && joins.load() >= 2; }));
    }
    frames(10);
    EXPECT_GE(rowOf("Fenwick"), 0);
    EXPECT_EQ(rowOf("Bramble"), -1);
}
