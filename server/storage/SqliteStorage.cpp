#include "storage/SqliteStorage.hpp"

#include "Names.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "core/CommandTypes.hpp"
#include "storage/CommandText.hpp"
#include "storage/GameSetup.hpp"
#include "storage/Schema.hpp"
#include "storage/SkillRating.hpp"

namespace server::storage {

namespace {

// Each entry brings the schema from the version before it to its own version.
struct Migration {
    int version;
    const char* sql;
};

constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  email TEXT NOT NULL DEFAULT '',
  portal TEXT NOT NULL DEFAULT '',
  receive_news INTEGER NOT NULL DEFAULT 0,
  receive_notifys INTEGER NOT NULL DEFAULT 1,
  avatar TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL,
  last_login INTEGER NOT NULL DEFAULT 0,
  last_online INTEGER NOT NULL DEFAULT 0,
  map_slots INTEGER NOT NULL DEFAULT 0,
  valor INTEGER NOT NULL DEFAULT 0,
  total_games INTEGER NOT NULL DEFAULT 0,
  play_time INTEGER NOT NULL DEFAULT 0,
  unranked_wins INTEGER NOT NULL DEFAULT 0,
  unranked_losses INTEGER NOT NULL DEFAULT 0,
  unranked_last INTEGER NOT NULL DEFAULT 0);
CREATE TABLE ratings(
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  game_type INTEGER NOT NULL,
  wins INTEGER NOT NULL DEFAULT 0,
  losses INTEGER NOT NULL DEFAULT 0,
  rating INTEGER NOT NULL DEFAULT 1000,
  last_played INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(account_id, game_type)) WITHOUT ROWID;
CREATE TABLE heroes(
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  class_id INTEGER NOT NULL,
  battles_fought INTEGER NOT NULL DEFAULT 0,
  battles_won INTEGER NOT NULL DEFAULT 0,
  attacks INTEGER NOT NULL DEFAULT 0,
  dice_rolled INTEGER NOT NULL DEFAULT 0,
  dice_against INTEGER NOT NULL DEFAULT 0,
  damage_dealt INTEGER NOT NULL DEFAULT 0,
  damage_taken INTEGER NOT NULL DEFAULT 0,
  defeated INTEGER NOT NULL DEFAULT 0,
  creature_kills INTEGER NOT NULL DEFAULT 0,
  guardian_kills INTEGER NOT NULL DEFAULT 0,
  mage_kills INTEGER NOT NULL DEFAULT 0,
  abilities_used INTEGER NOT NULL DEFAULT 0,
  aug_cast INTEGER NOT NULL DEFAULT 0,
  des_cast INTEGER NOT NULL DEFAULT 0,
  man_cast INTEGER NOT NULL DEFAULT 0,
  rec_cast INTEGER NOT NULL DEFAULT 0,
  sum_cast INTEGER NOT NULL DEFAULT 0,
  last_played INTEGER NOT NULL DEFAULT 0);
CREATE INDEX heroes_account ON heroes(account_id);
CREATE TABLE login_tokens(
  digest TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  expires INTEGER NOT NULL);
CREATE TABLE friends(
  owner INTEGER NOT NULL REFERENCES accounts(id),
  other INTEGER NOT NULL REFERENCES accounts(id),
  state INTEGER NOT NULL,
  game_invites INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(owner, other)) WITHOUT ROWID;
CREATE TABLE maps(
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  name TEXT NOT NULL,
  layout TEXT NOT NULL,
  description TEXT NOT NULL,
  teams TEXT NOT NULL,
  tileset INTEGER NOT NULL,
  max_players INTEGER NOT NULL);
CREATE INDEX maps_account ON maps(account_id);
CREATE TABLE games(
  id INTEGER PRIMARY KEY,
  created INTEGER NOT NULL,
  version TEXT NOT NULL,
  game_type INTEGER NOT NULL,
  ranked INTEGER NOT NULL,
  status INTEGER NOT NULL,
  async INTEGER NOT NULL,
  match_made INTEGER NOT NULL,
  creator_id INTEGER NOT NULL,
  whose_turn INTEGER NOT NULL DEFAULT 0,
  last_turn INTEGER NOT NULL DEFAULT 0,
  turn_started INTEGER NOT NULL DEFAULT 0,
  completed INTEGER NOT NULL DEFAULT 0,
  duration INTEGER NOT NULL DEFAULT 0,
  command_count INTEGER NOT NULL DEFAULT 0,
  stats_recorded INTEGER NOT NULL DEFAULT 0,
  held_by INTEGER NOT NULL DEFAULT 0,
  held_until INTEGER NOT NULL DEFAULT 0);
CREATE INDEX games_status ON games(status, created);
CREATE TABLE game_players(
  game_id INTEGER NOT NULL REFERENCES games(id),
  seat INTEGER NOT NULL,
  account_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  team INTEGER NOT NULL,
  is_bot INTEGER NOT NULL,
  turn_position INTEGER NOT NULL,
  result INTEGER NOT NULL DEFAULT -1,
  invite_answer INTEGER NOT NULL DEFAULT -1,
  last_seen INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(game_id, seat)) WITHOUT ROWID;
CREATE INDEX game_players_account ON game_players(account_id, game_id);
CREATE TABLE game_commands(
  game_id INTEGER NOT NULL REFERENCES games(id),
  seq INTEGER NOT NULL,
  text TEXT NOT NULL,
  PRIMARY KEY(game_id, seq)) WITHOUT ROWID;
CREATE TABLE news(
  id INTEGER PRIMARY KEY,
  posted INTEGER NOT NULL,
  html TEXT NOT NULL);
)sql"},
    {2, R"sql(
ALTER TABLE accounts ADD COLUMN role INTEGER NOT NULL DEFAULT 0;
)sql"},
    // Name keys become the NFKC case-folded name; the keys are written again below.
    {3, R"sql(
SELECT 1;
)sql"},
};
static_assert(std::size(kMigrations) == schema::kVersion, "one migration for every schema version");

// Names are unique and found after Unicode normalisation with case folding; for ASCII names
// this is the lower-cased name, as keys were written before.
std::string nameKey(const std::string& name) { return vxserver::foldName(name); }

constexpr int kOverallType = 0;

}  // namespace

// ---- the connection and its statements ----------------------------------------------------------

class SqliteStorage::Db {
public:
    class Stmt {
    public:
        explicit Stmt(sqlite3_stmt* stmt) : stmt_(stmt) {}
        template <typename... Args>
        Stmt& bind(const Args&... args) {
            int index = 0;
            (bindOne(++index, args), ...);
            return *this;
        }
        bool step() {
            int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            throw StorageError(std::string("sqlite step failed: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
        }
        void run() {
            while (step()) {
            }
        }
        std::int64_t i64(int col) { return sqlite3_column_int64(stmt_, col); }
        int i32(int col) { return sqlite3_column_int(stmt_, col); }
        std::string text(int col) {
            const unsigned char* p = sqlite3_column_text(stmt_, col);
            return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
        }
        ~Stmt() {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
        Stmt(const Stmt&) = delete;
        Stmt& operator=(const Stmt&) = delete;

    private:
        void bindOne(int i, std::int64_t v) { check(sqlite3_bind_int64(stmt_, i, v)); }
        void bindOne(int i, int v) { check(sqlite3_bind_int64(stmt_, i, v)); }
        void bindOne(int i, bool v) { check(sqlite3_bind_int64(stmt_, i, v ? 1 : 0)); }
        void bindOne(int i, const std::string& v) {
            check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        }
        void check(int rc) {
            if (rc != SQLITE_OK) throw StorageError("sqlite bind failed");
        }
        sqlite3_stmt* stmt_;
    };

    explicit Db(const std::string& path, int busyTimeoutMs) {
        int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError("cannot open the database " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        try {
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA synchronous=NORMAL");
            exec("PRAGMA foreign_keys=ON");
        } catch (...) {
            sqlite3_close(db_);  // a file that is no database: the destructor will not run
            throw;
        }
    }
    ~Db() {
        for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw StorageError("sqlite: " + message);
        }
    }

    // Statements are prepared once and kept; each use starts from a reset statement and resets it
    // again when it goes. A statement is used to its end before the same text is prepared again.
    Stmt prepare(const char* sql) {
        auto found = cache_.find(sql);
        if (found != cache_.end()) {
            sqlite3_reset(found->second);
            sqlite3_clear_bindings(found->second);
        }
        if (found == cache_.end()) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
                throw StorageError(std::string("sqlite prepare failed: ") + sqlite3_errmsg(db_));
            found = cache_.emplace(sql, stmt).first;
        }
        return Stmt(found->second);
    }

    std::int64_t lastId() { return sqlite3_last_insert_rowid(db_); }
    int changes() { return sqlite3_changes(db_); }

    // Runs fn inside one immediate transaction: the write lock is taken at the start, so a
    // read-then-write (a match-making claim) cannot interleave with another connection's.
    template <typename Fn>
    auto transaction(Fn&& fn) {
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                exec("COMMIT");
            } else {
                auto result = fn();
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

private:
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> cache_;
};

using Stmt = SqliteStorage::Db::Stmt;

// ---- opening and migrating ----------------------------------------------------------------------

SqliteStorage::SqliteStorage(const std::string& path, Options options)
    : db_(std::make_unique<Db>(path, options.busyTimeoutMs)), options_(options) {
    db_->transaction([&] {
        db_->exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
        int current = 0;
        {
            auto stmt = db_->prepare("SELECT version FROM schema_version");
            if (stmt.step()) current = stmt.i32(0);
            else db_->prepare("INSERT INTO schema_version(version) VALUES(0)").run();
        }
        if (current > kSchemaVersion)
            throw StorageError(schema::newerVersionMessage(current));
        for (const Migration& migration : kMigrations) {
            if (migration.version <= current) continue;
            db_->exec(migration.sql);
            db_->prepare("UPDATE schema_version SET version = ?").bind(migration.version).run();
        }
        if (current < schema::kFoldedNameKeys) rekeyAccountNames();
    });
}

SqliteStorage::~SqliteStorage() = default;

// Keys written by older servers lower-cased ASCII letters only. Two old names that fold alike
// keep their old keys (the first one found by its folded name), so no account is lost.
void SqliteStorage::rekeyAccountNames() {
    std::vector<std::pair<std::int64_t, std::string>> accounts;
    {
        auto stmt = db_->prepare("SELECT id, name FROM accounts");
        while (stmt.step()) accounts.emplace_back(stmt.i64(0), stmt.text(1));
    }
    for (const auto& [id, name] : accounts)
        db_->prepare("UPDATE OR IGNORE accounts SET name_key = ? WHERE id = ?").bind(nameKey(name), id).run();
}

int SqliteStorage::schemaVersion() {
    std::lock_guard lock(mutex_);
    auto stmt = db_->prepare("SELECT version FROM schema_version");
    return stmt.step() ? stmt.i32(0) : 0;
}

// ---- accounts -----------------------------------------------------------------------------------

namespace {

constexpr const char* kAccountColumns =
    "id, name, email, portal, receive_news, receive_notifys, avatar, created, last_login, last_online, map_slots, role";

Account readAccount(Stmt& stmt) {
    Account a;
    a.id = stmt.i64(0);
    a.name = stmt.text(1);
    a.email = stmt.text(2);
    a.portal = stmt.text(3);
    a.receiveNews = stmt.i32(4) != 0;
    a.receiveEmailNotifys = stmt.i32(5) != 0;
    a.avatar = stmt.text(6);
    a.created = stmt.i64(7);
    a.lastLogin = stmt.i64(8);
    a.lastOnline = stmt.i64(9);
    a.mapSlots = stmt.i32(10);
    a.role = static_cast<AccountRole>(stmt.i32(11));
    return a;
}

}  // namespace

std::optional<Id> SqliteStorage::createAccount(const NewAccount& account) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&]() -> std::optional<Id> {
        std::string key = nameKey(account.name);
        if (db_->prepare("SELECT 1 FROM accounts WHERE name_key = ?").bind(key).step()) return std::nullopt;
        db_->prepare(
               "INSERT INTO accounts(name, name_key, password_hash, email, portal, receive_news, avatar, created, "
               "map_slots, role) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .bind(account.name, key, account.passwordHash, account.email, account.portal, account.receiveNews,
                  account.avatar, account.now, account.mapSlots, static_cast<int>(account.role))
            .run();
        Id id = db_->lastId();
        for (int classId : account.rosterClassIds)
            db_->prepare("INSERT INTO heroes(account_id, class_id) VALUES(?, ?)").bind(id, classId).run();
        return id;
    });
}

std::optional<Account> SqliteStorage::accountById(Id id) {
    std::lock_guard lock(mutex_);
    static const std::string sql = std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE id = ?";
    auto stmt = db_->prepare(sql.c_str());
    stmt.bind(id);
    if (!stmt.step()) return std::nullopt;
    return readAccount(stmt);
}

std::optional<Account> SqliteStorage::accountByName(const std::string& name) {
    std::lock_guard lock(mutex_);
    static const std::string sql = std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE name_key = ?";
    auto stmt = db_->prepare(sql.c_str());
    stmt.bind(nameKey(name));
    if (!stmt.step()) return std::nullopt;
    return readAccount(stmt);
}

std::optional<std::string> SqliteStorage::passwordHash(Id id) {
    std::lock_guard lock(mutex_);
    auto stmt = db_->prepare("SELECT password_hash FROM accounts WHERE id = ?");
    stmt.bind(id);
    if (!stmt.step()) return std::nullopt;
    return stmt.text(0);
}

void SqliteStorage::setPasswordHash(Id id, const std::string& hash) {
    std::lock_guard lock(mutex_);
    db_->prepare("UPDATE accounts SET password_hash = ? WHERE id = ?").bind(hash, id).run();
}

void SqliteStorage::setRole(Id id, AccountRole role) {
    std::lock_guard lock(mutex_);
    db_->prepare("UPDATE accounts SET role = ? WHERE id = ?").bind(static_cast<int>(role), id).run();
}

void SqliteStorage::setEmail(Id id, const std::string& email) {
    std::lock_guard lock(mutex_);
    db_->prepare("UPDATE accounts SET email = ? WHERE id = ?").bind(email, id).run();
}

void SqliteStorage::setAvatar(Id id, const std::string& avatar) {
    std::lock_guard lock(mutex_);
    db_->prepare("UPDATE accounts SET avatar = ? WHERE id = ?").bind(avatar, id).run();
}

void SqliteStorage::setNotificationSettings(Id id, bool receiveNews, bool receiveEmailNotifys) {
    std::lock_guard lock(mutex_);
    db_->prepare("UPDATE accounts SET receive_news = ?, receive_notifys = ? WHERE id = ?")
        .bind(receiveNews, receiveEmailNotifys, id)
        .run();
}

std::int64_t SqliteStorage::recordLogin(Id id, std::int64_t now) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&]() -> std::int64_t {
        auto stmt = db_->prepare("SELECT last_login FROM accounts WHERE id = ?");
        stmt.bind(id);
        if (!stmt.step()) return 0;
        std::int64_t previous = stmt.i64(0);
        db_->prepare("UPDATE accounts SET last_login = ?, last_online = ? WHERE id = ?").bind(now, now, id).run();
        return previous;
    });
}

void SqliteStorage::setLastOnline(Id id, std::int64_t now) {
    std::lock_guard lock(mutex_);
    db_->prepare("UPDATE accounts SET last_online = ? WHERE id = ?").bind(now, id).run();
}

std::vector<Hero> SqliteStorage::roster(Id accountId) {
    std::lock_guard lock(mutex_);
    std::vector<Hero> heroes;
    auto stmt = db_->prepare("SELECT id, class_id FROM heroes WHERE account_id = ? ORDER BY id");
    stmt.bind(accountId);
    while (stmt.step()) heroes.push_back({stmt.i64(0), accountId, stmt.i32(1)});
    return heroes;
}

void SqliteStorage::addLoginToken(Id accountId, const std::string& tokenDigest, std::int64_t expires) {
    std::lock_guard lock(mutex_);
    db_->prepare("INSERT OR REPLACE INTO login_tokens(digest, account_id, expires) VALUES(?, ?, ?)")
        .bind(tokenDigest, accountId, expires)
        .run();
}

std::optional<Id> SqliteStorage::takeLoginToken(const std::string& tokenDigest, std::int64_t now) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&]() -> std::optional<Id> {
        db_->prepare("DELETE FROM login_tokens WHERE expires < ?").bind(now).run();
        auto stmt = db_->prepare("SELECT account_id FROM login_tokens WHERE digest = ?");
        stmt.bind(tokenDigest);
        if (!stmt.step()) return std::nullopt;
        Id id = stmt.i64(0);
        db_->prepare("DELETE FROM login_tokens WHERE digest = ?").bind(tokenDigest).run();
        return id;
    });
}

// ---- friends ------------------------------------------------------------------------------------

AddFriendResult SqliteStorage::addFriend(Id owner, Id other) {
    std::lock_guard lock(mutex_);
    if (owner == other) return AddFriendResult::Self;
    return db_->transaction([&] {
        if (!db_->prepare("SELECT 1 FROM accounts WHERE id = ?").bind(other).step() ||
            !db_->prepare("SELECT 1 FROM accounts WHERE id = ?").bind(owner).step())
            return AddFriendResult::NoSuchAccount;
        auto stmt = db_->prepare("SELECT state FROM friends WHERE owner = ? AND other = ?");
        stmt.bind(owner, other);
        if (!stmt.step()) {
            db_->prepare("INSERT INTO friends(owner, other, state) VALUES(?, ?, ?)")
                .bind(owner, other, static_cast<int>(FriendState::OwnRequest))
                .run();
            db_->prepare("INSERT INTO friends(owner, other, state) VALUES(?, ?, ?)")
                .bind(other, owner, static_cast<int>(FriendState::TheirRequest))
                .run();
            return AddFriendResult::Requested;
        }
        auto state = static_cast<FriendState>(stmt.i32(0));
        if (state == FriendState::OwnRequest) return AddFriendResult::AlreadyRequested;
        if (state == FriendState::Friends) return AddFriendResult::AlreadyFriends;
        db_->prepare("UPDATE friends SET state = ? WHERE (owner = ? AND other = ?) OR (owner = ? AND other = ?)")
            .bind(static_cast<int>(FriendState::Friends), owner, other, other, owner)
            .run();
        return AddFriendResult::Accepted;
    });
}

bool SqliteStorage::removeFriend(Id owner, Id other) {
    std::lock_guard lock(mutex_);
    db_->prepare("DELETE FROM friends WHERE (owner = ? AND other = ?) OR (owner = ? AND other = ?)")
        .bind(owner, other, other, owner)
        .run();
    return db_->changes() > 0;
}

std::vector<FriendEntry> SqliteStorage::friends(Id owner) {
    std::lock_guard lock(mutex_);
    std::vector<FriendEntry> list;
    // Requests waiting for the owner's answer first, then friends, then the owner's own requests.
    auto stmt = db_->prepare(
        "SELECT f.other, a.name, a.avatar, f.state, a.last_online, f.game_invites FROM friends f "
        "JOIN accounts a ON a.id = f.other WHERE f.owner = ? "
        "ORDER BY CASE f.state WHEN -2 THEN 0 WHEN -1 THEN 2 ELSE 1 END, a.name_key");
    stmt.bind(owner);
    while (stmt.step())
        list.push_back({stmt.i64(0), stmt.text(1), stmt.text(2), static_cast<FriendState>(stmt.i32(3)), stmt.i64(4),
                        stmt.i32(5)});
    return list;
}

std::optional<FriendState> SqliteStorage::friendState(Id owner, Id other) {
    std::lock_guard lock(mutex_);
    auto stmt = db_->prepare("SELECT state FROM friends WHERE owner = ? AND other = ?");
    stmt.bind(owner, other);
    if (!stmt.step()) return std::nullopt;
    return static_cast<FriendState>(stmt.i32(0));
}

// ---- maps ---------------------------------------------------------------------------------------

namespace {
StoredMap readMap(Stmt& stmt) {
    StoredMap m;
    m.id = stmt.i64(0);
    m.name = stmt.text(1);
    m.layout = stmt.text(2);
    m.description = stmt.text(3);
    m.teams = stmt.text(4);
    m.tileset = stmt.i32(5);
    m.maxPlayers = stmt.i32(6);
    return m;
}
}  // namespace

std::vector<StoredMap> SqliteStorage::maps(Id accountId) {
    std::lock_guard lock(mutex_);
    std::vector<StoredMap> list;
    auto stmt = db_->prepare(
        "SELECT id, name, layout, description, teams, tileset, max_players FROM maps WHERE account_id = ? ORDER BY id");
    stmt.bind(accountId);
    while (stmt.step()) list.push_back(readMap(stmt));
    return list;
}

std::optional<StoredMap> SqliteStorage::map(Id accountId, Id mapId) {
    std::lock_guard lock(mutex_);
    auto stmt = db_->prepare(
        "SELECT id, name, layout, description, teams, tileset, max_players FROM maps WHERE account_id = ? AND id = ?");
    stmt.bind(accountId, mapId);
    if (!stmt.step()) return std::nullopt;
    return readMap(stmt);
}

MapResult SqliteStorage::saveNewMap(Id accountId, StoredMap& map) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&] {
        auto slots = db_->prepare(
            "SELECT a.map_slots, (SELECT COUNT(*) FROM maps m WHERE m.account_id = a.id) FROM accounts a WHERE a.id = ?");
        slots.bind(accountId);
        if (!slots.step()) return MapResult::NotFound;
        if (slots.i64(1) >= slots.i64(0)) return MapResult::NoSlotLeft;
        db_->prepare(
               "INSERT INTO maps(account_id, name, layout, description, teams, tileset, max_players) "
               "VALUES(?, ?, ?, ?, ?, ?, ?)")
            .bind(accountId, map.name, map.layout, map.description, map.teams, map.tileset, map.maxPlayers)
            .run();
        map.id = db_->lastId();
        return MapResult::Ok;
    });
}

MapResult SqliteStorage::overwriteMap(Id accountId, const StoredMap& map) {
    std::lock_guard lock(mutex_);
    db_->prepare(
           "UPDATE maps SET name = ?, layout = ?, description = ?, teams = ?, tileset = ?, max_players = ? "
           "WHERE id = ? AND account_id = ?")
        .bind(map.name, map.layout, map.description, map.teams, map.tileset, map.maxPlayers, map.id, accountId)
        .run();
    return db_->changes() > 0 ? MapResult::Ok : MapResult::NotFound;
}

MapResult SqliteStorage::deleteMap(Id accountId, Id mapId) {
    std::lock_guard lock(mutex_);
    db_->prepare("DELETE FROM maps WHERE id = ? AND account_id = ?").bind(mapId, accountId).run();
    return db_->changes() > 0 ? MapResult::Ok : MapResult::NotFound;
}

// ---- games --------------------------------------------------------------------------------------

namespace {

constexpr const char* kGameColumns =
    "id, created, version, game_type, ranked, status, async, match_made, creator_id, whose_turn, last_turn, "
    "completed, duration, command_count, stats_recorded";

GameRecord readGame(Stmt& stmt) {
    GameRecord g;
    g.id = stmt.i64(0);
    g.created = stmt.i64(1);
    g.version = stmt.text(2);
    g.gameType = static_cast<GameType>(stmt.i32(3));
    g.ranked = stmt.i32(4) != 0;
    g.status = static_cast<GameStatus>(stmt.i32(5));
    g.async = stmt.i32(6) != 0;
    g.matchMade = stmt.i32(7) != 0;
    g.creatorId = stmt.i64(8);
    g.whoseTurn = stmt.i64(9);
    g.lastTurn = stmt.i64(10);
    g.completed = stmt.i64(11);
    g.duration = stmt.i64(12);
    g.commandCount = stmt.i64(13);
    g.statsRecorded = stmt.i32(14) != 0;
    return g;
}

}  // namespace

// The private helpers below run with the mutex held, inside or outside a transaction.
namespace detail {

std::optional<GameRecord> loadGameRow(SqliteStorage::Db& db, Id gameId) {
    static const std::string sql = std::string("SELECT ") + kGameColumns + " FROM games WHERE id = ?";
    std::optional<GameRecord> game;
    {
        auto stmt = db.prepare(sql.c_str());
        stmt.bind(gameId);
        if (!stmt.step()) return std::nullopt;
        game = readGame(stmt);
    }
    auto players = db.prepare(
        "SELECT seat, account_id, name, team, is_bot, turn_position, result, invite_answer, last_seen "
        "FROM game_players WHERE game_id = ? ORDER BY seat");
    players.bind(gameId);
    while (players.step()) {
        GamePlayer p;
        p.seat = players.i32(0);
        p.accountId = players.i64(1);
        p.name = players.text(2);
        p.team = players.i32(3);
        p.isBot = players.i32(4) != 0;
        p.turnPosition = players.i32(5);
        p.result = players.i32(6);
        p.inviteAnswer = players.i32(7);
        p.lastSeenCommand = players.i64(8);
        game->players.push_back(p);
    }
    return game;
}

std::string commandListOf(SqliteStorage::Db& db, Id gameId) {
    std::string list;
    auto stmt = db.prepare("SELECT text FROM game_commands WHERE game_id = ? ORDER BY seq");
    stmt.bind(gameId);
    while (stmt.step()) list += "<c>" + stmt.text(0) + "</c>";
    return list;
}

std::string startCommandOf(SqliteStorage::Db& db, Id gameId) {
    auto stmt = db.prepare("SELECT text FROM game_commands WHERE game_id = ? AND seq = 1");
    stmt.bind(gameId);
    return stmt.step() ? stmt.text(0) : std::string();
}

void insertPlayer(SqliteStorage::Db& db, Id gameId, const GamePlayer& p) {
    db.prepare(
          "INSERT OR REPLACE INTO game_players(game_id, seat, account_id, name, team, is_bot, turn_position, result, "
          "invite_answer, last_seen) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(gameId, p.seat, p.accountId, p.name, p.team, p.isBot, p.turnPosition, p.result, p.inviteAnswer,
              p.lastSeenCommand)
        .run();
}

}  // namespace detail

Id SqliteStorage::createGame(const NewGame& game) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&] {
        Id whoseTurn = 0;
        for (const GamePlayer& p : game.players)
            if (p.turnPosition == 0 && !p.isBot) whoseTurn = p.accountId;
        db_->prepare(
               "INSERT INTO games(created, version, game_type, ranked, status, async, match_made, creator_id, "
               "whose_turn, command_count) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, 1)")
            .bind(game.now, game.version, static_cast<int>(game.gameType), game.ranked, static_cast<int>(game.status),
                  game.async, game.matchMade, game.creatorId, whoseTurn)
            .run();
        Id id = db_->lastId();
        db_->prepare("INSERT INTO game_commands(game_id, seq, text) VALUES(?, 1, ?)").bind(id, game.startCommand).run();
        for (GamePlayer p : game.players) {
            if (p.accountId == game.creatorId && !p.isBot) p.lastSeenCommand = 1;
            detail::insertPlayer(*db_, id, p);
            // An invitation to somebody who has not accepted the organiser's friend request yet is counted,
            // so the organiser's friend list can tell that one was already sent.
            if (game.status == GameStatus::Invited && p.accountId != game.creatorId && p.accountId != 0)
                db_->prepare("UPDATE friends SET game_invites = game_invites + 1 WHERE owner = ? AND other = ?")
                    .bind(game.creatorId, p.accountId)
                    .run();
        }
        return id;
    });
}

std::optional<GameRecord> SqliteStorage::game(Id gameId) {
    std::lock_guard lock(mutex_);
    return detail::loadGameRow(*db_, gameId);
}

std::string SqliteStorage::commandList(Id gameId) {
    std::lock_guard lock(mutex_);
    return detail::commandListOf(*db_, gameId);
}

bool SqliteStorage::isParticipant(Id gameId, Id accountId) {
    std::lock_guard lock(mutex_);
    return db_->prepare("SELECT 1 FROM game_players WHERE game_id = ? AND account_id = ? AND is_bot = 0")
        .bind(gameId, accountId)
        .step();
}

namespace {

// An append's statements in SQLite's SQL; a value used twice is named by its number.
const AppendSql kAppendSql{
    "SELECT COALESCE(SUM(LENGTH(CAST(text AS BLOB)) + 7), 0) FROM game_commands WHERE game_id = ?1",
    "UPDATE games SET whose_turn = ?1, last_turn = ?2 WHERE id = ?3",
    "INSERT INTO game_commands(game_id, seq, text) VALUES(?1, ?2, ?3)",
    "UPDATE games SET duration = MAX(duration, ?1) WHERE id = ?2",
    "UPDATE games SET whose_turn = ?1, turn_started = ?2 WHERE id = ?3",
    // Without a turn clock the playing time is the sum of the turns as the server saw them.
    "UPDATE games SET whose_turn = CASE WHEN ?1 >= 0 THEN ?1 ELSE whose_turn END, last_turn = ?2, "
    "duration = duration + CASE WHEN turn_started > 0 AND ?2 > turn_started THEN ?2 - turn_started ELSE 0 END, "
    "turn_started = 0 WHERE id = ?3",
    "UPDATE games SET command_count = ?1 WHERE id = ?2",
    "UPDATE game_players SET last_seen = ?1 WHERE game_id = ?2 AND account_id = ?3 AND is_bot = 0",
};

}  // namespace

AppendResult SqliteStorage::appendCommand(Id gameId, Id senderAccountId, const std::string& text, std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto sent = readSentCommands(text);
    if (!sent) return {AccessResult::Refused, false};
    return db_->transaction([&]() -> AppendResult {
        auto game = detail::loadGameRow(*db_, gameId);
        if (!game) return {AccessResult::NoSuchGame, false};
        AppendOn<Db> statements(*db_, kAppendSql, gameId, senderAccountId, now);
        return appendSent(*game, senderAccountId, *sent, statements);
    });
}

GameListPage SqliteStorage::gameList(Id viewerId, std::int64_t lowerLimit, std::int64_t span, std::int64_t now) {
    std::lock_guard lock(mutex_);
    GameListPage page;
    page.span = std::clamp<std::int64_t>(span, 1, 100);
    {
        auto count = db_->prepare("SELECT COUNT(DISTINCT game_id) FROM game_players WHERE account_id = ? AND is_bot = 0");
        count.bind(viewerId);
        page.total = count.step() ? count.i64(0) : 0;
    }
    std::int64_t lastStart = page.total == 0 ? 1 : ((page.total - 1) / page.span) * page.span + 1;
    page.lowerLimit = std::clamp<std::int64_t>(lowerLimit, 1, lastStart);

    std::vector<Id> ids;
    {
        auto stmt = db_->prepare(
            "SELECT g.id FROM games g WHERE g.id IN "
            "(SELECT game_id FROM game_players WHERE account_id = ? AND is_bot = 0) "
            "ORDER BY MAX(g.last_turn, g.created, g.completed) DESC, g.id DESC LIMIT ? OFFSET ?");
        stmt.bind(viewerId, page.span, page.lowerLimit - 1);
        while (stmt.step()) ids.push_back(stmt.i64(0));
    }
    for (Id id : ids) {
        auto game = detail::loadGameRow(*db_, id);
        if (!game) continue;
        GameListEntry entry;
        entry.game = *game;
        for (const GamePlayer& p : game->players) {
            GameListPlayer lp{p.accountId, p.name, p.team, "", p.result, p.inviteAnswer};
            if (p.accountId != 0 && !p.isBot) {
                auto avatar = db_->prepare("SELECT avatar FROM accounts WHERE id = ?");
                avatar.bind(p.accountId);
                if (avatar.step()) lp.avatar = avatar.text(0);
            }
            entry.players.push_back(lp);
        }
        if (const GamePlayer* me = seatOf(*game, viewerId)) {
            entry.viewerAnswer = me->inviteAnswer;
            entry.destinyAwaits = game->status == GameStatus::Completed && me->lastSeenCommand < game->commandCount;
        }
        entry.active = game->status == GameStatus::Running && game->whoseTurn == viewerId;
        entry.ableToDrop = ableToDrop(*game, viewerId, now, options_.dropAfterSeconds);
        page.entries.push_back(std::move(entry));
    }
    return page;
}

AccessResult SqliteStorage::loadGame(Id gameId, Id viewerId, std::int64_t now, LoadedGame& out) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&] {
        auto game = detail::loadGameRow(*db_, gameId);
        if (!game) return AccessResult::NoSuchGame;
        const GamePlayer* me = seatOf(*game, viewerId);
        if (!me) return AccessResult::NotParticipant;
        if (game->status != GameStatus::Running && game->status != GameStatus::Completed) return AccessResult::Closed;
        out.game = *game;
        out.commandList = detail::commandListOf(*db_, gameId);
        out.firstAnimated = me->lastSeenCommand;
        out.ableToDrop = ableToDrop(*game, viewerId, now, options_.dropAfterSeconds);
        db_->prepare("UPDATE game_players SET last_seen = ? WHERE game_id = ? AND seat = ?")
            .bind(game->commandCount, gameId, me->seat)
            .run();
        return AccessResult::Ok;
    });
}

AccessResult SqliteStorage::loadInvite(Id gameId, Id viewerId, LoadedGame& out) {
    std::lock_guard lock(mutex_);
    auto game = detail::loadGameRow(*db_, gameId);
    if (!game) return AccessResult::NoSuchGame;
    if (!seatOf(*game, viewerId)) return AccessResult::NotParticipant;
    if (game->status != GameStatus::Invited) return AccessResult::Closed;
    out.game = *game;
    out.commandList = detail::commandListOf(*db_, gameId);
    return AccessResult::Ok;
}

AccessResult SqliteStorage::answerInvitation(Id gameId, Id accountId, bool accept, const PartyHeroes& heroes,
                                             std::int64_t now) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&] {
        auto game = detail::loadGameRow(*db_, gameId);
        if (!game) return AccessResult::NoSuchGame;
        const GamePlayer* me = seatOf(*game, accountId);
        if (!me) return AccessResult::NotParticipant;
        if (game->status != GameStatus::Invited) return AccessResult::Closed;
        if (me->inviteAnswer != -1) return AccessResult::Refused;
        int seat = me->seat;
        if (!accept) {
            db_->prepare("UPDATE game_players SET invite_answer = 0 WHERE game_id = ? AND seat = ?").bind(gameId, seat).run();
            db_->prepare("UPDATE games SET status = ? WHERE id = ?")
                .bind(static_cast<int>(GameStatus::Declined), gameId)
                .run();
            return AccessResult::Ok;
        }
        // Every hero named must be one of the player's own.
        std::vector<std::pair<const char*, Hero>> chosen;
        const std::array<std::pair<const char*, Id>, 3> parts{
            {{"vx", heroes.mage}, {"g1", heroes.guard1}, {"g2", heroes.guard2}}};
        for (const auto& [prefix, heroId] : parts) {
            Hero hero{heroId, accountId, 0};
            if (heroId != 0) {
                auto stmt = db_->prepare("SELECT class_id FROM heroes WHERE id = ? AND account_id = ?");
                stmt.bind(heroId, accountId);
                if (!stmt.step()) return AccessResult::Refused;
                hero.classId = stmt.i32(0);
            }
            chosen.emplace_back(prefix, hero);
        }
        auto start = StartCommand::parse(detail::startCommandOf(*db_, gameId));
        if (!start || !putHeroes(*start, accountId, chosen)) return AccessResult::Refused;
        db_->prepare("UPDATE game_commands SET text = ? WHERE game_id = ? AND seq = 1")
            .bind(start->storedText(), gameId)
            .run();
        db_->prepare("UPDATE game_players SET invite_answer = 1 WHERE game_id = ? AND seat = ?").bind(gameId, seat).run();
        bool everyone = true;
        for (const GamePlayer& p : game->players)
            if (!p.isBot && p.seat != seat && p.inviteAnswer != 1) everyone = false;
        if (everyone) {
            Id first = accountOfSeat(game->players, firstMoverSeat(*start));
            db_->prepare("UPDATE games SET status = ?, whose_turn = ?, last_turn = ? WHERE id = ?")
                .bind(static_cast<int>(GameStatus::Running), first, now, gameId)
                .run();
        }
        return AccessResult::Ok;
    });
}

MatchOffer SqliteStorage::offerMatch(Id accountId, const NewGame& searching, std::int64_t now) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&] {
        MatchOffer offer;
        auto stmt = db_->prepare(
            "SELECT id FROM games WHERE status = ? AND creator_id <> ? AND version = ? "
            "AND (held_by = 0 OR held_by = ? OR held_until < ?) ORDER BY created, id LIMIT 1");
        stmt.bind(static_cast<int>(GameStatus::Searching), accountId, searching.version, accountId, now);
        if (stmt.step()) {
            offer.matched = true;
            offer.gameId = stmt.i64(0);
            db_->prepare("UPDATE games SET held_by = ?, held_until = ? WHERE id = ?")
                .bind(accountId, now + options_.matchHoldSeconds, offer.gameId)
                .run();
            offer.commandList = detail::commandListOf(*db_, offer.gameId);
            return offer;
        }
        // No game waits: this request becomes the searching game.
        db_->prepare(
               "INSERT INTO games(created, version, game_type, ranked, status, async, match_made, creator_id, "
               "command_count) VALUES(?, ?, ?, ?, ?, 1, 1, ?, 1)")
            .bind(now, searching.version, static_cast<int>(searching.gameType), searching.ranked,
                  static_cast<int>(GameStatus::Searching), accountId)
            .run();
        offer.gameId = db_->lastId();
        db_->prepare("INSERT INTO game_commands(game_id, seq, text) VALUES(?, 1, ?)")
            .bind(offer.gameId, searching.startCommand)
            .run();
        for (GamePlayer p : searching.players) {
            if (p.seat != 0) continue;  // the opponent's place is filled by whoever takes the game
            p.lastSeenCommand = 1;
            detail::insertPlayer(*db_, offer.gameId, p);
        }
        return offer;
    });
}

AccessResult SqliteStorage::completeMatch(Id gameId, Id accountId, const std::string& startCommand, std::int64_t now) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&] {
        auto held = db_->prepare("SELECT status, held_by, creator_id FROM games WHERE id = ?");
        held.bind(gameId);
        if (!held.step()) return AccessResult::NoSuchGame;
        if (held.i32(0) != static_cast<int>(GameStatus::Searching)) return AccessResult::Closed;
        if (held.i64(1) != accountId) return AccessResult::NotParticipant;
        Id creator = held.i64(2);
        auto start = StartCommand::parse(startCommand);
        if (!start || start->players.size() != 2) return AccessResult::Refused;
        std::vector<GamePlayer> players = playersOf(*start);
        if (players[0].accountId != creator || players[1].accountId != accountId) return AccessResult::Refused;
        players[0].lastSeenCommand = 1;
        players[1].lastSeenCommand = 1;
        db_->prepare("UPDATE game_commands SET text = ? WHERE game_id = ? AND seq = 1")
            .bind(start->storedText(), gameId)
            .run();
        for (const GamePlayer& p : players) detail::insertPlayer(*db_, gameId, p);
        Id first = accountOfSeat(players, firstMoverSeat(*start));
        db_->prepare(
               "UPDATE games SET status = ?, whose_turn = ?, last_turn = ?, held_by = 0, held_until = 0, "
               "game_type = ?, ranked = ? WHERE id = ?")
            .bind(static_cast<int>(GameStatus::Running), first, now, start->gameTypeId(), start->ranked(), gameId)
            .run();
        return AccessResult::Ok;
    });
}

// ---- statistics ---------------------------------------------------------------------------------

namespace {

int ratingOf(SqliteStorage::Db& db, Id accountId, int type) {
    auto stmt = db.prepare("SELECT rating FROM ratings WHERE account_id = ? AND game_type = ?");
    stmt.bind(accountId, type);
    return stmt.step() ? stmt.i32(0) : 1000;
}

void addRatingResult(SqliteStorage::Db& db, Id accountId, int type, bool won, int change, std::int64_t now) {
    db.prepare("INSERT OR IGNORE INTO ratings(account_id, game_type) VALUES(?, ?)").bind(accountId, type).run();
    db.prepare(
          "UPDATE ratings SET wins = wins + ?, losses = losses + ?, rating = rating + ?, last_played = ? "
          "WHERE account_id = ? AND game_type = ?")
        .bind(won ? 1 : 0, won ? 0 : 1, change, now, accountId, type)
        .run();
}

}  // namespace

ReportResult SqliteStorage::recordGameStats(const GameReport& report) {
    std::lock_guard lock(mutex_);
    return db_->transaction([&] {
        ReportResult result;
        auto game = detail::loadGameRow(*db_, report.gameId);
        if (!game) {
            result.access = AccessResult::NoSuchGame;
            return result;
        }
        if (!seatOf(*game, report.senderAccountId)) {
            result.access = AccessResult::NotParticipant;
            return result;
        }
        if (game->statsRecorded || game->status == GameStatus::Completed) {
            result.access = AccessResult::Refused;
            result.alreadyRecorded = true;
            return result;
        }
        if (game->status != GameStatus::Running) {
            result.access = AccessResult::Closed;
            return result;
        }
        bool samePlayers = report.players.size() == game->players.size();
        for (std::size_t i = 0; samePlayers && i < report.players.size(); ++i)
            samePlayers = report.players[i].accountId == game->players[i].accountId;
        if (!samePlayers) {
            result.access = AccessResult::Refused;
            result.playersMismatch = true;
            return result;
        }

        std::vector<int> results;
        for (const ReportedPlayer& p : report.players) results.push_back(p.result == 1 ? 1 : 0);
        std::vector<int> places = SkillRating::placesFromResults(results);
        int type = static_cast<int>(game->gameType);
        std::vector<SkillRating::Entry> overall, byType;
        for (std::size_t i = 0; i < game->players.size(); ++i) {
            const GamePlayer& p = game->players[i];
            bool rated = game->ranked && p.accountId != 0 && !p.isBot;
            overall.push_back({p.team, places[i], rated, rated ? ratingOf(*db_, p.accountId, kOverallType) : 1000});
            byType.push_back({p.team, places[i], rated, rated ? ratingOf(*db_, p.accountId, type) : 1000});
        }
        result.ratingChanges = SkillRating::changes(overall);
        result.typeRatingChanges = SkillRating::changes(byType);

        // Playing time as reported, but never longer than the game has existed.
        std::int64_t duration = std::clamp<std::int64_t>(report.duration, 0, std::max<std::int64_t>(0, report.now - game->created));
        for (std::size_t i = 0; i < game->players.size(); ++i) {
            const GamePlayer& p = game->players[i];
            const ReportedPlayer& reported = report.players[i];
            if (reported.ratingChange != result.ratingChanges[i] || reported.typeRatingChange != result.typeRatingChanges[i])
                result.clientFiguresDiffered = true;
            db_->prepare("UPDATE game_players SET result = ? WHERE game_id = ? AND seat = ?")
                .bind(results[i], report.gameId, p.seat)
                .run();
            if (p.accountId == 0 || p.isBot) continue;
            bool won = results[i] == 1;
            db_->prepare(
                   "UPDATE accounts SET total_games = total_games + 1, play_time = play_time + ?, valor = valor + ?, "
                   "unranked_wins = unranked_wins + ?, unranked_losses = unranked_losses + ?, "
                   "unranked_last = CASE WHEN ? THEN ? ELSE unranked_last END WHERE id = ?")
                .bind(duration, std::max<std::int64_t>(0, reported.valor), !game->ranked && won, !game->ranked && !won,
                      !game->ranked, report.now, p.accountId)
                .run();
            if (game->ranked) {
                addRatingResult(*db_, p.accountId, kOverallType, won, result.ratingChanges[i], report.now);
                addRatingResult(*db_, p.accountId, type, won, result.typeRatingChanges[i], report.now);
            }
        }
        if (game->ranked) {
            for (const ReportedHero& h : report.heroes) {
                // Only heroes of the game's own members count; anything else in the report is ignored.
                bool ours = false;
                for (const GamePlayer& p : game->players)
                    if (p.accountId != 0 && !p.isBot &&
                        db_->prepare("SELECT 1 FROM heroes WHERE id = ? AND account_id = ?").bind(h.heroId, p.accountId).step())
                        ours = true;
                if (!ours) continue;
                const HeroCounters& c = h.counters;
                db_->prepare(
                       "UPDATE heroes SET battles_fought = battles_fought + 1, battles_won = battles_won + ?, "
                       "attacks = attacks + ?, dice_rolled = dice_rolled + ?, dice_against = dice_against + ?, "
                       "damage_dealt = damage_dealt + ?, damage_taken = damage_taken + ?, defeated = defeated + ?, "
                       "creature_kills = creature_kills + ?, guardian_kills = guardian_kills + ?, "
                       "mage_kills = mage_kills + ?, abilities_used = abilities_used + ?, aug_cast = aug_cast + ?, "
                       "des_cast = des_cast + ?, man_cast = man_cast + ?, rec_cast = rec_cast + ?, "
                       "sum_cast = sum_cast + ?, last_played = ? WHERE id = ?")
                    .bind(h.won, c.attacks, c.diceRolled, c.diceAgainst, c.damageDealt, c.damageTaken, c.defeated,
                          c.creatureKills, c.guardianKills, c.mageKills, c.abilitiesUsed, c.spellsCast[0],
                          c.spellsCast[1], c.spellsCast[2], c.spellsCast[3], c.spellsCast[4], report.now, h.heroId)
                    .run();
            }
        }
        db_->prepare(
               "UPDATE games SET status = ?, completed = ?, stats_recorded = 1, duration = MAX(duration, ?) WHERE id = ?")
            .bind(static_cast<int>(GameStatus::Completed), report.now, duration, report.gameId)
            .run();
        return result;
    });
}

std::optional<PlayerStats> SqliteStorage::playerStats(Id accountId) {
    std::lock_guard lock(mutex_);
    PlayerStats s;
    {
        auto stmt = db_->prepare(
            "SELECT name, avatar, last_online, unranked_wins, unranked_losses, unranked_last, valor, total_games, "
            "play_time FROM accounts WHERE id = ?");
        stmt.bind(accountId);
        if (!stmt.step()) return std::nullopt;
        s.accountId = accountId;
        s.name = stmt.text(0);
        s.avatar = stmt.text(1);
        s.lastOnline = stmt.i64(2);
        s.unrankedWins = stmt.i64(3);
        s.unrankedLosses = stmt.i64(4);
        s.unrankedLastPlayed = stmt.i64(5);
        s.valor = stmt.i64(6);
        s.totalGames = stmt.i64(7);
        s.playTime = stmt.i64(8);
    }
    {
        auto stmt = db_->prepare("SELECT game_type, wins, losses, rating, last_played FROM ratings WHERE account_id = ?");
        stmt.bind(accountId);
        while (stmt.step()) {
            GameTypeRecord record{stmt.i64(1), stmt.i64(2), stmt.i32(3), stmt.i64(4)};
            switch (stmt.i32(0)) {
                case kOverallType: s.overall = record; break;
                case static_cast<int>(GameType::Ffa): s.ffa = record; break;
                case static_cast<int>(GameType::Duel): s.duel = record; break;
                case static_cast<int>(GameType::Team): s.team = record; break;
                default: break;
            }
        }
    }
    {
        auto stmt = db_->prepare(
            "SELECT TOTAL(creature_kills + guardian_kills + mage_kills), TOTAL(defeated), TOTAL(dice_rolled), "
            "TOTAL(damage_dealt), TOTAL(abilities_used), TOTAL(aug_cast), TOTAL(des_cast), TOTAL(man_cast), "
            "TOTAL(rec_cast), TOTAL(sum_cast) FROM heroes WHERE account_id = ?");
        stmt.bind(accountId);
        if (stmt.step()) {
            s.kills = stmt.i64(0);
            s.deaths = stmt.i64(1);
            s.diceRolled = stmt.i64(2);
            s.damageDealt = stmt.i64(3);
            s.abilitiesUsed = stmt.i64(4);
            for (int i = 0; i < 5; ++i) s.spells[i] = stmt.i64(5 + i);
        }
    }
    {
        auto stmt = db_->prepare(
            "SELECT class_id FROM heroes WHERE account_id = ? AND battles_fought > 0 "
            "ORDER BY battles_fought DESC, battles_won DESC, id LIMIT 1");
        stmt.bind(accountId);
        if (stmt.step()) s.favoriteHeroClass = stmt.i32(0);
    }
    return s;
}

std::optional<HeroStats> SqliteStorage::heroStats(Id heroId) {
    std::lock_guard lock(mutex_);
    auto stmt = db_->prepare(
        "SELECT h.account_id, h.class_id, a.name, a.avatar, h.battles_fought, h.battles_won, h.attacks, h.dice_rolled, "
        "h.dice_against, h.damage_dealt, h.damage_taken, h.defeated, h.creature_kills, h.guardian_kills, h.mage_kills, "
        "h.abilities_used, h.aug_cast, h.des_cast, h.man_cast, h.rec_cast, h.sum_cast, h.last_played "
        "FROM heroes h JOIN accounts a ON a.id = h.account_id WHERE h.id = ?");
    stmt.bind(heroId);
    if (!stmt.step()) return std::nullopt;
    HeroStats s;
    s.hero = {heroId, stmt.i64(0), stmt.i32(1)};
    s.ownerName = stmt.text(2);
    s.ownerAvatar = stmt.text(3);
    s.battlesFought = stmt.i64(4);
    s.battlesWon = stmt.i64(5);
    HeroCounters& c = s.counters;
    c.attacks = stmt.i64(6);
    c.diceRolled = stmt.i64(7);
    c.diceAgainst = stmt.i64(8);
    c.damageDealt = stmt.i64(9);
    c.damageTaken = stmt.i64(10);
    c.defeated = stmt.i64(11);
    c.creatureKills = stmt.i64(12);
    c.guardianKills = stmt.i64(13);
    c.mageKills = stmt.i64(14);
    c.abilitiesUsed = stmt.i64(15);
    for (int i = 0; i < 5; ++i) c.spellsCast[i] = stmt.i64(16 + i);
    s.lastPlayed = stmt.i64(21);
    return s;
}

// ---- leaderboards -------------------------------------------------------------------------------

namespace {

// Each board is one fixed query; the parameters are bound, and the sort order is chosen from a
// fixed list, never written from the request.
struct BoardSql {
    const char* count;
    const char* position;  // of a name on the whole board
    const char* page;
};

#define VX_PLAYER_ORDER "r.rating DESC, r.wins DESC, a.name_key, a.id"
#define VX_PLAYER_FROM " FROM ratings r JOIN accounts a ON a.id = r.account_id WHERE r.game_type = ?1 AND r.wins + r.losses > 0"
const BoardSql kPlayerBoard{
    "SELECT COUNT(*)" VX_PLAYER_FROM,
    "SELECT pos FROM (SELECT ROW_NUMBER() OVER (ORDER BY " VX_PLAYER_ORDER ") AS pos, a.name_key AS k" VX_PLAYER_FROM
    ") WHERE k = ?2",
    "SELECT a.id, a.name, r.wins, r.losses, r.rating" VX_PLAYER_FROM " ORDER BY " VX_PLAYER_ORDER " LIMIT ?2 OFFSET ?3"};

#define VX_HERO_ORDER "(h.creature_kills + h.guardian_kills + h.mage_kills) DESC, h.defeated, h.id"
#define VX_HERO_FROM                                                                                            \
    " FROM heroes h JOIN accounts a ON a.id = h.account_id WHERE h.battles_fought > 0 AND (?1 = 0 OR (?1 = -1 " \
    "AND h.class_id BETWEEN 1 AND 4) OR (?1 = -2 AND h.class_id >= 5) OR h.class_id = ?1)"
const BoardSql kHeroBoard{
    "SELECT COUNT(*)" VX_HERO_FROM,
    "SELECT MIN(pos) FROM (SELECT ROW_NUMBER() OVER (ORDER BY " VX_HERO_ORDER ") AS pos, a.name_key AS k" VX_HERO_FROM
    ") WHERE k = ?2",
    "SELECT a.id, a.name, h.class_id, h.creature_kills + h.guardian_kills + h.mage_kills, h.defeated, h.id" VX_HERO_FROM
    " ORDER BY " VX_HERO_ORDER " LIMIT ?2 OFFSET ?3"};

#define VX_MEMBER_FROM " FROM accounts a WHERE ?1 = ?1"
#define VX_MEMBER_BOARD(order)                                                                                  \
    BoardSql {                                                                                                  \
        "SELECT COUNT(*)" VX_MEMBER_FROM,                                                                       \
            "SELECT pos FROM (SELECT ROW_NUMBER() OVER (ORDER BY " order ") AS pos, a.name_key AS k" VX_MEMBER_FROM \
            ") WHERE k = ?2",                                                                                   \
            "SELECT a.id, a.name, a.total_games, a.play_time, a.last_online" VX_MEMBER_FROM " ORDER BY " order   \
            " LIMIT ?2 OFFSET ?3"                                                                               \
    }
const BoardSql kMemberByName = VX_MEMBER_BOARD("a.name_key, a.id");
const BoardSql kMemberByGames = VX_MEMBER_BOARD("a.total_games DESC, a.name_key, a.id");
const BoardSql kMemberByPlayTime = VX_MEMBER_BOARD("a.play_time DESC, a.name_key, a.id");
const BoardSql kMemberByLastOnline = VX_MEMBER_BOARD("a.last_online DESC, a.name_key, a.id");

const BoardSql& boardSql(const LeaderboardQuery& q) {
    if (q.board == Board::Player) return kPlayerBoard;
    if (q.board == Board::Hero) return kHeroBoard;
    if (q.sortBy == "name") return kMemberByName;
    if (q.sortBy == "playTime") return kMemberByPlayTime;
    if (q.sortBy == "lastOnline") return kMemberByLastOnline;
    return kMemberByGames;
}

}  // namespace

LeaderboardPage SqliteStorage::leaderboard(const LeaderboardQuery& query) {
    std::lock_guard lock(mutex_);
    const BoardSql& sql = boardSql(query);
    std::int64_t filter = query.board == Board::Player ? static_cast<int>(query.gameType)
                          : query.board == Board::Hero ? query.heroClass
                                                       : 0;
    std::int64_t perPage = std::clamp<std::int64_t>(query.itemsPerPage, 1, 100);
    LeaderboardPage page;
    std::int64_t count = 0;
    {
        auto stmt = db_->prepare(sql.count);
        stmt.bind(filter);
        count = stmt.step() ? stmt.i64(0) : 0;
    }
    page.numPages = std::max<std::int64_t>(1, (count + perPage - 1) / perPage);
    page.pageNum = std::clamp<std::int64_t>(query.pageNum, 1, page.numPages);
    if (!query.memberName.empty()) {
        auto stmt = db_->prepare(sql.position);
        stmt.bind(filter, nameKey(query.memberName));
        if (stmt.step() && stmt.i64(0) > 0) {
            page.rowToSelect = stmt.i64(0);
            page.pageNum = (*page.rowToSelect - 1) / perPage + 1;
        } else {
            page.searchMissed = true;
        }
    }
    std::int64_t offset = (page.pageNum - 1) * perPage;
    auto stmt = db_->prepare(sql.page);
    stmt.bind(filter, perPage, offset);
    while (stmt.step()) {
        LeaderboardRow row;
        row.pos = offset + static_cast<std::int64_t>(page.rows.size()) + 1;
        row.accountId = stmt.i64(0);
        row.name = stmt.text(1);
        if (query.board == Board::Player) {
            row.wins = stmt.i64(2);
            row.losses = stmt.i64(3);
            row.rating = stmt.i32(4);
        } else if (query.board == Board::Hero) {
            row.classId = stmt.i32(2);
            row.kills = stmt.i64(3);
            row.deaths = stmt.i64(4);
            row.heroId = stmt.i64(5);
        } else {
            row.totalGames = stmt.i64(2);
            row.playTime = stmt.i64(3);
            row.lastOnline = stmt.i64(4);
        }
        page.rows.push_back(row);
    }
    return page;
}

// ---- badges and news ----------------------------------------------------------------------------

int SqliteStorage::activeGameCount(Id accountId) {
    std::lock_guard lock(mutex_);
    // Games waiting for this player's turn, and invitations waiting for this player's answer.
    auto stmt = db_->prepare(
        "SELECT (SELECT COUNT(*) FROM games WHERE status = ?2 AND whose_turn = ?1) + "
        "(SELECT COUNT(*) FROM game_players p JOIN games g ON g.id = p.game_id "
        " WHERE p.account_id = ?1 AND p.is_bot = 0 AND p.invite_answer = -1 AND g.status = ?3)");
    stmt.bind(accountId, static_cast<int>(GameStatus::Running), static_cast<int>(GameStatus::Invited));
    return stmt.step() ? stmt.i32(0) : 0;
}

int SqliteStorage::createdGameCount(Id accountId, GameStatus status) {
    std::lock_guard lock(mutex_);
    auto stmt = db_->prepare("SELECT COUNT(*) FROM games WHERE creator_id = ? AND status = ?");
    stmt.bind(accountId, static_cast<int>(status));
    return stmt.step() ? stmt.i32(0) : 0;
}

int SqliteStorage::friendRequestCount(Id accountId) {
    std::lock_guard lock(mutex_);
    auto stmt = db_->prepare("SELECT COUNT(*) FROM friends WHERE owner = ? AND state = ?");
    stmt.bind(accountId, static_cast<int>(FriendState::TheirRequest));
    return stmt.step() ? stmt.i32(0) : 0;
}

void SqliteStorage::addNewsItem(const std::string& html, std::int64_t now) {
    std::lock_guard lock(mutex_);
    db_->prepare("INSERT INTO news(posted, html) VALUES(?, ?)").bind(now, html).run();
}

std::vector<std::string> SqliteStorage::newsItems(int limit) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> items;
    auto stmt = db_->prepare("SELECT html FROM news ORDER BY posted DESC, id DESC LIMIT ?");
    stmt.bind(std::max(0, limit));
    while (stmt.step()) items.push_back(stmt.text(0));
    return items;
}

}  // namespace server::storage
