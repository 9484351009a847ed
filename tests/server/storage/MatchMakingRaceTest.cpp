#include <set>
#include <thread>

#include "StorageFixture.hpp"
#include "storage/GameSetup.hpp"

namespace storage_test {
namespace {

// Many takers on their own connections (as on several servers) race for waiting games: every waiting game is offered to
// exactly one of them.
TEST_P(StorageTest, MatchMakingRaceNeverOffersOneGameTwice) {
    constexpr int kWaiting = 5;
    constexpr int kTakers = 8;
    std::vector<Id> waitingIds;
    for (int i = 0; i < kWaiting; ++i) {
        Id who = member("waiting" + std::to_string(i));
        auto game = newGameFromStart(startCommand({{"w", who}, {"Computer 1", 0, 1, true}}, "1,0"),
                                     GameStatus::Searching, true, who, 0);
        game->players.resize(1);  // the opponent's place is open
        game->now = 1000 + i;
        waitingIds.push_back(store->createGame(*game));
    }
    std::vector<Id> takers;
    for (int i = 0; i < kTakers; ++i) takers.push_back(member("taker" + std::to_string(i)));

    std::vector<MatchOffer> offers(kTakers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kTakers; ++i) {
        threads.emplace_back([&, i] {
            auto connection = connect();
            auto game = newGameFromStart(startCommand({{"t", takers[i]}, {"Computer 1", 0, 1, true}}, "1,0"),
                                         GameStatus::Searching, true, takers[i], 0);
            offers[i] = connection->offerMatch(takers[i], *game, 2000);
        });
    }
    for (std::thread& t : threads) t.join();

    std::set<Id> taken;
    int matched = 0;
    for (const MatchOffer& offer : offers) {
        if (!offer.matched) continue;
        ++matched;
        EXPECT_TRUE(taken.insert(offer.gameId).second) << "game " << offer.gameId << " offered twice";
    }
    // The oldest games go first, so every one that waited before the race is taken; a taker that
    // found nothing waits itself, and may be taken by a later taker, but again only once.
    EXPECT_GE(matched, kWaiting);
    for (Id id : waitingIds) EXPECT_TRUE(taken.count(id)) << "game " << id << " left waiting";
    for (const MatchOffer& offer : offers) {
        if (!offer.matched) {
            EXPECT_EQ(store->game(offer.gameId)->status, GameStatus::Searching);
        }
    }
}

// Two threads on one connection object are serialised by it.
TEST_P(StorageTest, MatchMakingRaceOnOneConnection) {
    Id ann = member("ann");
    auto waiting = newGameFromStart(startCommand({{"ann", ann}, {"Computer 1", 0, 1, true}}, "1,0"),
                                    GameStatus::Searching, true, ann, 0);
    Id waitingId = store->offerMatch(ann, *waiting, 1000).gameId;
    Id bob = member("bob"), cid = member("cid");
    MatchOffer a, b;
    auto request = [&](Id who) {
        return *newGameFromStart(startCommand({{"x", who}, {"Computer 1", 0, 1, true}}, "1,0"), GameStatus::Searching,
                                 true, who, 0);
    };
    std::thread first([&] { a = store->offerMatch(bob, request(bob), 2000); });
    std::thread second([&] { b = store->offerMatch(cid, request(cid), 2000); });
    first.join();
    second.join();
    EXPECT_NE(a.matched, b.matched);
    EXPECT_EQ((a.matched ? a : b).gameId, waitingId);
}

}  // namespace
}  // namespace storage_test
