#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "storage/Schema.hpp"
#include "storage/Storage.hpp"

namespace server::storage {

// The store in a PostgreSQL database, for operators who run several servers on one database or
// want a database server's backups and replicas. One connection per object, guarded by a mutex;
// any number of objects and server processes may share the database, since every operation that
// reads before it writes locks the rows it decides on (or, for match-making, the whole search), so
// no two of them act on one state. The schema carries its version and is migrated on opening.
class PostgresStorage : public Storage {
public:
    struct Options {
        std::int64_t dropAfterSeconds = 3 * 24 * 3600;  // an away player may be dropped after this
        std::int64_t matchHoldSeconds = 120;            // a waiting game offered stays held this long
        // The database password when it comes from elsewhere than the address (a file); empty
        // leaves it to the address, then to PGPASSWORD and ~/.pgpass as libpq reads them.
        std::string password;
        int connectTimeoutSeconds = 10;
    };

    static constexpr int kSchemaVersion = schema::kVersion;

    // `url` is a libpq address: postgresql://user@host:port/name (a password in it is taken too).
    explicit PostgresStorage(const std::string& url) : PostgresStorage(url, Options{}) {}
    PostgresStorage(const std::string& url, Options options);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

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
    void migrate();
    std::unique_lock<std::mutex> enter();

    std::unique_ptr<Db> db_;
    Options options_;
    std::mutex mutex_;
};

// True for an address that names a PostgreSQL database rather than a SQLite file.
bool isPostgresUrl(const std::string& database);

// The address as it may be shown or logged: any password in it is left out.
std::string withoutPassword(const std::string& database);

}  // namespace server::storage
