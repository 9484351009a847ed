/*
 * Pairs a client with a recording host and lets it talk over loopback TCP to a launched server
 * process or to a scripted peer that runs on a thread of its own. A test starts one of the two
 * first, because the port it hands to the client is known only then. Instance::until dispatches
 * the client's events on the calling thread; the client calls into the host, and the test's
 * condition reads what the host stored. The host's records have no lock, while the peer's received
 * frames are guarded by a mutex because its thread appends to them.
 */
#pragma once

// What the tests of the game-server client stand on: a real vexmoor-server process on
// a free loopback port with a temporary database, a scripted peer for what no real
// server sends, and a main controller and room screens that record what the client
// asked of them.
#include "foundation/Utils.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "core/Frame.hpp"
#include "platform/net/SHA1.hpp"
#include "server/LaunchedServer.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "shell/multiuser/VX_MultiuserHost.hpp"
#include "view/VX_OutsideText.hpp"
#include "shell/multiuser/VX_RoomApi.hpp"
#include "shell/multiuser/VX_RoomSummary.hpp"

#include <gtest/gtest.h>
#include <asio.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mutest {

using Json = nlohmann::json;

// A wait ends at its cue; the deadline only has to outlast a machine under heavy load.
constexpr int kWaitMs = 15000;

// A vexmoor-server of this build, started on a free port with a temporary database.
class ServerProcess {
public:
    ServerProcess() {
        static int counter = 0;
        // Process id and counter together keep directories apart: process 4711 gets
        // vx_client_test_4711_0 and then _1, and a test program running beside it has another id.
        // No two servers share a database this way.
        dir_ = std::filesystem::temp_directory_path() /
               ("vx_client_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        // The stream is a temporary that closes at the end of this statement, so the settings are
        // on disk before a server command reads them. The directory has to exist by now, since a
        // file stream creates none.
        std::ofstream(config()) << R"({"passwordHashStrength":"min","address":"127.0.0.1"})";
    }
    ~ServerProcess() {
        // The process has to end before its directory goes, as it works on the database inside.
        stop();
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static std::string executable() { return vxtest::LaunchedServer::executable(); }
    std::string config() const { return (dir_ / "server.json").string(); }
    std::string database() const { return (dir_ / "server.sqlite").string(); }
    std::string dir() const { return dir_.string(); }

    // `vexmoor-server --create-account NAME`, the password on standard input.
    bool createAccount(const std::string& name, const std::string& password,
                       const std::string& role = "member") {
        // The shell sees the paths and the name in single quotes but the role bare, so the name
        // must hold no apostrophe and the role must be one plain word.
        const std::string command = "'" + executable() + "' --config '" + config() + "' --database '" +
                                    database() + "' --create-account '" + name + "' --role " + role +
                                    " 2>/dev/null";
        FILE* p = ::popen(command.c_str(), "w");
        if (!p) return false;
        std::fputs((password + "\n").c_str(), p);
        // pclose waits for the command and returns its exit status. On true the account is already
        // in the database, and start() may follow at once.
        return ::pclose(p) == 0;
    }
    // The html travels as one single-quoted shell argument, so attributes in it take double quotes
    // and the text can hold no apostrophe. The call returns when the command has ended.
    bool addNews(const std::string& html) {
        const std::string command = "'" + executable() + "' --config '" + config() + "' --database '" +
                                    database() + "' --add-news '" + html + "' 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }
    // Starts the server on port 0 and reads the port it took from its first lines.
    bool start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--config", config(), "--database", database()};
        args.insert(args.end(), extra.begin(), extra.end());
        // On failure the port keeps its former value, which is 0 before the first start.
        if (!server_.start(args)) return false;
        port = server_.port;
        return true;
    }
    void stop() { server_.stop(); }
    std::uint16_t port = 0;

private:
    std::filesystem::path dir_;
    vxtest::LaunchedServer server_;
};

// A peer that accepts connections on a loopback address and answers frames with a script:
// every frame it receives is kept, and `answer` may reply with frames.
class ScriptedPeer {
public:
    using Answer = std::function<std::vector<std::string>(const Json& message)>;
    // The answer function runs on the peer's thread, not the test's, so state it shares with the
    // test needs its own protection. With atPort 0 the system picks a free port, which is why the
    // port is read back from the acceptor.
    explicit ScriptedPeer(Answer answer = {}, const std::string& address = "127.0.0.1",
                          std::uint16_t atPort = 0)
        : answer_(std::move(answer)), acceptor_(io_, {asio::ip::make_address(address), atPort}) {
        port = acceptor_.local_endpoint().port();
        // The first accept is queued before the thread starts; run() returns at once when it finds
        // no work.
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~ScriptedPeer() {
        asio::post(io_, [this] {
            std::error_code ec;
            acceptor_.close(ec);
            for (auto& s : sockets_) s->close(ec);
        });
        // stop() lets run() return without waiting for pending operations. The join has to come
        // before the members are destroyed, because the handlers reach them through this.
        io_.stop();
        thread_.join();
    }
    // Sends bytes to every open connection.
    void send(std::string bytes) {
        // Posting leaves sockets_ to the peer's thread alone, so it needs no lock; the call
        // returns before anything is written. The bytes go out as given, without a frame header,
        // so a test can send broken or partial frames.
        asio::post(io_, [this, bytes = std::move(bytes)] {
            for (auto& s : sockets_) {
                // A closed connection stays in the list. Its write error is dropped so that the
                // sockets after it still get the bytes.
                std::error_code ec;
                asio::write(*s, asio::buffer(bytes), ec);
            }
        });
    }
    // Only the connections close. The acceptor stays open, so a client can connect again, which
    // accepted() then counts as one more.
    void closeAll() {
        asio::post(io_, [this] {
            std::error_code ec;
            for (auto& s : sockets_) s->close(ec);
        });
    }
    std::vector<Json> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // The match runs on a copy taken under the lock, so it may be slow without holding up the
    // peer's thread. It also meets frames that were not valid JSON, kept as discarded values.
    int count(const std::function<bool(const Json&)>& match) {
        auto all = received();
        return static_cast<int>(std::count_if(all.begin(), all.end(), match));
    }
    int accepted() const { return accepted_; }
    std::uint16_t port = 0;

private:
    // One per connection. The decoder carries an unfinished frame from one read to the next, and
    // the pending read handler holds the shared pointer that keeps decoder and buffer alive.
    struct Reader {
        std::shared_ptr<asio::ip::tcp::socket> socket;
        platform::FrameDecoder decoder{1 << 20};
        std::array<char, 4096> buffer{};
    };
    void accept() {
        acceptor_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket s) {
            // An error, such as the acceptor being closed, ends the chain of accepts; otherwise
            // the handler queues the next accept itself.
            if (ec) return;
            ++accepted_;
            auto r = std::make_shared<Reader>();
            r->socket = std::make_shared<asio::ip::tcp::socket>(std::move(s));
            sockets_.push_back(r->socket);
            read(r);
            accept();
        });
    }
    void read(const std::shared_ptr<Reader>& r) {
        r->socket->async_read_some(
            asio::buffer(r->buffer), [this, r](const std::error_code& ec, std::size_t n) {
                if (ec) return;
                r->decoder.feed(r->buffer.data(), n);
                std::string payload;
                // Reads and frames do not line up: one read may bring several frames, while a
                // frame of 10000 bytes needs at least three reads of 4096.
                while (r->decoder.next(payload) == platform::FrameDecoder::Status::Frame) {
                    // Without exceptions a malformed payload becomes a discarded value, so it is
                    // recorded and the peer's thread goes on.
                    auto message = Json::parse(payload, nullptr, false);
                    {
                        // The block releases the mutex before the answer runs, so an answer may
                        // call received() or count() without locking itself out. The message is
                        // stored before the reply leaves, so a client that has the reply can rely
                        // on its request being listed.
                        std::lock_guard lock(mutex_);
                        received_.push_back(message);
                    }
                    if (answer_)
                        for (const auto& reply : answer_(message)) {
                            std::error_code wec;
                            asio::write(*r->socket, asio::buffer(platform::encodeFrame(reply)), wec);
                        }
                }
                read(r);
            });
    }
    Answer answer_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::vector<std::shared_ptr<asio::ip::tcp::socket>> sockets_;
    std::mutex mutex_;
    std::vector<Json> received_;
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// A room screen that keeps what the client put into it.
class RecordingRoom : public VX_GameLobbyApi {
public:
    struct Row {
        std::string name;
        int id;
        platform::ServerVariables vars;
    };
    void enterRoom(const std::string& name, int id) override {
        roomName = name;
        roomId = id;
        // Only the chat starts afresh. Users and rooms stay until the client clears them, so a
        // clear it leaves out shows up in a test.
        chat.clear();
        ++entered;
    }
    void clearUsersList() override { users.clear(); }
    void addUser(const std::string& name, int id, const platform::ServerVariables& vars) override {
        // Nothing filters duplicates here: a user added twice gives two rows. addRoom, in
        // contrast, ignores an id it already has.
        users.push_back({name, id, vars});
    }
    void removeUser(int id) override {
        std::erase_if(users, [id](const Row& r) { return r.id == id; });
    }
    void sortUsers() override {
        std::sort(users.begin(), users.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    }
    void updateUserVars(const platform::UserRecord& user) override {
        for (auto& r : users)
            if (r.id == user.id) r.vars = user.variables;
    }
    void clearRoomList() override { rooms.clear(); }
    void addRoom(int id) override {
        if (std::find(rooms.begin(), rooms.end(), id) == rooms.end()) rooms.push_back(id);
    }
    void removeRoom(int id) override { std::erase(rooms, id); }
    void setGameHostName(const std::string& name) override { hostName = name; }
    void enableGameHostControls(bool) override { hostControls = true; }
    void disableGameHostControls() override { hostControls = false; }
    void assignPlayerBox(int slot, const std::string& name) override { myBox = {slot, name}; }
    void sendMyDataToNewUser(int userId) override { dataSentTo.push_back(userId); }
    std::string firstUserName() const override { return users.empty() ? "" : users.front().name; }
    // The pointer leads into the users vector and is good only until that list next changes.
    const Row* user(const std::string& name) const {
        for (const auto& r : users)
            if (r.name == name) return &r;
        return nullptr;
    }

    std::string roomName;
    int roomId = -1;
    int entered = 0;
    std::vector<Row> users;
    std::vector<int> rooms;
    std::vector<std::string> chat;
    std::string hostName;
    bool hostControls = false;
    std::pair<int, std::string> myBox{0, ""};
    std::vector<int> dataSentTo;
};

// The main controller as the client sees it, keeping what it was told.
class RecordingHost : public VX_MultiuserHost {
public:
    void switchScreen(const std::string& name) override { screens.push_back(name); }
    std::string activeScreenName() const override { return screens.empty() ? "" : screens.back(); }
    void gotoMultiplayerGateway() override {
        // With the initial gateway "Access" this goes to the menu screen; only "Main Lobby" leads
        // to the chat room.
        switchScreen(gateway == "Main Lobby" ? "chatRoomScreen" : "multiplayerMenuScreen");
    }
    void connectionFailed() override { ++connectionFailures; }
    VX_RoomApi* chatRoom() override { return &chatLobby; }
    VX_GameLobbyApi* gameLobby() override { return &lobby; }
    void replyToScreen(const std::string& screen, const std::string& handler, const Json& reply) override {
        screenReplies.push_back({screen, handler, reply});
    }
    void showPrompt(const VX_PromptRequest& p) override { prompts.push_back(p); }
    void hidePrompt() override { ++promptsHidden; }
    std::string gatewayRoom() const override { return gateway; }
    void setGatewayRoom(const std::string& room) override { gateway = room; }
    bool isRegistering() const override { return registering; }
    void setRegistering(bool on) override { registering = on; }
    void endGame() override { ++gamesEnded; }
    void receiveMessage(const std::string& html, const std::string& type,
                        const std::string& sender) override {
        std::string line;
        // For html "hi" from Amber, a private message becomes a green "[ PM > Amber ]:" line and
        // another type "[ Amber ]:" in bold. Without a sender the text stands alone.
        if (type == "private")
            line = "<b><font color='#009900'>[ PM > " + sender + " ]:</font></b> " + html;
        else if (sender.empty())
            line = html;
        else
            line = "<b>[ " + sender + " ]:</b> " + html;
        (client && client->activeRoom == &lobby ? lobby : chatLobby).chat.push_back(line);
        // The unformatted message is kept as well, whichever room got the line; roundTrip()
        // compares this html.
        messages.push_back({type, sender, html});
    }
    void addToCommandQue(const std::string& text) override {
        commands.push_back(text);
        // The text is recorded whatever it holds. Type "rV" carries several room updates and is
        // split, "uR" is a single one, and other types go no further.
        const FlatRecord record = Utils::stringToObject(text);
        if (record.text("cT") == "rV")
            for (const auto& s : RoomSummary::splitRoomUpdates(record)) applySummary(s);
        else if (record.text("cT") == "uR")
            applySummary(record);
    }
    void applySummary(const FlatRecord& record) {
        auto s = RoomSummary::fromRecord(record, account);
        // A summary is kept only for a room already listed in the chat lobby, so addRoom has to
        // come before the update; one that arrives earlier is dropped.
        if (std::find(chatLobby.rooms.begin(), chatLobby.rooms.end(), s.roomId) != chatLobby.rooms.end())
            summaries[s.roomId] = s;
    }
    void setDefaultAccountProperties(const std::string&) override { account = 0; }
    std::int64_t vxId() const override { return account; }
    void setVxId(std::int64_t id) override { account = id; }
    void setNewsItems(const std::vector<std::string>& items) override { news = items; }
    void updateNotifyCounts(const Json& r) override { notifyReplies.push_back(r); }
    void loadGame(const Json& r) override { loadedGames.push_back(r); }

    struct Message {
        std::string type, sender, html;
    };
    struct ScreenReply {
        std::string screen, handler;
        Json reply;
    };
    // Not owned. Instance sets it after building the client, and until then chat lines go to the
    // chat lobby.
    VX_GameServerClient* client = nullptr;
    RecordingRoom chatLobby, lobby;
    std::vector<std::string> screens;
    std::vector<VX_PromptRequest> prompts;
    std::vector<Message> messages;
    std::vector<std::string> commands;
    std::vector<ScreenReply> screenReplies;
    std::vector<std::string> news;
    std::vector<Json> notifyReplies, loadedGames;
    std::map<int, RoomSummary> summaries;
    std::string gateway = "Access";
    bool registering = false;
    std::int64_t account = 0;
    int connectionFailures = 0, promptsHidden = 0, gamesEnded = 0;

    // Looks through the prompts ever shown, hidden ones included, since hidePrompt() only counts.
    bool hasPrompt(const std::string& title) const {
        return std::any_of(prompts.begin(), prompts.end(),
                           [&](const VX_PromptRequest& p) { return p.title == title; });
    }
};

// One program instance: its controller and its client.
struct Instance {
    explicit Instance(platform::ServerClient::Settings settings = {}) : client(host, std::move(settings)) {
        host.client = &client;
    }
    // Pumps the client's events until the condition holds; false on timeout.
    bool until(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            // Sleeps only when nothing was dispatched, so a burst of events is worked off without
            // delay. The condition is tested before the deadline, so one that already holds
            // succeeds even with a timeout of 0.
            if (client.dispatchEvents() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A chat line to the room and back: what the server had for this client before it has
    // been handled once the line is in, for checks that something did not happen.
    bool roundTrip() {
        // Shared by the instances of the process, so no line from an earlier trip or another
        // client can pass for this one.
        static int count = 0;
        const std::string text = "round trip " + std::to_string(++count);
        client.sendPublicMessage(text);
        return until([&] {
            return std::any_of(host.messages.begin(), host.messages.end(),
                               [&](const RecordingHost::Message& m) { return m.html == text; });
        });
    }
    bool onScreen(const std::string& name) const { return host.activeScreenName() == name; }
    // Connect screen to the hub (or the chat lobby, by the gateway room) as a member or a guest.
    bool logIn(std::uint16_t port, const std::string& name = "guest", const std::string& password = "") {
        client.ips = {"127.0.0.1"};
        client.portNumber = port;
        client.openConnection();
        if (!until([&] { return onScreen("multiplayerAccessScreen"); })) return false;
        // A guest logs in with an empty password, whatever was passed. For a member the hash is
        // made from the name as well as the password.
        client.logUserIn(name, name == "guest" ? "" : platform::SHA1::getHashedPassword(name, password));
        return until([&] { return client.hasRoomList && client.getActiveRoom() != nullptr; });
    }
    // The hub's chat lobby button.
    bool enterChatLobby() {
        host.gateway = "Main Lobby";
        client.joinRoom("Main Lobby", "");
        return until([&] {
            // Both sides have to agree: the client's active room and the room that the host's chat
            // screen was told to enter.
            return client.getActiveRoom() && client.getActiveRoom()->name == "Main Lobby" &&
                   host.chatLobby.roomName == "Main Lobby";
        });
    }
    // Declared before the client, which is built with a reference to it, and therefore destroyed
    // after it.
    RecordingHost host;
    VX_GameServerClient client;
};

// Resets the frame clock and the millisecond clock around each test.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override { platform::FrameClock::instance().resetForTests(); }
    void TearDown() override {
        // A test may have put the clock on a time of its own; left so, it would carry over into
        // the next test.
        platform::Clock::useRealTime();
        platform::FrameClock::instance().resetForTests();
    }
};

}  // namespace mutest
