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
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

namespace vxserver {

class Session;

// The game server: a listening socket and its sessions on one network thread.
// Started in-process by tests (port 0 picks a free port) and by main.
class Server {
public:
    // `store` may be null (guests only); the caller keeps it alive while the server runs.
    Server(ServerConfig config, AccountStore* store);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Called on the new zone before the first connection, to register request handlers.
    void setZoneSetup(std::function<void(Zone&)> setup) { zoneSetup_ = std::move(setup); }
    // Binds and starts the network thread; throws std::runtime_error on failure.
    void start();
    // Closes every connection and joins the thread. Safe to call twice.
    void stop();
    std::uint16_t port() const { return port_; }
    const ServerConfig& config() const { return config_; }

    // Runs `fn` on the network thread and waits for it: the way tests and tools
    // reach the zone safely.
    void runOnNetworkThread(const std::function<void(Zone&)>& fn);

private:
    void accept();
    void onAccepted(asio::ip::tcp::socket socket);
    // True when the address may open one more connection this second.
    bool takeConnectionSlot(const std::string& address);
    // Notices when the network thread was held up, for the sessions' message limits.
    void watchStalls();

    ServerConfig config_;
    AccountStore* store_;
    asio::io_context io_;
    std::unique_ptr<asio::thread_pool> workers_;
    std::unique_ptr<asio::ssl::context> tls_;
    asio::ip::tcp::acceptor acceptor_;
    std::unique_ptr<Zone> zone_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    struct RecentConnections {
        Clock::time_point second;
        int count = 0;
    };
    std::unordered_map<std::string, RecentConnections> recentConnections_;
    SessionShared shared_;
    std::unique_ptr<asio::steady_timer> stallTimer_;
    std::set<std::shared_ptr<Session>> sessions_;
    std::function<void(Zone&)> zoneSetup_;
    std::thread thread_;
    std::uint16_t port_ = 0;
    std::atomic<bool> running_{false};
};

}  // namespace vxserver
