#pragma once

#include "ServerConfig.hpp"
#include "Zone.hpp"

#include "platform/net/Frame.hpp"
#include "platform/net/NetStream.hpp"

#include <asio.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace vxserver {

// What the sessions of one server share on the network thread.
struct SessionShared {
    std::size_t queuedBytes = 0;  // output waiting in every session together
    // Each time the network thread was held up (by the server's own work), the epoch grows and
    // the length of the hold is kept, so that messages that waited meanwhile are not counted
    // against their senders' rate.
    std::uint64_t stallEpoch = 0;
    double lastStallSeconds = 0;
    Clock::time_point heartbeat = Clock::now();  // renewed by a timer every few dozen milliseconds

    // Called by the timer and before messages are counted, whichever runs first after a hold-up.
    void noteStall(Clock::time_point now);
};

// True when the JSON text nests arrays and objects deeper than `limit`. Copying or destroying
// a deeply nested value recurses once per level, so such texts are refused before parsing.
bool jsonNestsDeeperThan(std::string_view text, int limit);

// One client connection: reads frames, limits their rate, hands requests to
// the zone and writes the zone's frames in order.
class Session final : public Peer, public std::enable_shared_from_this<Session> {
public:
    using ClosedHandler = std::function<void(const std::string& address)>;

    Session(std::unique_ptr<platform::NetStream> stream, Zone& zone, const ServerConfig& config, std::string address,
            SessionShared& shared, ClosedHandler onClosed);
    void start();
    void send(std::shared_ptr<const std::string> frame) override;
    void close() override;
    // Closes at once, dropping unsent frames (server stop).
    void abort();

private:
    void readMore();
    void onRead(const std::error_code& ec, std::size_t n);
    // Handles the frames already read, at most a few per turn of the network thread.
    void processFrames();
    void handleFrame(const std::string& payload);
    bool takeToken();
    void writeNext();
    void armIdleTimer();
    void finish();
    void releaseQueued(std::size_t bytes);

    std::unique_ptr<platform::NetStream> stream_;
    Zone& zone_;
    const ServerConfig& config_;
    std::string address_;
    SessionShared& shared_;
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
    Clock::time_point connectedAt_;
    Clock::time_point lastMessage_;  // the last complete message: partial bytes do not count
    double tokens_;
    Clock::time_point lastRefill_;
    std::uint64_t stallEpoch_ = 0;
    double forgiven_ = 0;  // messages of the last hold-up, beyond the burst
    int dropped_ = 0;
};

}  // namespace vxserver
