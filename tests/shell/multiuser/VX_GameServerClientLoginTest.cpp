// The game-server client's login against a server that answers it with fields of the wrong
// types: the player is told, and not left waiting.
#include "MultiuserTestKit.hpp"

#include "core/Frame.hpp"

#include <asio.hpp>

#include <atomic>
#include <thread>

using namespace mutest;
using Json = nlohmann::json;

namespace {

// Answers the first "login" it reads with `reply`, then reads until the client goes.
class OneLoginServer {
public:
    // Port 0 lets the system choose a free port. The acceptor listens from here on, so a client
    // may connect before the thread reaches accept. The thread serves a single connection.
    explicit OneLoginServer(Json reply) : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        port = acceptor_.local_endpoint().port();
        thread_ = std::thread([this, reply = std::move(reply)] {
            asio::ip::tcp::socket s(io_);
            std::error_code ec;
            acceptor_.accept(s, ec);
            if (ec) return;
            platform::FrameDecoder decoder;
            char buf[4096];
            while (!stop_) {
                const std::size_t n = s.read_some(asio::buffer(buf), ec);
                if (ec) return;
                decoder.feed(buf, n);
                std::string payload;
                // A read can bring part of a frame or several at once, so the decoder is drained
                // of complete frames before the next read.
                while (decoder.next(payload) == platform::FrameDecoder::Status::Frame) {
                    // With exceptions off, bad JSON gives a discarded value, which is not an
                    // object and is skipped; an exception leaving the thread would end the test
                    // program.
                    const Json m = Json::parse(payload, nullptr, false);
                    if (m.is_object() && m.value("t", "") == "login") {
                        const Json answer{{"t", "xt"}, {"form", "object"}, {"data", reply}};
                        asio::write(s, asio::buffer(platform::encodeFrame(answer.dump())), ec);
                    }
                }
            }
        });
    }
    // The thread uses the members through `this`, so it has to be joined before they are
    // destroyed.
    ~OneLoginServer() {
        stop_ = true;
        std::error_code ec;
        acceptor_.close(ec);
        thread_.join();
    }
    std::uint16_t port = 0;

private:
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    // Atomic because the destructor sets it while the server's thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class HostileLoginTest : public ClientTest {};

}  // namespace

TEST_F(HostileLoginTest, ALoginReplyOfTheWrongTypesIsShownAsAFailedLogin) {
    // A well-formed reply. Each case changes or adds one field on a copy: with("myUserId", "4")
    // turns the number 4 into text and leaves vxId at 7, so a failure points to that field alone.
    const Json good{{"cmd", "Login"}, {"error", ""}, {"name", "Wanderer"}, {"myUserId", 4}, {"vxId", 7}};
    auto with = [&](const char* key, Json value) {
        Json reply = good;
        reply[key] = std::move(value);
        return reply;
    };
    const std::vector<std::pair<const char*, Json>> cases = {
        {"a user id in text", with("myUserId", "4")},
        {"an account id in text", with("vxId", "7")},
        {"a name that is a number", with("name", 12)},
        {"a roster that is no list", with("heroesList", "none")},
        {"an error that is no text", with("error", 1)},
    };
    for (const auto& [what, reply] : cases) {
        // A new server and client for each case, so no login state carries over. The client is
        // declared later and is therefore destroyed first.
        OneLoginServer server(reply);
        Instance member;
        member.client.ips = {"127.0.0.1"};
        member.client.portNumber = server.port;
        member.client.openConnection();
        // The login is sent only once the access screen shows that the connection is up.
        ASSERT_TRUE(member.until([&] { return member.onScreen("multiplayerAccessScreen"); })) << what;
        member.host.screens.clear();
        member.client.logUserIn("Wanderer", platform::SHA1::getHashedPassword("Wanderer", "pass"));
        ASSERT_TRUE(member.until([&] { return member.host.hasPrompt("Login Error"); })) << what;
        EXPECT_EQ(member.host.prompts.back().text,
                  "The server's answer to the login could not be read. Please try again later.")
            << what;
        EXPECT_EQ(member.host.activeScreenName(), "multiplayerAccessScreen") << what;
        EXPECT_FALSE(member.client.isLoggedIn) << what;
        // Closing the connection makes the server's blocked read return with an error, which ends
        // its thread and lets the join in its destructor finish.
        member.client.disconnect();
    }
}
