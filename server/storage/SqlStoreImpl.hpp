/*
 * Implements the storage operations once for every database, as templates over a connection class
 * and a table of dialect statements. A public method takes the mutex through enter(), then runs
 * its statements directly, in a transaction when several steps must hold together, or in a
 * snapshot when an answer takes several reads. The helpers in the sqlstore namespace turn rows
 * into records and hold the fixed leaderboard queries; they take no lock themselves. The
 * constructor migrates the schema, so the methods can count on current tables. Appending,
 * answering an invitation and reporting a result load the game row locked and decide from that
 * copy.
 */
#pragma once

// The definitions of SqlStore, included by each store's source, which instantiates it on its
// own connection.

#include "storage/SqlStore.hpp"

#include "Names.hpp"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "storage/CommandText.hpp"
#include "storage/SkillRating.hpp"

namespace server::storage {

namespace sqlstore {

// Names are unique and found after Unicode normalisation with case folding; for ASCII names
// this is the lower-cased name, as keys were written before.
inline std::string nameKey(const std::string& name) { return vxserver::foldName(name); }

// Rating rows under this type number hold a player's rating over all game types. A ranked game
// changes this row and the row of its own type.
constexpr int kOverallType = 0;

// Columns are read by position, so this list and the member list in readAccount must change
// together.
#define VX_SQL_ACCOUNT_COLUMNS \
    "SELECT id, name, email, portal, receive_news, receive_notifys, avatar, created, last_login, last_online, map_slots, role FROM accounts"
// Bound by position to the member list in readMap.
#define VX_SQL_MAP_COLUMNS "SELECT id, name, layout, description, teams, tileset, max_players FROM maps"

// Reads a row's columns in order, from `first` on, into the members named, each as its type says
// (an array takes one column an element).
template <class Stmt>
struct ColumnReader {
    Stmt& stmt;
    // The next column to read. Each call moves it on, which is how one reader fills a whole list
    // of members.
    int col;
    void operator()(std::int64_t& v) { v = stmt.i64(col++); }
    void operator()(int& v) { v = stmt.i32(col++); }
    void operator()(bool& v) { v = stmt.i32(col++) != 0; }
    void operator()(std::string& v) { v = stmt.text(col++); }
    // An enum is stored as its number, so renumbering an enum changes what the rows already stored
    // mean.
    template <class E>
        requires std::is_enum_v<E>
    void operator()(E& v) {
        v = static_cast<E>(stmt.i32(col++));
    }
    // An array of five that starts at column 16 takes columns 16 to 20, and the next member reads
    // column 21.
    template <std::size_t N>
    void operator()(std::array<std::int64_t, N>& v) {
        for (std::int64_t& element : v) element = stmt.i64(col++);
    }
};

// The fold over the comma operator runs from left to right, so the members take the columns from
// `first` on in the order they are named. A member list that does not match the select list still
// compiles and puts values into the wrong members.
template <class Stmt, class Row, class... Members>
void readColumns(Stmt& stmt, int first, Row& row, Members... members) {
    ColumnReader<Stmt> read{stmt, first};
    (read(row.*members), ...);
}

// Expects a statement that already stands on a row with the twelve columns of
// VX_SQL_ACCOUNT_COLUMNS.
template <class Stmt>
Account readAccount(Stmt& stmt) {
    Account a;
    readColumns(stmt, 0, a, &Account::id, &Account::name, &Account::email, &Account::portal, &Account::receiveNews,
                &Account::receiveEmailNotifys, &Account::avatar, &Account::created, &Account::lastLogin,
                &Account::lastOnline, &Account::mapSlots, &Account::role);
    return a;
}

template <class Stmt>
StoredMap readMap(Stmt& stmt) {
    StoredMap m;
    readColumns(stmt, 0, m, &StoredMap::id, &StoredMap::name, &StoredMap::layout, &StoredMap::description,
                &StoredMap::teams, &StoredMap::tileset, &StoredMap::maxPlayers);
    return m;
}

// The helpers below run with the mutex held, inside or outside a transaction.

template <class Db>
std::optional<GameRecord> loadGameRow(Db& db, const StoreSql& sql, Id gameId, RowLock lock = RowLock::None) {
    std::optional<GameRecord> game;
    {
        // RowLock serves as the index: None is 0, Share 1, Update 2, so a store must list its
        // three statements in that order. The statement lives only in this block and is gone
        // before the players are read.
        auto stmt = db.prepare(sql.gameRow[static_cast<int>(lock)]);
        stmt.bind(gameId);
        if (!stmt.step()) return std::nullopt;
        game.emplace();
        // Every statement in gameRow must select the fifteen columns of VX_SQL_GAME_ROW in this
        // order.
        readColumns(stmt, 0, *game, &GameRecord::id, &GameRecord::created, &GameRecord::version,
                    &GameRecord::gameType, &GameRecord::ranked, &GameRecord::status, &GameRecord::async,
                    &GameRecord::matchMade, &GameRecord::creatorId, &GameRecord::whoseTurn, &GameRecord::lastTurn,
                    &GameRecord::completed, &GameRecord::duration, &GameRecord::commandCount,
                    &GameRecord::statsRecorded);
    }
    // The seat order is relied on: recordGameStats compares the reported players with these by
    // index and keeps places and rating changes in the same order.
    auto players = db.prepare(
        "SELECT seat, account_id, name, team, is_bot, turn_position, result, invite_answer, last_seen "
        "FROM game_players WHERE game_id = $1 ORDER BY seat");
    players.bind(gameId);
    while (players.step()) {
        GamePlayer& p = game->players.emplace_back();
        readColumns(players, 0, p, &GamePlayer::seat, &GamePlayer::accountId, &GamePlayer::name, &GamePlayer::team,
                    &GamePlayer::isBot, &GamePlayer::turnPosition, &GamePlayer::result, &GamePlayer::inviteAnswer,
                    &GamePlayer::lastSeenCommand);
    }
    return game;
}

// Joins the commands in seq order, so the start command comes first. Each text goes in as stored,
// inside its own c element; a game without commands gives an empty text.
template <class Db>
std::string commandListOf(Db& db, Id gameId) {
    std::string list;
    auto stmt = db.prepare("SELECT text FROM game_commands WHERE game_id = $1 ORDER BY seq");
    stmt.bind(gameId);
    while (stmt.step()) list += "<c>" + stmt.text(0) + "</c>";
    return list;
}

// Seq 1 is the start command: createGame and offerMatch insert it there, and answerInvitation and
// completeMatch replace its text in place.
template <class Db>
std::string startCommandOf(Db& db, Id gameId) {
    auto stmt = db.prepare("SELECT text FROM game_commands WHERE game_id = $1 AND seq = 1");
    stmt.bind(gameId);
    return stmt.step() ? stmt.text(0) : std::string();
}

// Binds in the order of VX_SQL_PLAYER_ROW. completeMatch writes the creator's row again after
// offerMatch stored it, so the store's statement has to accept a seat that already has a row.
template <class Db>
void putPlayer(Db& db, const StoreSql& sql, Id gameId, const GamePlayer& p) {
    db.prepare(sql.putPlayer)
        .bind(gameId, p.seat, p.accountId, p.name, p.team, p.isBot, p.turnPosition, p.result, p.inviteAnswer,
              p.lastSeenCommand)
        .run();
}

// An account that has no row for the type yet counts as 1000. Reading makes no row;
// addRatingResult does that once a game ends.
template <class Db>
int ratingOf(Db& db, Id accountId, int type) {
    auto stmt = db.prepare("SELECT rating FROM ratings WHERE account_id = $1 AND game_type = $2");
    stmt.bind(accountId, type);
    return stmt.step() ? stmt.i32(0) : 1000;
}

// Makes the row first when it is missing, so the update has something to add to. The change is
// added to the stored rating: a row at 1000 with a lost game and a change of -16 ends at 984 with
// one loss more.
template <class Db>
void addRatingResult(Db& db, const StoreSql& sql, Id accountId, int type, bool won, int change, std::int64_t now) {
    db.prepare(sql.ensureRating).bind(accountId, type).run();
    db.prepare(
          "UPDATE ratings SET wins = wins + $1, losses = losses + $2, rating = rating + $3, last_played = $4 "
          "WHERE account_id = $5 AND game_type = $6")
        .bind(won ? 1 : 0, won ? 0 : 1, change, now, accountId, type)
        .run();
}

// The id of a new game; a store that made no row has failed.
template <class Db, class Stmt>
Id newGameId(Db& db, Stmt& insert) {
    std::optional<Id> id = db.insertedId(insert);
    if (!id) throw StorageError(std::string(Db::kErrorPrefix) + "no id for a new game");
    return *id;
}

// Each board is one fixed query; the parameters are bound ($1 the filter, then the name or the
// page), and the sort order is chosen from a fixed list, never written from the request.
struct BoardSql {
    // Takes the filter alone; leaderboard works out the number of pages from it.
    const char* count;
    const char* position;  // of a name on the whole board
    // Takes the filter, the rows on a page and the rows to skip.
    const char* page;
};

// The id comes last so that no two rows tie. Position and page queries share this text, and only
// with one full order does a row number found by the first point at the same row in the second.
#define VX_PLAYER_ORDER "r.rating DESC, r.wins DESC, a.name_key, a.id"
// A player needs at least one win or loss in the game type to be listed, so a rating row without
// games does not show.
#define VX_PLAYER_FROM \
    " FROM ratings r JOIN accounts a ON a.id = r.account_id WHERE r.game_type = CAST($1 AS BIGINT) AND r.wins + r.losses > 0"
inline const BoardSql kPlayerBoard{
    "SELECT COUNT(*)" VX_PLAYER_FROM,
    "SELECT pos FROM (SELECT ROW_NUMBER() OVER (ORDER BY " VX_PLAYER_ORDER ") AS pos, a.name_key AS k" VX_PLAYER_FROM
    ") ranked WHERE k = $2",
    "SELECT a.id, a.name, r.wins, r.losses, r.rating" VX_PLAYER_FROM " ORDER BY " VX_PLAYER_ORDER " LIMIT $2 OFFSET $3"};

// Most kills first, then fewest defeats, with the lower id first when both are equal.
#define VX_HERO_ORDER "(h.creature_kills + h.guardian_kills + h.mage_kills) DESC, h.defeated, h.id"
// The filter is 0 for all heroes, -1 for classes 1 to 4, -2 for classes from 5 up, and any other
// value is one class id. Heroes that have not fought a battle are left out.
#define VX_HERO_FROM                                                                                            \
    " FROM heroes h JOIN accounts a ON a.id = h.account_id WHERE h.battles_fought > 0 AND (CAST($1 AS BIGINT) = 0 " \
    "OR (CAST($1 AS BIGINT) = -1 AND h.class_id BETWEEN 1 AND 4) OR (CAST($1 AS BIGINT) = -2 AND h.class_id >= 5) " \
    "OR h.class_id = CAST($1 AS BIGINT))"
// One account can have several heroes on this board, so a name's position is its smallest row
// number: heroes at places 4 and 9 answer 4.
inline const BoardSql kHeroBoard{
    "SELECT COUNT(*)" VX_HERO_FROM,
    "SELECT MIN(pos) FROM (SELECT ROW_NUMBER() OVER (ORDER BY " VX_HERO_ORDER ") AS pos, a.name_key AS k" VX_HERO_FROM
    ") ranked WHERE k = $2",
    "SELECT a.id, a.name, h.class_id, h.creature_kills + h.guardian_kills + h.mage_kills, h.defeated, h.id" VX_HERO_FROM
    " ORDER BY " VX_HERO_ORDER " LIMIT $2 OFFSET $3"};

// This board has no filter, but leaderboard binds $1 for every board, so the condition uses the
// parameter in a test that holds for each row.
#define VX_MEMBER_FROM " FROM accounts a WHERE CAST($1 AS BIGINT) = CAST($1 AS BIGINT)"
// The order is pasted into both the position and the page query, so the two cannot drift apart. It
// has to be a string literal, since the pieces are joined when compiling.
#define VX_MEMBER_BOARD(order)                                                                                  \
    BoardSql {                                                                                                  \
        "SELECT COUNT(*)" VX_MEMBER_FROM,                                                                       \
            "SELECT pos FROM (SELECT ROW_NUMBER() OVER (ORDER BY " order ") AS pos, a.name_key AS k" VX_MEMBER_FROM \
            ") ranked WHERE k = $2",                                                                            \
            "SELECT a.id, a.name, a.total_games, a.play_time, a.last_online" VX_MEMBER_FROM " ORDER BY " order   \
            " LIMIT $2 OFFSET $3"                                                                               \
    }
inline const BoardSql kMemberByName = VX_MEMBER_BOARD("a.name_key, a.id");
inline const BoardSql kMemberByGames = VX_MEMBER_BOARD("a.total_games DESC, a.name_key, a.id");
inline const BoardSql kMemberByPlayTime = VX_MEMBER_BOARD("a.play_time DESC, a.name_key, a.id");
inline const BoardSql kMemberByLastOnline = VX_MEMBER_BOARD("a.last_online DESC, a.name_key, a.id");

// The player and hero boards ignore sortBy. On the member board, any text but the three names
// tested, an empty one included, gives the order by games played.
inline const BoardSql& boardSql(const LeaderboardQuery& q) {
    if (q.board == Board::Player) return kPlayerBoard;
    if (q.board == Board::Hero) return kHeroBoard;
    if (q.sortBy == "name") return kMemberByName;
    if (q.sortBy == "playTime") return kMemberByPlayTime;
    if (q.sortBy == "lastOnline") return kMemberByLastOnline;
    return kMemberByGames;
}

}  // namespace sqlstore

// ---- opening and migrating ----------------------------------------------------------------------

template <class C>
SqlStore<C>::SqlStore(std::unique_ptr<C> db, const StoreSql& sql, std::int64_t dropAfterSeconds,
                      std::int64_t matchHoldSeconds)
    : db_(std::move(db)),
      sql_(sql),
      appendSql_{
          // These eight statements fill AppendSql by position, so they must stay in the order of
          // its fields: held bytes, pass turn, insert command, lasted at least, start turn, end
          // turn, count commands, mark seen. The first and fourth come from the store's own
          // dialect. Ending a turn adds the time since turn_started and sets it back to 0: started
          // at 100 and ended at 160 adds 60, while a turn without a recorded start adds nothing. A
          // next member of -1 leaves whose_turn as it is.
          sql.listBytes,
          "UPDATE games SET whose_turn = $1, last_turn = $2 WHERE id = $3",
          "INSERT INTO game_commands(game_id, seq, text) VALUES($1, $2, $3)",
          sql.lastedAtLeast,
          "UPDATE games SET whose_turn = $1, turn_started = $2 WHERE id = $3",
          // Without a turn clock the playing time is the sum of the turns as the server saw them.
          "UPDATE games SET whose_turn = CASE WHEN CAST($1 AS BIGINT) >= 0 THEN CAST($1 AS BIGINT) ELSE whose_turn "
          "END, last_turn = $2, duration = duration + CASE WHEN turn_started > 0 AND $2 > turn_started "
          "THEN $2 - turn_started ELSE 0 END, turn_started = 0 WHERE id = $3",
          "UPDATE games SET command_count = $1 WHERE id = $2",
          "UPDATE game_players SET last_seen = $1 WHERE game_id = $2 AND account_id = $3 AND is_bot = 0",
      },
      dropAfterSeconds_(dropAfterSeconds),
      matchHoldSeconds_(matchHoldSeconds) {
    // Runs once all members are set. A failure here leaves the constructor, so no object exists on
    // a schema it cannot use.
    migrate();
}

template <class C>
SqlStore<C>::~SqlStore() = default;

// Several servers may start at once on a new database: with a migration lock the first
// migrates, the others wait for it and find the schema current.
template <class C>
void SqlStore<C>::migrate() {
    db_->transaction([&] {
        // The lock has to come before the version is read: a server that read first could repeat
        // steps another one has just finished.
        if (sql_.migrationLock) db_->exec(sql_.migrationLock);
        db_->exec(sql_.versionTable);
        // Stays 0 when the version table has no row yet; the row is then made with 0 and every
        // migration runs.
        int current = 0;
        {
            auto stmt = db_->prepare("SELECT version FROM schema_version");
            if (stmt.step()) current = stmt.i32(0);
            else db_->prepare("INSERT INTO schema_version(version) VALUES(0)").run();
        }
        // Tested before the first step: a database at version 4 is refused by a server whose
        // version is 3.
        if (current > kSchemaVersion) throw StorageError(schema::newerVersionMessage(current));
        for (const Migration& migration : sql_.migrations) {
            // Steps run in the order they are listed, so the list must rise by version. A database
            // at version 2 skips steps 1 and 2 and runs step 3, and the stored number follows each
            // step.
            if (migration.version <= current) continue;
            db_->exec(migration.sql);
            db_->prepare("UPDATE schema_version SET version = $1").bind(migration.version).run();
        }
        // `current` is still the version found at the start, not the one the loop has written, so
        // a database that came from version 2 gets its keys rebuilt here, after the table changes.
        // On a new database there are no accounts and nothing happens.
        if (current < schema::kFoldedNameKeys) {
            // Keys written by older servers lower-cased ASCII letters only. Two old names that
            // fold alike keep their old keys (the first one found by its folded name), so no
            // account is lost.
            std::vector<std::pair<std::int64_t, std::string>> accounts;
            {
                // All names are read into memory first, so no read of the accounts is still open
                // while their keys change.
                auto stmt = db_->prepare("SELECT id, name FROM accounts");
                while (stmt.step()) accounts.emplace_back(stmt.i64(0), stmt.text(1));
            }
            // The folding is done in C++ by nameKey, the same function the lookups use, so stored
            // and searched keys agree.
            for (const auto& [id, name] : accounts)
                db_->prepare(sql_.rekeyAccount).bind(sqlstore::nameKey(name), id).run();
        }
    });
}

template <class C>
int SqlStore<C>::schemaVersion() {
    auto lock = enter();
    auto stmt = db_->prepare("SELECT version FROM schema_version");
    return stmt.step() ? stmt.i32(0) : 0;
}

// Every public operation takes the lock and makes sure of the connection first.
template <class C>
std::unique_lock<std::mutex> SqlStore<C>::enter() {
    // The caller must keep the returned lock in a local variable, which holds the mutex until the
    // method returns. The mutex is not recursive, so a method that holds it must not call another
    // public method of the store.
    std::unique_lock lock(mutex_);
    // Done under the mutex, because all threads share this one connection. If it throws, the lock
    // is released on the way out.
    db_->ensureConnected();
    return lock;
}

// ---- accounts -----------------------------------------------------------------------------------

template <class C>
std::optional<Id> SqlStore<C>::createAccount(const NewAccount& account) {
    auto lock = enter();
    return db_->transaction([&]() -> std::optional<Id> {
        // Folded once and used for both the check and the insert, so they speak of the same key.
        std::string key = sqlstore::nameKey(account.name);
        if (sql_.nameTaken && db_->prepare(sql_.nameTaken).bind(key).step()) return std::nullopt;
        // Without that check the unique key decides, also between two servers registering one
        // name at once: no row is made.
        auto insert = db_->prepare(sql_.insertAccount);
        insert.bind(account.name, key, account.passwordHash, account.email, account.portal, account.receiveNews,
                    account.avatar, account.now, account.mapSlots, static_cast<int>(account.role));
        std::optional<Id> id = db_->insertedId(insert);
        // No id means the name is already held; the account then gets no heroes either.
        if (!id) return std::nullopt;
        // One hero for each class id given, so an id listed twice makes two heroes. They belong to
        // the same transaction as the account.
        for (int classId : account.rosterClassIds)
            db_->prepare("INSERT INTO heroes(account_id, class_id) VALUES($1, $2)").bind(*id, classId).run();
        return id;
    });
}

template <class C>
std::optional<Account> SqlStore<C>::accountById(Id id) {
    auto lock = enter();
    auto stmt = db_->prepare(VX_SQL_ACCOUNT_COLUMNS " WHERE id = $1");
    stmt.bind(id);
    if (!stmt.step()) return std::nullopt;
    return sqlstore::readAccount(stmt);
}

// The name is folded before the search, so the spelling in capitals does not matter: "MAGE" finds
// the account stored as "Mage".
template <class C>
std::optional<Account> SqlStore<C>::accountByName(const std::string& name) {
    auto lock = enter();
    auto stmt = db_->prepare(VX_SQL_ACCOUNT_COLUMNS " WHERE name_key = $1");
    stmt.bind(sqlstore::nameKey(name));
    if (!stmt.step()) return std::nullopt;
    return sqlstore::readAccount(stmt);
}

// Nothing means that there is no such account; an account with an empty hash answers the empty
// text.
template <class C>
std::optional<std::string> SqlStore<C>::passwordHash(Id id) {
    auto lock = enter();
    auto stmt = db_->prepare("SELECT password_hash FROM accounts WHERE id = $1");
    stmt.bind(id);
    if (!stmt.step()) return std::nullopt;
    return stmt.text(0);
}

// An unknown id changes no row and is not reported to the caller. The same holds for the setters
// that follow.
template <class C>
void SqlStore<C>::setPasswordHash(Id id, const std::string& hash) {
    auto lock = enter();
    db_->prepare("UPDATE accounts SET password_hash = $1 WHERE id = $2").bind(hash, id).run();
}

// Stored as the number of the enumerator, which readAccount turns back into the role.
template <class C>
void SqlStore<C>::setRole(Id id, AccountRole role) {
    auto lock = enter();
    db_->prepare("UPDATE accounts SET role = $1 WHERE id = $2").bind(static_cast<int>(role), id).run();
}

template <class C>
void SqlStore<C>::setEmail(Id id, const std::string& email) {
    auto lock = enter();
    db_->prepare("UPDATE accounts SET email = $1 WHERE id = $2").bind(email, id).run();
}

template <class C>
void SqlStore<C>::setAvatar(Id id, const std::string& avatar) {
    auto lock = enter();
    db_->prepare("UPDATE accounts SET avatar = $1 WHERE id = $2").bind(avatar, id).run();
}

template <class C>
void SqlStore<C>::setNotificationSettings(Id id, bool receiveNews, bool receiveEmailNotifys) {
    auto lock = enter();
    db_->prepare("UPDATE accounts SET receive_news = $1, receive_notifys = $2 WHERE id = $3")
        .bind(receiveNews, receiveEmailNotifys, id)
        .run();
}

// Answers the login time that this login replaces, or 0 for an unknown account. The store's
// statements decide the way: one statement that does both, or a read followed by a write.
template <class C>
std::int64_t SqlStore<C>::recordLogin(Id id, std::int64_t now) {
    auto lock = enter();
    if (!sql_.readLogin) {
        // One statement: the old value is read from the row it locks, so two logins at once each
        // answer the value the other replaced, never the same one.
        auto stmt = db_->prepare(sql_.writeLogin);
        stmt.bind(id, now);
        return stmt.step() ? stmt.i64(0) : 0;
    }
    // The read has to come before the write, which overwrites the value to be answered. Both run
    // in one transaction, and an unknown account ends it before anything is written.
    return db_->transaction([&]() -> std::int64_t {
        auto stmt = db_->prepare(sql_.readLogin);
        stmt.bind(id);
        if (!stmt.step()) return 0;
        std::int64_t previous = stmt.i64(0);
        db_->prepare(sql_.writeLogin).bind(id, now).run();
        return previous;
    });
}

template <class C>
void SqlStore<C>::setLastOnline(Id id, std::int64_t now) {
    auto lock = enter();
    db_->prepare("UPDATE accounts SET last_online = $1 WHERE id = $2").bind(now, id).run();
}

template <class C>
std::vector<Hero> SqlStore<C>::roster(Id accountId) {
    auto lock = enter();
    std::vector<Hero> heroes;
    auto stmt = db_->prepare("SELECT id, class_id FROM heroes WHERE account_id = $1 ORDER BY id");
    stmt.bind(accountId);
    while (stmt.step()) heroes.push_back({stmt.i64(0), accountId, stmt.i32(1)});
    return heroes;
}

// `expires` is a point in time, not a length, on the same clock as the `now` given to
// takeLoginToken.
template <class C>
void SqlStore<C>::addLoginToken(Id accountId, const std::string& tokenDigest, std::int64_t expires) {
    auto lock = enter();
    db_->prepare(sql_.putLoginToken).bind(tokenDigest, accountId, expires).run();
}

template <class C>
std::optional<Id> SqlStore<C>::takeLoginToken(const std::string& tokenDigest, std::int64_t now) {
    auto lock = enter();
    return db_->transaction([&]() -> std::optional<Id> {
        // Expired tokens of all accounts are removed first, so the lookup after it needs no test
        // of the time. A token that expires at 500 can still be taken at 500, but not at 501.
        db_->prepare("DELETE FROM login_tokens WHERE expires < $1").bind(now).run();
        // A store that takes by deleting lets only one of two servers taking one token have it.
        auto stmt = db_->prepare(sql_.takeLoginToken);
        stmt.bind(tokenDigest);
        // An unknown, a used and an expired token all end here, and the caller cannot tell them
        // apart.
        if (!stmt.step()) return std::nullopt;
        Id id = stmt.i64(0);
        // Left out where taking the token has already deleted it. Otherwise the row goes here, in
        // the same transaction, so that the token works once.
        if (sql_.dropLoginToken) db_->prepare(sql_.dropLoginToken).bind(tokenDigest).run();
        return id;
    });
}

// ---- friends ------------------------------------------------------------------------------------

template <class C>
AddFriendResult SqlStore<C>::addFriend(Id owner, Id other) {
    auto lock = enter();
    // Tested first, because the pair query would find one row for equal ids and the answer would
    // be NoSuchAccount.
    if (owner == other) return AddFriendResult::Self;
    return db_->transaction([&] {
        // Both accounts are read (and where rows are locked, locked in id order), so two requests
        // between the same two players (from two servers) follow each other.
        int found = 0;
        {
            auto stmt = db_->prepare(sql_.accountPair);
            stmt.bind(owner, other);
            while (stmt.step()) ++found;
        }
        // Each account that exists gives one row, so fewer than two means that one or both are
        // missing.
        if (found != 2) return AddFriendResult::NoSuchAccount;
        auto stmt = db_->prepare("SELECT state FROM friends WHERE owner = $1 AND other = $2");
        stmt.bind(owner, other);
        // A relation is kept as two rows, one owned by each side. The first request writes both:
        // OwnRequest for the sender and TheirRequest for the other player, so each side later
        // reads its own row.
        if (!stmt.step()) {
            db_->prepare("INSERT INTO friends(owner, other, state) VALUES($1, $2, $3)")
                .bind(owner, other, static_cast<int>(FriendState::OwnRequest))
                .run();
            db_->prepare("INSERT INTO friends(owner, other, state) VALUES($1, $2, $3)")
                .bind(other, owner, static_cast<int>(FriendState::TheirRequest))
                .run();
            return AddFriendResult::Requested;
        }
        auto state = static_cast<FriendState>(stmt.i32(0));
        if (state == FriendState::OwnRequest) return AddFriendResult::AlreadyRequested;
        if (state == FriendState::Friends) return AddFriendResult::AlreadyFriends;
        // What remains is a request the other player sent earlier, so asking back accepts it. One
        // statement sets both rows, which keeps the two sides alike.
        db_->prepare("UPDATE friends SET state = $1 WHERE (owner = $2 AND other = $3) OR (owner = $3 AND other = $2)")
            .bind(static_cast<int>(FriendState::Friends), owner, other)
            .run();
        return AddFriendResult::Accepted;
    });
}

// Deletes the rows of both sides whatever their state, so it ends a friendship, withdraws a
// request or turns one down. False means there was nothing between the two.
template <class C>
bool SqlStore<C>::removeFriend(Id owner, Id other) {
    auto lock = enter();
    return db_->prepare("DELETE FROM friends WHERE (owner = $1 AND other = $2) OR (owner = $2 AND other = $1)")
               .bind(owner, other)
               .changes() > 0;
}

// The sort in the query names the states by their stored numbers, so it must be changed along with
// FriendState. Within each group the folded name decides.
template <class C>
std::vector<FriendEntry> SqlStore<C>::friends(Id owner) {
    auto lock = enter();
    std::vector<FriendEntry> list;
    // Requests waiting for the owner's answer first, then friends, then the owner's own requests.
    auto stmt = db_->prepare(
        "SELECT f.other, a.name, a.avatar, f.state, a.last_online, f.game_invites FROM friends f "
        "JOIN accounts a ON a.id = f.other WHERE f.owner = $1 "
        "ORDER BY CASE f.state WHEN -2 THEN 0 WHEN -1 THEN 2 ELSE 1 END, a.name_key");
    stmt.bind(owner);
    while (stmt.step())
        list.push_back({stmt.i64(0), stmt.text(1), stmt.text(2), static_cast<FriendState>(stmt.i32(3)), stmt.i64(4),
                        stmt.i32(5)});
    return list;
}

// Answers as the owner sees it: after account 1 has asked account 2, friendState(1, 2) is
// OwnRequest and friendState(2, 1) is TheirRequest.
template <class C>
std::optional<FriendState> SqlStore<C>::friendState(Id owner, Id other) {
    auto lock = enter();
    auto stmt = db_->prepare("SELECT state FROM friends WHERE owner = $1 AND other = $2");
    stmt.bind(owner, other);
    if (!stmt.step()) return std::nullopt;
    return static_cast<FriendState>(stmt.i32(0));
}

// ---- maps ---------------------------------------------------------------------------------------

template <class C>
std::vector<StoredMap> SqlStore<C>::maps(Id accountId) {
    auto lock = enter();
    std::vector<StoredMap> list;
    auto stmt = db_->prepare(VX_SQL_MAP_COLUMNS " WHERE account_id = $1 ORDER BY id");
    stmt.bind(accountId);
    while (stmt.step()) list.push_back(sqlstore::readMap(stmt));
    return list;
}

// The account is part of the condition, so another account's map is answered as if it did not
// exist.
template <class C>
std::optional<StoredMap> SqlStore<C>::map(Id accountId, Id mapId) {
    auto lock = enter();
    auto stmt = db_->prepare(VX_SQL_MAP_COLUMNS " WHERE account_id = $1 AND id = $2");
    stmt.bind(accountId, mapId);
    if (!stmt.step()) return std::nullopt;
    return sqlstore::readMap(stmt);
}

template <class C>
MapResult SqlStore<C>::saveNewMap(Id accountId, StoredMap& map) {
    auto lock = enter();
    return db_->transaction([&] {
        // The account row is read (or locked) before the slots are counted, so two saves never
        // share a slot.
        auto slots = db_->prepare(sql_.mapSlots);
        slots.bind(accountId);
        // No row means that the account does not exist, not that it has no slots.
        if (!slots.step()) return MapResult::NotFound;
        auto used = db_->prepare("SELECT COUNT(*) FROM maps WHERE account_id = $1");
        used.bind(accountId);
        // With 3 slots, a third map is stored while 2 are held, and a fourth is turned away
        // because 3 >= 3.
        if (used.step() && used.i64(0) >= slots.i64(0)) return MapResult::NoSlotLeft;
        auto insert = db_->prepare(sql_.insertMap);
        insert.bind(accountId, map.name, map.layout, map.description, map.teams, map.tileset, map.maxPlayers);
        // The new id goes back to the caller through the map passed in.
        if (std::optional<Id> id = db_->insertedId(insert)) map.id = *id;
        return MapResult::Ok;
    });
}

// NotFound covers an unknown map and one of another account alike. Slots are not counted here,
// since the number of maps stays the same.
template <class C>
MapResult SqlStore<C>::overwriteMap(Id accountId, const StoredMap& map) {
    auto lock = enter();
    auto stmt = db_->prepare(
        "UPDATE maps SET name = $1, layout = $2, description = $3, teams = $4, tileset = $5, max_players = $6 "
        "WHERE id = $7 AND account_id = $8");
    stmt.bind(map.name, map.layout, map.description, map.teams, map.tileset, map.maxPlayers, map.id, accountId);
    return stmt.changes() > 0 ? MapResult::Ok : MapResult::NotFound;
}

// Deleting the row is all it takes to free a slot, because saveNewMap counts the rows that are
// left.
template <class C>
MapResult SqlStore<C>::deleteMap(Id accountId, Id mapId) {
    auto lock = enter();
    return db_->prepare("DELETE FROM maps WHERE id = $1 AND account_id = $2").bind(mapId, accountId).changes() > 0
               ? MapResult::Ok
               : MapResult::NotFound;
}

// ---- games --------------------------------------------------------------------------------------

template <class C>
Id SqlStore<C>::createGame(const NewGame& game) {
    auto lock = enter();
    return db_->transaction([&] {
        // The first turn belongs to the member at turn position 0. If a computer player holds that
        // position, the value stays 0.
        Id whoseTurn = 0;
        for (const GamePlayer& p : game.players)
            if (p.turnPosition == 0 && !p.isBot) whoseTurn = p.accountId;
        auto insert = db_->prepare(sql_.insertGame);
        insert.bind(game.now, game.version, static_cast<int>(game.gameType), game.ranked, static_cast<int>(game.status),
                    game.async, game.matchMade, game.creatorId, whoseTurn);
        // The game row has to come first, because the command and the players are stored under its
        // id.
        Id id = sqlstore::newGameId(*db_, insert);
        // Stored as seq 1, which agrees with the command_count of 1 that the insert statements for
        // games write.
        db_->prepare("INSERT INTO game_commands(game_id, seq, text) VALUES($1, 1, $2)").bind(id, game.startCommand).run();
        // Works on a copy, as the creator's row differs from the one given: whoever made the start
        // command has seen it, so the seen count becomes 1. Other players keep the count they came
        // with.
        for (GamePlayer p : game.players) {
            if (p.accountId == game.creatorId && !p.isBot) p.lastSeenCommand = 1;
            sqlstore::putPlayer(*db_, sql_, id, p);
            // An invitation to somebody who has not accepted the organiser's friend request yet is counted,
            // so the organiser's friend list can tell that one was already sent.
            if (game.status == GameStatus::Invited && p.accountId != game.creatorId && p.accountId != 0)
                db_->prepare("UPDATE friends SET game_invites = game_invites + 1 WHERE owner = $1 AND other = $2")
                    .bind(game.creatorId, p.accountId)
                    .run();
        }
        return id;
    });
}

// The record is put together from two queries; the snapshot makes the game row and its players
// belong to one state.
template <class C>
std::optional<GameRecord> SqlStore<C>::game(Id gameId) {
    auto lock = enter();
    return db_->snapshot([&] { return sqlstore::loadGameRow(*db_, sql_, gameId); });
}

template <class C>
std::string SqlStore<C>::commandList(Id gameId) {
    auto lock = enter();
    return db_->snapshot([&] { return sqlstore::commandListOf(*db_, gameId); });
}

template <class C>
bool SqlStore<C>::isParticipant(Id gameId, Id accountId) {
    auto lock = enter();
    return db_->prepare("SELECT 1 FROM game_players WHERE game_id = $1 AND account_id = $2 AND is_bot = 0")
        .bind(gameId, accountId)
        .step();
}

template <class C>
AppendResult SqlStore<C>::appendCommand(Id gameId, Id senderAccountId, const std::string& text, std::int64_t now) {
    auto lock = enter();
    // Read before the transaction begins, so a refused text costs no lock on the game.
    auto sent = readSentCommands(text);
    if (!sent) return {AccessResult::Refused, false};
    return db_->transaction([&]() -> AppendResult {
        // The game row is locked: appends to one game from any server follow each other.
        auto game = sqlstore::loadGameRow(*db_, sql_, gameId, RowLock::Update);
        if (!game) return {AccessResult::NoSuchGame, false};
        // Carries the game, the sender and the time into each statement; appendSent decides which
        // of them run. It refers to the connection and must not outlive this transaction.
        AppendOn<C> statements(*db_, appendSql_, gameId, senderAccountId, now);
        return appendSent(*game, senderAccountId, *sent, statements);
    });
}

template <class C>
GameListPage SqlStore<C>::gameList(Id viewerId, std::int64_t lowerLimit, std::int64_t span, std::int64_t now) {
    auto lock = enter();
    return db_->snapshot([&] {
        GameListPage page;
        // A span of 0 becomes 1 and one of 500 becomes 100, so the division below has no zero to
        // divide by.
        page.span = std::clamp<std::int64_t>(span, 1, 100);
        {
            // DISTINCT counts a game once even if the viewer holds more than one seat in it.
            auto count =
                db_->prepare("SELECT COUNT(DISTINCT game_id) FROM game_players WHERE account_id = $1 AND is_bot = 0");
            count.bind(viewerId);
            page.total = count.step() ? count.i64(0) : 0;
        }
        // The first place of the last page: 25 games with a span of 10 give (24 / 10) * 10 + 1 =
        // 21.
        std::int64_t lastStart = page.total == 0 ? 1 : ((page.total - 1) / page.span) * page.span + 1;
        // With that last start of 21, a limit of 40 comes back as 21, and 0 becomes 1. A limit
        // inside a page, such as 5, is kept and not moved to the page's start.
        page.lowerLimit = std::clamp<std::int64_t>(lowerLimit, 1, lastStart);

        // The ids are collected before any game is loaded, so the list query is finished when the
        // queries for each game begin.
        std::vector<Id> ids;
        {
            auto stmt = db_->prepare(sql_.gameListIds);
            // The limit counts from 1 but the offset from 0, hence the one taken off.
            stmt.bind(viewerId, page.span, page.lowerLimit - 1);
            while (stmt.step()) ids.push_back(stmt.i64(0));
        }
        for (Id id : ids) {
            auto game = sqlstore::loadGameRow(*db_, sql_, id);
            if (!game) continue;
            GameListEntry entry;
            entry.game = *game;
            for (const GamePlayer& p : game->players) {
                GameListPlayer lp{p.accountId, p.name, p.team, "", p.result, p.inviteAnswer};
                // Computer players and empty seats have no account to ask, so their avatar stays
                // empty.
                if (p.accountId != 0 && !p.isBot) {
                    auto avatar = db_->prepare("SELECT avatar FROM accounts WHERE id = $1");
                    avatar.bind(p.accountId);
                    if (avatar.step()) lp.avatar = avatar.text(0);
                }
                entry.players.push_back(lp);
            }
            if (const GamePlayer* me = seatOf(*game, viewerId)) {
                entry.viewerAnswer = me->inviteAnswer;
                // True for a finished game whose end the viewer has not loaded yet: 12 of 15
                // commands seen is true, 15 of 15 is false.
                entry.destinyAwaits = game->status == GameStatus::Completed && me->lastSeenCommand < game->commandCount;
            }
            // Only the viewer's own turn in a running game counts as active.
            entry.active = game->status == GameStatus::Running && game->whoseTurn == viewerId;
            entry.ableToDrop = ableToDrop(*game, viewerId, now, dropAfterSeconds_);
            page.entries.push_back(std::move(entry));
        }
        return page;
    });
}

template <class C>
AccessResult SqlStore<C>::loadGame(Id gameId, Id viewerId, std::int64_t now, LoadedGame& out) {
    auto lock = enter();
    return db_->transaction([&] {
        // Shared: no append lands between the record and its list.
        auto game = sqlstore::loadGameRow(*db_, sql_, gameId, RowLock::Share);
        if (!game) return AccessResult::NoSuchGame;
        const GamePlayer* me = seatOf(*game, viewerId);
        if (!me) return AccessResult::NotParticipant;
        // Invitations and searching games are closed to this method; a game in the Invited state
        // is read with loadInvite.
        if (game->status != GameStatus::Running && game->status != GameStatus::Completed) return AccessResult::Closed;
        // `out` is first written here, so it stays untouched when one of the checks above fails.
        out.game = *game;
        out.commandList = sqlstore::commandListOf(*db_, gameId);
        // The count as it was before this load, copied ahead of the update that replaces it in the
        // row.
        out.firstAnimated = me->lastSeenCommand;
        out.ableToDrop = ableToDrop(*game, viewerId, now, dropAfterSeconds_);
        // Loading counts as having seen everything. With 12 of 15 commands seen, firstAnimated is
        // 12 and the row holds 15 afterwards, so the next load starts from 15. This write is why
        // the method runs in a transaction and not in a snapshot.
        db_->prepare("UPDATE game_players SET last_seen = $1 WHERE game_id = $2 AND seat = $3")
            .bind(game->commandCount, gameId, me->seat)
            .run();
        return AccessResult::Ok;
    });
}

// Unlike loadGame it marks nothing as seen, so a snapshot is enough. `out` is filled only when the
// answer is Ok.
template <class C>
AccessResult SqlStore<C>::loadInvite(Id gameId, Id viewerId, LoadedGame& out) {
    auto lock = enter();
    return db_->snapshot([&] {
        auto game = sqlstore::loadGameRow(*db_, sql_, gameId);
        if (!game) return AccessResult::NoSuchGame;
        if (!seatOf(*game, viewerId)) return AccessResult::NotParticipant;
        if (game->status != GameStatus::Invited) return AccessResult::Closed;
        out.game = *game;
        out.commandList = sqlstore::commandListOf(*db_, gameId);
        return AccessResult::Ok;
    });
}

template <class C>
AccessResult SqlStore<C>::answerInvitation(Id gameId, Id accountId, bool accept, const PartyHeroes& heroes,
                                           std::int64_t now) {
    auto lock = enter();
    return db_->transaction([&] {
        // Locked: of the last two answers, given at once on two servers, one sees the other's.
        auto game = sqlstore::loadGameRow(*db_, sql_, gameId, RowLock::Update);
        if (!game) return AccessResult::NoSuchGame;
        const GamePlayer* me = seatOf(*game, accountId);
        if (!me) return AccessResult::NotParticipant;
        if (game->status != GameStatus::Invited) return AccessResult::Closed;
        // -1 stands for no answer yet. Once given, an answer is final: a second one is refused,
        // whether it agrees with the first or not.
        if (me->inviteAnswer != -1) return AccessResult::Refused;
        int seat = me->seat;
        // One player's no ends the invitation for everyone. The game becomes Declined, so later
        // answers from the other players find it Closed.
        if (!accept) {
            db_->prepare("UPDATE game_players SET invite_answer = 0 WHERE game_id = $1 AND seat = $2")
                .bind(gameId, seat)
                .run();
            db_->prepare("UPDATE games SET status = $1 WHERE id = $2")
                .bind(static_cast<int>(GameStatus::Declined), gameId)
                .run();
            return AccessResult::Ok;
        }
        // Every hero named must be one of the player's own.
        std::vector<std::pair<const char*, Hero>> chosen;
        // The prefixes tell putHeroes which place in the player's record each hero takes.
        const std::array<std::pair<const char*, Id>, 3> parts{
            {{"vx", heroes.mage}, {"g1", heroes.guard1}, {"g2", heroes.guard2}}};
        for (const auto& [prefix, heroId] : parts) {
            Hero hero{heroId, accountId, 0};
            // An id of 0 is a place left empty: it skips the lookup and goes on with class 0.
            if (heroId != 0) {
                auto stmt = db_->prepare("SELECT class_id FROM heroes WHERE id = $1 AND account_id = $2");
                stmt.bind(heroId, accountId);
                // Nothing has been written up to here, so a hero of another account leaves the
                // invitation open and the player can answer again.
                if (!stmt.step()) return AccessResult::Refused;
                // The class comes from the account's own hero row; the caller sends ids only.
                hero.classId = stmt.i32(0);
            }
            chosen.emplace_back(prefix, hero);
        }
        auto start = StartCommand::parse(sqlstore::startCommandOf(*db_, gameId));
        // Both tests come ahead of the first write, for the same reason.
        if (!start || !putHeroes(*start, accountId, chosen)) return AccessResult::Refused;
        // The heroes are kept inside the start command, so its text is replaced at seq 1 and the
        // number of commands stays as it was.
        db_->prepare("UPDATE game_commands SET text = $1 WHERE game_id = $2 AND seq = 1")
            .bind(start->storedText(), gameId)
            .run();
        db_->prepare("UPDATE game_players SET invite_answer = 1 WHERE game_id = $1 AND seat = $2")
            .bind(gameId, seat)
            .run();
        // The record was loaded before this answer was written, so the player's own seat still
        // shows -1 and must be skipped. With answers 1, -1 and 1, where the middle one is this
        // player, the game starts; a -1 at any other member's seat keeps it waiting.
        bool everyone = true;
        for (const GamePlayer& p : game->players)
            if (!p.isBot && p.seat != seat && p.inviteAnswer != 1) everyone = false;
        if (everyone) {
            // The first mover is read from the rewritten start command. It is 0 when a computer
            // player begins.
            Id first = accountOfSeat(game->players, firstMoverSeat(*start));
            db_->prepare("UPDATE games SET status = $1, whose_turn = $2, last_turn = $3 WHERE id = $4")
                .bind(static_cast<int>(GameStatus::Running), first, now, gameId)
                .run();
        }
        return AccessResult::Ok;
    });
}

template <class C>
MatchOffer SqlStore<C>::offerMatch(Id accountId, const NewGame& searching, std::int64_t now) {
    auto lock = enter();
    return db_->transaction([&] {
        // One search at a time (across every server where the store has a lock for it): a waiting
        // game is offered once, and of two searches that find nothing the second finds the first
        // instead of waiting beside it.
        if (sql_.matchMakingLock) db_->exec(sql_.matchMakingLock);
        MatchOffer offer;
        auto stmt = db_->prepare(sql_.waitingGame);
        stmt.bind(static_cast<int>(GameStatus::Searching), accountId, searching.version, now);
        // The query passes over games the account created itself and games held for somebody else
        // whose hold has not run out. Of the rest it takes the oldest.
        if (stmt.step()) {
            offer.matched = true;
            offer.gameId = stmt.i64(0);
            // The game is held, not yet joined: it stays Searching until completeMatch. With a
            // hold of 120 seconds taken at 1000, held_until is 1120 and other accounts can be
            // offered the game from 1121 on, so a player who goes away does not block it for good.
            db_->prepare("UPDATE games SET held_by = $1, held_until = $2 WHERE id = $3")
                .bind(accountId, now + matchHoldSeconds_, offer.gameId)
                .run();
            // Handed over because the taker needs the creator's start command to build the final
            // one for completeMatch.
            offer.commandList = sqlstore::commandListOf(*db_, offer.gameId);
            return offer;
        }
        // No game waits: this request becomes the searching game.
        auto insert = db_->prepare(sql_.insertSearchingGame);
        insert.bind(now, searching.version, static_cast<int>(searching.gameType), searching.ranked,
                    static_cast<int>(GameStatus::Searching), accountId);
        // From here on the request waits as a game of its own, and a later search by another
        // account can find it.
        offer.gameId = sqlstore::newGameId(*db_, insert);
        db_->prepare("INSERT INTO game_commands(game_id, seq, text) VALUES($1, 1, $2)")
            .bind(offer.gameId, searching.startCommand)
            .run();
        for (GamePlayer p : searching.players) {
            if (p.seat != 0) continue;  // the opponent's place is filled by whoever takes the game
            // The searching player made the start command and has therefore seen it.
            p.lastSeenCommand = 1;
            sqlstore::putPlayer(*db_, sql_, offer.gameId, p);
        }
        return offer;
    });
}

template <class C>
AccessResult SqlStore<C>::completeMatch(Id gameId, Id accountId, const std::string& startCommand, std::int64_t now) {
    auto lock = enter();
    return db_->transaction([&] {
        auto held = db_->prepare(sql_.heldGame);
        held.bind(gameId);
        if (!held.step()) return AccessResult::NoSuchGame;
        if (held.i32(0) != static_cast<int>(GameStatus::Searching)) return AccessResult::Closed;
        // The game must be held for this account by an earlier offerMatch. The end of the hold is
        // not tested, so a late answer still counts as long as no other account has been offered
        // the game since.
        if (held.i64(1) != accountId) return AccessResult::NotParticipant;
        Id creator = held.i64(2);
        auto start = StartCommand::parse(startCommand);
        // The number of players is tested before the two rows are used by index.
        if (!start || start->players.size() != 2) return AccessResult::Refused;
        std::vector<GamePlayer> players = playersOf(*start);
        // The command comes from the account that joins, so its players are checked against the
        // game: the creator first, the joining account second. Anyone else, or the reverse order,
        // is refused before a row changes.
        if (players[0].accountId != creator || players[1].accountId != accountId) return AccessResult::Refused;
        // The game holds one command at this point, and both players know it.
        players[0].lastSeenCommand = 1;
        players[1].lastSeenCommand = 1;
        // Takes the place of the start command stored when the search began, so the game still
        // holds a single command.
        db_->prepare("UPDATE game_commands SET text = $1 WHERE game_id = $2 AND seq = 1")
            .bind(start->storedText(), gameId)
            .run();
        // Writes both seats: the creator's row anew and the opponent's, which offerMatch left out,
        // for the first time.
        for (const GamePlayer& p : players) sqlstore::putPlayer(*db_, sql_, gameId, p);
        Id first = accountOfSeat(players, firstMoverSeat(*start));
        // Besides starting the game this clears the hold and takes type and ranking from the final
        // start command, which may differ from those of the search.
        db_->prepare(
               "UPDATE games SET status = $1, whose_turn = $2, last_turn = $3, held_by = 0, held_until = 0, "
               "game_type = $4, ranked = $5 WHERE id = $6")
            .bind(static_cast<int>(GameStatus::Running), first, now, start->gameTypeId(), start->ranked(), gameId)
            .run();
        return AccessResult::Ok;
    });
}

// ---- statistics ---------------------------------------------------------------------------------

template <class C>
ReportResult SqlStore<C>::recordGameStats(const GameReport& report) {
    auto lock = enter();
    return db_->transaction([&] {
        ReportResult result;
        // The game row is locked first: a second report of the game, from any server, waits and
        // then finds it recorded.
        auto game = sqlstore::loadGameRow(*db_, sql_, report.gameId, RowLock::Update);
        if (!game) {
            result.access = AccessResult::NoSuchGame;
            return result;
        }
        if (!seatOf(*game, report.senderAccountId)) {
            result.access = AccessResult::NotParticipant;
            return result;
        }
        // The flag lets the caller tell a repeated report, which is normal when several clients
        // report one game, from a report with the wrong players.
        if (game->statsRecorded || game->status == GameStatus::Completed) {
            result.access = AccessResult::Refused;
            result.alreadyRecorded = true;
            return result;
        }
        if (game->status != GameStatus::Running) {
            result.access = AccessResult::Closed;
            return result;
        }
        // Comparing the sizes first keeps the index inside both lists. The order counts too:
        // accounts 5, 8 reported for a game seated 8, 5 are a mismatch.
        bool samePlayers = report.players.size() == game->players.size();
        for (std::size_t i = 0; samePlayers && i < report.players.size(); ++i)
            samePlayers = report.players[i].accountId == game->players[i].accountId;
        if (!samePlayers) {
            result.access = AccessResult::Refused;
            result.playersMismatch = true;
            return result;
        }
        // Then the players' accounts, in id order: their ratings are read and changed by one game
        // at a time, so a game ending meanwhile on another server never works from a stale rating.
        if (sql_.lockAccount) {
            std::vector<Id> members;
            for (const GamePlayer& p : game->players)
                if (p.accountId != 0 && !p.isBot) members.push_back(p.accountId);
            // One fixed order keeps two games that share players from each holding a lock the
            // other waits for.
            std::sort(members.begin(), members.end());
            for (Id member : members) db_->prepare(sql_.lockAccount).bind(member).run();
        }

        std::vector<int> results;
        // Only a reported 1 is a win; every other value becomes 0.
        for (const ReportedPlayer& p : report.players) results.push_back(p.result == 1 ? 1 : 0);
        std::vector<int> places = SkillRating::placesFromResults(results);
        int type = static_cast<int>(game->gameType);
        // The two lists differ only in the rating they start from: the one over all types, and the
        // one of this game's type.
        std::vector<SkillRating::Entry> overall, byType;
        for (std::size_t i = 0; i < game->players.size(); ++i) {
            const GamePlayer& p = game->players[i];
            // In an unranked game nobody is rated, so all changes come out as 0. In a ranked one,
            // guests and computer players still take an entry, which keeps the indexes equal to
            // the seats' order.
            bool rated = game->ranked && p.accountId != 0 && !p.isBot;
            overall.push_back(
                {p.team, places[i], rated, rated ? sqlstore::ratingOf(*db_, p.accountId, sqlstore::kOverallType) : 1000});
            byType.push_back({p.team, places[i], rated, rated ? sqlstore::ratingOf(*db_, p.accountId, type) : 1000});
        }
        // Both results are worked out before any rating is written, since every pair has to be
        // compared at the ratings held before the game.
        result.ratingChanges = SkillRating::changes(overall);
        result.typeRatingChanges = SkillRating::changes(byType);

        // Playing time as reported, but never longer than the game has existed.
        std::int64_t duration =
            std::clamp<std::int64_t>(report.duration, 0, std::max<std::int64_t>(0, report.now - game->created));
        for (std::size_t i = 0; i < game->players.size(); ++i) {
            const GamePlayer& p = game->players[i];
            const ReportedPlayer& reported = report.players[i];
            // The client's own figures are only compared. What gets stored are the changes worked
            // out here.
            if (reported.ratingChange != result.ratingChanges[i] ||
                reported.typeRatingChange != result.typeRatingChanges[i])
                result.clientFiguresDiffered = true;
            // Index i names the same player in the game, the report and the results, because the
            // lists were found equal above.
            db_->prepare("UPDATE game_players SET result = $1 WHERE game_id = $2 AND seat = $3")
                .bind(results[i], report.gameId, p.seat)
                .run();
            // Guests and computer players keep their result in the game but have no account to add
            // to.
            if (p.accountId == 0 || p.isBot) continue;
            bool won = results[i] == 1;
            // The duration added is the limited one: a game created at 1000 and reported at 1600
            // with 900 seconds adds 600. A negative valor counts as 0. The unranked counters are
            // given as conditions that count 0 or 1, so a ranked game adds nothing to them and
            // leaves unranked_last as it was.
            db_->prepare(
                   "UPDATE accounts SET total_games = total_games + 1, play_time = play_time + $1, valor = valor + $2, "
                   "unranked_wins = unranked_wins + $3, unranked_losses = unranked_losses + $4, "
                   "unranked_last = CASE WHEN CAST($5 AS BIGINT) <> 0 THEN $6 ELSE unranked_last END WHERE id = $7")
                .bind(duration, std::max<std::int64_t>(0, reported.valor), !game->ranked && won,
                      !game->ranked && !won, !game->ranked, report.now, p.accountId)
                .run();
            if (game->ranked) {
                // A ranked game is entered twice for each member, once for the rating over all
                // types and once for its own type, each with its own change.
                sqlstore::addRatingResult(*db_, sql_, p.accountId, sqlstore::kOverallType, won,
                                          result.ratingChanges[i], report.now);
                sqlstore::addRatingResult(*db_, sql_, p.accountId, type, won, result.typeRatingChanges[i],
                                          report.now);
            }
        }
        // Hero counters grow in ranked games only.
        if (game->ranked) {
            for (const ReportedHero& h : report.heroes) {
                // Only heroes of the game's own members count; anything else in the report is ignored.
                bool ours = false;
                for (const GamePlayer& p : game->players)
                    if (p.accountId != 0 && !p.isBot &&
                        db_->prepare("SELECT 1 FROM heroes WHERE id = $1 AND account_id = $2")
                            .bind(h.heroId, p.accountId)
                            .step())
                        ours = true;
                if (!ours) continue;
                const HeroCounters& c = h.counters;
                // The counters are added to the hero's totals, so each report must be counted
                // once; the test for a recorded game above sees to that. The five spell counts are
                // bound in the order in which heroStats reads them back.
                db_->prepare(
                       "UPDATE heroes SET battles_fought = battles_fought + 1, battles_won = battles_won + $1, "
                       "attacks = attacks + $2, dice_rolled = dice_rolled + $3, dice_against = dice_against + $4, "
                       "damage_dealt = damage_dealt + $5, damage_taken = damage_taken + $6, defeated = defeated + $7, "
                       "creature_kills = creature_kills + $8, guardian_kills = guardian_kills + $9, "
                       "mage_kills = mage_kills + $10, abilities_used = abilities_used + $11, aug_cast = aug_cast + $12, "
                       "des_cast = des_cast + $13, man_cast = man_cast + $14, rec_cast = rec_cast + $15, "
                       "sum_cast = sum_cast + $16, last_played = $17 WHERE id = $18")
                    .bind(h.won, c.attacks, c.diceRolled, c.diceAgainst, c.damageDealt, c.damageTaken, c.defeated,
                          c.creatureKills, c.guardianKills, c.mageKills, c.abilitiesUsed, c.spellsCast[0],
                          c.spellsCast[1], c.spellsCast[2], c.spellsCast[3], c.spellsCast[4], report.now, h.heroId)
                    .run();
            }
        }
        // Comes after all the totals, in the same transaction. The Completed status is what makes
        // the next report of this game answer alreadyRecorded.
        db_->prepare(sql_.completeGame)
            .bind(static_cast<int>(GameStatus::Completed), report.now, duration, report.gameId)
            .run();
        return result;
    });
}

template <class C>
std::optional<PlayerStats> SqlStore<C>::playerStats(Id accountId) {
    auto lock = enter();
    // The figures come from four queries; the snapshot keeps a game that ends meanwhile from
    // showing in some of them only.
    return db_->snapshot([&]() -> std::optional<PlayerStats> {
        PlayerStats s;
        {
            auto stmt = db_->prepare(
                "SELECT name, avatar, last_online, unranked_wins, unranked_losses, unranked_last, valor, total_games, "
                "play_time FROM accounts WHERE id = $1");
            stmt.bind(accountId);
            // Only a missing account gives no answer. An account without ratings or battles gets
            // its record with those parts at their defaults.
            if (!stmt.step()) return std::nullopt;
            s.accountId = accountId;
            sqlstore::readColumns(stmt, 0, s, &PlayerStats::name, &PlayerStats::avatar, &PlayerStats::lastOnline,
                                  &PlayerStats::unrankedWins, &PlayerStats::unrankedLosses,
                                  &PlayerStats::unrankedLastPlayed, &PlayerStats::valor, &PlayerStats::totalGames,
                                  &PlayerStats::playTime);
        }
        {
            auto stmt = db_->prepare("SELECT game_type, wins, losses, rating, last_played FROM ratings WHERE account_id = $1");
            stmt.bind(accountId);
            while (stmt.step()) {
                // Filled by position with wins, losses, rating and last played; column 0 is the
                // game type and chooses the place below.
                GameTypeRecord record{stmt.i64(1), stmt.i64(2), stmt.i32(3), stmt.i64(4)};
                switch (stmt.i32(0)) {
                    case sqlstore::kOverallType: s.overall = record; break;
                    case static_cast<int>(GameType::Ffa): s.ffa = record; break;
                    case static_cast<int>(GameType::Duel): s.duel = record; break;
                    case static_cast<int>(GameType::Team): s.team = record; break;
                    // A row with another type number is passed over.
                    default: break;
                }
            }
        }
        {
            // The store's heroTotals must answer its sums in the order of these members, with the
            // spells last, as that array takes one column for each kind.
            auto stmt = db_->prepare(sql_.heroTotals);
            stmt.bind(accountId);
            if (stmt.step())
                sqlstore::readColumns(stmt, 0, s, &PlayerStats::kills, &PlayerStats::deaths, &PlayerStats::diceRolled,
                                      &PlayerStats::damageDealt, &PlayerStats::abilitiesUsed, &PlayerStats::spells);
        }
        {
            // The class of the hero with the most battles; equal counts are decided by battles
            // won, then by the lower id. Without a hero that has fought, the member keeps its
            // default.
            auto stmt = db_->prepare(
                "SELECT class_id FROM heroes WHERE account_id = $1 AND battles_fought > 0 "
                "ORDER BY battles_fought DESC, battles_won DESC, id LIMIT 1");
            stmt.bind(accountId);
            if (stmt.step()) s.favoriteHeroClass = stmt.i32(0);
        }
        return s;
    });
}

template <class C>
std::optional<HeroStats> SqlStore<C>::heroStats(Id heroId) {
    auto lock = enter();
    auto stmt = db_->prepare(
        "SELECT h.account_id, h.class_id, a.name, a.avatar, h.battles_fought, h.battles_won, h.attacks, h.dice_rolled, "
        "h.dice_against, h.damage_dealt, h.damage_taken, h.defeated, h.creature_kills, h.guardian_kills, h.mage_kills, "
        "h.abilities_used, h.aug_cast, h.des_cast, h.man_cast, h.rec_cast, h.sum_cast, h.last_played "
        "FROM heroes h JOIN accounts a ON a.id = h.account_id WHERE h.id = $1");
    stmt.bind(heroId);
    if (!stmt.step()) return std::nullopt;
    HeroStats s;
    // Columns 0 and 1 are read by hand, 2 to 5 are the owner and the battles, 6 to 15 ten
    // counters, 16 to 20 the spells, and 21 the last game. A column added to the query moves every
    // number after it.
    s.hero = {heroId, stmt.i64(0), stmt.i32(1)};
    sqlstore::readColumns(stmt, 2, s, &HeroStats::ownerName, &HeroStats::ownerAvatar, &HeroStats::battlesFought,
                          &HeroStats::battlesWon);
    sqlstore::readColumns(stmt, 6, s.counters, &HeroCounters::attacks, &HeroCounters::diceRolled,
                          &HeroCounters::diceAgainst, &HeroCounters::damageDealt, &HeroCounters::damageTaken,
                          &HeroCounters::defeated, &HeroCounters::creatureKills, &HeroCounters::guardianKills,
                          &HeroCounters::mageKills, &HeroCounters::abilitiesUsed, &HeroCounters::spellsCast);
    s.lastPlayed = stmt.i64(21);
    return s;
}

// ---- leaderboards -------------------------------------------------------------------------------

template <class C>
LeaderboardPage SqlStore<C>::leaderboard(const LeaderboardQuery& query) {
    auto lock = enter();
    const sqlstore::BoardSql& sql = sqlstore::boardSql(query);
    // What $1 means depends on the board: a game type for players, a class or class group for
    // heroes. The member board gets a 0 that it does not use.
    std::int64_t filter = query.board == Board::Player ? static_cast<int>(query.gameType)
                          : query.board == Board::Hero ? query.heroClass
                                                       : 0;
    // Limited to 1 to 100, so the divisions below are defined and one request cannot ask for the
    // whole table.
    std::int64_t perPage = std::clamp<std::int64_t>(query.itemsPerPage, 1, 100);
    return db_->snapshot([&] {
        LeaderboardPage page;
        std::int64_t count = 0;
        {
            auto stmt = db_->prepare(sql.count);
            stmt.bind(filter);
            count = stmt.step() ? stmt.i64(0) : 0;
        }
        // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages. An empty board still has
        // one page, which gives the clamp below a valid range.
        page.numPages = std::max<std::int64_t>(1, (count + perPage - 1) / perPage);
        page.pageNum = std::clamp<std::int64_t>(query.pageNum, 1, page.numPages);
        // A name search overrides the page asked for when the name is on the board.
        if (!query.memberName.empty()) {
            auto stmt = db_->prepare(sql.position);
            stmt.bind(filter, sqlstore::nameKey(query.memberName));
            // On the hero board MIN answers one row even when no hero matches, so getting a row
            // does not prove a find; the value must also be a position, and those start at 1.
            if (stmt.step() && stmt.i64(0) > 0) {
                page.rowToSelect = stmt.i64(0);
                // Position 41 at 20 a page lies on page (41 - 1) / 20 + 1 = 3.
                page.pageNum = (*page.rowToSelect - 1) / perPage + 1;
            } else {
                // The page number then stays the one worked out from the request.
                page.searchMissed = true;
            }
        }
        // Page 3 at 20 a page skips 40 rows.
        std::int64_t offset = (page.pageNum - 1) * perPage;
        auto stmt = db_->prepare(sql.page);
        stmt.bind(filter, perPage, offset);
        while (stmt.step()) {
            LeaderboardRow row;
            // Positions run on across pages: after 40 skipped rows the first one gets 0 + 40 + 1 =
            // 41, the same count that rowToSelect uses.
            row.pos = offset + static_cast<std::int64_t>(page.rows.size()) + 1;
            row.accountId = stmt.i64(0);
            row.name = stmt.text(1);
            // Account and name come first on every board; the columns from 2 on depend on it and
            // must match the page query that boardSql chose.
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
    });
}

// ---- badges and news ----------------------------------------------------------------------------

template <class C>
int SqlStore<C>::activeGameCount(Id accountId) {
    auto lock = enter();
    // Games waiting for this player's turn, and invitations waiting for this player's answer.
    auto stmt = db_->prepare(
        "SELECT (SELECT COUNT(*) FROM games WHERE status = $2 AND whose_turn = $1) + "
        "(SELECT COUNT(*) FROM game_players p JOIN games g ON g.id = p.game_id "
        " WHERE p.account_id = $1 AND p.is_bot = 0 AND p.invite_answer = -1 AND g.status = $3)");
    // The two counts cannot overlap, as a game is either Running or Invited.
    stmt.bind(accountId, static_cast<int>(GameStatus::Running), static_cast<int>(GameStatus::Invited));
    return stmt.step() ? stmt.i32(0) : 0;
}

template <class C>
int SqlStore<C>::createdGameCount(Id accountId, GameStatus status) {
    auto lock = enter();
    auto stmt = db_->prepare("SELECT COUNT(*) FROM games WHERE creator_id = $1 AND status = $2");
    stmt.bind(accountId, static_cast<int>(status));
    return stmt.step() ? stmt.i32(0) : 0;
}

// Counts the rows this account owns in the state TheirRequest, which are the requests it has yet
// to answer. Requests it sent itself are not counted.
template <class C>
int SqlStore<C>::friendRequestCount(Id accountId) {
    auto lock = enter();
    auto stmt = db_->prepare("SELECT COUNT(*) FROM friends WHERE owner = $1 AND state = $2");
    stmt.bind(accountId, static_cast<int>(FriendState::TheirRequest));
    return stmt.step() ? stmt.i32(0) : 0;
}

template <class C>
void SqlStore<C>::addNewsItem(const std::string& html, std::int64_t now) {
    auto lock = enter();
    db_->prepare("INSERT INTO news(posted, html) VALUES($1, $2)").bind(now, html).run();
}

template <class C>
std::vector<std::string> SqlStore<C>::newsItems(int limit) {
    auto lock = enter();
    std::vector<std::string> items;
    // Newest first; items posted at the same time follow by id, the later one ahead.
    auto stmt = db_->prepare("SELECT html FROM news ORDER BY posted DESC, id DESC LIMIT $1");
    // A negative limit becomes 0 and gives an empty list. The databases disagree on it otherwise:
    // SQLite takes a negative LIMIT as no limit, PostgreSQL reports an error.
    stmt.bind(std::max(0, limit));
    while (stmt.step()) items.push_back(stmt.text(0));
    return items;
}

}  // namespace server::storage
