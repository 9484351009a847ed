#pragma once

// A game server started on a loopback port inside the test, and clients that
// record what they receive, for scripted sessions.
#include "Server.hpp"
#include "StoreBridge.hpp"
#include "storage/SqliteStorage.hpp"

#include "core/Frame.hpp"
#include "platform/net/SHA1.hpp"
#include "platform/net/ServerClient.hpp"

#include <gtest/gtest.h>

#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vxtest {

using platform::ServerEvent;
using platform::ServerEventType;

// Long enough for a machine under heavy load: a wait ends at its cue, so a passing test never
// waits this out.
constexpr int kWaitMs = 10000;

inline vxserver::ServerConfig testConfig() {
    vxserver::ServerConfig c;
    c.address = "127.0.0.1";
    c.port = 0;
    c.idleTimeoutMs = 5000;
    c.passwordHashStrength = "min";
    c.maxConnectionsPerAddress = 64;
    c.newConnectionsPerAddressPerSecond = 10000;
    c.workerThreads = 1;
    c.networkThreads = 4;  // several, so that the tests run across threads as the service does
    return c;
}

// Holds the server's clock still for one test, which moves it by hand; then back to the machine's.
struct HeldServerClock {
    HeldServerClock() { vxserver::ServerClock::useManualTime(); }
    ~HeldServerClock() { vxserver::ServerClock::useRealTime(); }
    HeldServerClock(const HeldServerClock&) = delete;
    HeldServerClock& operator=(const HeldServerClock&) = delete;
    void advance(std::chrono::milliseconds ms) { vxserver::ServerClock::advance(ms); }
};

// Waits until the server has read `count` frames in all, or the deadline passes.
inline bool serverReadFrames(const vxserver::Server& server, std::uint64_t count, int ms = kWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (server.framesRead() < count) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// A temporary database file, removed with the fixture.
class TempDatabase {
public:
    TempDatabase() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("vx_server_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".sqlite");
        cleanup();
    }
    ~TempDatabase() { cleanup(); }
    std::string path() const { return path_.string(); }

private:
    void cleanup() {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix, ec);
    }
    std::filesystem::path path_;
};

inline std::string frame(const nlohmann::json& j) { return platform::encodeFrame(j.dump()); }

// A bare socket for bytes no client would send.
class RawSocket {
public:
    explicit RawSocket(std::uint16_t port, const char* from = nullptr) : socket_(io_) {
        if (from) {
            // Another loopback address, to stand for another client machine.
            socket_.open(asio::ip::tcp::v4());
            socket_.bind({asio::ip::make_address(from), 0});
        }
        socket_.connect({asio::ip::make_address("127.0.0.1"), port});
    }
    // Sends a frame of this JSON message.
    void send(const nlohmann::json& message) { write(frame(message)); }
    void loginGuest() {
        send({{"t", "login"}, {"zone", "Vexmoor"}, {"name", "guest:1.8.7,#3"}, {"password", ""}});
    }
    void write(const std::string& bytes) {
        std::error_code ec;
        socket_.non_blocking(false, ec);  // reading leaves the socket non-blocking; a write goes out whole
        asio::write(socket_, asio::buffer(bytes), ec);
    }
    // Reads frames until `count` have come, the peer closes or `ms` pass; returns the payloads.
    std::vector<std::string> readFrames(std::size_t count, int ms, bool* closed = nullptr) {
        std::vector<std::string> frames;
        socket_.non_blocking(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        char buf[4096];
        while (frames.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::string payload;
            if (decoder_.next(payload) == platform::FrameDecoder::Status::Frame) {
                frames.push_back(payload);
                continue;
            }
            std::error_code ec;
            const auto n = socket_.read_some(asio::buffer(buf), ec);
            if (ec == asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (ec) {
                if (closed) *closed = true;
                break;
            }
            decoder_.feed(buf, n);
        }
        return frames;
    }
    // Reads frames until the peer closes or `ms` pass; returns the payloads. A frame cut at the
    // end of one call is finished by the next: the decoder is the socket's own.
    std::vector<std::string> readFor(int ms, bool* closed = nullptr) {
        std::vector<std::string> frames;
        auto& decoder = decoder_;
        std::string waiting;
        while (decoder.next(waiting) == platform::FrameDecoder::Status::Frame) frames.push_back(waiting);
        socket_.non_blocking(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        char buf[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ec;
            const auto n = socket_.read_some(asio::buffer(buf), ec);
            if (ec == asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (ec) {
                if (closed) *closed = true;
                break;
            }
            decoder.feed(buf, n);
            std::string payload;
            while (decoder.next(payload) == platform::FrameDecoder::Status::Frame) frames.push_back(payload);
        }
        return frames;
    }

private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    platform::FrameDecoder decoder_{16 * 1024 * 1024};  // what was read past a whole frame
};

// A raw connection that keeps what it received: a hostile client's scripted frames.
class Raw {
public:
    using Json = nlohmann::json;

    explicit Raw(std::uint16_t port, const char* from = nullptr) : socket(port, from) {}

    // The first frame received (after those taken) that matches, within `ms`.
    std::optional<Json> waitFor(const std::function<bool(const Json&)>& match, int ms = kWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            for (auto it = received.begin(); it != received.end(); ++it)
                if (match(*it)) {
                    Json found = *it;
                    received.erase(received.begin(), it + 1);
                    return found;
                }
            if (closed || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            for (const auto& payload : socket.readFor(10, &closed)) {
                largest = std::max(largest, payload.size());
                received.push_back(nlohmann::json::parse(payload, nullptr, false));
            }
        }
    }
    // True when the server closes the connection within `ms`.
    bool closedWithin(int ms) {
        waitFor([](const Json&) { return false; }, ms);
        return closed;
    }
    // The first message of type `t`.
    std::optional<Json> type(const std::string& t, int ms = kWaitMs) {
        return waitFor([&](const Json& m) { return m.value("t", "") == t; }, ms);
    }
    std::optional<Json> reply(const std::string& cmd, int ms = kWaitMs) {
        return waitFor(
            [&](const Json& j) { return j.value("t", "") == "xt" && j["data"].is_object() && j["data"].value("cmd", "") == cmd; },
            ms);
    }
    static bool isCmdText(const Json& m, const std::string& prefix) {
        return m.value("t", "") == "xt" && m.value("form", "") == "string" && m["data"].is_array() &&
               !m["data"].empty() && m["data"][0].get<std::string>().rfind(prefix, 0) == 0;
    }
    // A relayed command or a command-channel error whose text starts with `prefix`.
    std::optional<std::string> cmdText(const std::string& prefix, int ms = kWaitMs) {
        auto j = waitFor([&](const Json& m) { return isCmdText(m, prefix); }, ms);
        if (!j) return std::nullopt;
        return (*j)["data"].back().get<std::string>();
    }
    // The frames that came before the answer to a room-list request sent now. The server
    // answers a client's requests in order, after what it had for it, so a frame that was
    // coming has come by then: an absence is seen here, not after a wait.
    std::vector<Json> untilPing() {
        socket.send({{"t", "getRoomList"}});
        std::vector<Json> before;
        while (auto m = waitFor([](const Json&) { return true; })) {
            if (m->value("t", "") == "roomList") return before;
            before.push_back(*m);
        }
        ADD_FAILURE() << "no answer to a room-list request";
        return before;
    }
    // True when a command text that starts with `prefix` came before the answer to a ping.
    bool cmdTextBeforePing(const std::string& prefix) {
        for (const auto& m : untilPing())
            if (isCmdText(m, prefix)) return true;
        return false;
    }
    std::string cmdError(int ms = kWaitMs) { return cmdText("Error", ms).value_or("(no error)"); }

    Json guest() {
        socket.loginGuest();
        auto r = reply("Login");
        if (r) {
            userId = (*r)["data"].value("myUserId", -1);
            name = (*r)["data"].value("name", "");
        }
        return r ? (*r)["data"] : Json{};
    }
    Json member(const std::string& user, const std::string& password) {
        socket.send({{"t", "login"}, {"zone", "Vexmoor"}, {"name", user + ":1.8.7,#3"},
                     {"password", platform::SHA1::getHashedPassword(user, password)}});
        auto r = reply("Login");
        if (r && (*r)["data"].value("error", "?").empty()) {
            userId = (*r)["data"].value("myUserId", -1);
            name = (*r)["data"].value("name", "");
        }
        if (!r) {
            // An object, so callers reading "error" fail on this message rather than throw.
            ADD_FAILURE() << "no Login reply for " << user << " within " << kWaitMs << " ms";
            return Json{{"error", "(no Login reply)"}};
        }
        return (*r)["data"];
    }
    int createGame(const std::string& room, Json vars = Json::array()) {
        socket.send({{"t", "createRoom"},
                     {"room", {{"name", room}, {"password", ""}, {"maxUsers", 4}, {"maxSpectators", 2}, {"isGame", true},
                               {"isTemp", true}, {"vars", vars}}}});
        auto j = waitFor([](const Json& m) { return m.value("t", "") == "joinOk" || m.value("t", "") == "createRoomError"; });
        if (!j || (*j)["t"] != "joinOk") {
            lastError = j ? (*j).value("error", "") : "(nothing)";
            return -1;
        }
        return (*j)["room"]["id"];
    }
    bool join(int room, bool spectator = false) {
        socket.send({{"t", "joinRoom"}, {"room", room}, {"password", ""}, {"spectator", spectator}});
        auto j = waitFor([](const Json& m) { return m.value("t", "") == "joinOk" || m.value("t", "") == "joinError"; });
        if (j && (*j)["t"] == "joinError") lastError = (*j)["error"];
        return j && (*j)["t"] == "joinOk";
    }
    void cmd(const std::string& target, const std::string& text, const std::string& recordId = "") {
        Json params = Json::array({target, text});
        if (!recordId.empty()) params.push_back(recordId);
        socket.send({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "cmd"}, {"form", "string"}, {"params", params}});
    }
    Json request(const std::string& cmd, const Json& params) {
        socket.send({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", cmd}, {"form", "object"}, {"params", params}});
        auto r = reply(cmd);
        return r ? (*r)["data"] : Json{{"error", "(no reply)"}};
    }
    // Into the chat lobby: its joinOk or joinError.
    std::optional<Json> joinLobby() {
        socket.send({{"t", "joinRoom"}, {"room", "Main Lobby"}, {"password", ""}, {"spectator", false}});
        return waitFor([](const Json& m) { return m.value("t", "") == "joinOk" || m.value("t", "") == "joinError"; });
    }
    void setRoomVars(int room, const Json& vars) { socket.send({{"t", "setRoomVars"}, {"roomId", room}, {"vars", vars}}); }
    // Drops what came so far: everything before the answer to a ping.
    void forget() { untilPing(); }

    RawSocket socket;
    std::deque<Json> received;
    bool closed = false;
    int userId = -1;
    std::string name;
    std::string lastError;
    std::size_t largest = 0;  // the largest frame read
};

class TestClient {
public:
    explicit TestClient(platform::ServerClient::Settings settings = {}) : client(std::move(settings)) {
        for (int i = 0; i < static_cast<int>(ServerEventType::Count); ++i)
            client.on(static_cast<ServerEventType>(i), [this](const ServerEvent& e) {
                ownThread = ownThread && std::this_thread::get_id() == mainThread;
                events.push_back(e);
            });
    }

    // The next event (after those already taken) that matches; pumps the client meanwhile.
    std::optional<ServerEvent> next(const std::function<bool(const ServerEvent&)>& match, int timeoutMs = kWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            for (; cursor < events.size(); ++cursor) {
                if (match(events[cursor])) return events[cursor++];
            }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            if (client.dispatchEvents() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::optional<ServerEvent> next(ServerEventType type, int timeoutMs = kWaitMs) {
        return next([type](const ServerEvent& e) { return e.type == type; }, timeoutMs);
    }
    // The next event of any type, in arrival order.
    std::optional<ServerEvent> nextAny(int timeoutMs = kWaitMs) {
        return next([](const ServerEvent&) { return true; }, timeoutMs);
    }
    // An extension reply in string form whose first element starts with `prefix`.
    std::optional<ServerEvent> nextCmd(const std::string& prefix, int timeoutMs = kWaitMs) {
        return next(
            [&](const ServerEvent& e) {
                return e.type == ServerEventType::ExtensionResponse && e.stringForm && !e.strings.empty() &&
                       e.strings[0].rfind(prefix, 0) == 0;
            },
            timeoutMs);
    }
    std::optional<ServerEvent> nextReply(const std::string& cmd, int timeoutMs = kWaitMs) {
        return next(
            [&](const ServerEvent& e) {
                return e.type == ServerEventType::ExtensionResponse && !e.stringForm && e.object.value("cmd", "") == cmd;
            },
            timeoutMs);
    }
    // Asks for the room list and pumps until the answer: the server answers a client in
    // order, after what it had for it, so whatever was coming has come by then. Returns the
    // events that came before the answer (and were not taken yet).
    std::vector<ServerEvent> untilPing() {
        const std::size_t from = cursor;
        client.getRoomList();
        auto answer = next([](const ServerEvent& e) {
            return e.type == ServerEventType::RoomListUpdate ||
                   (e.type == ServerEventType::ExtensionResponse && !e.stringForm &&
                    e.object.value("cmd", "") == "getRoomList");
        });
        if (!answer) {
            ADD_FAILURE() << "no answer to a room-list request";
            return {events.begin() + static_cast<std::ptrdiff_t>(from), events.end()};
        }
        return {events.begin() + static_cast<std::ptrdiff_t>(from), events.begin() + static_cast<std::ptrdiff_t>(cursor - 1)};
    }
    // True when nothing matching came before the answer to a ping.
    bool quietFor(const std::function<bool(const ServerEvent&)>& match) {
        const auto before = untilPing();
        return std::none_of(before.begin(), before.end(), match);
    }
    // Skips everything received so far.
    void drain() { untilPing(); }

    bool connect(std::uint16_t port) {
        client.connect("127.0.0.1", port);
        auto e = next(ServerEventType::Connection);
        return e && e->success;
    }
    // Connects and logs in as a guest; returns the "Login" reply.
    nlohmann::json guest(std::uint16_t port) {
        if (!connect(port)) return {};
        client.login("Vexmoor", "guest:1.8.7,#3", "");
        auto reply = nextReply("Login");
        return reply ? reply->object : nlohmann::json{};
    }
    nlohmann::json member(std::uint16_t port, const std::string& name, const std::string& password) {
        if (!client.isConnected() && !connect(port)) return {};
        client.login("Vexmoor", name + ":1.8.7,#3", platform::SHA1::getHashedPassword(name, password));
        auto reply = nextReply("Login");
        return reply ? reply->object : nlohmann::json{};
    }
    // Creates a game room and waits for the creator's seat variable.
    int createGame(const std::string& name, int maxUsers = 4, int maxSpectators = 2, const std::string& password = "") {
        platform::RoomSettings s;
        s.name = name;
        s.password = password;
        s.maxUsers = maxUsers;
        s.maxSpectators = maxSpectators;
        s.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
        client.createRoom(s);
        auto joined = next(ServerEventType::JoinRoom);
        if (!joined) return -1;
        next(ServerEventType::RoomVariablesUpdate);
        return joined->room.id;
    }
    // Joins and waits for the joined snapshot (and the seat update for game rooms).
    std::optional<ServerEvent> join(int roomId, bool spectator = false, const std::string& password = "") {
        client.joinRoom(roomId, password, spectator);
        auto e = next([](const ServerEvent& ev) {
            return ev.type == ServerEventType::JoinRoom || ev.type == ServerEventType::JoinRoomError;
        });
        if (e && e->type == ServerEventType::JoinRoom && e->room.isGame) next(ServerEventType::RoomVariablesUpdate);
        return e;
    }
    void sendCmd(const std::string& target, const std::string& text) {
        client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{target, text});
    }

    platform::ServerClient client;
    std::vector<ServerEvent> events;
    std::size_t cursor = 0;
    std::thread::id mainThread = std::this_thread::get_id();
    bool ownThread = true;
};

// A server with a member database, started per test.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override { startServer(testConfig()); }
    void TearDown() override { server.reset(); }

    void startServer(vxserver::ServerConfig config) {
        server.reset();
        store.reset();
        storage = std::make_unique<server::storage::SqliteStorage>(db.path());
        store = std::make_unique<vxserver::StoreBridge>(*storage, server::storage::PasswordHasher::minimumCost());
        server = std::make_unique<vxserver::Server>(config, store.get());
        server->setZoneSetup([this](vxserver::Zone& zone) { store->attach(zone); });
        server->start();
        port = server->port();
    }
    int addMember(const std::string& name, const std::string& password,
                  vxserver::AccountRole role = vxserver::AccountRole::Member) {
        return store->createAccount(name, platform::SHA1::getHashedPassword(name, password), role).value_or(0);
    }

    TempDatabase db;
    std::unique_ptr<server::storage::SqliteStorage> storage;
    std::unique_ptr<vxserver::StoreBridge> store;
    std::unique_ptr<vxserver::Server> server;
    std::uint16_t port = 0;
};

}  // namespace vxtest
