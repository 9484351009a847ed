#pragma once

#include "AccountStore.hpp"
#include "Session.hpp"
#include "ServerConfig.hpp"
#include "Zone.hpp"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vxserver {

class Session;

// The game server: a listening socket on a thread of its own, the zone on another, and the
// sessions spread over several network threads (one io_context each). A session lives on one
// network thread, which does its reading, parsing, rate limits and writing; the zone's thread
// owns the zone. The accepting thread refuses connections beyond the limits per address before
// any other thread sees them. Started in-process by tests (port 0 picks a free port) and by main.
class Server {
public:
    // `store` may be null (guests only); the caller keeps it alive while the server runs.
    Server(ServerConfig config, AccountStore* store);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Called on the new zone before the first connection, to register request handlers.
    void setZoneSetup(std::function<void(Zone&)> setup) { zoneSetup_ = std::move(setup); }
    // Binds and starts the threads; throws std::runtime_error on failure.
    void start();
    // Closes every connection and joins the threads. Safe to call twice.
    void stop();
    std::uint16_t port() const { return port_; }
    const ServerConfig& config() const { return config_; }
    // The network threads in use.
    std::size_t networkThreadCount() const { return net_.size(); }
    // Whole frames read from all clients so far: a test waits on it to know a frame was taken.
    std::uint64_t framesRead() const { return shared_.framesRead.load(); }

    // Runs `fn` on the zone's thread and waits for it: the way tests and tools
    // reach the zone safely.
    void runOnZoneThread(const std::function<void(Zone&)>& fn);

private:
    // One network thread and the sessions it serves.
    struct NetThread {
        asio::io_context io{1};
        asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
        StallWatch stalls;
        std::unique_ptr<asio::steady_timer> stallTimer;
        std::thread thread;
    };

    void accept();
    void onAccepted(asio::ip::tcp::socket socket, NetThread& net);
    // Posts `fn` to the zone's thread and waits for it.
    void waitOnZone(const std::function<void()>& fn);
    // True when the address may open one more connection this second.
    bool takeConnectionSlot(const std::string& address);
    // Notices when a network thread was held up, for its sessions' message limits.
    void watchStalls(NetThread& net);

    ServerConfig config_;
    AccountStore* store_;
    std::unique_ptr<asio::io_context> zoneIo_;
    std::unique_ptr<asio::io_context> acceptIo_;
    std::vector<std::unique_ptr<NetThread>> net_;
    std::size_t nextNet_ = 0;
    std::unique_ptr<asio::thread_pool> workers_;
    std::unique_ptr<asio::ssl::context> tls_;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor_;
    std::unique_ptr<Zone> zone_;
    // The counts of connections, taken on the accepting thread and given back on the zone's.
    std::mutex admission_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    struct RecentConnections {
        Clock::time_point second;
        int count = 0;
    };
    std::unordered_map<std::string, RecentConnections> recentConnections_;
    SessionShared shared_;
    std::set<std::shared_ptr<Session>> sessions_;
    std::function<void(Zone&)> zoneSetup_;
    std::thread zoneThread_;
    std::thread acceptThread_;
    std::uint16_t port_ = 0;
    std::atomic<bool> running_{false};
};

}  // namespace vxserver
