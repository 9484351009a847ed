// The whole program headless against a fake server: a guest comes in, a start command comes
// from a host that then never answers the clock request. The player is not left before an
// empty battle screen: after the timeout a prompt says so and leads out of the game.
#include "shell/multiuser/FakeServerRoadKit.hpp"

#include "platform/render/Renderer.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/VX_MultiplayerMenuScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using fakeserver::Answer;
using fakeserver::Json;

class HostileHostRoadTest : public fakeserver::FakeServerRoadTest {
protected:
    // With VX_SCREENSHOTS=DIR set, the stage as a PNG there, for a look.
    void shot(const std::string& name) {
        const char* dir = std::getenv("VX_SCREENSHOTS");
        if (!dir) return;
        frames(2);
        auto image = platform::renderToImage(program->stage(), 800, 480);
        platform::saveImagePng(*image, std::string(dir) + "/" + name + ".png");
    }
    int count(const fakeserver::FakeServer& server, const std::string& t, const std::string& cmdText = "") {
        int n = 0;
        for (const auto& m : server.received()) {
            if (!m.is_object() || m.value("t", "") != t) continue;
            if (!cmdText.empty() && m.dump().find(cmdText) == std::string::npos) continue;
            ++n;
        }
        return n;
    }
};

// A battle's start as a host sends it: two computer players, so nothing waits on people.
std::string startCommand() {
    std::ifstream in(std::string(VX_SOURCE_DIR) + "/tests/fuzz/corpus/CommandListFuzz/opening");
    std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto end = list.find("</c>");
    return list.substr(3, end - 3);
}

}  // namespace

TEST_F(HostileHostRoadTest, AClockRequestNeverAnsweredEndsInAPromptThatLeadsOutOfTheGame) {
    const std::string start = startCommand();
    ASSERT_EQ(start.rfind("cT=sG|", 0), 0u) << start;
    std::atomic<int> joins{0};
    fakeserver::FakeServer server([&](const Json& m) -> Answer {
        const std::string t = m.is_object() ? m.value("t", "") : "";
        if (t == "login") return {{fakeserver::loginOk("Guest1", 1)}};
        if (t == "getRoomList")
            return {{Json{{"t", "roomList"}, {"rooms", {{{"id", 1}, {"name", "Access"}}, {{"id", 2}, {"name", "Main Lobby"}}}}}.dump()}};
        if (t == "joinRoom") {
            Answer a{{Json{{"t", "joinOk"}, {"room", {{"id", 1}, {"name", "Access"}, {"users", {{{"id", 1}, {"name", "Guest1"}}}}}}}.dump()}};
            // The first time in, a start command comes from a host who is not in the room.
            if (joins++ == 0)
                a.payloads.push_back(Json{{"t", "xt"}, {"form", "string"}, {"data", {start}}}.dump());
            return a;
        }
        return {};
    });
    ASSERT_NO_FATAL_FAILURE(comeInAsGuest(server.port));

    // The start command makes the battle, which asks the host for its clock.
    ASSERT_TRUE(live([&] { return main().engine() != nullptr; }));
    const auto askedAt = main().engine()->timeAtClockRequest;
    ASSERT_TRUE(live([&] { return count(server, "xt", "cT=cR") == 1; }));
    EXPECT_FALSE(main().engine()->gameInitialized);

    ASSERT_TRUE(live([&] { return promptTitle() == "No Answer From The Host"; }, 60000)) << promptTitle();
    const auto toldAt = platform::Clock::nowMs();
    EXPECT_GE(toldAt - askedAt, VX_TurnTimer::kClockRequestTimeoutMs);
    EXPECT_LT(toldAt - askedAt, VX_TurnTimer::kClockRequestTimeoutMs + 1000);
    EXPECT_NE(main().activePrompt->messageText().find("did not send the state of the battle"), std::string::npos)
        << main().activePrompt->messageText();
    shot("hostile_host_prompt");
    ASSERT_TRUE(tapPromptButton("Leave Game"));

    // Out of the game: the engine is gone and the program is back in the gateway room.
    ASSERT_TRUE(live([&] { return main().engine() == nullptr && joins.load() >= 2; }));
    EXPECT_TRUE(live([&] { return main().activeScreen == mu().multiplayerMenuScreen; }));
    EXPECT_EQ(count(server, "xt", "cT=cR"), 1);
}
