#pragma once
// The maps a server of the test keeps for an account, read straight from its database.

#include <sqlite3.h>

#include <string>
#include <vector>

namespace mutest {

// "name|layout" for each of the account's maps, oldest first; "(no store)" when the database
// cannot be opened.
inline std::vector<std::string> storedMaps(const std::string& database, const std::string& account) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"(no store)"};
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.name, m.layout FROM maps m JOIN accounts a ON a.id = m.account_id "
                       "WHERE a.name = ? ORDER BY m.id",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, account.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

}  // namespace mutest
