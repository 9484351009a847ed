/*
 * Runs the network side of the game server: it accepts connections, applies the admission limits,
 * and hands each socket to one of several network threads while game state stays with a single
 * zone thread. start() builds the contexts and the zone, binds the port and then starts the
 * threads. The accepting thread counts a connection and builds its session; the session's closed
 * handler gives the count back from another thread, so both sides take admission_. stop() takes
 * things down in a fixed order, because sessions, zone and sockets refer to contexts that other
 * threads run.
 */
#include "Server.hpp"

#include "Session.hpp"

#include <algorithm>
#include <future>
#include <iostream>
#include <stdexcept>

#include <pthread.h>
#include <unistd.h>

namespace vxserver {

namespace {
// Well under the 250 ms gap that StallWatch::note counts as a stall, so an idle thread's heartbeat
// does not look late.
constexpr auto kStallCheck = std::chrono::milliseconds(50);
// The network threads of `networkThreads` 0: one per hardware thread, but no more than this.
constexpr unsigned kMaxDefaultNetworkThreads = 16;
constexpr int kMaxNetworkThreads = 64;
constexpr auto kStopWait = std::chrono::seconds(5);

// Zero or a negative setting means automatic. hardware_concurrency() may return 0 when it cannot
// tell, which the clamp turns into 1; 24 hardware threads give 16, and an explicit 100 gives 64.
std::size_t networkThreadsFor(int setting) {
    if (setting > 0) return static_cast<std::size_t>(std::min(setting, kMaxNetworkThreads));
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp(hardware, 1u, kMaxDefaultNetworkThreads);
}
}  // namespace

Server::Server(ServerConfig config, AccountStore* store) : config_(std::move(config)), store_(store) {}

// A std::thread destroyed while still joinable ends the process, so a running server is stopped
// here.
Server::~Server() { stop(); }

void Server::start() {
    if (running_) return;
    if (config_.tlsEnabled()) {
        tls_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                          asio::ssl::context::no_tlsv1_1);
        try {
            tls_->use_certificate_chain_file(config_.tlsCertificate);
            tls_->use_private_key_file(config_.tlsPrivateKey, asio::ssl::context::pem);
        } catch (const std::exception& e) {
            throw std::runtime_error("cannot load TLS certificate or key: " + std::string(e.what()));
        }
    }
    zoneIo_ = std::make_unique<asio::io_context>(1);
    acceptIo_ = std::make_unique<asio::io_context>(1);
    net_.clear();
    for (std::size_t i = networkThreadsFor(config_.networkThreads); i > 0; --i) net_.push_back(std::make_unique<NetThread>());
    if (config_.workerThreads > 0) workers_ = std::make_unique<asio::thread_pool>(config_.workerThreads);
    zone_ = std::make_unique<Zone>(config_, store_, *zoneIo_, workers_.get());
    // No thread runs yet, so the setup may touch the zone directly.
    if (zoneSetup_) zoneSetup_(*zone_);
    std::error_code ec;
    const auto address = asio::ip::make_address(config_.address, ec);
    if (ec) throw std::runtime_error("bad listen address " + config_.address);
    const asio::ip::tcp::endpoint endpoint(address, config_.port);
    acceptor_ = std::make_unique<asio::ip::tcp::acceptor>(*acceptIo_);
    acceptor_->open(endpoint.protocol());
    acceptor_->set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_->bind(endpoint, ec);
    if (ec) throw std::runtime_error("cannot listen on " + config_.address + ":" + std::to_string(config_.port) +
                                     ": " + ec.message());
    acceptor_->listen(asio::socket_base::max_listen_connections);
    // Read back from the socket, since a configured port of 0 lets the system choose.
    port_ = acceptor_->local_endpoint().port();
    // Set before watchStalls: its timer handler gives up as soon as it sees running_ false.
    running_ = true;
    accept();
    for (auto& net : net_) {
        net->stallTimer = std::make_unique<asio::steady_timer>(net->io);
        // The first note() measures from here; a heartbeat left unset would make it report a stall
        // that never happened.
        net->stalls.heartbeat = std::chrono::steady_clock::now();
        watchStalls(*net);
        net->thread = std::thread([raw = net.get()] {
            pthread_setname_np(pthread_self(), "vx-net");
            raw->io.run();
        });
    }
    // Keeps zoneIo_->run() from returning while nothing is queued. The guard moves into the
    // thread's lambda, so stop() has to call zoneIo_->stop() to end the thread.
    auto work = asio::make_work_guard(*zoneIo_);
    // Named, so that an operator (and the load benchmark) can tell the zone's share of the CPU.
    zoneThread_ = std::thread([this, work = std::move(work)] {
        pthread_setname_np(pthread_self(), "vx-zone");
        // Has to come before run(): it sets this thread's outbox, and Session::send and
        // Session::close use that to tell the zone's thread from the others.
        Session::becomeZoneThread();
        zoneIo_->run();
    });
    // Needs no work guard: the pending accept keeps this context busy, and closing the acceptor
    // lets run() return.
    acceptThread_ = std::thread([this] { acceptIo_->run(); });
}

void Server::accept() {
    acceptor_->async_accept([this](const std::error_code& ec, asio::ip::tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor_->is_open()) return;
        if (!ec) {
            // New connections take the network threads in turn.
            onAccepted(std::move(socket), *net_[nextNet_++ % net_.size()]);
        }
        accept();
    });
}

// Each tick moves the thread's heartbeat. If the thread is blocked for 400 ms, the next note()
// starts a new epoch with a 0.4 s stall, and at 40 messages a second its sessions are forgiven up
// to 16 messages.
void Server::watchStalls(NetThread& net) {
    net.stallTimer->expires_after(kStallCheck);
    net.stallTimer->async_wait([this, &net](const std::error_code& ec) {
        if (ec || !running_) return;
        net.stalls.note(std::chrono::steady_clock::now());
        watchStalls(net);
    });
}

// Called with admission_ held. An address gets a one-second window that starts with its first
// attempt, not a sliding one; with a limit of 10 the eleventh attempt in it is refused.
bool Server::takeConnectionSlot(const std::string& address) {
    const auto now = Clock::now();
    // Forgets addresses whose window is over, so that the map does not keep growing with each new
    // address.
    if (recentConnections_.size() > 10'000)
        std::erase_if(recentConnections_, [&](const auto& e) { return now - e.second.second >= std::chrono::seconds(1); });
    auto& recent = recentConnections_[address];
    if (now - recent.second >= std::chrono::seconds(1)) recent = {now, 0};
    return ++recent.count <= config_.newConnectionsPerAddressPerSecond;
}

// On the accepting thread: a refused connection is closed here, before any other thread sees it.
void Server::onAccepted(asio::ip::tcp::socket socket, NetThread& net) {
    std::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return;
    const std::string address = remote.address().to_string();
    {
        std::lock_guard lock(admission_);
        const auto held = perAddress_.find(address);
        // The rate check comes last because it counts the attempt: a connection refused by the
        // other two limits uses up no slot.
        if (sessions_.size() >= config_.maxConnections ||
            (held != perAddress_.end() && held->second >= config_.maxConnectionsPerAddress) ||
            !takeConnectionSlot(address)) {
            socket.close(ec);
            return;
        }
        ++perAddress_[address];
    }
    socket.set_option(asio::ip::tcp::no_delay(true), ec);
    // The socket moves to its network thread's context.
    const auto protocol = remote.protocol();
    // A socket stays tied to the context it was made with, so the bare handle is released and
    // assigned to a new socket on the network thread's context.
    const auto handle = socket.release(ec);
    asio::ip::tcp::socket moved(net.io);
    if (!ec) moved.assign(protocol, handle, ec);
    // The handler is built before the session it must erase, so it finds it through this holder,
    // filled in below. The pointer is weak because the session owns the handler and would
    // otherwise keep itself alive.
    auto holder = std::make_shared<std::weak_ptr<Session>>();
    // The closed handler runs on the zone's thread, or on the session's own network thread for
    // a connection the zone never heard of.
    auto closed = [this, holder](const std::string& addr) {
        std::lock_guard lock(admission_);
        if (--perAddress_[addr] == 0) perAddress_.erase(addr);
        if (auto s = holder->lock()) sessions_.erase(s);
    };
    if (ec) {
        ::close(handle);
        // The holder is still empty, so this just gives back the address's count.
        closed(address);
        return;
    }
    auto stream = tls_ ? platform::NetStream::tls(std::move(moved), *tls_) : platform::NetStream::plain(std::move(moved));
    auto session = std::make_shared<Session>(std::move(stream), *zone_, zoneIo_->get_executor(), config_, address,
                                             shared_, net.stalls, std::move(closed));
    *holder = session;
    {
        std::lock_guard lock(admission_);
        // Inserted before start(), after which the session can end on its network thread at once;
        // its closed handler must find it here to erase it.
        sessions_.insert(session);
    }
    session->start();
}

// Capturing by reference works because the caller waits until `fn` has run. Calling this on the
// zone's thread would deadlock, since that thread would wait for itself.
void Server::waitOnZone(const std::function<void()>& fn) {
    std::promise<void> done;
    asio::post(*zoneIo_, [&] {
        fn();
        done.set_value();
    });
    done.get_future().wait();
}

void Server::runOnZoneThread(const std::function<void(Zone&)>& fn) {
    if (!running_) return;
    waitOnZone([&] { fn(*zone_); });
}

void Server::stop() {
    // The exchange lets one caller through; later calls, and a stop() before start(), return at
    // once.
    if (!running_.exchange(false)) return;
    // No new connection after this; then every session ends on its network thread and is
    // removed on the zone's.
    asio::post(*acceptIo_, [this] {
        std::error_code ec;
        acceptor_->close(ec);
    });
    // Once this thread has ended, no session can be added behind the loop below.
    if (acceptThread_.joinable()) acceptThread_.join();
    {
        std::lock_guard lock(admission_);
        // abort() posts the ending to the network thread rather than running it here, where the
        // closed handler would try to lock admission_ again.
        for (auto& s : sessions_) s->abort();
    }
    // A real wait, not a rule: it ends even while a test holds the server's clock.
    const auto deadline = std::chrono::steady_clock::now() + kStopWait;
    // The network and zone threads must still be running here, as they carry out the closes that
    // empty sessions_. After kStopWait the shutdown goes on with whatever is left.
    for (bool empty = false; !empty && std::chrono::steady_clock::now() < deadline;) {
        {
            std::lock_guard lock(admission_);
            empty = sessions_.empty();
        }
        if (!empty) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (auto& net : net_) {
        net->work.reset();
        net->io.stop();
        if (net->thread.joinable()) net->thread.join();
    }
    zoneIo_->stop();
    if (zoneThread_.joinable()) zoneThread_.join();
    if (workers_) workers_->join();
    // What is left holds sessions, whose sockets belong to the network threads' contexts: those go last.
    sessions_.clear();
    // The zone was given zoneIo_ and the workers by reference or pointer, so it is destroyed
    // before them.
    zone_.reset();
    acceptor_.reset();
    acceptIo_.reset();
    zoneIo_.reset();
    workers_.reset();
    for (auto& net : net_) net->stallTimer.reset();
    net_.clear();
}

}  // namespace vxserver
