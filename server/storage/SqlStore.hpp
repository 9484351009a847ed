#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "storage/GameSetup.hpp"
#include "storage/Schema.hpp"
#include "storage/Storage.hpp"

namespace server::storage {

// Each entry brings the schema from the version before it to its own version.
struct Migration {
    int version;
    const char* sql;
};

// The statements in which one store's SQL differs from the other's: upserts, new ids, row locks,
// a few functions. Every other statement is shared and written with numbered parameters ($1, $2),
// which a connection reads in its own form. Each statement names its bound values in order; a
// statement that may be null is left out by that store.
struct StoreSql {
    std::span<const Migration> migrations;
    const char* versionTable;   // creates schema_version when missing
    const char* migrationLock;  // nullable: taken before the schema is read
    const char* rekeyAccount;   // (key, id): the account's key, unless another account holds it
    const char* nameTaken;      // nullable (key): a row when the name is taken
    const char* insertAccount;  // (name, key, hash, email, portal, news, avatar, created, slots, role)
    const char* readLogin;      // nullable (id): last_login, before writeLogin changes it
    const char* writeLogin;     // (id, now); when readLogin is null, answers the replaced last_login
    const char* putLoginToken;  // (digest, account, expires)
    const char* takeLoginToken; // (digest): the token's account
    const char* dropLoginToken; // nullable (digest): run after takeLoginToken found it
    const char* accountPair;    // (id, id): the ids of both accounts that exist
    const char* mapSlots;       // (account): map_slots
    const char* insertMap;      // (account, name, layout, description, teams, tileset, max players)
    const char* gameRow[3];     // (game), read as RowLock says
    const char* putPlayer;      // (game, seat, account, name, team, bot, turn position, result, answer, seen)
    const char* insertGame;     // (created, version, type, ranked, status, async, match made, creator, turn)
    const char* insertSearchingGame;  // (created, version, type, ranked, status, creator)
    const char* gameListIds;    // (viewer, span, offset)
    const char* listBytes;      // (game): the bytes of the list as kMaxCommandListBytes counts them
    const char* lastedAtLeast;  // (seconds, game)
    const char* matchMakingLock;  // nullable: taken before a search
    const char* waitingGame;    // (searching, account, version, now)
    const char* heldGame;       // (game): status, held_by, creator_id
    const char* ensureRating;   // (account, type): the row, when missing
    const char* lockAccount;    // nullable (account): before its ratings are read
    const char* completeGame;   // (status, completed, duration, game)
    const char* heroTotals;     // (account): the sums of the account's heroes' counters
};

// The parts of a statement that both stores write alike, put together by each store's SQL.
#define VX_SQL_INSERT_ACCOUNT                                                                             \
    "INSERT INTO accounts(name, name_key, password_hash, email, portal, receive_news, avatar, created, " \
    "map_slots, role) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"
#define VX_SQL_ACCOUNT_PAIR "SELECT id FROM accounts WHERE id = $1 OR id = $2 ORDER BY id"
#define VX_SQL_MAP_SLOTS "SELECT map_slots FROM accounts WHERE id = $1"
#define VX_SQL_INSERT_MAP                                                                       \
    "INSERT INTO maps(account_id, name, layout, description, teams, tileset, max_players) VALUES(" \
    "$1, $2, $3, $4, $5, $6, $7)"
#define VX_SQL_GAME_ROW                                                                                   \
    "SELECT id, created, version, game_type, ranked, status, async, match_made, creator_id, whose_turn, " \
    "last_turn, completed, duration, command_count, stats_recorded FROM games WHERE id = $1"
#define VX_SQL_PLAYER_ROW                                                                                      \
    " game_players(game_id, seat, account_id, name, team, is_bot, turn_position, result, invite_answer, " \
    "last_seen) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"
#define VX_SQL_INSERT_GAME                                                                                  \
    "INSERT INTO games(created, version, game_type, ranked, status, async, match_made, creator_id, "     \
    "whose_turn, command_count) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, 1)"
#define VX_SQL_INSERT_SEARCHING_GAME                                                                    \
    "INSERT INTO games(created, version, game_type, ranked, status, async, match_made, creator_id, " \
    "command_count) VALUES($1, $2, $3, $4, $5, 1, 1, $6, 1)"
#define VX_SQL_WAITING_GAME                                                     \
    "SELECT id FROM games WHERE status = $1 AND creator_id <> $2 AND version = $3 " \
    "AND (held_by = 0 OR held_by = $2 OR held_until < $4) ORDER BY created, id LIMIT 1"
#define VX_SQL_HELD_GAME "SELECT status, held_by, creator_id FROM games WHERE id = $1"

// How a game row is read: as it stands, shared by readers that must not see a change half made
// (no writer may change it until they are done), or locked by an operation that changes it.
// A store without row locks reads it alike each way.
enum class RowLock { None, Share, Update };

// The store's logic, once for both stores, over a connection (SqliteConnection,
// PostgresConnection) that gives: prepare(sql) with bind, step, run, changes, i64, i32 and text;
// exec(sql); transaction(fn) for what writes, snapshot(fn) for an answer read in several
// statements; insertedId(stmt), the id a new row got (nothing when none was made); and
// ensureConnected(). One connection per object, guarded by a mutex.
template <class Connection>
class SqlStore : public Storage {
public:
    static constexpr int kSchemaVersion = schema::kVersion;

    ~SqlStore() override;
    SqlStore(const SqlStore&) = delete;
    SqlStore& operator=(const SqlStore&) = delete;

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

protected:
    // Opens the store on the connection and brings its schema up to date.
    SqlStore(std::unique_ptr<Connection> db, const StoreSql& sql, std::int64_t dropAfterSeconds,
             std::int64_t matchHoldSeconds);

private:
    std::unique_lock<std::mutex> enter();
    void migrate();

    std::unique_ptr<Connection> db_;
    const StoreSql& sql_;
    AppendSql appendSql_;
    std::int64_t dropAfterSeconds_;
    std::int64_t matchHoldSeconds_;
    std::mutex mutex_;
};

}  // namespace server::storage
