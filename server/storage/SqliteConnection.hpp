#pragma once

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "storage/Storage.hpp"

namespace server::storage {

// The store's connection to a SQLite file and its statements, as the store logic needs it.
class SqliteConnection {
public:
    static constexpr const char* kErrorPrefix = "sqlite: ";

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
        std::int64_t changes() {
            run();
            return sqlite3_changes(sqlite3_db_handle(stmt_));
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

    SqliteConnection(const std::string& path, int busyTimeoutMs) {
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
    ~SqliteConnection() {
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
    // The shared statements number their parameters $1, $2: SQLite's own form of that is ?1, ?2.
    Stmt prepare(const char* sql) {
        auto found = cache_.find(sql);
        if (found != cache_.end()) {
            sqlite3_reset(found->second);
            sqlite3_clear_bindings(found->second);
        }
        if (found == cache_.end()) {
            std::string text(sql);
            for (std::size_t i = 0; i + 1 < text.size(); ++i)
                if (text[i] == '$' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) text[i] = '?';
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db_, text.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
                throw StorageError(std::string("sqlite prepare failed: ") + sqlite3_errmsg(db_));
            found = cache_.emplace(sql, stmt).first;
        }
        return Stmt(found->second);
    }

    std::optional<std::int64_t> insertedId(Stmt& insert) {
        insert.run();
        return sqlite3_last_insert_rowid(db_);
    }

    // One file needs no reconnecting.
    void ensureConnected() {}

    // Runs fn inside one immediate transaction: the write lock is taken at the start, so a
    // read-then-write (a match-making claim) cannot interleave with another connection's.
    template <typename Fn>
    auto transaction(Fn&& fn) {
        return inTransaction("BEGIN IMMEDIATE", std::forward<Fn>(fn));
    }

    // An answer read in several statements reads them in one read transaction, so a change
    // another connection commits meanwhile is seen by all of them or by none. In WAL mode the
    // reader still waits for no writer, nor a writer for it.
    template <typename Fn>
    auto snapshot(Fn&& fn) {
        return inTransaction("BEGIN", std::forward<Fn>(fn));
    }

private:
    template <typename Fn>
    auto inTransaction(const char* begin, Fn&& fn) {
        exec(begin);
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

    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> cache_;
};

}  // namespace server::storage
