#pragma once

#include <string>

#include "storage/SqlStore.hpp"

namespace server::storage {

class SqliteConnection;
extern template class SqlStore<SqliteConnection>;

// The store in one SQLite file, in write-ahead-log mode. The schema carries its version and is
// migrated when the file is opened. One connection per object, guarded by a mutex; several
// objects (or processes) may share one file, since every change runs in an immediate transaction.

class SqliteStorage : public SqlStore<SqliteConnection> {
public:
    struct Options {
        std::int64_t dropAfterSeconds = 3 * 24 * 3600;  // an away player may be dropped after this
        std::int64_t matchHoldSeconds = 120;            // a waiting game offered stays held this long
        int busyTimeoutMs = 5000;
    };

    explicit SqliteStorage(const std::string& path) : SqliteStorage(path, Options{}) {}
    SqliteStorage(const std::string& path, Options options);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;
};

}  // namespace server::storage
