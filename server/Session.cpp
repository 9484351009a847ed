#include "Session.hpp"

#include <iostream>

namespace vxserver {

namespace {
// A reader this far behind is dropped rather than held in memory.
constexpr std::size_t kMaxQueuedBytes = 32 * 1024 * 1024;
}  // namespace

Session::Session(std::unique_ptr<platform::NetStream> stream, Zone& zone, const ServerConfig& config,
                 std::string address, ClosedHandler onClosed)
    : stream_(std::move(stream)),
      zone_(zone),
      config_(config),
      address_(std::move(address)),
      onClosed_(std::move(onClosed)),
      decoder_(config.maxFrameBytes),
      idleTimer_(stream_->socket().get_executor()),
      tokens_(config.messageBurst),
      lastRefill_(Clock::now()) {}

void Session::start() {
    conn_ = zone_.addConnection(shared_from_this(), address_);
    lastActivity_ = Clock::now();
    armIdleTimer();
    stream_->asyncHandshake(true, [self = shared_from_this()](const std::error_code& ec) {
        if (ec) return self->finish();
        self->readMore();
    });
}

// One timer per session that checks the time of the last message, rather than a
// timer reset on every read.
void Session::armIdleTimer() {
    const auto limit = std::chrono::milliseconds(config_.idleTimeoutMs);
    const auto due = lastActivity_ + limit;
    idleTimer_.expires_at(due);
    idleTimer_.async_wait([weak = weak_from_this(), limit](const std::error_code& ec) {
        if (ec) return;
        auto self = weak.lock();
        if (!self || self->finished_) return;
        if (Clock::now() - self->lastActivity_ >= limit) return self->finish();
        self->armIdleTimer();
    });
}

void Session::readMore() {
    if (finished_) return;
    stream_->asyncReadSome(asio::buffer(readBuffer_), [self = shared_from_this()](const std::error_code& ec,
                                                                                  std::size_t n) { self->onRead(ec, n); });
}

void Session::onRead(const std::error_code& ec, std::size_t n) {
    if (ec || finished_) return finish();
    lastActivity_ = Clock::now();
    decoder_.feed(readBuffer_.data(), n);
    std::string payload;
    while (!closing_) {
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
        handleFrame(payload);
    }
    if (!closing_) readMore();
}

bool Session::takeToken() {
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    tokens_ = std::min(config_.messageBurst, tokens_ + seconds * config_.messagesPerSecond);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

void Session::handleFrame(const std::string& payload) {
    if (!takeToken()) {
        if (++dropped_ > config_.maxDroppedMessages) return close();
        zone_.protocolError(conn_, "rate", "You are sending too many messages.");
        return;
    }
    const auto message = Json::parse(payload, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return zone_.protocolError(conn_, "frame", "Malformed message.");
    auto t = message.find("t");
    if (t == message.end() || !t->is_string()) return zone_.protocolError(conn_, "frame", "Message without a type.");
    zone_.handle(conn_, message);
}

void Session::send(std::shared_ptr<const std::string> frame) {
    if (closing_ || finished_) return;
    queuedBytes_ += frame->size();
    if (queuedBytes_ > kMaxQueuedBytes) {
        std::cerr << "vexmoor-server: " << address_ << " reads too slowly; closing\n";
        return abort();
    }
    writeQueue_.push_back(std::move(frame));
    if (!writing_) writeNext();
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
        for (const auto& frame : self->inFlight_) self->queuedBytes_ -= frame->size();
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
    writeQueue_.clear();
    // Posted, because a close may come from inside a zone broadcast that is
    // still walking the room's users.
    asio::post(stream_->socket().get_executor(), [self = shared_from_this()] {
        self->zone_.removeConnection(self->conn_);
        if (self->onClosed_) self->onClosed_(self->address_);
    });
}

}  // namespace vxserver
