#pragma once

#include <memory>
#include <string>

#include "storage/Storage.hpp"

namespace server::storage {

// The store `database` names: a PostgreSQL address (postgresql://user@host:port/name) or else
// the path of a SQLite file, created when missing. The database password may be given in the
// address, in `passwordFile` (its first line), or through PGPASSWORD or ~/.pgpass as libpq reads
// them. Throws StorageError with a reason that never holds the password.
std::unique_ptr<Storage> openStorage(const std::string& database, const std::string& passwordFile = "");

}  // namespace server::storage
