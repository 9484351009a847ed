/*
 * Keeps player accounts in an SQLite database and checks logins against password hashes made by
 * libsodium. Opening the store brings the schema up to date before any account is touched. After
 * that, each account call prepares its own statement on the one shared connection while holding
 * the mutex. Password hashing and verifying run outside that lock, so a slow hash does not hold up
 * other callers.
 */
#include "SqliteStore.hpp"

#include "Names.hpp"

#include <sodium.h>
#include <sqlite3.h>

#include <stdexcept>
#include <vector>

namespace vxserver {

namespace {

// Owns one prepared statement. Declared after the lock guard, it is finalized before the mutex is
// released. A failed prepare leaves `stmt` null, so throwing from the constructor leaks nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    void bind(int i, const std::string& s) { sqlite3_bind_text(stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT); }
    void bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt, i, v); }
    // Copies the text, since SQLite's pointer lasts only until the next step or finalize; a NULL
    // column gives an empty string.
    std::string text(int col) {
        const auto* p = sqlite3_column_text(stmt, col);
        return p ? reinterpret_cast<const char*>(p) : "";
    }
};

int roleToInt(AccountRole role) { return static_cast<int>(role); }

// An unknown number falls back to Member, the role with the least rights: a stored 7 grants
// nothing extra.
AccountRole roleFromInt(int v) {
    if (v == 1) return AccountRole::Moderator;
    if (v == 2) return AccountRole::Administrator;
    return AccountRole::Member;
}

}  // namespace

std::optional<AccountRole> roleFromText(const std::string& text) {
    if (text == "member") return AccountRole::Member;
    if (text == "moderator") return AccountRole::Moderator;
    if (text == "admin") return AccountRole::Administrator;
    return std::nullopt;
}

SqliteStore::SqliteStore(const std::string& path, bool fastPasswordHash) : fastHash_(fastPasswordHash) {
    // Returns 1 when the library is already running, so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // Even a failed open usually leaves a handle that holds the message and must be closed, so
        // the text is copied first.
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open database " + path + ": " + why);
    }
    // Set before the first statement, so that a lock held by another process is waited on for up
    // to five seconds.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA foreign_keys=ON");
    migrate();
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

void SqliteStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + why);
    }
}

int SqliteStore::schemaVersion() {
    std::lock_guard lock(mutex_);
    Statement s(db_, "PRAGMA user_version");
    return sqlite3_step(s.stmt) == SQLITE_ROW ? sqlite3_column_int(s.stmt, 0) : 0;
}

// Each step takes the schema from version i to i + 1 inside one transaction.
void SqliteStore::migrate() {
    // A step's index is the version it upgrades from, so new steps go at the end: a database
    // already past a step never runs it again.
    static const std::vector<const char*> kSteps = {
        "CREATE TABLE accounts ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
        " password_hash TEXT NOT NULL,"
        " role INTEGER NOT NULL DEFAULT 0,"
        " created INTEGER NOT NULL DEFAULT (strftime('%s','now')),"
        " last_login INTEGER NOT NULL DEFAULT 0)",
    };
    int version = schemaVersion();
    if (version > static_cast<int>(kSteps.size()))
        throw std::runtime_error("database schema " + std::to_string(version) + " is newer than this server");
    for (; version < static_cast<int>(kSteps.size()); ++version) {
        exec("BEGIN IMMEDIATE");
        try {
            exec(kSteps[version]);
            // The version is part of the transaction, so it rolls back with the step. A new
            // database reads 0, runs step 0 and is stored as 1.
            exec(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
            exec("COMMIT");
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }
}

// Returns the new row id, or 0 on any failure, including a name that differs from an existing one
// only in ASCII case.
int SqliteStore::createAccount(const std::string& name, const std::string& loginDigest, AccountRole role) {
    if (!isValidPlayerName(name) || !isLoginDigest(loginDigest)) return 0;
    char hash[crypto_pwhash_STRBYTES];
    const auto ops = fastHash_ ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = fastHash_ ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(hash, loginDigest.data(), loginDigest.size(), ops, mem) != 0) return 0;
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO accounts(name, password_hash, role) VALUES(?, ?, ?)");
    s.bind(1, name);
    s.bind(2, std::string(hash));
    s.bind(3, std::int64_t{roleToInt(role)});
    if (sqlite3_step(s.stmt) != SQLITE_DONE) return 0;
    // The row id belongs to the connection, so it must be read under the same lock as the insert.
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

std::optional<Account> SqliteStore::authenticate(const std::string& name, const std::string& loginDigest) {
    if (!isLoginDigest(loginDigest)) return std::nullopt;
    Account account;
    std::string stored;
    {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT id, name, password_hash, role, last_login FROM accounts WHERE name = ?");
        s.bind(1, name);
        if (sqlite3_step(s.stmt) != SQLITE_ROW) return std::nullopt;
        account.id = sqlite3_column_int(s.stmt, 0);
        // The stored spelling, which may differ in case from the name given.
        account.name = s.text(1);
        stored = s.text(2);
        account.role = roleFromInt(sqlite3_column_int(s.stmt, 3));
        account.lastLogin = sqlite3_column_int64(s.stmt, 4);
    }
    // The stored string carries its own salt and cost limits, so hashes made with either
    // `fastHash_` setting verify here.
    if (crypto_pwhash_str_verify(stored.c_str(), loginDigest.data(), loginDigest.size()) != 0) return std::nullopt;
    return account;
}

void SqliteStore::markLogin(int accountId, std::int64_t when) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET last_login = ? WHERE id = ?");
    s.bind(1, when);
    s.bind(2, std::int64_t{accountId});
    sqlite3_step(s.stmt);
}

}  // namespace vxserver
