#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "storage/Schema.hpp"
#include "storage/Storage.hpp"

struct sqlite3;

namespace server::storage {

// The store in one SQLite file, in write-ahead-log mode. The schema carries its version and is
// migrated when the file is opened. One connection per object, guarded by a mutex; several
// objects (or processes) may share one file, since every change runs in an immediate transaction.
class SqliteStorage : public Storage {
public:
    struct Options {
        std::int64_t dropAfterSeconds = 3 * 24 * 3600;  // an away player may be dropped after this
        std::int64_t matchHoldSeconds = 120;            // a waiting game offered stays held this long
        int busyTimeoutMs = 5000;
    };

    static constexpr int kSchemaVersion = schema::kVersion;

    explicit SqliteStorage(const std::string& path) : SqliteStorage(path, Options{}) {}
    SqliteStorage(const std::string& path, Options options);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    int schemaVersion();

    std::optional<Id> createAccount(const NewAccount& account) override;
    std::optional<Account> accountById(Id id) override;
    std::optional<Account> accountByName(const std::string& name) override;
    std::optional<std::string> passwordHash(Id id) override;
    void setPasswordHash(Id id, const std::string& hash) override;
    void setRole(Id id, AccountRole role) override;
    void setEmail(Id id, const std::string& email) override;
    void setAvatar(Id id, const std::string& avatar) override;
    void setNotificationSettings(Id id, bool receiveNews, bool receiveEmailNotifys) override;
    std::int64_t recordLogin(Id id, std::int64_t now) override;
    void setLastOnline(Id id, std::int64_t now) override;
    std::vector<Hero> roster(Id accountId) override;
    void addLoginToken(Id accountId, const std::string& tokenDigest, std::int64_t expires) override;
    std::optional<Id> takeLoginToken(const std::string& tokenDigest, std::int64_t now) override;

    AddFriendResult addFriend(Id owner, Id other) override;
    bool removeFriend(Id owner, Id other) override;
    std::vector<FriendEntry> friends(Id owner) override;
    std::optional<FriendState> friendState(Id owner, Id other) override;

    std::vector<StoredMap> maps(Id accountId) override;
    std::optional<StoredMap> map(Id accountId, Id mapId) override;
    MapResult saveNewMap(Id accountId, StoredMap& map) override;
    MapResult overwriteMap(Id accountId, const StoredMap& map) override;
    MapResult deleteMap(Id accountId, Id mapId) override;

    Id createGame(const NewGame& game) override;
    std::optional<GameRecord> game(Id gameId) override;
    std::string commandList(Id gameId) override;
    bool isParticipant(Id gameId, Id accountId) override;
    AppendResult appendCommand(Id gameId, Id senderAccountId, const std::string& text, std::int64_t now) override;
    GameListPage gameList(Id viewerId, std::int64_t lowerLimit, std::int64_t span, std::int64_t now) override;
    AccessResult loadGame(Id gameId, Id viewerId, std::int64_t now, LoadedGame& out) override;
    AccessResult loadInvite(Id gameId, Id viewerId, LoadedGame& out) override;
    AccessResult answerInvitation(Id gameId, Id accountId, bool accept, const PartyHeroes& heroes,
                                  std::int64_t now) override;
    MatchOffer offerMatch(Id accountId, const NewGame& searching, std::int64_t now) override;
    AccessResult completeMatch(Id gameId, Id accountId, const std::string& startCommand, std::int64_t now) override;

    ReportResult recordGameStats(const GameReport& report) override;
    std::optional<PlayerStats> playerStats(Id accountId) override;
    std::optional<HeroStats> heroStats(Id heroId) override;
    LeaderboardPage leaderboard(const LeaderboardQuery& query) override;

    int activeGameCount(Id accountId) override;
    int friendRequestCount(Id accountId) override;
    int createdGameCount(Id accountId, GameStatus status) override;
    void addNewsItem(const std::string& html, std::int64_t now) override;
    std::vector<std::string> newsItems(int limit) override;

    // The connection; public only so the implementation's helpers can take it.
    class Db;

private:
    void rekeyAccountNames();

    std::unique_ptr<Db> db_;
    Options options_;
    std::mutex mutex_;
};

}  // namespace server::storage
