// `vexmoor --headless --script FILE` against a fake server that lets a guest in and then sends
// what no server of ours sends: messages nested 100,000 deep (an extension reply of either
// form, user variables), a chat line of 15 MiB and a room list of 100,000 rooms. The program
// reads past them and is still there to tell of the connection's end.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/multiuser/FakeServerKit.hpp"
#include "shell/multiuser/ScriptedProgram.hpp"

namespace {

using fakeserver::Answer;
using fakeserver::Json;

std::string deepNesting() { return std::string(100000, '[') + std::string(100000, ']'); }

Answer hostile(const Json& message) {
    const std::string t = message.is_object() ? message.value("t", "") : "";
    if (t == "login") return {{fakeserver::loginOk("Guest1", 1)}};
    if (t == "getRoomList") {
        std::string list = "{\"t\":\"roomList\",\"rooms\":[{\"id\":1,\"name\":\"Access\"},{\"id\":2,\"name\":\"Main Lobby\"}";
        for (int id = 3; id < 100003; ++id)
            list += ",{\"id\":" + std::to_string(id) + ",\"name\":\"Room " + std::to_string(id) +
                    "\",\"isGame\":true,\"maxUsers\":2}";
        return {{list + "]}"}};
    }
    if (t == "joinRoom") {
        std::string line;
        while (line.size() < 15u * 1024 * 1024) line += "Fill the screen. ";
        const std::string deep = deepNesting();
        return {{Json{{"t", "joinOk"}, {"room", {{"id", 1}, {"name", "Access"}, {"users", {{{"id", 1}, {"name", "Guest1"}}}}}}}.dump(),
                 "{\"t\":\"xt\",\"form\":\"object\",\"data\":{\"cmd\":\"Get Friends\",\"error\":\"\",\"friends\":" + deep + "}}",
                 "{\"t\":\"xt\",\"form\":\"string\",\"data\":" + deep + "}",
                 "{\"t\":\"userVars\",\"roomId\":1,\"changed\":[\"a\"],\"user\":{\"id\":1,\"name\":\"Guest1\",\"vars\":{\"a\":" +
                     deep + "}}}",
                 Json{{"t", "pubMsg"}, {"roomId", 1}, {"text", line}, {"sender", {{"id", 2}, {"name", "Loud"}}}}.dump()},
                true};
    }
    return {};
}

}  // namespace

TEST(HostileServerScriptTest, AGuestOnAServerSendingWhatNoServerSendsSeesTheConnectionEndAndNoCrash) {
    fakeserver::FakeServer server(hostile);
    mutest::ScriptedProgram program("hostile_script");
    const std::string script = "until \"Multiplayer\" 2000\n"
                               "tap \"Multiplayer\"\n"
                               "until \"Play as Guest\" 400000\n"
                               "wait 90\n"
                               "tap \"Play as Guest\"\n"
                               "until \"Connection Lost\" 400000\n"
                               "texts\n";
    program.run(server.port, script);
    EXPECT_TRUE(program.endedWell()) << program.out << program.logTail();
    EXPECT_NE(program.out.find("Your connection was lost."), std::string::npos) << program.out;
    // The guest came in as the program does it: the login, the rooms, the gateway room.
    const auto seen = server.received();
    std::vector<std::string> types;
    for (const auto& m : seen)
        if (m.is_object()) types.push_back(m.value("t", ""));
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types[0], "login");
    EXPECT_NE(std::find(types.begin(), types.end(), "joinRoom"), types.end());
}
