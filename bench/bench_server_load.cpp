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
//   VX_BENCH_CLIENT_THREADS  threads of the load clients (default 4)
#include <benchmark/benchmark.h>

#include "Server.hpp"
#include "core/Frame.hpp"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(asio::io_context& io, Shared& shared, std::array<std::vector<std::int64_t>, 2>& latencies)
        : socket_(io), shared_(shared), latencies_(latencies) {}

    std::function<void(int roomId)> onRoomCreated;
    bool creator = false;
    int index = 0;

    void start(std::uint16_t port) {
        std::error_code bound;
        socket_.open(asio::ip::tcp::v4(), bound);
        if (!bound) socket_.bind({clientAddress(index), 0}, bound);
        if (bound) {
            ++shared_.failed;
            return;
        }
        socket_.async_connect({asio::ip::make_address("127.0.0.1"), port}, [self = shared_from_this()](auto ec) {
            if (ec) {
                ++self->shared_.failed;
                return;
            }
            ++self->shared_.connected;
            std::error_code ignored;
            self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
            self->send({{"t", "login"}, {"zone", "Vexmoor"}, {"name", "guest:1.8.7,#3"}, {"password", ""}});
            self->read();
        });
    }
    // The member joins once both its login is answered and the room exists, in either order.
    void join(int roomId) {
        roomToJoin_ = roomId;
        if (loggedIn_) sendJoin();
    }
    void sendCommand() {
        if (!seated_) return;
        const std::string text = "cT=uA|t=" + std::to_string(nowNs()) + "|u=" + std::to_string(index) + "|a=5,7";
        send({{"t", "xt"}, {"ext", "DEDedodi"}, {"cmd", "cmd"}, {"form", "string"}, {"params", {"#E", text}}});
        if (shared_.phase == 1) ++shared_.sent;
    }
    void close() {
        std::error_code ignored;
        socket_.close(ignored);
    }
    int run = 0;

private:
    void sendJoin() {
        if (roomToJoin_ < 0) return;
        send({{"t", "joinRoom"}, {"room", roomToJoin_}, {"password", ""}, {"spectator", false}});
        roomToJoin_ = -1;
    }
    void send(const Json& message) {
        writes_.push_back(platform::encodeFrame(message.dump()));
        if (writes_.size() == 1 && inFlight_.empty()) writeNext();
    }
    void writeNext() {
        inFlight_.assign(std::make_move_iterator(writes_.begin()), std::make_move_iterator(writes_.end()));
        writes_.clear();
        buffers_.clear();
        for (const auto& w : inFlight_) buffers_.push_back(asio::buffer(w));
        asio::async_write(socket_, buffers_, [self = shared_from_this()](auto ec, std::size_t) {
            if (ec) return;
            self->inFlight_.clear();
            if (!self->writes_.empty()) self->writeNext();
        });
    }
    void read() {
        socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](auto ec, std::size_t n) {
            if (ec) {
                // Closed by the server before taking its seat: the set-up failed.
                if (!self->seated_ && ec != asio::error::operation_aborted) ++self->shared_.failed;
                return;
            }
            self->decoder_.feed(self->buffer_.data(), n);
            std::string payload;
            while (self->decoder_.next(payload) == platform::FrameDecoder::Status::Frame) self->onMessage(payload);
            self->read();
        });
    }
    void onMessage(const std::string& payload) {
        // Commands are the hot path: read their send time without a JSON parse.
        const auto t = payload.find("cT=uA|t=");
        if (t != std::string::npos) {
            const std::int64_t sentAt = std::strtoll(payload.c_str() + t + 8, nullptr, 10);
            if (const int phase = shared_.phase; phase > 0) {
                latencies_[phase - 1].push_back(nowNs() - sentAt);
                if (phase == 1) ++shared_.delivered;
            }
            return;
        }
        const auto m = Json::parse(payload, nullptr, false);
        if (m.is_discarded()) return;
        const std::string type = m.value("t", "");
        if (type == "xt" && m["data"].is_object() && m["data"].value("cmd", "") == "Login") {
            if (m["data"].value("error", "?") != "") {
                ++shared_.failed;
                return;
            }
            ++shared_.loggedIn;
            loggedIn_ = true;
            sendJoin();
            if (creator) {
                // Named by run too: the rooms of an earlier repetition may not be gone yet.
                Json room = {{"name", "Load " + std::to_string(run) + "-" + std::to_string(index)}, {"password", ""}, {"maxUsers", kRoomSize},
                             {"maxSpectators", 0}, {"isGame", true}, {"isTemp", true},
                             {"vars", Json::array({Json::array({"gameStatus", 0})})}};
                send({{"t", "createRoom"}, {"room", room}});
            }
        } else if (type == "joinOk") {
            seated_ = true;
            ++shared_.seated;
            if (creator && onRoomCreated) onRoomCreated(m["room"].value("id", -1));
        } else if (type == "joinError" || type == "createRoomError") {
            ++shared_.failed;
        }
    }

    asio::ip::tcp::socket socket_;
    Shared& shared_;
    std::array<std::vector<std::int64_t>, 2>& latencies_;
    platform::FrameDecoder decoder_{16 * 1024 * 1024};
    std::array<char, 8192> buffer_{};
    std::deque<std::string> writes_;
    std::vector<std::string> inFlight_;
    std::vector<asio::const_buffer> buffers_;
    bool seated_ = false;
    bool loggedIn_ = false;
    int roomToJoin_ = -1;
};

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

struct ClientThread {
    asio::io_context io;
    std::vector<std::shared_ptr<LoadClient>> clients;
    std::array<std::vector<std::int64_t>, 2> latencies;
    std::vector<std::int64_t> tickLateness;  // how late the thread's own tick ran, in the quiet phase
    std::thread thread;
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
    const int clientThreads = envInt("VX_BENCH_CLIENT_THREADS", 4);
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
        std::vector<std::unique_ptr<ClientThread>> threads;
        for (int t = 0; t < clientThreads; ++t) threads.push_back(std::make_unique<ClientThread>());
        for (int i = 0; i < connections; ++i) {
            auto& th = *threads[(i / kRoomSize) % clientThreads];
            auto c = std::make_shared<LoadClient>(th.io, shared, th.latencies);
            c->index = i;
            c->run = run;
            c->creator = i % kRoomSize == 0;
            th.clients.push_back(c);
        }
        // Each creator brings its room's other members in once the room exists.
        for (auto& th : threads) {
            for (std::size_t k = 0; k < th->clients.size(); k += kRoomSize) {
                auto* group = &th->clients;
                th->clients[k]->onRoomCreated = [group, k](int roomId) {
                    for (std::size_t m = k + 1; m < std::min(group->size(), k + kRoomSize); ++m) (*group)[m]->join(roomId);
                };
            }
        }
        std::atomic<bool> stopTicks{false};
        const double perSecondPerThread = static_cast<double>(rate) / clientThreads;
        for (auto& th : threads) {
            ClientThread* raw = th.get();
            for (auto& v : raw->latencies) v.reserve(static_cast<std::size_t>(rate) * seconds * kRoomSize / clientThreads + 1024);
            for (std::size_t i = 0; i < raw->clients.size(); ++i) {
                auto c = raw->clients[i];
                // An address may open only so many connections a second: its clients come in waves.
                // The addresses take turns inside a wave, so the listen queue is never flooded.
                const int wave = (c->index % kClientsPerAddress) / kConnectsPerWave;
                const int turn = (c->index / kClientsPerAddress) % 10;
                auto timer = std::make_shared<asio::steady_timer>(raw->io, wave * kWaveGap + turn * kWaveGap / 10);
                timer->async_wait([c, port, timer](auto) { c->start(port); });
            }
            raw->thread = std::thread([raw, &shared, &stopTicks, perSecondPerThread] {
                asio::steady_timer tick(raw->io);
                double credit = 0;
                std::size_t next = 0;
                auto last = SteadyClock::now();
                std::function<void()> arm = [&] {
                    // Due times follow each other at the tick, whenever a tick ran, and the credit
                    // grows with the time that really passed: the rate is what was asked.
                    tick.expires_at(tick.expiry() + kTick);
                    tick.async_wait([&](auto ec) {
                        if (ec || stopTicks) return;
                        const auto now = SteadyClock::now();
                        if (shared.phase == 1)
                            raw->tickLateness.push_back(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now - tick.expiry()).count());
                        const double elapsed = std::chrono::duration<double>(now - last).count();
                        last = now;
                        // Round the thread's clients one command at a time, so the load is even.
                        if (shared.sending && !raw->clients.empty()) {
                            credit += perSecondPerThread * elapsed;
                            for (; credit >= 1.0; credit -= 1.0) raw->clients[next++ % raw->clients.size()]->sendCommand();
                        }
                        arm();
                    });
                };
                tick.expires_at(SteadyClock::now());
                arm();
                raw->io.run_for(std::chrono::seconds(kSetupSeconds + 120));
            });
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
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            shared.phase = 0;
            const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
            // Cores busy on each side during the measured phase: the clients must not be the limit.
            state.counters["server_cores"] = (processCpuSeconds(child) - serverCpu) / elapsed;
            state.counters["client_cores"] = (processCpuSeconds(getpid()) - clientCpu) / elapsed;
            state.counters["server_threads"] = serverThreads;
            state.counters["connections"] = connections;
            state.counters["sent_per_s"] = static_cast<double>(shared.sent) / elapsed;
            state.counters["relayed_per_s"] = static_cast<double>(shared.delivered) / elapsed;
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
        stopTicks = true;
        for (auto& th : threads) {
            asio::post(th->io, [raw = th.get()] {
                for (auto& c : raw->clients) c->close();
                raw->io.stop();
            });
        }
        if (floodThread.joinable()) {
            floodIo.stop();
            floodThread.join();
        }
        std::array<std::vector<std::int64_t>, 2> all;
        std::vector<std::int64_t> lateness;
        for (auto& th : threads) {
            th->thread.join();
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

}  // namespace

BENCHMARK_MAIN();
