#include "Session.hpp"

#include <algorithm>
#include <iostream>
#include <utility>

namespace vxserver {

namespace {
// Frames handled per turn of the network thread before other connections get theirs.
constexpr int kFramesPerTurn = 16;
// Requests of one client that may wait for the zone; beyond, its socket is not read until the
// zone has caught up, so a held-up zone cannot make the server hold a client's whole backlog.
constexpr int kMaxInZone = 32;
// The idle and login clocks are checked at least this often.
constexpr auto kMaxTimerStep = std::chrono::seconds(5);
// A heartbeat this late means the thread was busy with the server's own work.
constexpr auto kStallThreshold = std::chrono::milliseconds(250);
}  // namespace

// The zone thread's output on its way to the network threads. A frame to a receiver costs the
// zone thread one entry in the list of the receiver's network thread (the frame itself is
// shared, kept once a run of receivers). The lists go out at the zone's next turn, after the
// requests already waiting there: under load one hand-over carries the output of many
// requests. Each network thread has a lane: the zone appends its lists there, in the order it
// made them, so every receiver gets the zone's frames, a room's relays among them, in the
// zone's order; the thread takes everything waiting in its lane at once, queues it and starts
// the writes. The batches of requests the zone has handled ride back to their own network
// thread in its lane, to be counted off and let go there, and so does a closed session's last
// reference, after everything the zone handed that thread for it.
//
// Waking a sleeping thread is a system call that costs more than the relay itself, so the zone
// thread wakes at most one: a courier, a network thread that then wakes the other lanes that
// are due. A lane is woken once until it has taken what waits there, and the courier once
// until it has run, however many hand-overs the zone makes meanwhile.
struct ZoneOutbox {
    static constexpr std::uint32_t kClose = 0xffffffffu;  // an item that closes its session
    struct Item {
        // Alive until the item is taken: a session's last reference is let go on its own
        // network thread, after everything the zone handed that thread before (`finish`).
        Session* session;
        std::uint32_t frame;  // index in the lane's frames, or kClose
        std::shared_ptr<Session> shared() const { return session->shared_from_this(); }
    };
    using Handled = std::vector<std::vector<Session::Handover>>;
    // What waits for one network thread.
    struct Mail {
        std::vector<std::shared_ptr<const std::string>> frames;
        std::vector<Item> items;
        Handled handled;
        std::vector<std::shared_ptr<Session>> released;
        bool empty() const { return items.empty() && handled.empty() && released.empty(); }
        void clear() {
            frames.clear();
            items.clear();
            handled.clear();
            released.clear();
        }
    };
    struct Lane {
        asio::any_io_executor executor;
        std::mutex mutex;
        Mail waiting;          // guarded by mutex
        bool woken = false;    // a wake-up is on its way and has not taken `waiting` yet; guarded by mutex
    };
    // The lanes due for a wake-up, and whether a courier is on its way to wake them.
    struct Couriers {
        std::mutex mutex;
        std::vector<std::shared_ptr<Lane>> due;  // guarded by mutex
        bool posted = false;                     // guarded by mutex
    };
    // The zone's side of one lane: what it has made for that thread since the last hand-over.
    struct Group {
        const StallWatch* thread = nullptr;  // one per network thread
        std::shared_ptr<Lane> lane;
        Mail mail;
    };
    std::vector<Group> groups;
    std::size_t last = 0;      // the group of the last item: receivers of a room come in runs
    bool flushPosted = false;  // the hand-over is due at the zone's next turn
    std::shared_ptr<Couriers> couriers = std::make_shared<Couriers>();
    std::vector<std::shared_ptr<Lane>> toWake;  // kept for its room

    // The zone thread ends after the network threads: what is still on its way to them goes
    // now, while their contexts stand, not with whichever posted wake-up happens to be last.
    ~ZoneOutbox() {
        for (auto& g : groups) {
            std::lock_guard lock(g.lane->mutex);
            g.lane->waiting.clear();
        }
        std::lock_guard lock(couriers->mutex);
        couriers->due.clear();
    }

    void add(Session& s, std::shared_ptr<const std::string> frame) {
        Group& g = groupOf(s);
        std::uint32_t index = kClose;
        if (frame) {
            if (g.mail.frames.empty() || g.mail.frames.back() != frame) g.mail.frames.push_back(std::move(frame));
            index = static_cast<std::uint32_t>(g.mail.frames.size() - 1);
        }
        g.mail.items.push_back({&s, index});
        due(s);
    }
    // One network thread's batches, handled.
    void giveBack(std::vector<Session::Handover> batches) {
        if (batches.empty()) return;
        Session& s = *batches.front().session;
        groupOf(s).mail.handled.push_back(std::move(batches));
        due(s);
    }
    // The zone is done with a session: its last reference goes to its own thread.
    void release(std::shared_ptr<Session> session) {
        Session& s = *session;
        groupOf(s).mail.released.push_back(std::move(session));
        due(s);
    }
    void flush() {
        flushPosted = false;
        toWake.clear();
        for (auto& g : groups) {
            if (g.mail.empty()) continue;
            bool wake = false;
            {
                std::lock_guard lock(g.lane->mutex);
                append(g.lane->waiting, g.mail);
                wake = !std::exchange(g.lane->woken, true);
            }
            g.mail.clear();
            if (wake) toWake.push_back(g.lane);
        }
        if (toWake.empty()) return;
        bool post = false;
        {
            std::lock_guard lock(couriers->mutex);
            couriers->due.insert(couriers->due.end(), toWake.begin(), toWake.end());
            post = !std::exchange(couriers->posted, true);
        }
        if (post) asio::post(toWake.front()->executor, [c = couriers, lane = toWake.front()] { courier(*c, lane); });
        toWake.clear();
    }

private:
    void due(Session& s) {
        if (flushPosted) return;
        flushPosted = true;
        asio::post(s.zoneExecutor_, [this] { flush(); });
    }
    Group& groupOf(const Session& s) {
        if (last < groups.size() && groups[last].thread == &s.stalls_) return groups[last];
        for (last = 0; last < groups.size(); ++last)
            if (groups[last].thread == &s.stalls_) return groups[last];
        auto lane = std::make_shared<Lane>();
        lane->executor = s.executor_;
        groups.push_back(Group{&s.stalls_, std::move(lane), {}});
        return groups.back();
    }
    // Appends `from` to `to`, in order; the item indices follow the frames they name.
    static void append(Mail& to, Mail& from) {
        if (to.empty()) {
            std::swap(to, from);
            return;
        }
        const auto offset = static_cast<std::uint32_t>(to.frames.size());
        to.frames.insert(to.frames.end(), std::make_move_iterator(from.frames.begin()),
                         std::make_move_iterator(from.frames.end()));
        for (const Item& item : from.items)
            to.items.push_back({item.session, item.frame == kClose ? kClose : item.frame + offset});
        for (auto& h : from.handled) to.handled.push_back(std::move(h));
        to.released.insert(to.released.end(), std::make_move_iterator(from.released.begin()),
                           std::make_move_iterator(from.released.end()));
    }
    // On the network thread of `own`: wakes every lane due, its own last.
    // The lists swap places between the zone, the lanes and the network threads rather than
    // being made anew each time, so that once grown they cost no allocation.
    static void courier(Couriers& couriers, const std::shared_ptr<Lane>& own) {
        thread_local std::vector<std::shared_ptr<Lane>> due;
        {
            std::lock_guard lock(couriers.mutex);
            due.swap(couriers.due);
            couriers.posted = false;
        }
        bool ownDue = false;
        for (auto& lane : due) {
            if (lane == own) ownDue = true;
            else asio::post(lane->executor, [lane] { take(*lane); });
        }
        due.clear();
        if (ownDue) take(*own);
    }
    // On the lane's network thread: everything waiting there, in the zone's order.
    static void take(Lane& lane) {
        thread_local Mail mail;
        {
            std::lock_guard lock(lane.mutex);
            std::swap(mail, lane.waiting);
            lane.woken = false;
        }
        auto& writers = waitingWriters();
        const bool posted = !writers.empty();
        for (const Item& item : mail.items) {
            if (item.frame == kClose) item.session->closeFromZone();
            else if (item.session->enqueue(mail.frames[item.frame])) writers.push_back(item.shared());
        }
        // The writes start after the hand-overs already waiting on this thread, so that each
        // writer takes everything they queued for it in one write.
        if (!posted && !writers.empty()) asio::post(writers.front()->executor_, [] { startWriters(); });
        for (const auto& batches : mail.handled)
            for (const auto& h : batches) h.session->zoneDone(h.batch.size());
        // What it holds goes here, on this thread: the parsed requests, and the last references
        // of sessions the zone is done with, after their frames.
        mail.clear();
    }
    static std::vector<std::shared_ptr<Session>>& waitingWriters() {
        thread_local std::vector<std::shared_ptr<Session>> writers;
        return writers;
    }
    static void startWriters() {
        std::vector<std::shared_ptr<Session>> writers;
        writers.swap(waitingWriters());
        for (const auto& s : writers) s->writeNext();
    }
};

namespace {
thread_local ZoneOutbox* tlOutbox = nullptr;
}  // namespace

void Session::becomeZoneThread() {
    thread_local ZoneOutbox outbox;
    tlOutbox = &outbox;
}

void StallWatch::note(Clock::time_point now) {
    if (now - heartbeat >= kStallThreshold) {
        ++epoch;
        lastStallSeconds = std::chrono::duration<double>(now - heartbeat).count();
    }
    heartbeat = now;
}

Session::Session(std::unique_ptr<platform::NetStream> stream, Zone& zone, asio::any_io_executor zoneExecutor,
                 const ServerConfig& config, std::string address, SessionShared& shared, StallWatch& stalls,
                 ClosedHandler onClosed)
    : stream_(std::move(stream)),
      zone_(zone),
      zoneExecutor_(std::move(zoneExecutor)),
      executor_(stream_->socket().get_executor()),
      config_(config),
      address_(std::move(address)),
      shared_(shared),
      stalls_(stalls),
      onClosed_(std::move(onClosed)),
      decoder_(config.maxFrameBytes),
      idleTimer_(executor_),
      tokens_(config.messageBurst),
      lastRefill_(Clock::now()) {}

void Session::start() {
    // The zone learns of the connection with its first readable request: a connection that
    // sends nothing else costs the zone nothing.
    open();
}

void Session::open() {
    asio::post(executor_, [self = shared_from_this()] {
        self->connectedAt_ = self->lastMessage_ = self->lastRefill_ = Clock::now();
        self->stallEpoch_ = self->stalls_.epoch;
        self->armIdleTimer();
        self->stream_->asyncHandshake(true, [self](const std::error_code& ec) {
            if (ec) return self->finish();
            self->readMore();
        });
    });
}

// One timer per session that checks the time of the last message, rather than a
// timer reset on every read.
void Session::armIdleTimer() {
    const auto idle = std::chrono::milliseconds(config_.idleTimeoutMs);
    const auto login = std::chrono::milliseconds(config_.loginTimeoutMs);
    auto due = lastMessage_ + idle;
    if (!loggedIn_) due = std::min(due, connectedAt_ + login);
    // The timer runs on the machine's clock; the rule is read on the server's.
    idleTimer_.expires_after(std::min<Clock::duration>(due - Clock::now(), kMaxTimerStep));
    idleTimer_.async_wait([weak = weak_from_this(), idle, login](const std::error_code& ec) {
        if (ec) return;
        auto self = weak.lock();
        if (!self || self->finished_) return;
        const auto now = Clock::now();
        if (now - self->lastMessage_ >= idle) return self->finish();
        // A connection that never logs in holds a socket for nothing.
        if (!self->loggedIn_ && now - self->connectedAt_ >= login) return self->finish();
        self->armIdleTimer();
    });
}

void Session::readMore() {
    if (finished_ || closing_ || readStopped_) return;
    stream_->asyncReadSome(asio::buffer(readBuffer_), [self = shared_from_this()](const std::error_code& ec,
                                                                                  std::size_t n) { self->onRead(ec, n); });
}

void Session::onRead(const std::error_code& ec, std::size_t n) {
    if (ec || finished_) return finish();
    decoder_.feed(readBuffer_.data(), n);
    processFrames();
}

void Session::processFrames() {
    std::vector<Inbound> batch;
    std::string payload;
    bool more = false;
    for (int handled = 0; !closing_ && !finished_ && !readStopped_; ++handled) {
        if (handled == kFramesPerTurn) {
            more = true;
            break;
        }
        const auto status = decoder_.next(payload);
        if (status == platform::FrameDecoder::Status::NeedMore) break;
        if (status != platform::FrameDecoder::Status::Frame) {
            // The stream cannot be resynchronised after a bad length: say why, then close.
            refuse("frame", status == platform::FrameDecoder::Status::TooLarge ? "Message too large." : "Empty message.",
                   false);
            readStopped_ = true;
            close();
            break;
        }
        lastMessage_ = Clock::now();
        ++shared_.framesRead;
        handleFrame(payload, batch);
    }
    if (!batch.empty()) toZone(std::move(batch));
    if (closing_ || finished_ || readStopped_) return;
    if (inZone_ >= kMaxInZone) {
        // The zone is behind with this client: read on once it has caught up. What comes
        // meanwhile waits from the last message read, however late this thread got here.
        pausedAt_ = lastMessage_;
        paused_ = true;
        return;
    }
    // More frames are waiting: let the other connections have a turn first.
    if (more) asio::post(executor_, [self = shared_from_this()] { self->processFrames(); });
    else readMore();
}

void Session::toZone(std::vector<Inbound> batch) {
    inZone_ += static_cast<int>(batch.size());
    registered_ = true;
    auto& waiting = waitingHandovers();
    waiting.push_back(Handover{shared_from_this(), std::move(batch)});
    // After the other connections this turn of the thread found readable.
    if (waiting.size() == 1) asio::post(executor_, [] { handOver(); });
}

std::vector<Session::Handover>& Session::waitingHandovers() {
    thread_local std::vector<Handover> waiting;
    return waiting;
}

void Session::handOver() {
    auto& waiting = waitingHandovers();
    if (waiting.empty()) return;
    std::vector<Handover> all;
    all.swap(waiting);
    const auto zone = all.front().session->zoneExecutor_;
    asio::post(zone, [all = std::move(all)]() mutable {
        for (const auto& h : all) h.session->handleInZone(h.batch);
        if (tlOutbox) return tlOutbox->giveBack(std::move(all));
        const auto home = all.front().session->executor_;
        asio::post(home, [all = std::move(all)] {
            for (const auto& h : all) h.session->zoneDone(h.batch.size());
        });
    });
}

void Session::handleInZone(const std::vector<Inbound>& batch) {
    if (conn_ == 0) conn_ = zone_.addConnection(shared_from_this(), address_);
    for (const auto& in : batch) zone_.handle(conn_, in.message, in.prepared.get());
}

void Session::zoneDone(std::size_t handled) {
    inZone_ -= static_cast<int>(handled);
    if (paused_ && inZone_ < kMaxInZone) {
        paused_ = false;
        asio::post(executor_, [self = shared_from_this()] { self->resume(); });
    }
}

void Session::resume() {
    // The client's messages waited in its socket because of the server: forgive the wait.
    const double seconds = std::chrono::duration<double>(Clock::now() - pausedAt_).count();
    forgiven_ = std::max(forgiven_, seconds * config_.messagesPerSecond);
    processFrames();
}

bool Session::takeToken() {
    const auto now = Clock::now();
    stalls_.note(std::chrono::steady_clock::now());
    const double seconds = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    tokens_ = std::min(config_.messageBurst, tokens_ + seconds * config_.messagesPerSecond);
    if (stallEpoch_ != stalls_.epoch) {
        // The server held the thread up: what the client sent meanwhile arrives at once, and
        // is counted as if it had come at the pace it was sent.
        stallEpoch_ = stalls_.epoch;
        forgiven_ = std::max(forgiven_, stalls_.lastStallSeconds * config_.messagesPerSecond);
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

void Session::handleFrame(const std::string& payload, std::vector<Inbound>& batch) {
    if (!takeToken()) {
        if (++dropped_ > config_.maxDroppedMessages) {
            readStopped_ = true;
            close();
            return;
        }
        return refuse("rate", "You are sending too many messages.", false);
    }
    if (jsonNestsDeeperThan(payload, config_.maxJsonDepth)) return refuse("frame", "Malformed message.", true);
    auto message = Json::parse(payload, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return refuse("frame", "Malformed message.", true);
    auto t = message.find("t");
    if (t == message.end() || !t->is_string()) return refuse("frame", "Message without a type.", true);
    // The relay of a command is encoded here, off the zone's thread; the zone still decides
    // whether and to whom it goes, in the order the room's commands came.
    auto prepared = Zone::prepareCmd(message, config_.maxCommandLength);
    batch.push_back(Inbound{std::move(message), std::move(prepared)});
}

void Session::refuse(const char* what, const char* error, bool counts) {
    const auto reply = [](const char* cmd, const char* text) {
        const Json message{{"t", "xt"}, {"form", "object"}, {"data", {{"cmd", cmd}, {"error", text}}}};
        return std::make_shared<const std::string>(platform::encodeFrame(message.dump()));
    };
    send(reply(what, error));
    if (counts && ++refusals_ >= config_.protocolErrorsBeforeClose) {
        readStopped_ = true;
        close();
    }
}

void Session::send(std::shared_ptr<const std::string> frame) {
    if (closing_ || finished_) return;
    if (tlOutbox) {
        if (!zoneClosed_) tlOutbox->add(*this, std::move(frame));
        return;
    }
    if (enqueue(std::move(frame))) asio::post(executor_, [self = shared_from_this()] { self->writeNext(); });
}

bool Session::enqueue(std::shared_ptr<const std::string> frame) {
    if (closing_ || finished_) return false;
    const std::size_t size = frame->size();
    {
        std::lock_guard lock(outMutex_);
        if (queuedBytes_ + size <= config_.maxQueuedBytesPerConnection &&
            shared_.queuedBytes + size <= config_.maxQueuedBytesTotal) {
            queuedBytes_ += size;
            shared_.queuedBytes += size;
            writeQueue_.push_back(std::move(frame));
            return !std::exchange(writing_, true);
        }
    }
    std::cerr << "vexmoor-server: " << address_ << " reads too slowly; closing\n";
    abort();
    return false;
}

void Session::releaseQueued(std::size_t bytes) {
    std::lock_guard lock(outMutex_);
    queuedBytes_ -= bytes;
    shared_.queuedBytes -= bytes;
}

void Session::kickWriter() {
    std::lock_guard lock(outMutex_);
    if (writing_) return;
    writing_ = true;
    asio::post(executor_, [self = shared_from_this()] { self->writeNext(); });
}

void Session::writeNext() {
    if (finished_) return;
    {
        std::lock_guard lock(outMutex_);
        if (writeQueue_.empty()) {
            writing_ = false;
        } else {
            // Everything queued goes out in one write.
            inFlight_.assign(std::make_move_iterator(writeQueue_.begin()), std::make_move_iterator(writeQueue_.end()));
            writeQueue_.clear();
        }
    }
    if (inFlight_.empty()) {
        if (closing_) finish();
        return;
    }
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

// What was queued is written first, then the connection closes. From the zone's thread the
// close follows the zone's frames through the outbox.
void Session::close() {
    if (tlOutbox) {
        if (std::exchange(zoneClosed_, true) || closing_ || finished_) return;
        return tlOutbox->add(*this, nullptr);
    }
    closeFromZone();
}

void Session::closeFromZone() {
    if (closing_.exchange(true) || finished_) return;
    kickWriter();
}

void Session::abort() {
    closing_ = true;
    asio::post(executor_, [self = shared_from_this()] { self->finish(); });
}

void Session::finish() {
    if (finished_.exchange(true)) return;
    auto self = shared_from_this();
    closing_ = true;
    idleTimer_.cancel();
    // The zone never heard of this connection: its address has its place back before the peer
    // can see the close.
    if (!registered_ && onClosed_) onClosed_(address_);
    stream_->close();
    {
        // Frames of a write under way stay alive until it completes.
        std::lock_guard lock(outMutex_);
        writeQueue_.clear();
        shared_.queuedBytes -= queuedBytes_;
        queuedBytes_ = 0;
    }
    if (!registered_) return;
    // Its requests still waiting on this thread reach the zone before its end does.
    handOver();
    asio::post(zoneExecutor_, [self]() mutable {
        if (self->conn_ != 0) self->zone_.removeConnection(self->conn_);
        if (self->onClosed_) self->onClosed_(self->address_);
        // The last reference goes on the session's own thread, after the frames the zone handed
        // it: through its lane, behind them.
        if (tlOutbox) return tlOutbox->release(std::move(self));
        const auto executor = self->executor_;
        asio::post(executor, [self = std::move(self)] {});
    });
}

}  // namespace vxserver
