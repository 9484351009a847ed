// Logins per second at the password-hash cost in service, and appending commands to recorded games.
// The cost can be changed with VX_PWHASH_OPS and VX_PWHASH_MEM (bytes) to try other settings.
// BM_StoreRequests runs a mix of the server's store requests from 1, 4 and 16 clients at once,
// each on a connection of its own, against SQLite and against PostgreSQL side by side: a
// PostgreSQL server of its own (as the tests start one, with fsync off: SQLite's WAL with
// synchronous NORMAL does not sync at every commit either), or the database VX_BENCH_POSTGRES names.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "PostgresCluster.hpp"
#include "storage/PostgresStorage.hpp"

#include "requests/StoreRequests.hpp"
#include "storage/GameSetup.hpp"
#include "storage/SqliteStorage.hpp"

namespace {

using namespace server::storage;
using server::requests::StoreRequests;

const std::string kDigest = "0123456789abcdef0123456789abcdef01234567";

std::string tempPath(const char* what) {
    return (std::filesystem::temp_directory_path() / ("vx-bench-" + std::string(what) + "-" + std::to_string(::getpid()) + ".db"))
        .string();
}

NewAccount benchAccount(std::string name, std::string hash) {
    NewAccount account;
    account.name = std::move(name);
    account.passwordHash = std::move(hash);
    account.rosterClassIds = {1, 5, 6};
    return account;
}

void removeDb(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

PasswordHasher::Cost costFromEnvironment(PasswordHasher::Cost cost) {
    if (const char* ops = std::getenv("VX_PWHASH_OPS")) cost.opsLimit = std::strtoull(ops, nullptr, 10);
    if (const char* mem = std::getenv("VX_PWHASH_MEM")) cost.memLimit = std::strtoull(mem, nullptr, 10);
    return cost;
}

// One member login as the server does it: the account by name, the argon2id check, the login mark.
void loginBench(benchmark::State& state, PasswordHasher::Cost cost) {
    std::string path = tempPath("login");
    removeDb(path);
    {
        SqliteStorage store(path);
        PasswordHasher hasher(cost);
        StoreRequests requests(store, hasher, {}, [] { return std::int64_t{1000}; });
        Id id = *store.createAccount(benchAccount("member", hasher.hash(kDigest)));
        std::int64_t now = 1000;
        for (auto _ : state) {
            auto login = requests.authenticate("member", kDigest);
            if (!login.account) state.SkipWithError("login refused");
            store.recordLogin(id, ++now);
            benchmark::DoNotOptimize(requests.loginReplyFields(id, now));
        }
        state.counters["logins/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["memKiB"] = static_cast<double>(cost.memLimit) / 1024.0;
    }
    removeDb(path);
}

void BM_LoginInteractiveCost(benchmark::State& state) { loginBench(state, costFromEnvironment(PasswordHasher::interactiveCost())); }
BENCHMARK(BM_LoginInteractiveCost)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoginMinimumCost(benchmark::State& state) { loginBench(state, PasswordHasher::minimumCost()); }
BENCHMARK(BM_LoginMinimumCost)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Battle commands as the "cmd" channel delivers them with a record id: each is one transaction.
void BM_AppendCommand(benchmark::State& state) {
    std::string path = tempPath("append");
    removeDb(path);
    {
        SqliteStorage store(path);
        Id ann = *store.createAccount(benchAccount("ann", "x"));
        Id bob = *store.createAccount(benchAccount("bob", "x"));
        std::string start = "cT=sG|v=1.8.7|r=1|t=0|pS=n:ann;iB:0;t:0;vxId:" + std::to_string(ann) +
                            ",n:bob;iB:0;t:1;vxId:" + std::to_string(bob) + "|rTO=0,1";
        Id game = store.createGame(*newGameFromStart(start, GameStatus::Running, true, ann, 1000));
        std::int64_t now = 1000;
        std::int64_t i = 0;
        for (auto _ : state) {
            ++i;
            std::string command = i % 20 == 0 ? "cT=eT|lC=" + std::to_string(i) + "|nId=" + std::to_string(bob)
                                              : "cT=uA|uId=3|aId=1|tX=4|tY=7|lC=" + std::to_string(i);
            auto result = store.appendCommand(game, ann, command, ++now);
            if (result.access != AccessResult::Ok) state.SkipWithError("append refused");
        }
        state.counters["commands/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    removeDb(path);
}
BENCHMARK(BM_AppendCommand)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Loading a game of a few hundred commands, as every turn of an asynchronous game does.
void BM_LoadGame(benchmark::State& state) {
    std::string path = tempPath("load");
    removeDb(path);
    {
        SqliteStorage store(path);
        Id ann = *store.createAccount(benchAccount("ann", "x"));
        std::string start = "cT=sG|v=1.8.7|r=1|t=0|pS=n:ann;iB:0;t:0;vxId:" + std::to_string(ann) +
                            ",n:Computer 1;iB:1;t:1;vxId:0|rTO=0,1";
        Id game = store.createGame(*newGameFromStart(start, GameStatus::Running, true, ann, 1000));
        for (int i = 0; i < state.range(0); ++i) store.appendCommand(game, ann, "cT=uA|uId=3|aId=1|tX=4|tY=7", 1001 + i);
        for (auto _ : state) {
            LoadedGame loaded;
            store.loadGame(game, ann, 5000, loaded);
            benchmark::DoNotOptimize(loaded.commandList);
        }
    }
    removeDb(path);
}
BENCHMARK(BM_LoadGame)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- the store under several clients ----------------------------------------------------------

enum class Kind { Sqlite, Postgres };

constexpr int kMembers = 16;

// One database per store for the whole run, filled once: members, each with a game to append to
// and a game of 200 commands to load, and ranked results for the leaderboard.
struct StoreBench {
    std::string address;
    std::string problem;
    std::vector<Id> members, appendGames, loadGames;

    std::unique_ptr<Storage> open() const {
        if (isPostgresUrl(address)) return std::make_unique<PostgresStorage>(address);
        return std::make_unique<SqliteStorage>(address);
    }

    void fill() {
        auto store = open();
        for (int i = 0; i < kMembers; ++i)
            members.push_back(*store->createAccount(benchAccount("member" + std::to_string(i), "x")));
        for (int i = 0; i < kMembers; ++i) {
            Id me = members[i], other = members[(i + 1) % kMembers];
            std::string start = "cT=sG|v=1.8.7|r=1|t=0|pS=n:a;iB:0;t:0;vxId:" + std::to_string(me) +
                                ",n:b;iB:0;t:1;vxId:" + std::to_string(other) + "|rTO=0,1";
            appendGames.push_back(store->createGame(*newGameFromStart(start, GameStatus::Running, true, me, 1000)));
            Id load = store->createGame(*newGameFromStart(start, GameStatus::Running, true, me, 1000));
            for (int c = 0; c < 200; ++c) store->appendCommand(load, me, "cT=uA|uId=3|aId=1|tX=4|tY=7", 1001 + c);
            loadGames.push_back(load);
            Id ranked = store->createGame(*newGameFromStart(start, GameStatus::Running, false, me, 1000));
            GameReport report;
            report.gameId = ranked;
            report.senderAccountId = me;
            report.players = {{me, 1, 0, 0, 0}, {other, 0, 0, 0, 0}};
            report.now = 2000 + i;
            store->recordGameStats(report);
        }
    }
};

StoreBench& storeBench(Kind kind) {
    static std::once_flag once[2];
    static StoreBench benches[2];
    StoreBench& bench = benches[static_cast<int>(kind)];
    std::call_once(once[static_cast<int>(kind)], [&] {
        if (kind == Kind::Sqlite) {
            bench.address = tempPath("clients");
            removeDb(bench.address);
            std::atexit([] { removeDb(tempPath("clients")); });
        } else if (const char* url = std::getenv("VX_BENCH_POSTGRES")) {
            bench.address = url;
        } else {
            bool installed = false;
            auto* cluster = storage_test::PostgresCluster::shared(bench.problem, installed);
            if (!cluster) return;
            bench.address = cluster->url(cluster->createDatabase());
        }
        try {
            bench.fill();
        } catch (const StorageError& e) {
            bench.problem = e.what();
        }
    });
    return bench;
}

// Each iteration is one request of the mix a server sends its store, in turn: a login, two
// appended battle commands, a game load, the game list, a leaderboard page, a profile and the
// friend list.
void storeRequests(benchmark::State& state, Kind kind) {
    StoreBench& bench = storeBench(kind);
    if (!bench.problem.empty()) {
        state.SkipWithError(bench.problem.c_str());
        return;
    }
    const int me = state.thread_index() % kMembers;
    std::unique_ptr<Storage> store;
    try {
        store = bench.open();
    } catch (const StorageError& e) {
        state.SkipWithError(e.what());
        return;
    }
    const Id account = bench.members[me];
    std::int64_t turn = 0;
    LeaderboardQuery board;
    board.gameType = GameType::Duel;
    for (auto _ : state) {
        switch (turn++ % 8) {
            case 0:
                benchmark::DoNotOptimize(store->accountByName("member" + std::to_string(me)));
                store->recordLogin(account, 3000 + turn);
                break;
            case 1:
            case 2: store->appendCommand(bench.appendGames[me], account, "cT=uA|uId=3|aId=1|tX=4|tY=7|lC=1", 3000); break;
            case 3: {
                LoadedGame loaded;
                store->loadGame(bench.loadGames[me], account, 3000, loaded);
                benchmark::DoNotOptimize(loaded.commandList);
                break;
            }
            case 4: benchmark::DoNotOptimize(store->gameList(account, 1, 30, 3000)); break;
            case 5: benchmark::DoNotOptimize(store->leaderboard(board)); break;
            case 6: benchmark::DoNotOptimize(store->playerStats(account)); break;
            default: benchmark::DoNotOptimize(store->friends(account)); break;
        }
    }
    state.counters["requests/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StoreRequestsSqlite(benchmark::State& state) { storeRequests(state, Kind::Sqlite); }
BENCHMARK(BM_StoreRequestsSqlite)->Threads(1)->Threads(4)->Threads(16)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StoreRequestsPostgres(benchmark::State& state) { storeRequests(state, Kind::Postgres); }
BENCHMARK(BM_StoreRequestsPostgres)->Threads(1)->Threads(4)->Threads(16)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
