// Live games between several instances of the program, each in its own process, through
// a vexmoor-server of this build on a free port: set-up in the game lobby, the start,
// the battle in step on every instance, and what the server records.
#include "shell/multiuser/LiveProgramKit.hpp"

namespace {

class LiveLobbyRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.createAccount("Harrow", "host pass"));
        ASSERT_TRUE(server.createAccount("Ilse", "ally pass"));
        ASSERT_TRUE(server.start());
    }
    static std::string failures(const std::vector<livetest::Child>& children) {
        std::string out;
        for (const auto& c : children) {
            const auto v = c.values();
            if (c.status != 0 || !v.count("done"))
                out += c.role + " (status " + std::to_string(c.status) + "): " +
                       (v.count("failed") ? v.at("failed") : c.output) + "\n";
        }
        return out;
    }
    mutest::ServerProcess server;
};

}  // namespace

TEST_F(LiveLobbyRoadTest, HostPlayerAndSpectatorMeetInOneGameRoom) {
    const auto port = server.port;
    std::vector<livetest::Child> children;
    children.push_back(livetest::spawn("host", port, [](livetest::Player& p) {
        p.logIn("Harrow", "host pass");
        p.enterChatLobby();
        // The others see the new row only from the chat lobby itself.
        p.until("everyone in the chat lobby", [&] { return p.mu().chatRoomScreen->userList_lb->length() == 3; });
        p.createGame("Moorfield", 6);
        p.until("two others in the room", [&] { return p.client().getActiveRoom()->users.size() == 3; });
        p.report("gameHost", p.client().getActiveRoom()->variable("gameHost").get<std::string>());
        p.settle(500);
    }));
    children.push_back(livetest::spawn("player", port, [](livetest::Player& p) {
        p.logIn("Ilse", "ally pass");
        p.enterChatLobby();
        p.joinGame("Moorfield", false);
        p.until("a seat", [&] { return p.client().myPlayerIndex() > 0; });
        p.report("seat", std::to_string(p.client().myPlayerIndex()));
        p.until("all three in the room", [&] { return p.client().getActiveRoom()->users.size() == 3; });
        p.settle(1500);
    }));
    children.push_back(livetest::spawn("spectator", port, [](livetest::Player& p) {
        p.logIn();
        p.enterChatLobby();
        p.joinGame("Moorfield", true);
        p.report("spectator", p.client().isSpectator() ? "1" : "0");
        p.until("all three in the room", [&] { return p.client().getActiveRoom()->users.size() == 3; });
        p.settle(1500);
    }));
    livetest::collect(children, 90000);
    ASSERT_EQ(failures(children), "");
    EXPECT_EQ(children[0].values()["gameHost"], "Harrow");
    EXPECT_EQ(children[1].values()["seat"], "2");
    EXPECT_EQ(children[2].values()["spectator"], "1");
}
