/*
 * Supplies what the shared SQL store needs to run on SQLite: the schema steps, the statement texts
 * and the compiled template. The constructor opens the connection first, which may throw
 * StorageError, then hands it to the SqlStore base with the statement table and the time limits
 * from Options. The store logic comes from SqlStoreImpl.hpp, so a change of behaviour here is
 * mostly a change of SQL text. Parameters are written $1, $2 and turned into ?1, ?2 when
 * SqliteConnection prepares a statement.
 */
#include "storage/SqliteStorage.hpp"

#include "storage/SqliteConnection.hpp"
#include "storage/SqlStoreImpl.hpp"

namespace server::storage {

namespace {

// Later entries build on the tables as earlier ones leave them: role is missing from the accounts
// table of entry 1 because entry 2 adds it, and naming it in both would make the ALTER fail on a
// duplicate column. SQLite accepts an added NOT NULL column only with a non-null default. Foreign
// keys are switched on for the connection, so game_players.account_id carries no REFERENCES:
// guests and computer players are stored with 0, which matches no account. The INTEGER PRIMARY KEY
// columns are the rowid itself, which is why insertedId can answer a new row's id from
// sqlite3_last_insert_rowid.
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
// A new migration and a higher schema::kVersion have to come together or the build stops. Only the
// number of entries is compared, so a repeated or skipped version number inside the table would
// still compile.
static_assert(std::size(kMigrations) == schema::kVersion, "one migration for every schema version");

}  // namespace

// ---- the dialect --------------------------------------------------------------------------------

namespace {

// The lock entries are null because BEGIN IMMEDIATE already holds SQLite's single write lock for
// the whole transaction. MAX with several arguments picks the largest, so a stored duration of 100
// stays 100 when 80 is reported. listBytes casts to BLOB to count bytes instead of characters and
// adds 7 per command for its "<c>" and "</c>": commands of 10 and 20 bytes give 44, and no
// commands give 0 through COALESCE. TOTAL likewise answers 0 for an account without heroes, where
// SUM would be NULL. OR IGNORE leaves an existing rating, or a name key that would collide, as it
// was.
const StoreSql kSqliteSql{
    .migrations = kMigrations,
    .versionTable = "CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)",
    .migrationLock = nullptr,
    .rekeyAccount = "UPDATE OR IGNORE accounts SET name_key = $1 WHERE id = $2",
    .nameTaken = "SELECT 1 FROM accounts WHERE name_key = $1",
    .insertAccount = VX_SQL_INSERT_ACCOUNT,
    .readLogin = "SELECT last_login FROM accounts WHERE id = $1",
    .writeLogin = "UPDATE accounts SET last_login = $2, last_online = $2 WHERE id = $1",
    .putLoginToken = "INSERT OR REPLACE INTO login_tokens(digest, account_id, expires) VALUES($1, $2, $3)",
    .takeLoginToken = "SELECT account_id FROM login_tokens WHERE digest = $1",
    .dropLoginToken = "DELETE FROM login_tokens WHERE digest = $1",
    .accountPair = VX_SQL_ACCOUNT_PAIR,
    .mapSlots = VX_SQL_MAP_SLOTS,
    .insertMap = VX_SQL_INSERT_MAP,
    .gameRow = {VX_SQL_GAME_ROW, VX_SQL_GAME_ROW, VX_SQL_GAME_ROW},
    .putPlayer = "INSERT OR REPLACE INTO" VX_SQL_PLAYER_ROW,
    .insertGame = VX_SQL_INSERT_GAME,
    .insertSearchingGame = VX_SQL_INSERT_SEARCHING_GAME,
    .gameListIds = "SELECT g.id FROM games g WHERE g.id IN "
                   "(SELECT game_id FROM game_players WHERE account_id = $1 AND is_bot = 0) "
                   "ORDER BY MAX(g.last_turn, g.created, g.completed) DESC, g.id DESC LIMIT $2 OFFSET $3",
    .listBytes = "SELECT COALESCE(SUM(LENGTH(CAST(text AS BLOB)) + 7), 0) FROM game_commands WHERE game_id = $1",
    .lastedAtLeast = "UPDATE games SET duration = MAX(duration, $1) WHERE id = $2",
    .matchMakingLock = nullptr,
    .waitingGame = VX_SQL_WAITING_GAME,
    .heldGame = VX_SQL_HELD_GAME,
    .ensureRating = "INSERT OR IGNORE INTO ratings(account_id, game_type) VALUES($1, $2)",
    .lockAccount = nullptr,
    .completeGame = "UPDATE games SET status = $1, completed = $2, stats_recorded = 1, duration = MAX(duration, $3) "
                    "WHERE id = $4",
    .heroTotals = "SELECT TOTAL(creature_kills + guardian_kills + mage_kills), TOTAL(defeated), TOTAL(dice_rolled), "
                  "TOTAL(damage_dealt), TOTAL(abilities_used), TOTAL(aug_cast), TOTAL(des_cast), TOTAL(man_cast), "
                  "TOTAL(rec_cast), TOTAL(sum_cast) FROM heroes WHERE account_id = $1",
};

}  // namespace

// Pairs with the extern template declaration in the header: users of the header rely on the member
// code generated here, and would fail to link without it. It has to follow both includes, which
// supply the member bodies and the complete SqliteConnection.
template class SqlStore<SqliteConnection>;

// ---- opening ------------------------------------------------------------------------------------

SqliteStorage::SqliteStorage(const std::string& path, Options options)
    : SqlStore(std::make_unique<SqliteConnection>(path, options.busyTimeoutMs), kSqliteSql, options.dropAfterSeconds,
               options.matchHoldSeconds) {}

// Defined here because the header only forward-declares SqliteConnection, and deleting the
// connection needs its full type. Its destructor finalizes the cached statements before closing,
// since sqlite3_close refuses to close while statements remain.
SqliteStorage::~SqliteStorage() = default;

}  // namespace server::storage
