// The client against a fake server that sends what no server should.
#include "core/Frame.hpp"
#include "platform/net/ServerClient.hpp"

#include <gtest/gtest.h>
#include <asio.hpp>

#include <chrono>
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
