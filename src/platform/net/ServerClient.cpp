/*
 * Keeps a framed JSON connection on its own network thread and turns what arrives into events on
 * the thread that calls dispatchEvents(). Requests are encoded by the caller and posted to the
 * network thread; connection changes and parsed messages come back through a queue guarded by
 * queueMutex_. Draining that queue first updates the local rooms, active room and login state,
 * then calls the handler, so a handler sees the new state. That state has no lock of its own:
 * draining, requests that use it and queries belong on one thread.
 */
#include "platform/net/ServerClient.hpp"

#include "platform/core/Trace.hpp"
#include "core/Frame.hpp"
#include "platform/net/NetStream.hpp"
#include "platform/net/ServerFields.hpp"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <deque>
#include <thread>

namespace platform {

using Json = nlohmann::json;

// Everything that lives on the network thread.
struct ServerClient::Net {
    // One connection attempt and the connection it may become. Pending callbacks hold a shared_ptr
    // to it, so its buffers and stream outlive the operations that use them, even after `link` has
    // been cleared or points to a newer connection.
    struct Link {
        std::unique_ptr<NetStream> stream;
        asio::ip::tcp::resolver resolver;
        asio::steady_timer connectTimer;
        FrameDecoder decoder;
        std::array<char, 16 * 1024> buffer{};
        // The front entry is the one being written. Appending to a deque leaves existing elements
        // in place, so the bytes in flight do not move when more frames are queued.
        std::deque<std::string> writes;
        bool open = false;  // connected and handshaken: a loss is reported
        bool closed = false;
        Link(asio::io_context& io, std::size_t maxFrame)
            : resolver(io), connectTimer(io), decoder(maxFrame, FrameDecoder::OnBadLength::Skip) {}
    };

    ServerClient& owner;
    asio::io_context io;
    // Keeps io.run() from returning while there is nothing to do, as before the first connect().
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::unique_ptr<asio::ssl::context> tls;
    std::shared_ptr<Link> link;
    std::thread thread;

    // The thread starts in the constructor body, when io, guard and the other members it uses
    // already exist.
    explicit Net(ServerClient& o) : owner(o) { thread = std::thread([this] { io.run(); }); }

    // The TLS context, made on the first connection that needs it.
    asio::ssl::context& tlsContext() {
        if (!tls) {
            tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
            // The system's certificates are set up first and a configured CA file adds to them. A
            // file that fails to load is reported, and the context is used without it.
            tls->set_default_verify_paths();
            if (!owner.settings_.caFile.empty()) {
                std::error_code ec;
                tls->load_verify_file(owner.settings_.caFile, ec);
                if (ec) trace("ServerClient: cannot load CA file " + owner.settings_.caFile);
            }
        }
        return *tls;
    }

    ~Net() {
        // Handlers posted to this single-threaded io_context run in order, so the link is closed
        // before the loop stops. Closing may still push to the owner's queue, which therefore has
        // to exist until the join below.
        asio::post(io, [this] { close(link); });
        asio::post(io, [this] { io.stop(); });
        guard.reset();
        if (thread.joinable()) thread.join();
    }

    void connect(const std::string& host, std::uint16_t port, bool useTls) {
        // A repeated call is dropped without an event of its own; the attempt already running
        // reports its result.
        if (link) return;  // already connected or connecting
        auto l = std::make_shared<Link>(io, owner.settings_.maxFrameBytes);
        asio::ssl::context* context = useTls ? &tlsContext() : nullptr;
        // Set before any asynchronous step, so that a second connect() is refused and disconnect()
        // can reach an attempt still in progress.
        link = l;
        // One deadline covers name lookup, TCP connection and TLS handshake together.
        l->connectTimer.expires_after(std::chrono::milliseconds(owner.settings_.connectTimeoutMs));
        l->connectTimer.async_wait([this, l](const std::error_code& ec) {
            // Cancelling the timer gives an error code, which is ignored. The `open` test covers a
            // timer that had already expired, with its handler queued, when the handshake
            // completed.
            if (!ec && !l->open) fail(l);
        });
        l->resolver.async_resolve(host, std::to_string(port), [this, l, host, context](
                                                                  const std::error_code& ec,
                                                                  asio::ip::tcp::resolver::results_type r) {
            // The attempt may have been given up while this step was pending; fail() then returns
            // at once, so nothing is reported twice.
            if (ec || l->closed) return fail(l);
            // Shared because it must live until the connect callback, which then moves it into the
            // stream. Until then l->stream is null and fail() has no stream to close; the callback
            // notices `closed` and lets the socket go.
            auto socket = std::make_shared<asio::ip::tcp::socket>(io);
            asio::async_connect(*socket, r, [this, l, socket, host, context](const std::error_code& ec2, const auto&) {
                if (ec2 || l->closed) return fail(l);
                std::error_code ignored;
                // Sends small frames at once instead of letting TCP gather them. A failure costs
                // only delay, so it is ignored.
                socket->set_option(asio::ip::tcp::no_delay(true), ignored);
                l->stream = context ? NetStream::tlsClient(std::move(*socket), *context, host)
                                    : NetStream::plain(std::move(*socket));
                l->stream->asyncHandshake(false, [this, l](const std::error_code& ec3) {
                    if (ec3 || l->closed) return fail(l);
                    l->connectTimer.cancel();
                    l->open = true;
                    // Queued before reading begins, so the program sees Connected ahead of the
                    // first message. The write() below then starts on frames that send() collected
                    // while the connection was being made.
                    owner.push({Incoming::Kind::Connected, {}});
                    read(l);
                    write(l);
                });
            });
        });
    }

    // A connection attempt that did not open.
    void fail(const std::shared_ptr<Link>& l) {
        // fail() and close() hand over to each other according to `open`: a link that opened ends
        // as Lost, one that did not as ConnectFailed. Setting `closed` first means each link
        // reports its end once, whichever callbacks follow.
        if (l->closed) return;
        if (l->open) return close(l);
        l->closed = true;
        l->connectTimer.cancel();
        // Cancelled operations still run their callbacks later; they find `closed` set and stop
        // there.
        l->resolver.cancel();
        if (l->stream) l->stream->close();
        if (link == l) link.reset();
        owner.push({Incoming::Kind::ConnectFailed, {}});
    }

    void close(const std::shared_ptr<Link>& l) {
        // Null is normal here: disconnecting or destroying the client without a connection passes
        // an empty link.
        if (!l || l->closed) return;
        if (!l->open) return fail(l);
        l->closed = true;
        l->stream->close();
        // Lets the next connect() start. Callers may pass `link` itself by reference, in which
        // case this also empties `l`, so `l` must not be used after this line.
        if (link == l) link.reset();
        owner.push({Incoming::Kind::Lost, {}});
    }

    // One read is pending at a time: the callback empties the buffer into the decoder, takes out
    // every complete frame and then starts the next read.
    void read(const std::shared_ptr<Link>& l) {
        l->stream->asyncReadSome(asio::buffer(l->buffer), [this, l](const std::error_code& ec, std::size_t n) {
            if (ec || l->closed) return close(l);
            l->decoder.feed(l->buffer.data(), n);
            std::string payload;
            // A single read can hold several frames or just part of one, so frames are taken until
            // the decoder asks for more; the rest waits for the next bytes.
            while (true) {
                const auto status = l->decoder.next(payload);
                if (status == FrameDecoder::Status::NeedMore) break;
                // A bad frame costs only itself: the loop goes on with the next frame and the
                // connection stays up.
                if (status == FrameDecoder::Status::TooLarge || status == FrameDecoder::Status::Empty) {
                    trace(status == FrameDecoder::Status::TooLarge ? "ServerClient: oversized frame from the server; skipped"
                                                                   : "ServerClient: empty frame from the server; skipped");
                    continue;
                }
                // Parsing happens here on the network thread, so the thread that dispatches events
                // receives finished JSON.
                auto message = readMessage(payload);
                if (!message) continue;
                owner.push({Incoming::Kind::Message, std::move(*message)});
            }
            read(l);
        });
    }

    void send(std::string frame) {
        // Without a connection or an attempt in progress the frame is dropped, with no event to
        // tell the caller.
        if (!link) return;
        link->writes.push_back(std::move(frame));
        // A size of 1 means nothing was being written. With a frame in flight the size is at least
        // 2, and that write's callback moves on to the new one. Before the link opens, frames just
        // collect.
        if (link->open && link->writes.size() == 1) write(link);
    }

    void write(const std::shared_ptr<Link>& l) {
        if (l->closed || l->writes.empty()) return;
        // The front frame stays in the queue until its write completes, because the stream reads
        // straight from its bytes. Popping it afterwards and calling write() again sends the
        // frames one by one in order.
        l->stream->asyncWrite(asio::buffer(l->writes.front()), [this, l](const std::error_code& ec, std::size_t) {
            if (ec || l->closed) return close(l);
            l->writes.pop_front();
            write(l);
        });
    }
};

namespace {

// A whole-number field: absent gives the fallback; a number, however large, is held to an
// int's range; anything else is read as nlohmann reads it (a text refuses the message).
int intField(const Json& j, const char* key, int fallback) {
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    // For example, a missing key gives the fallback, and null or text throws, which toEvent()
    // catches.
    return it->is_number() ? intValue<int>(*it).value_or(fallback) : it->get<int>();
}

ServerVariables readVars(const Json& j) {
    // Anything but an object gives an empty set instead of an error.
    ServerVariables vars;
    if (j.is_object())
        for (auto& [k, v] : j.items()) vars[k] = v;
    return vars;
}

UserRecord readUser(const Json& j) {
    UserRecord u;
    // A value that is no object gives a default record and a missing field its fallback, but a
    // present field of the wrong type throws and the whole message is dropped.
    if (!j.is_object()) return u;
    u.id = intField(j, "id", -1);
    u.name = j.value("name", "");
    if (j.contains("vars")) u.variables = readVars(j["vars"]);
    return u;
}

RoomRecord readRoom(const Json& j) {
    RoomRecord r;
    if (!j.is_object()) return r;
    r.id = intField(j, "id", -1);
    r.name = j.value("name", "");
    r.isGame = j.value("isGame", false);
    r.isPrivate = j.value("isPrivate", false);
    r.isTemp = j.value("isTemp", false);
    r.maxUsers = intField(j, "maxUsers", 0);
    r.maxSpectators = intField(j, "maxSpectators", 0);
    r.userCount = intField(j, "userCount", 0);
    r.spectatorCount = intField(j, "spectatorCount", 0);
    if (j.contains("vars")) r.variables = readVars(j["vars"]);
    // Room entries without a user list are accepted and leave `users` empty.
    if (j.contains("users") && j["users"].is_array())
        for (const auto& u : j["users"]) r.users.push_back(readUser(u));
    return r;
}

// The text cut to at most `limit` bytes, never inside a character.
std::string cutText(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // Steps back over continuation bytes to the start of the character at the limit. With a limit
    // of 4, "abc" followed by a two-byte character has a continuation byte at index 4, so the cut
    // moves to 3 and "abc" remains.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

std::vector<std::string> readStrings(const Json& j) {
    std::vector<std::string> out;
    if (j.is_array())
        for (const auto& s : j) out.push_back(s.is_string() ? s.get<std::string>() : s.dump());
    return out;
}

Json varList(const ServerVariableList& vars) {
    Json list = Json::array();
    // Each variable is a [name, value] array, which keeps the caller's order. Json::array is
    // spelled out because a braced list of text-first pairs would be read as an object.
    for (const auto& [name, value] : vars) list.push_back(Json::array({name, value}));
    return list;
}

}  // namespace

std::optional<Json> ServerClient::readMessage(const std::string& payload) {
    // Checked on the raw text, before a tree of that depth is built.
    if (jsonNestsDeeperThan(payload, kMaxJsonDepth)) {
        trace("ServerClient: message from the server nests too deep; ignored");
        return std::nullopt;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, tested first below.
    // Passing that test guarantees a text field "t", on which applyMessage() relies.
    auto message = Json::parse(payload, nullptr, false);
    if (message.is_discarded() || !message.is_object() || !message.contains("t") || !message["t"].is_string()) {
        trace("ServerClient: unreadable message from the server; ignored");
        return std::nullopt;
    }
    return message;
}

void ServerClient::receivePayloadForTests(const std::string& payload) {
    // Takes the same path as a received frame from parsing onward, but on the calling thread; the
    // event appears at the next dispatchEvents().
    if (auto message = readMessage(payload)) push({Incoming::Kind::Message, std::move(*message)});
}

ServerClient::ServerClient() : ServerClient(Settings{}) {}

// Net is made last because its thread reads settings_ and pushes to the queue of this object.
ServerClient::ServerClient(Settings settings) : settings_(std::move(settings)) { net_ = std::make_unique<Net>(*this); }

ServerClient::~ServerClient() {
    // The listener goes first, so the clock cannot call into a client being destroyed. Resetting
    // net_ then joins the network thread while the queue and its mutex, which closing still uses,
    // are alive.
    detachFromFrameClock();
    net_.reset();
}

void ServerClient::on(ServerEventType type, Handler handler) {
    // One handler is kept per event type: a later one replaces it, and an empty one turns it off.
    handlers_[static_cast<std::size_t>(type)] = std::move(handler);
}

void ServerClient::attachToFrameClock(FrameClock& clock) {
    // Leaves the previous clock first, so the client listens to one clock at a time. The clock is
    // held by plain pointer and must outlive the attachment.
    detachFromFrameClock();
    clock_ = &clock;
    listener_ = clock.addListener(FrameClock::Phase::Events, [this] { dispatchEvents(); });
}

void ServerClient::detachFromFrameClock() {
    if (clock_) clock_->removeListener(listener_);
    clock_ = nullptr;
}

void ServerClient::push(Incoming incoming) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(incoming));
}

std::size_t ServerClient::dispatchEvents() {
    std::vector<Incoming> batch;
    {
        std::lock_guard lock(queueMutex_);
        // Takes the whole queue in one swap, so handlers run without the lock and the network
        // thread can keep pushing. Entries that arrive meanwhile wait for the next call.
        batch.swap(queue_);
    }
    std::size_t count = 0;
    for (const auto& incoming : batch) {
        ServerEvent event;
        if (!toEvent(incoming, event)) continue;
        // Counts events that were produced, including those whose type has no handler.
        ++count;
        if (const auto& handler = handlers_[static_cast<std::size_t>(event.type)]) handler(event);
    }
    return count;
}

void ServerClient::clearState() {
    // Replies to logins sent over the lost connection will not come, so they must not be matched
    // with a later one.
    loginsPending_ = 0;
    myUserId_ = -1;
    activeRoomId_ = -1;
    rooms_.clear();
}

bool ServerClient::toEvent(const Incoming& incoming, ServerEvent& event) {
    switch (incoming.kind) {
        case Incoming::Kind::Connected:
            connected_ = true;
            event.type = ServerEventType::Connection;
            event.success = true;
            return true;
        case Incoming::Kind::ConnectFailed:
            // Nothing was connected, so the local state is left as it is.
            event.type = ServerEventType::Connection;
            event.success = false;
            return true;
        case Incoming::Kind::Lost:
            connected_ = false;
            clearState();
            event.type = ServerEventType::ConnectionLost;
            return true;
        case Incoming::Kind::Message:
            // A missing or mistyped field throws out of applyMessage(). Catching it here costs
            // this one message, while the rest of the batch is still handled.
            try {
                applyMessage(incoming.message, event);
                // Count stands for no event: applyMessage() starts from it and leaves or restores
                // it for messages that are to be ignored.
                return event.type != ServerEventType::Count;
            } catch (const Json::exception& e) {
                trace(std::string("ServerClient: malformed server message: ") + e.what());
                return false;
            }
    }
    return false;
}

// Brings the local room records up to date and fills the event.
void ServerClient::applyMessage(const Json& m, ServerEvent& event) {
    const auto& t = m.at("t").get_ref<const std::string&>();
    event.type = ServerEventType::Count;
    // Points into the map, whose elements stay put when others are added. It dangles once that
    // record is erased or the map replaced. The count() test keeps operator[] from creating an
    // empty room.
    RoomRecord* active = activeRoomId_ >= 0 && rooms_.count(activeRoomId_) ? &rooms_[activeRoomId_] : nullptr;
    if (t == "xt") {
        event.type = ServerEventType::ExtensionResponse;
        event.stringForm = m.value("form", "") == "string";
        if (event.stringForm) {
            event.strings = readStrings(m.at("data"));
        } else {
            event.object = m.at("data");
            // Only the answer to this client's own login names its user.
            const auto cmd = event.object.find("cmd");
            // The pending count tells an answer to login() from an unrequested reply. find() and
            // the comparison do not throw, even when the data is no object or "cmd" is no text.
            if (loginsPending_ > 0 && cmd != event.object.end() && *cmd == "Login") {
                --loginsPending_;
                // Read without throwing: a reply of the wrong types still reaches the program,
                // which tells the player.
                const auto error = event.object.find("error");
                const auto id = event.object.find("myUserId");
                // Only an absent or empty error means success; null or a number also counts as
                // refused. A refusal leaves myUserId_ unchanged, while a success without a usable
                // id sets it to -1.
                const bool refused = error != event.object.end() && *error != "";
                if (!refused)
                    myUserId_ = id != event.object.end() && id->is_number_integer()
                                    ? intValue<int>(*id).value_or(-1)
                                    : -1;
            }
        }
    } else if (t == "roomList") {
        const auto& list = m.at("rooms").get_ref<const Json::array_t&>();  // throws when no list
        event.type = ServerEventType::RoomListUpdate;
        // Built aside and moved in at the end, so an entry that throws leaves the known rooms
        // untouched. Rooms missing from the new list disappear with the move.
        std::map<int, RoomRecord> fresh;
        for (const auto& r : list) {
            if (!r.is_object()) continue;
            if (fresh.size() >= settings_.maxRooms) {
                trace("ServerClient: the server's room list is longer than " + std::to_string(settings_.maxRooms) +
                      " rooms; the rest is left out");
                break;
            }
            auto room = readRoom(r);
            // The joined room keeps its users and variables.
            if (room.id == activeRoomId_ && active) {
                // Only the two counts are taken from the list; then the fuller local record, with
                // its users and variables, replaces the list entry in both the map and the event.
                active->userCount = room.userCount;
                active->spectatorCount = room.spectatorCount;
                room = *active;
            }
            fresh[room.id] = room;
            event.rooms.push_back(room);
        }
        rooms_ = std::move(fresh);
    } else if (t == "joinOk") {
        event.type = ServerEventType::JoinRoom;
        event.room = readRoom(m.at("room"));
        // The joined room becomes the active one and is stored without the maxRooms test that
        // other new rooms must pass.
        activeRoomId_ = event.room.id;
        rooms_[event.room.id] = event.room;
        // A big room comes a page at a time: the rest is asked for page after page.
        if (const auto next = m["room"].find("usersNext"); next != m["room"].end() && next->is_number_integer())
            sendMessage(
                {{"t", "getRoomUsers"}, {"roomId", event.room.id}, {"after", intValue<int>(*next).value_or(0)}});
    } else if (t == "roomUsers") {
        event.type = ServerEventType::RoomUsersPage;
        event.roomId = intField(m, "roomId", -1);
        const auto& list = m.at("users").get_ref<const Json::array_t&>();
        // A page for a room that is no longer active adds nothing and asks for no further page, so
        // the chain of requests ends. The event still goes out, with its room id and no users.
        if (active && event.roomId == active->id) {
            // Entries and exits since the join came on their own; a page adds only who is not known.
            for (const auto& u : list) {
                auto user = readUser(u);
                // Users without a valid id are skipped, as are those already known, so the event
                // lists just the users this page added.
                if (user.id < 0 || active->user(user.id)) continue;
                active->users.push_back(user);
                event.room.users.push_back(std::move(user));
            }
            active->userCount = static_cast<int>(active->users.size());
            // A `next` of 200 asks for the users after 200; a missing or negative one ends the
            // paging.
            if (const int next = intField(m, "next", -1); next >= 0)
                sendMessage({{"t", "getRoomUsers"}, {"roomId", event.roomId}, {"after", next}});
        }
    } else if (t == "joinError" || t == "createRoomError") {
        event.type = t == "joinError" ? ServerEventType::JoinRoomError : ServerEventType::CreateRoomError;
        event.error = m.value("error", "");
    } else if (t == "userEnter" || t == "userLeave") {
        const bool enter = t == "userEnter";
        event.type = enter ? ServerEventType::UserEnterRoom : ServerEventType::UserLeaveRoom;
        event.roomId = intField(m, "roomId", -1);
        if (enter) {
            event.user = readUser(m.at("user"));
        } else {
            event.user.id = intField(m, "userId", -1);
            event.user.name = m.value("name", "");
        }
        if (active && event.roomId == active->id) {
            // Removing the id before adding it makes a repeated entry replace the old record
            // instead of listing the user twice. A leave for an unknown user changes nothing.
            std::erase_if(active->users, [&](const UserRecord& u) { return u.id == event.user.id; });
            if (enter) active->users.push_back(event.user);
            active->userCount = static_cast<int>(active->users.size());
        }
    } else if (t == "userVars") {
        event.type = ServerEventType::UserVariablesUpdate;
        // The message must carry the complete user: the stored record is replaced as a whole, name
        // and variables included, not merged with `changed`.
        event.user = readUser(m.at("user"));
        event.roomId = intField(m, "roomId", -1);
        event.changed = readStrings(m.at("changed"));
        if (active)
            for (auto& u : active->users)
                if (u.id == event.user.id) u = event.user;
    } else if (t == "roomVars") {
        event.type = ServerEventType::RoomVariablesUpdate;
        event.roomId = intField(m, "roomId", -1);
        event.changed = readStrings(m.at("changed"));
        // Tested before operator[] below, which would add the room. Updates for rooms already kept
        // pass even at the limit.
        if (!rooms_.count(event.roomId) && rooms_.size() >= settings_.maxRooms) {
            trace("ServerClient: variables of a room past the rooms kept; ignored");
            event.type = ServerEventType::Count;
            return;
        }
        // An unknown room gets a record holding just its id and variables.
        auto& room = rooms_[event.roomId];
        room.id = event.roomId;
        room.variables = readVars(m.at("vars"));
        event.room = room;
    } else if (t == "pubMsg" || t == "privMsg" || t == "modMsg") {
        event.type = t == "pubMsg"    ? ServerEventType::PublicMessage
                     : t == "privMsg" ? ServerEventType::PrivateMessage
                                      : ServerEventType::ModeratorMessage;
        event.text = cutText(m.value("text", ""), settings_.maxChatBytes);
        event.roomId = intField(m, "roomId", -1);
        // A missing sender throws, so such a message is dropped and not shown without an author.
        event.user = readUser(m.at("sender"));
    } else if (t == "adminMsg") {
        event.type = ServerEventType::AdminMessage;
        event.text = cutText(m.value("text", ""), settings_.maxChatBytes);
    } else if (t == "roomAdd") {
        event.type = ServerEventType::RoomAdded;
        event.room = readRoom(m.at("room"));
        event.roomId = event.room.id;
        // The limit applies to new ids only; an id already kept has its record replaced.
        if (!rooms_.count(event.room.id) && rooms_.size() >= settings_.maxRooms) {
            trace("ServerClient: a room past the rooms kept; ignored");
            event.type = ServerEventType::Count;
            return;
        }
        rooms_[event.room.id] = event.room;
    } else if (t == "roomDel") {
        event.type = ServerEventType::RoomDeleted;
        event.roomId = intField(m, "roomId", -1);
        // Deleting an unknown id does nothing. If it was the active room, getActiveRoom() returns
        // null from here on.
        rooms_.erase(event.roomId);
    } else if (t == "playerSwitched" || t == "spectatorSwitched") {
        event.type = t == "playerSwitched" ? ServerEventType::PlayerSwitched : ServerEventType::SpectatorSwitched;
        event.success = m.value("success", false);
    } else if (t == "logout") {
        event.type = ServerEventType::Logout;
        // Unlike a lost connection, a logout keeps the room records and the count of pending
        // logins.
        myUserId_ = -1;
        activeRoomId_ = -1;
    } else {
        // The type is still Count, so an unknown message reaches no handler.
        trace("ServerClient: unknown server message " + t);
    }
}

// Null when no record is kept under activeRoomId_.
const RoomRecord* ServerClient::getActiveRoom() const { return getRoom(activeRoomId_); }

const RoomRecord* ServerClient::getRoom(int roomId) const {
    auto it = rooms_.find(roomId);
    // Points into rooms_, so the pointer should not be kept across dispatchEvents(), which can
    // erase the record or replace the map.
    return it == rooms_.end() ? nullptr : &it->second;
}

std::vector<const RoomRecord*> ServerClient::roomList() const {
    std::vector<const RoomRecord*> out;
    // In ascending id order, which is the map's order; the pointers have the same short life as
    // the one from getRoom().
    for (const auto& [id, room] : rooms_) out.push_back(&room);
    return out;
}

// ---- requests ----

void ServerClient::connect(const std::string& host, std::uint16_t port) { connect(host, port, settings_.useTls); }

void ServerClient::connect(const std::string& host, std::uint16_t port, bool useTls) {
    // Returns at once; the outcome arrives as a Connection event. The plain pointer is enough
    // because Net joins its thread before it is destroyed.
    asio::post(net_->io, [net = net_.get(), host, port, useTls] { net->connect(host, port, useTls); });
}

void ServerClient::disconnect() {
    // An open connection ends with a ConnectionLost event, an unfinished attempt with a failed
    // Connection event, and with neither nothing happens.
    asio::post(net_->io, [net = net_.get()] { net->close(net->link); });
}

void ServerClient::sendMessage(const Json& message) {
    // Invalid UTF-8 in a text is replaced with U+FFFD; by default dump() would throw on it.
    // Encoding is done before posting, so the caller may change the message afterwards.
    auto frame = encodeFrame(message.dump(-1, ' ', false, Json::error_handler_t::replace));
    asio::post(net_->io, [net = net_.get(), frame = std::move(frame)]() mutable { net->send(std::move(frame)); });
}

void ServerClient::sendRawBytesForTests(std::string bytes) {
    // The bytes skip encodeFrame() but use the same queue, so they keep their place among ordinary
    // frames.
    asio::post(net_->io, [net = net_.get(), bytes = std::move(bytes)]() mutable { net->send(std::move(bytes)); });
}

void ServerClient::login(const std::string& zone, const std::string& name, const std::string& password) {
    // Raised before sending, so the reply finds a login pending. Two calls in a row expect two
    // replies.
    ++loginsPending_;
    sendMessage({{"t", "login"}, {"zone", zone}, {"name", name}, {"password", password}});
}

// Sends the request only; the local ids are reset when the server's "logout" message is
// dispatched.
void ServerClient::logout() { sendMessage({{"t", "logout"}}); }

void ServerClient::getRoomList() { sendMessage({{"t", "getRoomList"}}); }

void ServerClient::joinRoom(int roomId, const std::string& password, bool spectator) {
    // The overloads share the key "room": a number there is an id, a text is a name.
    sendMessage({{"t", "joinRoom"}, {"room", roomId}, {"password", password}, {"spectator", spectator}});
}

void ServerClient::joinRoom(const std::string& roomName, const std::string& password, bool spectator) {
    sendMessage({{"t", "joinRoom"}, {"room", roomName}, {"password", password}, {"spectator", spectator}});
}

void ServerClient::leaveRoom(int roomId) { sendMessage({{"t", "leaveRoom"}, {"roomId", roomId}}); }

void ServerClient::createRoom(const RoomSettings& s) {
    sendMessage({{"t", "createRoom"},
                 {"room",
                  {{"name", s.name},
                   {"password", s.password},
                   {"maxUsers", s.maxUsers},
                   {"maxSpectators", s.maxSpectators},
                   {"isGame", s.isGame},
                   {"isTemp", s.isTemp},
                   {"vars", varList(s.vars)}}}});
}

void ServerClient::setRoomVariables(const ServerVariableList& vars, int roomId) {
    // -1 stands for the active room at the time of the call; with no active room, -1 itself is
    // sent.
    sendMessage({{"t", "setRoomVars"}, {"roomId", roomId == -1 ? activeRoomId_ : roomId}, {"vars", varList(vars)}});
}

void ServerClient::setUserVariables(const ServerVariableList& vars) {
    // Local records are not touched here; they change when a "userVars" message arrives.
    sendMessage({{"t", "setUserVars"}, {"vars", varList(vars)}});
}

void ServerClient::sendPublicMessage(const std::string& text) { sendMessage({{"t", "pubMsg"}, {"text", text}}); }

void ServerClient::sendPrivateMessage(const std::string& text, int userId) {
    sendMessage({{"t", "privMsg"}, {"text", text}, {"to", userId}});
}

void ServerClient::sendModeratorMessage(const std::string& text, bool toZone) {
    sendMessage({{"t", "modMsg"}, {"text", text}, {"scope", toZone ? "zone" : "room"}});
}

void ServerClient::sendAdminMessage(const std::string& text, bool toZone) {
    sendMessage({{"t", "adminMsg"}, {"text", text}, {"scope", toZone ? "zone" : "room"}});
}

void ServerClient::sendExtensionMessage(const std::string& extension, const std::string& command,
                                        const Json& params) {
    sendMessage({{"t", "xt"}, {"ext", extension}, {"cmd", command}, {"form", "object"},
                 {"params", params.is_null() ? Json::object() : params}});
}

void ServerClient::sendExtensionMessage(const std::string& extension, const std::string& command,
                                        const std::vector<std::string>& params) {
    // The text form sends its parameters as an array in the given order, marked "string", the same
    // mark applyMessage() looks for in replies.
    sendMessage({{"t", "xt"}, {"ext", extension}, {"cmd", command}, {"form", "string"}, {"params", params}});
}

void ServerClient::becomePlayer() { sendMessage({{"t", "becomePlayer"}}); }

void ServerClient::becomeSpectator() { sendMessage({{"t", "becomeSpectator"}}); }

}  // namespace platform
