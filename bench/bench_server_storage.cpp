// Logins per second at the password-hash cost in service, and appending commands to recorded games.
// The cost can be changed with VX_PWHASH_OPS and VX_PWHASH_MEM (bytes) to try other settings.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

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

}  // namespace

BENCHMARK_MAIN();
