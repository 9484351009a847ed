/*
 * Picks the store by the form of the database text and reads the password file only for a
 * PostgreSQL address.
 */
#include "storage/OpenStorage.hpp"

#include <fstream>

#include "storage/PostgresStorage.hpp"
#include "storage/SqliteStorage.hpp"

namespace server::storage {

std::unique_ptr<Storage> openStorage(const std::string& database, const std::string& passwordFile) {
    if (!isPostgresUrl(database)) return std::make_unique<SqliteStorage>(database);
    PostgresStorage::Options options;
    if (!passwordFile.empty()) {
        std::ifstream in(passwordFile);
        if (!in || !std::getline(in, options.password))
            throw StorageError("cannot read the database password file " + passwordFile);
        // getline stops at the newline, so a file with Windows line endings leaves a '\r' that
        // would otherwise count as part of the password.
        if (!options.password.empty() && options.password.back() == '\r') options.password.pop_back();
    }
    return std::make_unique<PostgresStorage>(database, options);
}

}  // namespace server::storage
