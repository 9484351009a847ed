// The program's roads through the lists the server sends in pages, against a vexmoor-server of
// this build: a chat lobby of more users than one page holds, and a member's friends list
// longer than the Login reply carries.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "core/Frame.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_MyAccountScreen.hpp"

#include <asio.hpp>
#include <sqlite3.h>

#include <set>

namespace {

using muroad::Json;

// A guest on a bare socket that logs in and enters the chat lobby, then only stays.
class LobbyGuest {
public:
    // The socket is bound to `from` before it connects, so the server sees the guest coming from
    // that loopback address; port 0 leaves the choice of port to the system. Both messages go out
    // without waiting for a reply, and nothing is read here: the answers wait until entered()
    // collects them. A failing open, bind, connect or write throws.
    LobbyGuest(std::uint16_t port, const std::string& from) : socket_(io_) {
        socket_.open(asio::ip::tcp::v4());
        socket_.bind({asio::ip::make_address(from), 0});
        socket_.connect({asio::ip::make_address("127.0.0.1"), port});
        send({{"t", "login"}, {"zone", "Vexmoor"}, {"name", "guest:1.8.7,#3"}, {"password", ""}});
        send({{"t", "joinRoom"}, {"room", "Main Lobby"}, {"password", ""}, {"spectator", false}});
    }
    // True once the lobby's joinOk came, within `ms`.
    bool entered(int ms = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        socket_.non_blocking(true);
        char buf[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            std::string payload;
            // Frames already held by the decoder are used up before the socket is read again,
            // since one read can bring several frames or only part of one. Any message other than
            // joinOk is dropped.
            if (decoder_.next(payload) == platform::FrameDecoder::Status::Frame) {
                const auto m = Json::parse(payload, nullptr, false);
                if (m.is_object() && m.value("t", "") == "joinOk") return true;
                continue;
            }
            std::error_code ec;
            const auto n = socket_.read_some(asio::buffer(buf), ec);
            // On the non-blocking socket this only means that nothing has arrived yet, so the loop
            // sleeps briefly and looks again until the deadline. Any other error, the server
            // closing the connection included, ends the wait with false.
            if (ec == asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (ec) return false;
            decoder_.feed(buf, n);
        }
        return false;
    }

private:
    void send(const Json& m) {
        const auto bytes = platform::encodeFrame(m.dump());
        asio::write(socket_, asio::buffer(bytes));
    }
    // Declared ahead of socket_, which is built on it and has to be destroyed before it.
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    platform::FrameDecoder decoder_{16 * 1024 * 1024};
};

class PagedListsRoadTest : public muroad::RoadTest {};

}  // namespace

TEST_F(PagedListsRoadTest, AGuestSeesEveryoneInALobbyOfMorePagesThanOne) {
    ASSERT_TRUE(server.start());
    // 250 guests, ten from each of 25 addresses (the server's limits per address).
    std::vector<std::unique_ptr<LobbyGuest>> guests;
    for (int i = 0; i < 250; ++i)
        guests.push_back(std::make_unique<LobbyGuest>(server.port, "127.0.3." + std::to_string(i / 10 + 1)));
    // All guests are in the lobby before the program logs in, so its user list is long from the
    // start.
    for (auto& g : guests) ASSERT_TRUE(g->entered());

    ASSERT_TRUE(toAccessScreen(storeFor("guest")));
    tap(*mu().multiplayerAccessScreen->loginForm->loginAsGuestButton);
    ASSERT_TRUE(live([&] { return main().activeScreen == mu().multiplayerMenuScreen; }));
    main().hidePrompt();
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    auto& lobby = *mu().chatRoomScreen;
    // The 250 guests and the program's own user make 251.
    ASSERT_TRUE(live([&] { return lobby.userListLabel->text() == "Users (251)"; }))
        << lobby.userListLabel->text();
    // The guests all log in with the same name text, so a set of 251 shows that the listed names
    // differ and that no row repeats, which the label's count alone would not.
    std::set<std::string> names;
    for (const auto& item : lobby.userList_lb->dataProvider()->items()) names.insert(item->field("userName").text());
    EXPECT_EQ(names.size(), 251u) << "every user once";
    EXPECT_TRUE(names.count(mu().client().myName()));
    shot("paged_lobby");
}

TEST_F(PagedListsRoadTest, AMemberSeesEveryWaitingFriendRequestOfALongList) {
    ASSERT_TRUE(server.createAccount("Wanderer", "pass"));
    // 1,100 members asked to be friends: written into the server's store as they stand.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(server.database().c_str(), &db), SQLITE_OK);
        // One transaction spans all 3,300 inserts, so they are committed together rather than one
        // by one.
        std::string sql = "BEGIN;";
        for (int i = 0; i < 1100; ++i) {
            const std::string name = "Asker" + std::to_string(i), key = "asker" + std::to_string(i);
            sql += "INSERT INTO accounts(name, name_key, password_hash, created) VALUES('" + name + "','" + key +
                   "','-',0);";
            // Each request is two rows, one owned by either side: -2 in Wanderer's and -1 in the
            // asker's. The ids are looked up by name_key, so both accounts must exist already; a
            // key that matches nothing inserts no row and raises no error.
            sql += "INSERT INTO friends(owner, other, state) SELECT a.id, b.id, -2 FROM accounts a, accounts b "
                   "WHERE a.name_key = 'wanderer' AND b.name_key = '" + key + "';";
            sql += "INSERT INTO friends(owner, other, state) SELECT b.id, a.id, -1 FROM accounts a, accounts b "
                   "WHERE a.name_key = 'wanderer' AND b.name_key = '" + key + "';";
        }
        sql += "COMMIT;";
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_close(db);
    }
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(logInToHub("Wanderer", "pass", storeFor("member")));
    tap(*mu().multiplayerMenuScreen->myAccountButton);
    ASSERT_TRUE(onScreen(mu().myAccountScreen()));
    auto& screen = *mu().myAccountScreen();
    // The list may have no data provider yet, so that is tested first. Waiting also for no pending
    // "Get Friends" request means that the count is not taken while another answer is still due.
    ASSERT_TRUE(live([&] {
        return screen.friendsList->dataProvider() && screen.friendsList->dataProvider()->length() == 1100 &&
               mu().client().pendingRequests("Get Friends") == 0;
    })) << (screen.friendsList->dataProvider() ? screen.friendsList->dataProvider()->length() : 0) << " rows";
    std::set<std::string> names;
    for (const auto& item : screen.friendsList->dataProvider()->items()) names.insert(item->field("n").text());
    EXPECT_EQ(names.size(), 1100u);
    // The first and the last name inserted, the two ends of the run.
    EXPECT_TRUE(names.count("Asker0") && names.count("Asker1099"));
    shot("paged_friends");
}
