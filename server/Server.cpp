#include "Server.hpp"

#include "Session.hpp"

#include <future>
#include <iostream>
#include <stdexcept>

namespace vxserver {

Server::Server(ServerConfig config, AccountStore* store)
    : config_(std::move(config)), store_(store), acceptor_(io_) {}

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
    if (config_.workerThreads > 0) workers_ = std::make_unique<asio::thread_pool>(config_.workerThreads);
    zone_ = std::make_unique<Zone>(config_, store_, io_, workers_.get());
    if (zoneSetup_) zoneSetup_(*zone_);
    std::error_code ec;
    const auto address = asio::ip::make_address(config_.address, ec);
    if (ec) throw std::runtime_error("bad listen address " + config_.address);
    const asio::ip::tcp::endpoint endpoint(address, config_.port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint, ec);
    if (ec) throw std::runtime_error("cannot listen on " + config_.address + ":" + std::to_string(config_.port) +
                                     ": " + ec.message());
    acceptor_.listen(asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
    running_ = true;
    accept();
    stallTimer_ = std::make_unique<asio::steady_timer>(io_);
    shared_.heartbeat = Clock::now();
    watchStalls();
    thread_ = std::thread([this] { io_.run(); });
}

void Server::accept() {
    acceptor_.async_accept([this](const std::error_code& ec, asio::ip::tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (!ec) onAccepted(std::move(socket));
        accept();
    });
}

namespace {
constexpr auto kStallCheck = std::chrono::milliseconds(50);
}  // namespace

void Server::watchStalls() {
    stallTimer_->expires_after(kStallCheck);
    stallTimer_->async_wait([this](const std::error_code& ec) {
        if (ec || !running_) return;
        shared_.noteStall(Clock::now());
        watchStalls();
    });
}

bool Server::takeConnectionSlot(const std::string& address) {
    const auto now = Clock::now();
    if (recentConnections_.size() > 10'000)
        std::erase_if(recentConnections_, [&](const auto& e) { return now - e.second.second >= std::chrono::seconds(1); });
    auto& recent = recentConnections_[address];
    if (now - recent.second >= std::chrono::seconds(1)) recent = {now, 0};
    return ++recent.count <= config_.newConnectionsPerAddressPerSecond;
}

void Server::onAccepted(asio::ip::tcp::socket socket) {
    std::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return;
    const std::string address = remote.address().to_string();
    const auto held = perAddress_.find(address);
    if (sessions_.size() >= config_.maxConnections ||
        (held != perAddress_.end() && held->second >= config_.maxConnectionsPerAddress) || !takeConnectionSlot(address)) {
        socket.close(ec);
        return;
    }
    socket.set_option(asio::ip::tcp::no_delay(true), ec);
    ++perAddress_[address];
    auto stream = tls_ ? platform::NetStream::tls(std::move(socket), *tls_) : platform::NetStream::plain(std::move(socket));
    auto holder = std::make_shared<std::weak_ptr<Session>>();
    auto session = std::make_shared<Session>(std::move(stream), *zone_, config_, address, shared_,
                                             [this, holder](const std::string& addr) {
                                                 if (--perAddress_[addr] == 0) perAddress_.erase(addr);
                                                 if (auto s = holder->lock()) sessions_.erase(s);
                                             });
    *holder = session;
    sessions_.insert(session);
    session->start();
}

void Server::runOnNetworkThread(const std::function<void(Zone&)>& fn) {
    if (!running_) return;
    std::promise<void> done;
    asio::post(io_, [&] {
        fn(*zone_);
        done.set_value();
    });
    done.get_future().wait();
}

void Server::stop() {
    if (!running_.exchange(false)) return;
    asio::post(io_, [this] {
        std::error_code ec;
        acceptor_.close(ec);
        if (stallTimer_) stallTimer_->cancel();
        auto all = sessions_;
        for (auto& s : all) s->abort();
    });
    // Let the posted removals run, then end the loop.
    asio::post(io_, [this] { asio::post(io_, [this] { io_.stop(); }); });
    if (thread_.joinable()) thread_.join();
    if (workers_) workers_->join();
    sessions_.clear();
    zone_.reset();
    stallTimer_.reset();
}

}  // namespace vxserver
