// The SQLite store's own file: its journal mode, its migrations, its refusals.
#include <sqlite3.h>

#include "StorageFixture.hpp"
#include "storage/SqliteConnection.hpp"

namespace storage_test {
namespace {

// ---- schema ------------------------------------------------------------------------------------

TEST_F(SqliteStoreTest, SchemaIsVersionedAndTheFileIsInWalMode) {
    EXPECT_EQ(schemaVersion(), SqliteStorage::kSchemaVersion);
    reopen();  // migrating an up-to-date file changes nothing
    EXPECT_EQ(schemaVersion(), SqliteStorage::kSchemaVersion);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.sqlitePath().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

TEST_F(SqliteStoreTest, OlderFileIsMigratedKeepingItsData) {
    Id ann = member("ann");
    store.reset();
    // Take the file back to the first schema, as an older server left it.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.sqlitePath().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE accounts DROP COLUMN role; UPDATE schema_version SET version = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    reopen();
    EXPECT_EQ(schemaVersion(), SqliteStorage::kSchemaVersion);
    auto a = store->accountById(ann);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "ann");
    EXPECT_EQ(a->role, AccountRole::Member);
    store->setRole(ann, AccountRole::Moderator);
    reopen();
    EXPECT_EQ(store->accountById(ann)->role, AccountRole::Moderator);
}

// Older servers lower-cased ASCII letters only; the keys become the folded names, and two old
// names that now fold alike both stay.
TEST_F(SqliteStoreTest, OlderNameKeysAreFoldedAgain) {
    Id emile = member("\xc3\x89mile");  // "Émile"
    Id upper = member("STRASSE");
    Id sharp = member("Strasze");  // becomes "Straße" below, which folds to "strasse" too
    store.reset();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.sqlitePath().c_str(), &raw), SQLITE_OK);
    const std::string back = "UPDATE accounts SET name_key = '\xc3\x89mile' WHERE id = " + std::to_string(emile) +
                             "; UPDATE accounts SET name = 'Stra\xc3\x9f" "e', name_key = 'stra\xc3\x9f" "e' WHERE id = " + std::to_string(sharp) +
                             "; UPDATE schema_version SET version = 2";
    ASSERT_EQ(sqlite3_exec(raw, back.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    reopen();
    EXPECT_EQ(schemaVersion(), SqliteStorage::kSchemaVersion);
    ASSERT_TRUE(store->accountByName("\xc3\xa9MILE"));  // "éMILE"
    EXPECT_EQ(store->accountByName("\xc3\xa9MILE")->id, emile);
    EXPECT_EQ(store->accountByName("strasse")->id, upper);
    EXPECT_TRUE(store->accountById(sharp));
}

TEST_F(SqliteStoreTest, RefusesAFileOfANewerSchema) {
    store.reset();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.sqlitePath().c_str(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    try {
        SqliteStorage refused(db.sqlitePath(), options);
        ADD_FAILURE() << "a file of schema 99 was opened";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("schema version 99, newer than this server's"), std::string::npos)
            << e.what();
    }
    // The file is left as it was.
    ASSERT_EQ(sqlite3_open(db.sqlitePath().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "SELECT version FROM schema_version", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 99);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

TEST_F(SqliteStoreTest, RefusesAFileThatIsNoDatabase) {
    store.reset();
    TempDatabase junk;
    {
        FILE* f = std::fopen(junk.path().c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("this is not a database file, only some text that fills the header and more", f);
        std::fclose(f);
    }
    EXPECT_THROW(SqliteStorage(junk.path(), options), StorageError);
}

// ---- reads in several statements -------------------------------------------------------------

TEST_F(SqliteStoreTest, AnAnswerReadInSeveralStatementsSeesAnotherConnectionsChangeWholeOrNotAtAll) {
    store.reset();
    server::storage::SqliteConnection reader(db.sqlitePath(), 1000), writer(db.sqlitePath(), 1000);
    writer.exec("CREATE TABLE tally(n INTEGER)");
    auto count = [](server::storage::SqliteConnection& db) {
        auto stmt = db.prepare("SELECT COUNT(*) FROM tally");
        return stmt.step() ? stmt.i64(0) : -1;
    };
    // The second connection commits between the reader's two statements, as a second server
    // on the same file may.
    const auto [before, after] = reader.snapshot([&] {
        const auto first = count(reader);
        writer.transaction([&] { writer.prepare("INSERT INTO tally(n) VALUES($1)").bind(1).run(); });
        return std::pair{first, count(reader)};
    });
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(count(reader), 1);  // the next answer sees it
}

}  // namespace
}  // namespace storage_test
