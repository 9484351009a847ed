#pragma once

#include "ServerConfig.hpp"
#include "Zone.hpp"

#include "core/Frame.hpp"
#include "platform/net/NetStream.hpp"

#include <asio.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vxserver {

// One network thread's own watch on itself: each time the thread was held up, the epoch grows
// and the length of the hold is kept, so that messages that waited meanwhile in its sockets are
// not counted against their senders' rate. Touched only on that thread.
struct StallWatch {
    std::uint64_t epoch = 0;
    double lastStallSeconds = 0;
    // On the machine's clock, not the server's: a hold-up of the thread is real time.
    Clock::time_point heartbeat = std::chrono::steady_clock::now();  // renewed by a timer every few dozen milliseconds

    // Called by the timer and before messages are counted, whichever runs first after a hold-up.
    void note(Clock::time_point now);
};

// What every session of one server shares, from any thread.
struct SessionShared {
    std::atomic<std::size_t> queuedBytes{0};  // output waiting in every session together
    std::atomic<std::uint64_t> framesRead{0};  // whole frames taken from every client, for tests to wait on
};

// Copying or destroying a deeply nested value recurses once per level, so such texts are
// refused before parsing; the client reads the server's messages with the same rule.
using platform::jsonNestsDeeperThan;

struct ZoneOutbox;

// One client connection. It lives on one network thread, which reads and decodes its frames,
// limits their rate and parses them, and writes its output; the parsed requests go in order to
// the zone's thread, and the zone's frames come back through `send`, from that thread. The zone
// thread only notes who gets which shared frame: the queueing and writing of each receiver's
// copy happen on the receiver's network thread (`ZoneOutbox`).
class Session final : public Peer, public std::enable_shared_from_this<Session> {
public:
    using ClosedHandler = std::function<void(const std::string& address)>;

    // `zoneExecutor` runs the zone; `stalls` belongs to the network thread of the stream.
    Session(std::unique_ptr<platform::NetStream> stream, Zone& zone, asio::any_io_executor zoneExecutor,
            const ServerConfig& config, std::string address, SessionShared& shared, StallWatch& stalls,
            ClosedHandler onClosed);
    // Registers with the zone on the zone's thread, then starts reading on the network thread.
    void start();
    // From the zone's thread (or, for tests and tools, any thread but a network thread).
    void send(std::shared_ptr<const std::string> frame) override;
    void close() override;
    // Called once on the thread that runs the zone, before it runs: the zone's output then
    // leaves through that thread's outbox, handed to the network threads once a batch.
    static void becomeZoneThread();
    void setLoggedIn(bool loggedIn) override { loggedIn_ = loggedIn; }
    // Closes at once, dropping unsent frames (server stop). From any thread.
    void abort();

private:
    // What one turn hands to the zone: the parsed requests, in order. Frames that cannot be
    // read are refused here, on the network thread, and never reach the zone.
    struct Inbound {
        Json message;
        std::unique_ptr<const Zone::PreparedCmd> prepared;  // a "cmd" relay read and encoded here
    };

    void open();
    void readMore();
    void onRead(const std::error_code& ec, std::size_t n);
    // Handles the frames already read, at most a few per turn of the network thread.
    void processFrames();
    void handleFrame(const std::string& payload, std::vector<Inbound>& batch);
    // Answers a refused frame as the zone would, from the network thread; after too many
    // counted refusals the connection is closed.
    void refuse(const char* what, const char* error, bool counts);
    // Hands a batch to the zone: the batches of every session of this network thread that came
    // in one turn of the thread go over together, so that the zone thread is woken once for
    // them. Each session's batches keep their order.
    void toZone(std::vector<Inbound> batch);
    struct Handover {
        std::shared_ptr<Session> session;
        std::vector<Inbound> batch;
    };
    // This network thread's batches not yet handed over.
    static std::vector<Handover>& waitingHandovers();
    static void handOver();
    // On the zone's thread.
    void handleInZone(const std::vector<Inbound>& batch);
    // Back on the network thread with a batch the zone has handled, which is let go here, where
    // it was made: the zone thread spends nothing on freeing what the network threads parsed.
    void zoneDone(std::size_t handled);
    friend struct ZoneOutbox;
    // On the network thread: queues one frame; true when the caller is to start the writer.
    bool enqueue(std::shared_ptr<const std::string> frame);
    // On the network thread: the zone's close, after the frames it sent before it.
    void closeFromZone();
    // Back on the network thread once the zone has caught up with this client.
    void resume();
    bool takeToken();
    void kickWriter();
    void writeNext();
    void armIdleTimer();
    void finish();
    void releaseQueued(std::size_t bytes);

    std::unique_ptr<platform::NetStream> stream_;
    Zone& zone_;
    asio::any_io_executor zoneExecutor_;
    asio::any_io_executor executor_;  // this session's network thread
    const ServerConfig& config_;
    std::string address_;
    SessionShared& shared_;
    StallWatch& stalls_;
    ClosedHandler onClosed_;
    ConnId conn_ = 0;         // the zone's id, given on the zone's thread with the first request
    bool registered_ = false;  // a request went to the zone; on the network thread
    int refusals_ = 0;         // counted refusals of this connection's frames
    platform::FrameDecoder decoder_;
    std::array<char, 4096> readBuffer_{};  // per connection: kept small for many thousands of them

    // Output, filled by the zone's thread and written by the network thread.
    std::mutex outMutex_;
    std::deque<std::shared_ptr<const std::string>> writeQueue_;  // guarded by outMutex_
    std::size_t queuedBytes_ = 0;                                // guarded by outMutex_
    bool writing_ = false;  // a write or a posted start of one is under way; guarded by outMutex_
    std::vector<std::shared_ptr<const std::string>> inFlight_;  // frames of the write under way
    std::vector<asio::const_buffer> buffers_;

    bool zoneClosed_ = false;  // the zone closed it: it sends nothing more; on the zone's thread
    std::atomic<bool> closing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> loggedIn_{false};
    // Requests handed to the zone and not yet back; reading pauses while too many wait. On the
    // network thread.
    int inZone_ = 0;
    bool paused_ = false;
    Clock::time_point pausedAt_;
    bool readStopped_ = false;  // the zone closes this connection; nothing more is read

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
