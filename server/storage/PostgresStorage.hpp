#pragma once

#include <string>

#include "storage/SqlStore.hpp"

namespace server::storage {

class PostgresConnection;
extern template class SqlStore<PostgresConnection>;

// The store in a PostgreSQL database, for operators who run several servers on one database or
// want a database server's backups and replicas. One connection per object, guarded by a mutex;
// any number of objects and server processes may share the database, since every operation that
// reads before it writes locks the rows it decides on (or, for match-making, the whole search), so
// no two of them act on one state. The schema carries its version and is migrated on opening.
class PostgresStorage : public SqlStore<PostgresConnection> {
public:
    struct Options {
        std::int64_t dropAfterSeconds = 3 * 24 * 3600;  // an away player may be dropped after this
        std::int64_t matchHoldSeconds = 120;            // a waiting game offered stays held this long
        // The database password when it comes from elsewhere than the address (a file); empty
        // leaves it to the address, then to PGPASSWORD and ~/.pgpass as libpq reads them.
        std::string password;
        int connectTimeoutSeconds = 10;
    };

    // `url` is a libpq address: postgresql://user@host:port/name (a password in it is taken too).
    explicit PostgresStorage(const std::string& url) : PostgresStorage(url, Options{}) {}
    PostgresStorage(const std::string& url, Options options);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;
};

// True for an address that names a PostgreSQL database rather than a SQLite file.
bool isPostgresUrl(const std::string& database);

// The address as it may be shown or logged: any password in it is left out.
std::string withoutPassword(const std::string& database);

}  // namespace server::storage
