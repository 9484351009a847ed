#pragma once

#include "ServerConfig.hpp"
#include "Zone.hpp"

#include "platform/net/Frame.hpp"
#include "platform/net/NetStream.hpp"

#include <asio.hpp>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace vxserver {

// One client connection: reads frames, limits their rate, hands requests to
// the zone and writes the zone's frames in order.
class Session final : public Peer, public std::enable_shared_from_this<Session> {
public:
    using ClosedHandler = std::function<void(const std::string& address)>;

    Session(std::unique_ptr<platform::NetStream> stream, Zone& zone, const ServerConfig& config, std::string address,
            ClosedHandler onClosed);
    void start();
    void send(std::shared_ptr<const std::string> frame) override;
    void close() override;
    // Closes at once, dropping unsent frames (server stop).
    void abort();

private:
    void readMore();
    void onRead(const std::error_code& ec, std::size_t n);
    void handleFrame(const std::string& payload);
    bool takeToken();
    void writeNext();
    void armIdleTimer();
    void finish();

    std::unique_ptr<platform::NetStream> stream_;
    Zone& zone_;
    const ServerConfig& config_;
    std::string address_;
    ClosedHandler onClosed_;
    ConnId conn_ = 0;
    platform::FrameDecoder decoder_;
    std::array<char, 4096> readBuffer_{};  // per connection: kept small for many thousands of them
    std::deque<std::shared_ptr<const std::string>> writeQueue_;
    std::vector<std::shared_ptr<const std::string>> inFlight_;  // frames of the write under way
    std::vector<asio::const_buffer> buffers_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
    asio::steady_timer idleTimer_;
    Clock::time_point lastActivity_;
    double tokens_;
    Clock::time_point lastRefill_;
    int dropped_ = 0;
};

}  // namespace vxserver
