#include "Session.hpp"

#include <algorithm>
#include <iostream>

namespace vxserver {

namespace {
// Frames handled per turn of the network thread before other connections get theirs.
constexpr int kFramesPerTurn = 16;
// The idle and login clocks are checked at least this often.
constexpr auto kMaxTimerStep = std::chrono::seconds(5);
}  // namespace

namespace {
// A heartbeat this late means the thread was busy with the server's own work.
constexpr auto kStallThreshold = std::chrono::milliseconds(250);
}  // namespace

void SessionShared::noteStall(Clock::time_point now) {
    if (now - heartbeat >= kStallThreshold) {
        ++stallEpoch;
        lastStallSeconds = std::chrono::duration<double>(now - heartbeat).count();
    }
    heartbeat = now;
}

bool jsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Session::Session(std::unique_ptr<platform::NetStream> stream, Zone& zone, const ServerConfig& config,
                 std::string address, SessionShared& shared, ClosedHandler onClosed)
    : stream_(std::move(stream)),
      zone_(zone),
      config_(config),
      address_(std::move(address)),
      shared_(shared),
      onClosed_(std::move(onClosed)),
      decoder_(config.maxFrameBytes),
      idleTimer_(stream_->socket().get_executor()),
      tokens_(config.messageBurst),
      lastRefill_(Clock::now()),
      stallEpoch_(shared.stallEpoch) {}

void Session::start() {
    conn_ = zone_.addConnection(shared_from_this(), address_);
    connectedAt_ = lastMessage_ = Clock::now();
    armIdleTimer();
    stream_->asyncHandshake(true, [self = shared_from_this()](const std::error_code& ec) {
        if (ec) return self->finish();
        self->readMore();
    });
}

// One timer per session that checks the time of the last message, rather than a
// timer reset on every read.
void Session::armIdleTimer() {
    const auto idle = std::chrono::milliseconds(config_.idleTimeoutMs);
    const auto login = std::chrono::milliseconds(config_.loginTimeoutMs);
    auto due = lastMessage_ + idle;
    if (!zone_.isLoggedIn(conn_)) due = std::min(due, connectedAt_ + login);
    idleTimer_.expires_at(std::min(due, Clock::now() + kMaxTimerStep));
    idleTimer_.async_wait([weak = weak_from_this(), idle, login](const std::error_code& ec) {
        if (ec) return;
        auto self = weak.lock();
        if (!self || self->finished_) return;
        const auto now = Clock::now();
        if (now - self->lastMessage_ >= idle) return self->finish();
        // A connection that never logs in holds a socket for nothing.
        if (!self->zone_.isLoggedIn(self->conn_) && now - self->connectedAt_ >= login) return self->finish();
        self->armIdleTimer();
    });
}

void Session::readMore() {
    if (finished_ || closing_) return;
    stream_->asyncReadSome(asio::buffer(readBuffer_), [self = shared_from_this()](const std::error_code& ec,
                                                                                  std::size_t n) { self->onRead(ec, n); });
}

void Session::onRead(const std::error_code& ec, std::size_t n) {
    if (ec || finished_) return finish();
    decoder_.feed(readBuffer_.data(), n);
    processFrames();
}

void Session::processFrames() {
    std::string payload;
    for (int handled = 0; !closing_ && !finished_; ++handled) {
        if (handled == kFramesPerTurn) {
            // More frames are waiting: let the other connections have a turn first.
            asio::post(stream_->socket().get_executor(), [self = shared_from_this()] { self->processFrames(); });
            return;
        }
        const auto status = decoder_.next(payload);
        if (status == platform::FrameDecoder::Status::NeedMore) break;
        if (status != platform::FrameDecoder::Status::Frame) {
            // The stream cannot be resynchronised after a bad length: say why, then close.
            zone_.protocolError(conn_, "frame",
                                status == platform::FrameDecoder::Status::TooLarge ? "Message too large."
                                                                                    : "Empty message.");
            close();
            return;
        }
        lastMessage_ = Clock::now();
        handleFrame(payload);
    }
    readMore();
}

bool Session::takeToken() {
    const auto now = Clock::now();
    shared_.noteStall(now);
    const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    tokens_ = std::min(config_.messageBurst, tokens_ + seconds * config_.messagesPerSecond);
    if (stallEpoch_ != shared_.stallEpoch) {
        // The server held the thread up: what the client sent meanwhile arrives at once, and
        // is counted as if it had come at the pace it was sent.
        stallEpoch_ = shared_.stallEpoch;
        forgiven_ = shared_.lastStallSeconds * config_.messagesPerSecond;
    }
    if (tokens_ >= 1.0) {
        tokens_ -= 1.0;
        return true;
    }
    if (forgiven_ >= 1.0) {
        forgiven_ -= 1.0;
        return true;
    }
    return false;
}

void Session::handleFrame(const std::string& payload) {
    if (!takeToken()) {
        if (++dropped_ > config_.maxDroppedMessages) return close();
        zone_.protocolError(conn_, "rate", "You are sending too many messages.", false);
        return;
    }
    if (jsonNestsDeeperThan(payload, config_.maxJsonDepth)) return zone_.protocolError(conn_, "frame", "Malformed message.");
    const auto message = Json::parse(payload, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return zone_.protocolError(conn_, "frame", "Malformed message.");
    auto t = message.find("t");
    if (t == message.end() || !t->is_string()) return zone_.protocolError(conn_, "frame", "Message without a type.");
    zone_.handle(conn_, message);
}

void Session::send(std::shared_ptr<const std::string> frame) {
    if (closing_ || finished_) return;
    if (queuedBytes_ + frame->size() > config_.maxQueuedBytesPerConnection ||
        shared_.queuedBytes + frame->size() > config_.maxQueuedBytesTotal) {
        std::cerr << "vexmoor-server: " << address_ << " reads too slowly; closing\n";
        return abort();
    }
    queuedBytes_ += frame->size();
    shared_.queuedBytes += frame->size();
    writeQueue_.push_back(std::move(frame));
    if (!writing_) writeNext();
}

void Session::releaseQueued(std::size_t bytes) {
    queuedBytes_ -= bytes;
    shared_.queuedBytes -= bytes;
}

void Session::writeNext() {
    if (finished_) return;
    if (writeQueue_.empty()) {
        writing_ = false;
        if (closing_) finish();
        return;
    }
    writing_ = true;
    // Everything queued goes out in one write.
    inFlight_.assign(std::make_move_iterator(writeQueue_.begin()), std::make_move_iterator(writeQueue_.end()));
    writeQueue_.clear();
    buffers_.clear();
    for (const auto& frame : inFlight_) buffers_.push_back(asio::buffer(*frame));
    stream_->asyncWrite(buffers_, [self = shared_from_this()](const std::error_code& ec, std::size_t) {
        if (ec || self->finished_) return self->finish();
        std::size_t written = 0;
        for (const auto& frame : self->inFlight_) written += frame->size();
        self->releaseQueued(written);
        self->inFlight_.clear();
        self->writeNext();
    });
}

void Session::close() {
    if (closing_ || finished_) return;
    closing_ = true;
    if (!writing_) finish();
}

void Session::abort() { finish(); }

void Session::finish() {
    if (finished_) return;
    finished_ = true;
    closing_ = true;
    idleTimer_.cancel();
    stream_->close();
    writeQueue_.clear();  // frames of a write under way stay alive until it completes
    releaseQueued(queuedBytes_);
    // Posted, because a close may come from inside a zone broadcast that is
    // still walking the room's users.
    asio::post(stream_->socket().get_executor(), [self = shared_from_this()] {
        self->zone_.removeConnection(self->conn_);
        if (self->onClosed_) self->onClosed_(self->address_);
    });
}

}  // namespace vxserver
