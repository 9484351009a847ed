// The client against a fake server that sends what no server should.
#include "core/Frame.hpp"
#include "platform/net/ServerClient.hpp"

#include <gtest/gtest.h>
#include <asio.hpp>

#include <chrono>
#include <functional>
#include <limits>
#include <thread>

using platform::ServerClient;
using platform::ServerEvent;
using platform::ServerEventType;

namespace {

// The fake server's last frame: what it sent before has been handled once this is in.
constexpr const char* kEndOfScript = "end of script";

// Accepts one connection and writes the given bytes to it, then its end mark, then waits.
class FakeServer {
public:
    explicit FakeServer(std::string bytes) : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        port = acceptor_.local_endpoint().port();
        thread_ = std::thread([this, bytes = std::move(bytes)] {
            asio::ip::tcp::socket s(io_);
            std::error_code ec;
            acceptor_.accept(s, ec);
            if (ec) return;
            asio::write(s, asio::buffer(bytes), ec);
            asio::write(s, asio::buffer(platform::encodeFrame(std::string("{\"t\":\"adminMsg\",\"text\":\"") + kEndOfScript + "\"}")), ec);
            char c;
            s.read_some(asio::buffer(&c, 1), ec);  // until the client closes
        });
    }
    ~FakeServer() {
        std::error_code ec;
        acceptor_.close(ec);
        thread_.join();
    }
    std::uint16_t port = 0;

private:
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
};

// The events until one of type `until`, or (with Count) until the fake server's end mark,
// which is left out; within `ms`.
std::vector<ServerEvent> collect(ServerClient& c, int ms, ServerEventType until) {
    std::vector<ServerEvent> events;
    for (int i = 0; i < static_cast<int>(ServerEventType::Count); ++i)
        c.on(static_cast<ServerEventType>(i), [&](const ServerEvent& e) { events.push_back(e); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        c.dispatchEvents();
        if (!events.empty() && events.back().type == ServerEventType::AdminMessage && events.back().text == kEndOfScript) {
            events.pop_back();
            if (until == ServerEventType::Count) break;
        }
        if (!events.empty() && events.back().type == until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return events;
}

}  // namespace

TEST(ServerClient, BadMessagesAndBadLengthsAreSkipped) {
    std::string bytes =
        platform::encodeFrame("not json") + platform::encodeFrame("{\"t\":\"noSuchThing\"}") +
        platform::encodeFrame("{\"t\":\"joinOk\",\"room\":{\"id\":\"seven\"}}") +
        platform::encodeFrame("{\"t\":\"xt\",\"form\":\"object\",\"data\":{\"pad\":\"" +
                              std::string(3000, 'x') + "\"}}") +
        std::string("\0\0\0\0", 4) +
        platform::encodeFrame("{\"t\":\"roomList\",\"rooms\":[{\"id\":3,\"name\":\"Main Lobby\"}]}");
    FakeServer fake(bytes);
    ServerClient::Settings settings;
    settings.maxFrameBytes = 1024;
    ServerClient client(settings);
    client.connect("127.0.0.1", fake.port);
    const auto events = collect(client, 3000, ServerEventType::RoomListUpdate);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, ServerEventType::Connection);
    EXPECT_EQ(events[1].type, ServerEventType::RoomListUpdate);
    EXPECT_EQ(events[1].rooms.at(0).name, "Main Lobby");
    EXPECT_TRUE(client.isConnected());
    client.disconnect();
    const auto after = collect(client, 3000, ServerEventType::ConnectionLost);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().type, ServerEventType::ConnectionLost);
    EXPECT_EQ(client.getRoom(3), nullptr);  // the loss clears what the link had told
}

TEST(ServerClient, SecondConnectWhileConnectingIsIgnored) {
    FakeServer fake("");
    ServerClient client;
    client.connect("127.0.0.1", fake.port);
    client.connect("127.0.0.1", fake.port);
    const auto events = collect(client, 3000, ServerEventType::Count);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].success);
    client.disconnect();
}

TEST(ServerClient, ARoomListOfTheWrongShapeKeepsTheRoomsKnown) {
    std::string bytes =
        platform::encodeFrame("{\"t\":\"roomList\",\"rooms\":[{\"id\":3,\"name\":\"Main Lobby\"}]}") +
        platform::encodeFrame("{\"t\":\"roomList\",\"rooms\":\"many\"}") +
        platform::encodeFrame("{\"t\":\"roomList\",\"rooms\":[5,{\"id\":4,\"name\":\"Access\"}]}");
    FakeServer fake(bytes);
    ServerClient client;
    client.connect("127.0.0.1", fake.port);
    const auto events = collect(client, 3000, ServerEventType::Count);
    ASSERT_EQ(events.size(), 3u);  // the connection and two lists
    ASSERT_EQ(events[2].rooms.size(), 1u);
    EXPECT_EQ(events[2].rooms[0].name, "Access");
    EXPECT_EQ(client.roomList().size(), 1u);
    client.disconnect();
}

// Frames no server of ours sends, nested far past what the server itself reads (an extension
// reply of either form, user variables): copying them would run off the stack. They are
// left unread; the connection and the messages after them are not.
TEST(ServerClient, MessagesNestedPastTheServersLimitAreLeftOutAndTheLinkStays) {
    const int depth = 100000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    std::string bytes =
        platform::encodeFrame("{\"t\":\"xt\",\"form\":\"object\",\"data\":{\"cmd\":\"x\",\"v\":" + deep + "}}") +
        platform::encodeFrame("{\"t\":\"xt\",\"form\":\"string\",\"data\":" + deep + "}") +
        platform::encodeFrame("{\"t\":\"userVars\",\"roomId\":1,\"changed\":[],\"user\":{\"id\":1,\"vars\":{\"a\":" +
                              deep + "}}}") +
        // Within the limit: the outer object and 63 arrays.
        platform::encodeFrame("{\"t\":\"xt\",\"form\":\"object\",\"data\":{\"cmd\":\"within\",\"v\":" +
                              std::string(62, '[') + std::string(62, ']') + "}}");
    FakeServer fake(bytes);
    ServerClient client;
    client.connect("127.0.0.1", fake.port);
    const auto events = collect(client, 20000, ServerEventType::Count);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, ServerEventType::Connection);
    EXPECT_EQ(events[1].type, ServerEventType::ExtensionResponse);
    EXPECT_EQ(events[1].object.value("cmd", ""), "within");
    EXPECT_TRUE(client.isConnected());
    client.disconnect();
}

// A chat line of 15 MiB (a server cuts lines at a few hundred characters) is kept only as far
// as the client's bound, cut between characters; every kind of line alike.
TEST(ServerClient, AnOverlongChatLineIsCutBetweenCharactersAtTheBound) {
    auto line = [](std::size_t bytes) {
        std::string text = "x";
        text.reserve(bytes + 2);
        while (text.size() < bytes) text += "\xC3\xA9";  // é, after one byte: the bound falls inside one
        return text;
    };
    const std::string sender = ",\"sender\":{\"id\":2,\"name\":\"Tam\"}";
    std::string bytes = platform::encodeFrame("{\"t\":\"pubMsg\",\"roomId\":1,\"text\":\"" + line(15u << 20) + "\"" +
                                              sender + "}");
    for (const char* type : {"privMsg", "modMsg"})
        bytes += platform::encodeFrame(std::string("{\"t\":\"") + type + "\",\"roomId\":1,\"text\":\"" +
                                       line(64 * 1024) + "\"" + sender + "}");
    bytes += platform::encodeFrame("{\"t\":\"adminMsg\",\"text\":\"" + line(64 * 1024) + "\"}");
    FakeServer fake(bytes);
    ServerClient client;
    client.connect("127.0.0.1", fake.port);
    const auto events = collect(client, 60000, ServerEventType::Count);
    ASSERT_EQ(events.size(), 5u);
    const auto bound = ServerClient::Settings{}.maxChatBytes;
    for (std::size_t i = 1; i < events.size(); ++i) {
        const auto& text = events[i].text;
        EXPECT_LE(text.size(), bound);
        EXPECT_GE(text.size(), bound - 1);
        EXPECT_EQ(text.substr(0, 3), "x\xC3\xA9");
        EXPECT_EQ(text.substr(text.size() - 2), "\xC3\xA9") << "no character is split";
    }
    client.disconnect();
}

// A room list of 100,000 rooms, and rooms and room variables announced past it: the client
// keeps its bound of rooms and drops the rest, so a server cannot make it hold without end.
TEST(ServerClient, RoomsPastTheBoundAreLeftOutOfTheListAndOfLaterAnnouncements) {
    std::string list = "{\"t\":\"roomList\",\"rooms\":[";
    for (int id = 1; id <= 100000; ++id)
        list += (id > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) + ",\"name\":\"R" +
                std::to_string(id) + "\",\"isGame\":true}";
    list += "]}";
    const std::string bytes = platform::encodeFrame(list) +
                              platform::encodeFrame("{\"t\":\"roomAdd\",\"room\":{\"id\":200001,\"name\":\"Late\"}}") +
                              platform::encodeFrame("{\"t\":\"roomVars\",\"roomId\":200002,\"changed\":[],\"vars\":{}}") +
                              platform::encodeFrame("{\"t\":\"roomVars\",\"roomId\":7,\"changed\":[\"a\"],\"vars\":{\"a\":1}}");
    FakeServer fake(bytes);
    ServerClient client;
    client.connect("127.0.0.1", fake.port);
    const auto events = collect(client, 60000, ServerEventType::Count);
    const auto bound = ServerClient::Settings{}.maxRooms;
    ASSERT_EQ(events.size(), 3u);  // the connection, the list, the variables of a room kept
    ASSERT_EQ(events[1].type, ServerEventType::RoomListUpdate);
    EXPECT_EQ(events[1].rooms.size(), bound);
    EXPECT_EQ(events[1].rooms.front().name, "R1");
    EXPECT_EQ(events[2].type, ServerEventType::RoomVariablesUpdate);
    EXPECT_EQ(events[2].roomId, 7);
    EXPECT_EQ(client.roomList().size(), bound);
    EXPECT_EQ(client.getRoom(200001), nullptr);
    EXPECT_EQ(client.getRoom(200002), nullptr);
    client.disconnect();
}

// Numbers no int holds, where the client keeps an int: a fuzzed server message with a user id
// of 1.1e53 once took the client into undefined behaviour. Each is held to an int's range (or
// the field's fallback) and the message still arrives; a text where a number belongs still
// refuses it.
TEST(ServerClient, NumbersPastAnIntsRangeAreHeldToIt) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const std::string lobby = R"({"t":"joinOk","room":{"id":1,"name":"Main Lobby","users":[{"id":5,"name":"Brann"}]}})";
    struct Case {
        const char* what;
        std::string message;
        ServerEventType type;
        std::function<int(const ServerEvent&)> field;
        int expected;
    };
    const std::vector<Case> cases = {
        {"user variables of user 1.1e53",
         R"({"t":"userVars","roomId":1,"changed":["ready"],"user":{"id":111111111111111111111111111111111111111111111111111115,"name":"Brann","vars":{"ready":1}}})",
         ServerEventType::UserVariablesUpdate, [](const ServerEvent& e) { return e.user.id; }, kMax},
        {"a leaver of id 5.6e105",
         R"({"t":"userLeave","roomId":1,"userId":5555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555552,"name":"Cato"})",
         ServerEventType::UserLeaveRoom, [](const ServerEvent& e) { return e.user.id; }, kMax},
        {"an entry into room -1e300", R"({"t":"userEnter","roomId":-1e300,"user":{"id":6,"name":"Cato"}})",
         ServerEventType::UserEnterRoom, [](const ServerEvent& e) { return e.roomId; }, kMin},
        {"an integer past an int", R"({"t":"roomDel","roomId":4294967297})", ServerEventType::RoomDeleted,
         [](const ServerEvent& e) { return e.roomId; }, kMax},
        {"a room of 1e19 places", R"({"t":"roomAdd","room":{"id":3,"name":"Big","maxUsers":1e19,"userCount":-2e10}})",
         ServerEventType::RoomAdded, [](const ServerEvent& e) { return e.room.maxUsers; }, kMax},
        {"a room list entry of id 1e300", R"({"t":"roomList","rooms":[{"id":1e300,"name":"Far"}]})",
         ServerEventType::RoomListUpdate, [](const ServerEvent& e) { return e.rooms.at(0).id; }, kMax},
        {"a page of room users after 1e300",
         R"({"t":"roomUsers","roomId":1,"next":1e300,"users":[{"id":9e99,"name":"Dov"}]})",
         ServerEventType::RoomUsersPage, [](const ServerEvent& e) { return e.room.users.at(0).id; }, kMax},
        {"a chat line from sender 3e30 in room 2.5",
         R"({"t":"pubMsg","roomId":2.5,"text":"hi","sender":{"id":3e30,"name":"Eda"}})",
         ServerEventType::PublicMessage, [](const ServerEvent& e) { return e.user.id; }, kMax},
        {"a joined room of id 7e77", R"({"t":"joinOk","room":{"id":7e77,"name":"Deep","usersNext":1e300}})",
         ServerEventType::JoinRoom, [](const ServerEvent& e) { return e.room.id; }, kMax},
    };
    for (const Case& c : cases) {
        ServerClient client;
        std::vector<ServerEvent> events;
        for (int i = 0; i < static_cast<int>(ServerEventType::Count); ++i)
            client.on(static_cast<ServerEventType>(i), [&](const ServerEvent& e) { events.push_back(e); });
        client.receivePayloadForTests(lobby);
        client.receivePayloadForTests(c.message);
        client.dispatchEvents();
        ASSERT_EQ(events.size(), 2u) << c.what;
        EXPECT_EQ(events[1].type, c.type) << c.what;
        if (events[1].type == c.type) {
            EXPECT_EQ(c.field(events[1]), c.expected) << c.what;
        }
    }
    // A text where a number belongs is a message no server of ours sends.
    ServerClient client;
    std::vector<ServerEvent> events;
    client.on(ServerEventType::RoomDeleted, [&](const ServerEvent& e) { events.push_back(e); });
    client.receivePayloadForTests(R"({"t":"roomDel","roomId":"nine"})");
    client.receivePayloadForTests(R"({"t":"roomDel","roomId":9})");
    client.dispatchEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].roomId, 9);
}
