// Load on the game server over loopback: N connections log in as guests, sit in
// game rooms of four, and send "cmd" commands to the others in their room at a
// fixed total rate. Reports relayed commands per second and the relay latency.
// The server runs in a child process so each side has its own open-file limit, with
// its own limits per address: the clients come from many loopback addresses, twenty
// to an address, as players from many machines would.
//   VX_BENCH_CONNECTIONS (default 1000; 10000 for the full load)
//   VX_BENCH_RATE        commands sent per second in all (default 7000: with three
//                        receivers each, about 21,000 relayed per second)
//   VX_BENCH_SECONDS     length of each measured phase (default 3)
//   VX_BENCH_FLOOD       connections of one hostile address sending malformed frames
//                        during a second measured phase (default 0: no flood phase)
//   VX_BENCH_SERVER_THREADS  the server's network threads (default 0: the server's own
//                        default, one per hardware thread)
//   VX_BENCH_CLIENT_THREADS  threads of the load clients (default 2), each one epoll loop
//                        over its share of the connections
// BM_ChatLobbyLogin (below) times new logins while the chat lobby fills with guests.
#include <benchmark/benchmark.h>

#include "Server.hpp"
#include "core/Frame.hpp"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

constexpr int kRoomSize = 4;
constexpr int kSetupSeconds = 90;  // the whole set-up gives up after this
constexpr int kClientsPerAddress = 20;
constexpr int kConnectsPerWave = 5;  // two waves in one second still stay under the server's limit
constexpr auto kWaveGap = std::chrono::milliseconds(1200);
// Commands go out every millisecond: players' commands do not come in synchronised waves.
constexpr auto kTick = std::chrono::milliseconds(1);

// The loopback address of client i: 127.1.x.y, twenty clients to each.
asio::ip::address clientAddress(int index) {
    const int k = index / kClientsPerAddress;
    return asio::ip::make_address("127.1." + std::to_string(k / 250) + "." + std::to_string(k % 250 + 1));
}

int envInt(const char* name, int fallback, int least = 1) {
    const char* v = std::getenv(name);
    return v ? std::max(least, std::atoi(v)) : fallback;
}

// Raises the soft open-file limit to the hard one; returns the limit now in force.
rlim_t raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// CPU seconds used so far by a process (user and system), read from /proc.
double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto paren = text.rfind(')');
    if (paren == std::string::npos) return 0;
    std::istringstream fields(text.substr(paren + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());  // utime, stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// The server child: serves on a free loopback port until the pipe closes.
pid_t startServerProcess(std::uint16_t& port, int& stopFd, int networkThreads) {
    int toParent[2], fromParent[2];
    if (pipe(toParent) != 0 || pipe(fromParent) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(toParent[0]);
        close(fromParent[1]);
        // A session of its own, as a server started by itself has: the kernel then shares the
        // processor between the server and its load clients as between two programs.
        setsid();
        raiseOpenFileLimit();
        vxserver::ServerConfig c;
        c.address = "127.0.0.1";
        c.port = 0;
        // The service limits, but for the totals this load needs.
        c.maxConnections = 1'000'000;
        c.maxGameRooms = 1'000'000;
        c.lobbyMaxUsers = 1'000'000;
        c.maxQueuedBytesTotal = 4ull * 1024 * 1024 * 1024;
        c.networkThreads = networkThreads;
        vxserver::Server server(c, nullptr);
        server.start();
        const std::uint16_t p = server.port();
        if (write(toParent[1], &p, sizeof p) != sizeof p) _exit(1);
        char byte;
        while (read(fromParent[0], &byte, 1) > 0) {
        }
        server.stop();
        _exit(0);
    }
    close(toParent[1]);
    close(fromParent[0]);
    if (read(toParent[0], &port, sizeof port) != sizeof port) port = 0;
    close(toParent[0]);
    stopFd = fromParent[1];  // closing it stops the child
    return pid;
}

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

// CPU seconds used so far by the child's thread of that name ("vx-zone"), or -1 when none.
double threadCpuSeconds(pid_t pid, const std::string& name) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream comm(entry.path() / "comm");
        std::string text;
        std::getline(comm, text);
        if (text != name) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto paren = stat.rfind(')');
        if (paren == std::string::npos) return -1;
        std::istringstream fields(stat.substr(paren + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i == 14 || i == 15) ticks += std::atof(field.c_str());
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return -1;
}

// ---- the load clients ----
// A few threads, each one epoll loop over thousands of non-blocking sockets, so that the
// clients stay cheap beside the server they load: frames are encoded before the load starts
// (a command's send time is written into its pre-encoded frame in place), and what comes back
// is cut into frames and passed over unparsed unless a client has to read it. A relayed
// command's latency is read from the stamp it carries.

class ClientThread;

// One client connection of a loop thread.
struct LoadConn {
    int fd = -1;
    int index = 0;    // the client's number in its benchmark
    int address = 0;  // the index whose loopback address it comes from (`clientAddress`)
    ClientThread* thread = nullptr;
    bool connecting = false;
    bool open = false;
    bool writeArmed = false;
    std::string in;
    std::size_t inPos = 0;
    std::string out;
    std::size_t outPos = 0;
    // What the benchmark keeps of it.
    int state = 0;
    int roomId = -1;
    std::string command;           // pre-encoded command frame
    std::size_t stampOffset = 0;   // where its send time is written

    void send(std::string_view frame);
    void close();
};

// What a benchmark makes its clients do. Called on the client's loop thread.
class ClientRole {
public:
    virtual ~ClientRole() = default;
    virtual void onOpen(LoadConn& c) = 0;
    virtual void onFrame(LoadConn& c, std::string_view payload) = 0;
    // Closed by the server (or failed to connect) before the benchmark closed it.
    virtual void onLost(LoadConn&) {}
    // Every millisecond, on each thread.
    virtual void onTick(ClientThread&, SteadyClock::time_point) {}
};

class ClientThread {
public:
    ClientThread(ClientRole& role, std::uint16_t port) : role_(role), port_(port), epoll_(epoll_create1(0)) {}
    ~ClientThread() {
        closeAll();
        ::close(epoll_);
    }

    // A client that connects at `due`; owned by the thread. Before `run` only.
    LoadConn& add(int index, int address, SteadyClock::duration due) {
        conns_.push_back(std::make_unique<LoadConn>());
        LoadConn& c = *conns_.back();
        c.index = index;
        c.address = address;
        c.thread = this;
        starts_.push_back({due, &c});
        return c;
    }
    std::vector<std::unique_ptr<LoadConn>>& conns() { return conns_; }

    void run() {
        std::sort(starts_.begin(), starts_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        thread_ = std::thread([this] { loop(); });
    }
    // Closes every client from the thread itself, at its next turn.
    void closeSoon() { closeAll_ = true; }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    std::array<std::vector<std::int64_t>, 2> latencies;  // quiet phase, flood phase
    std::vector<std::int64_t> tickLateness;                // how late the thread's own tick ran
    bool measuring = false;                                // set by the role on its tick

    void update(LoadConn& c) {
        epoll_event ev{};
        ev.events = EPOLLIN | (c.connecting || c.out.size() > c.outPos ? EPOLLOUT : 0u);
        ev.data.ptr = &c;
        c.writeArmed = ev.events & EPOLLOUT;
        epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    }
    void forget(LoadConn& c) { epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr); }

private:
    void loop() {
        // The tick comes from a timer in the same poll, so the thread sleeps between events.
        const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK);
        itimerspec every{};
        every.it_interval.tv_nsec = every.it_value.tv_nsec = std::chrono::nanoseconds(kTick).count();
        timerfd_settime(timer, 0, &every, nullptr);
        epoll_event tickEvent{};
        tickEvent.events = EPOLLIN;
        tickEvent.data.ptr = nullptr;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, timer, &tickEvent);
        const auto begin = SteadyClock::now();
        auto nextTick = begin + kTick;
        std::size_t nextStart = 0;
        std::array<epoll_event, 256> events{};
        while (!stop_) {
            const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 100);
            if (closeAll_.exchange(false)) closeAll();
            for (int i = 0; i < n; ++i) {
                if (!events[i].data.ptr) {
                    std::uint64_t expired = 0;
                    if (read(timer, &expired, sizeof expired) != sizeof expired) continue;
                    const auto now = SteadyClock::now();
                    if (measuring) tickLateness.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now - nextTick).count());
                    nextTick += kTick * static_cast<int>(expired);
                    while (nextStart < starts_.size() && begin + starts_[nextStart].first <= now) connect(*starts_[nextStart++].second);
                    role_.onTick(*this, now);
                    continue;
                }
                auto& c = *static_cast<LoadConn*>(events[i].data.ptr);
                if (c.fd < 0) continue;
                if (c.connecting) {
                    int error = 0;
                    socklen_t len = sizeof error;
                    getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &len);
                    if (error != 0) {
                        lose(c);
                        continue;
                    }
                    c.connecting = false;
                    c.open = true;
                    update(c);
                    role_.onOpen(c);
                    continue;
                }
                if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) readFrom(c);
                if (c.fd >= 0 && (events[i].events & EPOLLOUT)) flush(c);
            }
        }
        closeAll();
        ::close(timer);
    }

    void connect(LoadConn& c) {
        c.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (c.fd < 0) return role_.onLost(c);
        const int one = 1;
        setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(clientAddress(c.address).to_v4().to_uint());
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port_);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(c.fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            (::connect(c.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
            ::close(c.fd);
            c.fd = -1;
            return role_.onLost(c);
        }
        c.connecting = true;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT;
        ev.data.ptr = &c;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &ev);
    }

    void readFrom(LoadConn& c) {
        for (int rounds = 0; rounds < 4; ++rounds) {
            const ssize_t n = ::recv(c.fd, buffer_.data(), buffer_.size(), 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return lose(c);
            if (n < 0) return;
            c.in.append(buffer_.data(), static_cast<std::size_t>(n));
            while (c.fd >= 0 && c.in.size() - c.inPos >= platform::kFrameHeaderBytes) {
                const auto* h = reinterpret_cast<const unsigned char*>(c.in.data() + c.inPos);
                const std::size_t length = (std::size_t{h[0]} << 24) | (std::size_t{h[1]} << 16) | (std::size_t{h[2]} << 8) | h[3];
                if (c.in.size() - c.inPos < platform::kFrameHeaderBytes + length) break;
                const std::string_view payload(c.in.data() + c.inPos + platform::kFrameHeaderBytes, length);
                c.inPos += platform::kFrameHeaderBytes + length;
                role_.onFrame(c, payload);
            }
            if (c.fd < 0) return;
            if (c.inPos == c.in.size()) {
                c.in.clear();
                c.inPos = 0;
            } else if (c.inPos > 65536) {
                c.in.erase(0, c.inPos);
                c.inPos = 0;
            }
            if (static_cast<std::size_t>(n) < buffer_.size()) return;
        }
    }

    void flush(LoadConn& c) {
        while (c.outPos < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) break;
                return lose(c);
            }
            c.outPos += static_cast<std::size_t>(n);
        }
        if (c.outPos == c.out.size()) {
            c.out.clear();
            c.outPos = 0;
        }
        const bool pending = c.outPos < c.out.size();
        if (pending != c.writeArmed) update(c);
    }

    void lose(LoadConn& c) {
        const bool wasOpen = c.fd >= 0;
        c.close();
        if (wasOpen) role_.onLost(c);
    }

    void closeAll() {
        for (auto& c : conns_) c->close();
    }

    friend struct LoadConn;
    ClientRole& role_;
    std::uint16_t port_;
    int epoll_;
    std::vector<std::unique_ptr<LoadConn>> conns_;
    std::vector<std::pair<SteadyClock::duration, LoadConn*>> starts_;
    std::array<char, 65536> buffer_{};
    std::atomic<bool> stop_{false};
    std::atomic<bool> closeAll_{false};
    std::thread thread_;
};

void LoadConn::send(std::string_view frame) {
    if (fd < 0) return;
    out.append(frame);
    if (!connecting && !writeArmed) thread->flush(*this);
}

void LoadConn::close() {
    if (fd < 0) return;
    thread->forget(*this);
    ::close(fd);
    fd = -1;
    open = connecting = false;
}

// Whether a message is the Login reply, and then whether it let the guest in.
std::optional<bool> loginAccepted(const Json& m) {
    if (m.value("t", "") != "xt" || !m.contains("data") || !m["data"].is_object()) return std::nullopt;
    const Json& data = m["data"];
    if (data.value("cmd", "") != "Login") return std::nullopt;
    return data.value("error", "?") == "";
}

// The frames every client sends, encoded once.
std::string frameOf(const Json& message) { return platform::encodeFrame(message.dump()); }
const std::string& guestLoginFrame() {
    static const std::string frame =
        frameOf({{"t", "login"}, {"zone", "Vexmoor"}, {"name", "guest:1.8.7,#3"}, {"password", ""}});
    return frame;
}

// A relayed command with room for its send time: nineteen digits, written in place.
constexpr std::size_t kStampDigits = 19;
constexpr std::string_view kStampKey = "cT=uA|t=";
void prepareCommand(LoadConn& c) {
    const std::string text = std::string(kStampKey) + std::string(kStampDigits, '0') + "|u=" + std::to_string(c.index) + "|a=5,7";
    c.command = frameOf({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "cmd"}, {"form", "string"}, {"params", {"#E", text}}});
    c.stampOffset = c.command.find(kStampKey) + kStampKey.size();
}
void stampCommand(LoadConn& c, std::int64_t ns) {
    char* digits = c.command.data() + c.stampOffset;
    for (std::size_t i = kStampDigits; i-- > 0; ns /= 10) digits[i] = static_cast<char>('0' + ns % 10);
}
// The send time a relayed command carries, or -1 for any other frame.
std::int64_t stampOf(std::string_view payload) {
    const auto at = payload.find(kStampKey);
    if (at == std::string_view::npos || payload.size() < at + kStampKey.size() + kStampDigits) return -1;
    std::int64_t ns = 0;
    for (std::size_t i = 0; i < kStampDigits; ++i) ns = ns * 10 + (payload[at + kStampKey.size() + i] - '0');
    return ns;
}
bool hasType(std::string_view payload, std::string_view type) {
    return payload.find("\"t\":\"" + std::string(type) + "\"") != std::string_view::npos;
}

// A hostile address: connections that send malformed frames as fast as they can and come
// back whenever the server closes them.
class Flooder : public std::enable_shared_from_this<Flooder> {
public:
    Flooder(asio::io_context& io, std::uint16_t port, std::atomic<bool>& stop) : io_(io), port_(port), stop_(stop) {
        for (int i = 0; i < 64; ++i) junk_ += platform::encodeFrame("{\"t\":[not json");
    }
    // What the flood did, over every flooder: connections the server let in, and the bytes of
    // its answers (refusals) read back.
    static inline std::atomic<std::int64_t> connects{0}, replyBytes{0};

    void start() {
        if (stop_) return;
        socket_ = std::make_unique<asio::ip::tcp::socket>(io_);
        std::error_code ec;
        socket_->open(asio::ip::tcp::v4(), ec);
        if (!ec) socket_->bind({asio::ip::make_address("127.0.0.2"), 0}, ec);
        socket_->async_connect({asio::ip::make_address("127.0.0.1"), port_}, [self = shared_from_this()](auto error) {
            if (error) return self->retry();
            ++connects;
            self->write();
            self->read();
        });
    }

private:
    void retry() {
        auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(5));
        timer->async_wait([self = shared_from_this(), timer](auto) { self->start(); });
    }
    void write() {
        asio::async_write(*socket_, asio::buffer(junk_), [self = shared_from_this()](auto ec, std::size_t) {
            if (ec || self->stop_) return;
            self->write();
        });
    }
    void read() {
        socket_->async_read_some(asio::buffer(buffer_), [self = shared_from_this()](auto ec, std::size_t n) {
            replyBytes += n;
            if (!ec) return self->read();
            std::error_code ignored;
            self->socket_->close(ignored);
            self->retry();
        });
    }

    asio::io_context& io_;
    std::uint16_t port_;
    std::atomic<bool>& stop_;
    std::unique_ptr<asio::ip::tcp::socket> socket_;
    std::string junk_;
    std::array<char, 8192> buffer_{};
};

struct Shared {
    std::atomic<int> connected{0};
    std::atomic<int> loggedIn{0};
    std::atomic<int> seated{0};
    std::atomic<int> failed{0};
    std::atomic<int> phase{0};  // 0 none, 1 quiet, 2 under the flood
    std::atomic<bool> sending{false};  // set once every client is seated
    std::atomic<std::int64_t> sent{0};
    std::atomic<std::int64_t> delivered{0};
};

// Relay load: the first client of four makes a game room, the other three join it once it
// exists, and once all are seated every thread sends its share of the rate, one client after
// another.
class RelayRole : public ClientRole {
public:
    RelayRole(Shared& shared, int run, double perSecondPerThread)
        : shared_(shared), run_(run), perSecond_(perSecondPerThread) {}

    void onOpen(LoadConn& c) override {
        ++shared_.connected;
        prepareCommand(c);
        c.send(guestLoginFrame());
    }
    void onFrame(LoadConn& c, std::string_view payload) override {
        if (c.state == kSeated) {
            // The hot path: only the stamp is read.
            const std::int64_t sentAt = stampOf(payload);
            if (sentAt < 0) return;
            if (const int phase = shared_.phase; phase > 0) {
                c.thread->latencies[phase - 1].push_back(nowNs() - sentAt);
                if (phase == 1) ++shared_.delivered;
            }
            return;
        }
        const auto m = Json::parse(payload, nullptr, false);
        if (m.is_discarded()) return;
        const std::string type = m.value("t", "");
        if (const auto accepted = loginAccepted(m)) {
            if (!*accepted) {
                ++shared_.failed;
                return;
            }
            ++shared_.loggedIn;
            c.state = kLoggedIn;
            if (c.index % kRoomSize == 0) {
                // Named by run too: the rooms of an earlier repetition may not be gone yet.
                Json room = {{"name", "Load " + std::to_string(run_) + "-" + std::to_string(c.index)}, {"password", ""},
                             {"maxUsers", kRoomSize}, {"maxSpectators", 0}, {"isGame", true}, {"isTemp", true},
                             {"vars", Json::array({Json::array({"gameStatus", 0})})}};
                c.send(frameOf({{"t", "createRoom"}, {"room", room}}));
            } else if (c.roomId >= 0) {
                sendJoin(c);
            }
        } else if (type == "joinOk") {
            c.state = kSeated;
            ++shared_.seated;
            if (c.index % kRoomSize == 0) {
                // The room's other members are the next clients of the same thread.
                const int roomId = m["room"].value("id", -1);
                auto& all = c.thread->conns();
                for (std::size_t k = 0; k < all.size(); ++k) {
                    LoadConn& other = *all[k];
                    if (other.index <= c.index || other.index >= c.index + kRoomSize) continue;
                    other.roomId = roomId;
                    if (other.state == kLoggedIn) sendJoin(other);
                }
            }
        } else if (type == "joinError" || type == "createRoomError") {
            ++shared_.failed;
        }
    }
    void onLost(LoadConn& c) override {
        // Closed by the server before taking its seat: the set-up failed.
        if (c.state != kSeated) ++shared_.failed;
    }
    void onTick(ClientThread& thread, SteadyClock::time_point now) override {
        thread.measuring = shared_.phase == 1;
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        auto& all = thread.conns();
        if (!shared_.sending || all.empty()) return;
        // Round the thread's clients one command at a time, so the load is even.
        credit_ += perSecond_ * std::min(elapsed, 0.1);
        std::int64_t sent = 0;
        for (; credit_ >= 1.0; credit_ -= 1.0) {
            LoadConn& c = *all[next_++ % all.size()];
            if (c.state != kSeated || c.fd < 0) continue;
            stampCommand(c, nowNs());
            c.send(c.command);
            ++sent;
        }
        if (shared_.phase == 1) shared_.sent += sent;
    }

private:
    static constexpr int kLoggedIn = 1, kSeated = 2;
    void sendJoin(LoadConn& c) {
        c.send(frameOf({{"t", "joinRoom"}, {"room", c.roomId}, {"password", ""}, {"spectator", false}}));
        c.roomId = -1;
    }
    Shared& shared_;
    int run_;
    double perSecond_;
    // One role per thread: these are that thread's.
    double credit_ = 0;
    std::size_t next_ = 0;
    SteadyClock::time_point last_ = SteadyClock::now();
};

double percentile(std::vector<std::int64_t>& all, double p) {
    if (all.empty()) return 0.0;
    std::sort(all.begin(), all.end());
    return all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))] / 1e6;
}

void BM_ServerRelayLoad(benchmark::State& state) {
    const int connections = envInt("VX_BENCH_CONNECTIONS", 1000);
    const int rate = envInt("VX_BENCH_RATE", 7000);
    const int seconds = envInt("VX_BENCH_SECONDS", 3);
    const char* floodText = std::getenv("VX_BENCH_FLOOD");
    const int flood = floodText ? std::max(0, std::atoi(floodText)) : 0;
    const int serverThreads = envInt("VX_BENCH_SERVER_THREADS", 0, 0);
    const int clientThreads = envInt("VX_BENCH_CLIENT_THREADS", 2);
    // Each side holds one socket per connection (the server its own, in its own process).
    if (const rlim_t files = raiseOpenFileLimit(); files < static_cast<rlim_t>(connections) + 256) {
        state.SkipWithError(("the open-file limit (" + std::to_string(files) + ") is too low for " +
                             std::to_string(connections) + " connections; raise the hard limit (ulimit -Hn)")
                                .c_str());
        return;
    }
    std::uint16_t port = 0;
    int stopFd = -1;
    const pid_t child = startServerProcess(port, stopFd, serverThreads);
    if (child <= 0 || port == 0) {
        state.SkipWithError("the server process did not start");
        return;
    }

    int run = 0;
    for (auto _ : state) {
        ++run;
        Shared shared;
        const double perSecondPerThread = static_cast<double>(rate) / clientThreads;
        std::vector<std::unique_ptr<RelayRole>> roles;
        std::vector<std::unique_ptr<ClientThread>> threads;
        for (int t = 0; t < clientThreads; ++t) {
            roles.push_back(std::make_unique<RelayRole>(shared, run, perSecondPerThread));
            threads.push_back(std::make_unique<ClientThread>(*roles.back(), port));
        }
        for (int i = 0; i < connections; ++i) {
            // A room's four members share a thread. An address may open only so many connections
            // a second: its clients come in waves, and the addresses take turns inside a wave, so
            // the listen queue is never flooded.
            const int wave = (i % kClientsPerAddress) / kConnectsPerWave;
            const int turn = (i / kClientsPerAddress) % 10;
            threads[(i / kRoomSize) % clientThreads]->add(i, i, wave * kWaveGap + turn * kWaveGap / 10);
        }
        for (auto& th : threads) {
            for (auto& v : th->latencies) v.reserve(static_cast<std::size_t>(rate) * seconds * kRoomSize / clientThreads + 1024);
            th->run();
        }
        const auto setupDeadline = SteadyClock::now() + std::chrono::seconds(kSetupSeconds);
        while (shared.seated < connections && shared.failed == 0 && SteadyClock::now() < setupDeadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const bool ready = shared.seated >= connections;
        std::atomic<bool> stopFlood{false};
        asio::io_context floodIo;
        std::thread floodThread;
        if (ready) {
            // The load starts when the set-up is over, so the set-up is not measured with it.
            shared.sending = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // warm-up
            shared.phase = 1;
            const auto start = SteadyClock::now();
            const double serverCpu = processCpuSeconds(child), clientCpu = processCpuSeconds(getpid());
            const double zoneCpu = threadCpuSeconds(child, "vx-zone");
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            shared.phase = 0;
            const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
            // Cores busy on each side during the measured phase: the clients must not be the limit.
            state.counters["server_cores"] = (processCpuSeconds(child) - serverCpu) / elapsed;
            const double zoneSeconds = threadCpuSeconds(child, "vx-zone") - zoneCpu;
            state.counters["zone_thread_cores"] = zoneSeconds / elapsed;
            // The zone thread's own time for each relayed command, which its one core bounds.
            if (shared.delivered > 0) state.counters["zone_us_per_relayed"] = zoneSeconds * 1e6 / static_cast<double>(shared.delivered);
            state.counters["client_cores"] = (processCpuSeconds(getpid()) - clientCpu) / elapsed;
            state.counters["server_threads"] = serverThreads;
            state.counters["client_threads"] = clientThreads;
            state.counters["connections"] = connections;
            state.counters["sent_per_s"] = static_cast<double>(shared.sent) / elapsed;
            state.counters["relayed_per_s"] = static_cast<double>(shared.delivered) / elapsed;
            state.counters["load_1min"] = loadAverage();
            if (flood > 0) {
                for (int i = 0; i < flood; ++i) std::make_shared<Flooder>(floodIo, port, stopFlood)->start();
                floodThread = std::thread([&] { floodIo.run(); });
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                shared.phase = 2;
                std::this_thread::sleep_for(std::chrono::seconds(seconds));
                shared.phase = 0;
                stopFlood = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let deliveries in flight land
        }
        if (floodThread.joinable()) {
            floodIo.stop();
            floodThread.join();
        }
        std::array<std::vector<std::int64_t>, 2> all;
        std::vector<std::int64_t> lateness;
        for (auto& th : threads) {
            th->stop();
            for (int p = 0; p < 2; ++p) all[p].insert(all[p].end(), th->latencies[p].begin(), th->latencies[p].end());
            lateness.insert(lateness.end(), th->tickLateness.begin(), th->tickLateness.end());
        }
        if (!ready) {
            state.SkipWithError(("set-up incomplete: " + std::to_string(shared.connected.load()) + " connected, " +
                                 std::to_string(shared.loggedIn.load()) + " logged in, " +
                                 std::to_string(shared.seated.load()) + " of " + std::to_string(connections) +
                                 " seated, " + std::to_string(shared.failed.load()) + " failures")
                                    .c_str());
            break;
        }
        // The clients' own lag: when their threads wait this long for the CPU, so does every
        // latency they measure, whatever the server does.
        state.counters["client_lag_p99_ms"] = percentile(lateness, 0.99);
        state.counters["p50_ms"] = percentile(all[0], 0.50);
        state.counters["p99_ms"] = percentile(all[0], 0.99);
        state.counters["max_ms"] = all[0].empty() ? 0.0 : all[0].back() / 1e6;
        if (flood > 0) {
            state.counters["flood_p50_ms"] = percentile(all[1], 0.50);
            state.counters["flood_p99_ms"] = percentile(all[1], 0.99);
            state.counters["flood_connects"] = static_cast<double>(Flooder::connects.exchange(0));
            state.counters["flood_reply_kB"] = static_cast<double>(Flooder::replyBytes.exchange(0)) / 1024.0;
        }
        // The rooms of this repetition go before the next one's are made.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    close(stopFd);
    int status = 0;
    waitpid(child, &status, 0);
}

BENCHMARK(BM_ServerRelayLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the zone thread's share of a relay ----
// What one relayed command costs the zone thread itself, with no network: a zone of 2,500 game
// rooms of four, each command handled as the zone handles it, with what the network thread now
// prepares of it (arg 1: read and encoded there, outside the timing) or without (arg 0: all on
// the zone thread, as before). Side by side in one run, so the machine's load falls on both.

class CountingPeer : public vxserver::Peer {
public:
    void send(std::shared_ptr<const std::string> frame) override {
        bytes += frame->size();
        ++frames;
    }
    void close() override {}
    std::size_t bytes = 0;
    std::size_t frames = 0;
};

void BM_ZoneRelayTurn(benchmark::State& state) {
    const bool prepared = state.range(0) == 1;
    vxserver::ServerConfig config;
    config.maxGameRooms = 1'000'000;
    asio::io_context io;
    vxserver::Zone zone(config, nullptr, io, nullptr);
    constexpr int kRooms = 2500;
    std::vector<vxserver::ConnId> senders;
    std::vector<std::shared_ptr<CountingPeer>> peers;
    for (int r = 0; r < kRooms; ++r) {
        for (int m = 0; m < kRoomSize; ++m) {
            auto peer = std::make_shared<CountingPeer>();
            peers.push_back(peer);
            const auto conn = zone.addConnection(peer, "127.0.0.1");
            zone.handle(conn, Json{{"t", "login"}, {"zone", "Vexmoor"}, {"name", "guest:1.8.7,#3"}, {"password", ""}});
            if (m == 0) {
                zone.handle(conn, Json{{"t", "createRoom"},
                                       {"room", {{"name", "Bench " + std::to_string(r)}, {"password", ""}, {"maxUsers", kRoomSize},
                                                 {"maxSpectators", 0}, {"isGame", true}, {"isTemp", true},
                                                 {"vars", Json::array({Json::array({"gameStatus", 0})})}}}});
                senders.push_back(conn);
            } else {
                zone.handle(conn, Json{{"t", "joinRoom"}, {"room", "Bench " + std::to_string(r)}, {"password", ""}, {"spectator", false}});
            }
        }
    }
    // One command a sender, as the load clients send them.
    std::vector<Json> messages;
    std::vector<std::unique_ptr<const vxserver::Zone::PreparedCmd>> ready;
    for (std::size_t i = 0; i < senders.size(); ++i) {
        const std::string text = "cT=uA|t=" + std::to_string(nowNs()) + "|u=" + std::to_string(i) + "|a=5,7";
        messages.push_back(Json{{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "cmd"}, {"form", "string"}, {"params", {"#E", text}}});
        ready.push_back(vxserver::Zone::prepareCmd(messages.back(), config.maxCommandLength));
    }
    std::size_t framesBefore = 0;
    for (const auto& p : peers) framesBefore += p->frames;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::size_t i = next++ % senders.size();
        if (prepared) zone.handle(senders[i], messages[i], ready[i].get());
        else zone.handle(senders[i], messages[i]);
    }
    std::size_t frames = 0;
    for (const auto& p : peers) frames += p->frames;
    // Every command reached its three receivers, and nothing else was sent (no error reply).
    if (frames - framesBefore != static_cast<std::size_t>(state.iterations()) * (kRoomSize - 1)) state.SkipWithError("the commands were not relayed as sent");
    state.SetItemsProcessed(state.iterations() * (kRoomSize - 1));  // relayed: three receivers a command
}

BENCHMARK(BM_ZoneRelayTurn)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(false);

// ---- game rooms coming and going ----
// What a game room's life costs the zone thread while the argument's users sit in games of
// four and 50 others chat in "Main Lobby": a lobby user creates a game room (announced to the
// lobby), then goes back to the lobby, which removes the empty room (announced again). The
// users in games hear of neither, so the cost should not grow with them: the two arguments
// side by side show whether it does.
void BM_ZoneGameRoomChurn(benchmark::State& state) {
    const int seated = static_cast<int>(state.range(0));
    vxserver::ServerConfig config;
    config.maxGameRooms = 1'000'000;
    asio::io_context io;
    vxserver::Zone zone(config, nullptr, io, nullptr);
    std::vector<std::shared_ptr<CountingPeer>> peers;
    const auto login = [&] {
        auto peer = std::make_shared<CountingPeer>();
        peers.push_back(peer);
        const auto conn = zone.addConnection(peer, "127.0.0.1");
        zone.handle(conn,
                    Json{{"t", "login"}, {"zone", "Vexmoor"}, {"name", "guest:1.8.7,#3"}, {"password", ""}});
        return conn;
    };
    const auto gameRoom = [](const std::string& name) {
        return Json{{"t", "createRoom"},
                    {"room",
                     {{"name", name},
                      {"password", ""},
                      {"maxUsers", kRoomSize},
                      {"maxSpectators", 0},
                      {"isGame", true},
                      {"isTemp", true},
                      {"vars", Json::array({Json::array({"gameStatus", 0})})}}}};
    };
    const Json toLobby{
        {"t", "joinRoom"}, {"room", vxserver::Zone::kLobbyRoom}, {"password", ""}, {"spectator", false}};
    for (int i = 0; i < seated; ++i) {
        const auto conn = login();
        const std::string name = "Game " + std::to_string(i / kRoomSize);
        if (i % kRoomSize == 0)
            zone.handle(conn, gameRoom(name));
        else
            zone.handle(conn,
                        Json{{"t", "joinRoom"}, {"room", name}, {"password", ""}, {"spectator", false}});
    }
    for (int i = 0; i < 50; ++i) zone.handle(login(), toLobby);
    const auto host = login();
    zone.handle(host, toLobby);
    const std::size_t roomsBefore = zone.roomCount();
    const Json churn = gameRoom("Churn");
    for (auto _ : state) {
        zone.handle(host, churn);
        zone.handle(host, toLobby);
    }
    // Each room was made and removed again, so nothing piled up.
    if (zone.roomCount() != roomsBefore) state.SkipWithError("the game rooms did not come and go");
    state.counters["seated"] = seated;
}

BENCHMARK(BM_ZoneGameRoomChurn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// ---- the chat lobby ----
// VX_BENCH_LOBBY_USERS guests (default 10000) enter "Main Lobby", VX_BENCH_LOBBY_RATE a second
// (default 200), each taking the lobby's user list page after page as the game's client does,
// while a probe logs a new guest in five times a second and times its Login reply: while they
// enter, once they are all in, and while they all leave. The guests run on the relay load's
// client loop.

struct LobbyShared {
    std::atomic<int> entered{0};  // joined and every page of the list taken
    std::atomic<int> failed{0};
    std::atomic<std::int64_t> pages{0};
};

class LobbyRole : public ClientRole {
public:
    explicit LobbyRole(LobbyShared& shared) : shared_(shared) {}

    void onOpen(LoadConn& c) override { c.send(guestLoginFrame()); }
    void onFrame(LoadConn& c, std::string_view payload) override {
        // Once in, and for the others' entries and exits meanwhile, nothing is parsed.
        if (c.state == kIn || hasType(payload, "userEnter") || hasType(payload, "userLeave")) return;
        const auto m = Json::parse(payload, nullptr, false);
        if (m.is_discarded()) return;
        const std::string type = m.value("t", "");
        if (const auto accepted = loginAccepted(m)) {
            if (!*accepted) {
                ++shared_.failed;
                return;
            }
            c.send(joinLobby());
        } else if (type == "joinOk") {
            c.roomId = m["room"].value("id", -1);
            nextPage(c, m["room"].contains("usersNext") ? m["room"]["usersNext"].get<int>() : -1);
        } else if (type == "roomUsers") {
            ++shared_.pages;
            nextPage(c, m.value("next", -1));
        } else if (type == "joinError") {
            if (shared_.failed++ == 0) std::cerr << "lobby client " << c.index << " refused: " << payload << "\n";
        }
    }
    void onLost(LoadConn& c) override {
        if (c.state != kIn && shared_.failed++ == 0) std::cerr << "lobby client " << c.index << " closed before entering\n";
    }
    // The game's client says it is there every 30 seconds, however long the lobby takes to fill.
    void onTick(ClientThread& thread, SteadyClock::time_point now) override {
        if (now - lastKeepAlive_ < std::chrono::seconds(30)) return;
        lastKeepAlive_ = now;
        static const std::string keepAlive =
            frameOf({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "dontDropMe"}, {"form", "object"}, {"params", Json::object()}});
        for (auto& c : thread.conns())
            if (c->open) c->send(keepAlive);
    }

private:
    static constexpr int kIn = 1;
    static const std::string& joinLobby() {
        static const std::string frame =
            frameOf({{"t", "joinRoom"}, {"room", "Main Lobby"}, {"password", ""}, {"spectator", false}});
        return frame;
    }
    void nextPage(LoadConn& c, int after) {
        if (after < 0) {
            c.state = kIn;
            ++shared_.entered;
            return;
        }
        c.send(frameOf({{"t", "getRoomUsers"}, {"roomId", c.roomId}, {"after", after}}));
    }
    LobbyShared& shared_;
    SteadyClock::time_point lastKeepAlive_ = SteadyClock::now();
};

// One new guest's login, timed from its connection to its Login reply; -1 when unanswered within `limit`.
double timeOneLogin(std::uint16_t port, const asio::ip::address& from, std::chrono::seconds limit) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    std::error_code ec;
    socket.open(asio::ip::tcp::v4(), ec);
    if (!ec) socket.bind({from, 0}, ec);
    if (ec) return -1;
    const auto start = SteadyClock::now();
    socket.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (ec) return -1;
    asio::write(socket, asio::buffer(guestLoginFrame()), ec);
    platform::FrameDecoder decoder(16 * 1024 * 1024);
    std::array<char, 8192> buffer{};
    while (SteadyClock::now() - start < limit) {
        std::string payload;
        if (decoder.next(payload) == platform::FrameDecoder::Status::Frame) {
            if (payload.find("\"Login\"") != std::string::npos)
                return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
            continue;
        }
        pollfd p{socket.native_handle(), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - (SteadyClock::now() - start));
        if (poll(&p, 1, static_cast<int>(std::max<std::int64_t>(1, left.count()))) <= 0) continue;
        const auto n = socket.read_some(asio::buffer(buffer), ec);
        if (ec) return -1;
        decoder.feed(buffer.data(), n);
    }
    return -1;
}

// Peak resident memory of a process, in MB.
double peakResidentMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

void BM_ChatLobbyLogin(benchmark::State& state) {
    const int users = envInt("VX_BENCH_LOBBY_USERS", 10000);
    const int perSecond = envInt("VX_BENCH_LOBBY_RATE", 200);
    // Twenty to an address, as in the relay load; one after another the addresses take turns,
    // so each address stays under the server's connections a second.
    const int addresses = std::max(1, users / kClientsPerAddress);
    const int clientThreads = envInt("VX_BENCH_CLIENT_THREADS", 2);
    if (const rlim_t files = raiseOpenFileLimit(); files < static_cast<rlim_t>(users) + 256) {
        state.SkipWithError("the open-file limit is too low; raise the hard limit (ulimit -Hn)");
        return;
    }
    std::uint16_t port = 0;
    int stopFd = -1;
    const pid_t child = startServerProcess(port, stopFd, envInt("VX_BENCH_SERVER_THREADS", 0, 0));
    if (child <= 0 || port == 0) {
        state.SkipWithError("the server process did not start");
        return;
    }
    for (auto _ : state) {
        LobbyShared shared;
        std::vector<std::unique_ptr<LobbyRole>> roles;
        std::vector<std::unique_ptr<ClientThread>> threads;
        for (int t = 0; t < clientThreads; ++t) {
            roles.push_back(std::make_unique<LobbyRole>(shared));
            threads.push_back(std::make_unique<ClientThread>(*roles.back(), port));
        }
        for (int i = 0; i < users; ++i) {
            const auto due = std::chrono::microseconds(static_cast<std::int64_t>(i) * 1'000'000 / perSecond);
            threads[i % clientThreads]->add(i, (i % addresses) * kClientsPerAddress, due);
        }
        for (auto& th : threads) th->run();
        // The probe logs in from addresses of its own, one after another.
        std::array<std::vector<std::int64_t>, 3> logins;  // entering, all in, leaving; nanoseconds
        int unanswered = 0, probe = 0;
        const auto probeOnce = [&](int phase) {
            const auto from = asio::ip::make_address("127.2." + std::to_string(probe / 250 % 250) + "." +
                                                      std::to_string(probe % 250 + 1));
            ++probe;
            const double ms = timeOneLogin(port, from, std::chrono::seconds(30));
            if (ms < 0) ++unanswered;
            else logins[phase].push_back(static_cast<std::int64_t>(ms * 1e6));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        };
        const auto setupStart = SteadyClock::now();
        const auto deadline = setupStart + std::chrono::seconds(kSetupSeconds + users / perSecond);
        while (shared.entered + shared.failed < users && SteadyClock::now() < deadline) probeOnce(0);
        const double enterSeconds = std::chrono::duration<double>(SteadyClock::now() - setupStart).count();
        // Guests the server closed before they were in (their login or their pages waited past its
        // limits) are counted; the figures are taken with the others.
        const bool ready = shared.entered > 0 && shared.entered + shared.failed >= users;
        if (ready)
            for (int i = 0; i < 25; ++i) probeOnce(1);
        const double peakMb = peakResidentMb(child);
        for (auto& th : threads) th->closeSoon();
        for (int i = 0; i < 10; ++i) probeOnce(2);
        for (auto& th : threads) th->stop();
        if (!ready) {
            state.SkipWithError(("set-up incomplete: " + std::to_string(shared.entered.load()) + " of " +
                                 std::to_string(users) + " in the lobby, " + std::to_string(shared.failed.load()) +
                                 " failures")
                                    .c_str());
            break;
        }
        state.counters["lobby_users"] = users;
        state.counters["entries_per_s"] = perSecond;
        state.counters["enter_s"] = enterSeconds;
        state.counters["pages"] = static_cast<double>(shared.pages);
        state.counters["server_peak_MB"] = peakMb;
        state.counters["load_1min"] = loadAverage();
        state.counters["unanswered"] = unanswered;
        state.counters["closed_before_in"] = shared.failed.load();
        const char* names[] = {"entering", "in", "leaving"};
        for (int p = 0; p < 3; ++p) {
            state.counters[std::string("login_") + names[p] + "_p50_ms"] = percentile(logins[p], 0.50);
            state.counters[std::string("login_") + names[p] + "_p99_ms"] = percentile(logins[p], 0.99);
            state.counters[std::string("login_") + names[p] + "_max_ms"] = logins[p].empty() ? 0.0 : logins[p].back() / 1e6;
        }
    }
    close(stopFd);
    int status = 0;
    waitpid(child, &status, 0);
}

BENCHMARK(BM_ChatLobbyLogin)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
