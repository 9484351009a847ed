// Several connections to one database at once, as several server processes hold: each promise of
// the interface holds however the requests interleave.
#include <functional>
#include <thread>

#include "StorageFixture.hpp"
#include "storage/GameSetup.hpp"

namespace storage_test {
namespace {

// Runs fn(i) on `count` connections of their own at once.
template <typename Fn>
void onConnections(int count, Fn fn, const std::function<std::unique_ptr<Storage>()>& connect) {
    std::vector<std::unique_ptr<Storage>> connections;
    for (int i = 0; i < count; ++i) connections.push_back(connect());
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) threads.emplace_back([&, i] { fn(i, *connections[i]); });
    for (std::thread& t : threads) t.join();
}

TEST_P(StorageTest, AGameReportedOnSeveralConnectionsAtOnceIsRecordedOnce) {
    Id ann = member("ann"), bob = member("bob");
    auto game = newGameFromStart(startCommand({{"ann", ann}, {"bob", bob, 1}}, "0,1"), GameStatus::Running, false,
                                 ann, 1000);
    Id id = store->createGame(*game);
    std::atomic<int> accepted{0}, refused{0};
    onConnections(
        6,
        [&](int i, Storage& connection) {
            GameReport report;
            report.gameId = id;
            report.senderAccountId = i % 2 ? ann : bob;
            report.duration = 60;
            report.players = {{ann, 1, 0, 16, 16}, {bob, 0, 0, -16, -16}};
            report.now = 2000;
            ReportResult result = connection.recordGameStats(report);
            (result.access == AccessResult::Ok ? accepted : refused)++;
            if (result.access != AccessResult::Ok) {
                EXPECT_TRUE(result.alreadyRecorded);
            }
        },
        [&] { return connect(); });
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(refused, 5);
    EXPECT_EQ(store->playerStats(ann)->overall.rating, 1016);
    EXPECT_EQ(store->playerStats(ann)->totalGames, 1);
    EXPECT_EQ(store->playerStats(bob)->overall.rating, 984);
}

TEST_P(StorageTest, OneNameRegisteredOnSeveralConnectionsAtOnceGoesToOne) {
    std::atomic<int> created{0};
    onConnections(
        6,
        [&](int i, Storage& connection) {
            NewAccount account;
            account.name = i % 2 ? "Wanderer" : "WANDERER";
            account.passwordHash = "h";
            account.rosterClassIds = {1, 5, 6};
            if (connection.createAccount(account)) ++created;
        },
        [&] { return connect(); });
    EXPECT_EQ(created, 1);
    auto found = store->accountByName("wanderer");
    ASSERT_TRUE(found);
    EXPECT_EQ(store->roster(found->id).size(), 3u);
}

TEST_P(StorageTest, CommandsAppendedOnSeveralConnectionsAtOnceAreAllKept) {
    Id ann = member("ann"), bob = member("bob");
    auto game = newGameFromStart(startCommand({{"ann", ann}, {"bob", bob, 1}}, "0,1"), GameStatus::Running, false,
                                 ann, 1000);
    Id id = store->createGame(*game);
    constexpr int kConnections = 4, kEach = 25;
    onConnections(
        kConnections,
        [&](int i, Storage& connection) {
            for (int k = 0; k < kEach; ++k)
                EXPECT_TRUE(connection.appendCommand(id, i % 2 ? ann : bob,
                                                     "cT=uA|c=" + std::to_string(i) + "|k=" + std::to_string(k), 1100)
                                .recorded);
        },
        [&] { return connect(); });
    LoadedGame loaded;
    ASSERT_EQ(store->loadGame(id, ann, 1200, loaded), AccessResult::Ok);
    EXPECT_EQ(loaded.game.commandCount, 1 + kConnections * kEach);
    for (int i = 0; i < kConnections; ++i)
        for (int k = 0; k < kEach; ++k)
            EXPECT_NE(loaded.commandList.find("<c>cT=uA|c=" + std::to_string(i) + "|k=" + std::to_string(k) + "</c>"),
                      std::string::npos);
}

TEST_P(StorageTest, ALoginTokenTakenOnSeveralConnectionsAtOnceServesOnce) {
    Id ann = member("ann");
    store->addLoginToken(ann, "digest", 5000);
    std::atomic<int> served{0};
    onConnections(
        6, [&](int, Storage& connection) { served += connection.takeLoginToken("digest", 1000) == ann; },
        [&] { return connect(); });
    EXPECT_EQ(served, 1);
}

TEST_P(StorageTest, MapSlotsHoldWhenSavesComeOnSeveralConnectionsAtOnce) {
    Id ann = member("ann", 1000, 2);
    std::atomic<int> saved{0};
    onConnections(
        6,
        [&](int i, Storage& connection) {
            StoredMap m{-1, "Map " + std::to_string(i), "OO", "", "0", 0, 2};
            saved += connection.saveNewMap(ann, m) == MapResult::Ok;
        },
        [&] { return connect(); });
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(store->maps(ann).size(), 2u);
}

}  // namespace
}  // namespace storage_test
