// The PostgreSQL store's own database: its migrations, its refusals, its connection.
#include <cstdlib>
#include <thread>

#include "StorageFixture.hpp"

namespace storage_test {
namespace {

TEST_F(PostgresStoreTest, SchemaIsVersionedAndMigratingACurrentDatabaseChangesNothing) {
    EXPECT_EQ(schemaVersion(), PostgresStorage::kSchemaVersion);
    Id ann = member("ann");
    reopen();
    EXPECT_EQ(schemaVersion(), PostgresStorage::kSchemaVersion);
    EXPECT_EQ(store->accountById(ann)->name, "ann");
}

TEST_F(PostgresStoreTest, OlderDatabaseIsMigratedKeepingItsData) {
    Id ann = member("ann");
    store.reset();
    // Back to the first schema, as an older server left it.
    ASSERT_EQ(db.cluster()->execute(db.postgresName(),
                                    "ALTER TABLE accounts DROP COLUMN role; UPDATE schema_version SET version = 1"),
              "");
    reopen();
    EXPECT_EQ(schemaVersion(), PostgresStorage::kSchemaVersion);
    auto a = store->accountById(ann);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "ann");
    EXPECT_EQ(a->role, AccountRole::Member);
    store->setRole(ann, AccountRole::Moderator);
    reopen();
    EXPECT_EQ(store->accountById(ann)->role, AccountRole::Moderator);
}

TEST_F(PostgresStoreTest, OlderNameKeysAreFoldedAgain) {
    Id emile = member("\xc3\x89mile");  // "Émile"
    Id upper = member("STRASSE");
    Id sharp = member("Strasze");  // becomes "Straße" below, which folds to "strasse" too
    store.reset();
    const std::string back = "UPDATE accounts SET name_key = '\xc3\x89mile' WHERE id = " + std::to_string(emile) +
                             "; UPDATE accounts SET name = 'Stra\xc3\x9f" "e', name_key = 'stra\xc3\x9f" "e' WHERE id = " +
                             std::to_string(sharp) + "; UPDATE schema_version SET version = 2";
    ASSERT_EQ(db.cluster()->execute(db.postgresName(), back), "");
    reopen();
    EXPECT_EQ(schemaVersion(), PostgresStorage::kSchemaVersion);
    ASSERT_TRUE(store->accountByName("\xc3\xa9MILE"));  // "éMILE"
    EXPECT_EQ(store->accountByName("\xc3\xa9MILE")->id, emile);
    EXPECT_EQ(store->accountByName("strasse")->id, upper);
    EXPECT_TRUE(store->accountById(sharp));
}

TEST_F(PostgresStoreTest, RefusesADatabaseOfANewerSchemaAndLeavesItAsItIs) {
    Id ann = member("ann");
    store.reset();
    ASSERT_EQ(db.cluster()->execute(db.postgresName(), "UPDATE schema_version SET version = 99"), "");
    try {
        PostgresStorage refused(db.address());
        ADD_FAILURE() << "a database of schema 99 was opened";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("schema version 99, newer than this server's"), std::string::npos)
            << e.what();
    }
    // Nothing was changed: the version stays, and so does the data.
    EXPECT_EQ(db.cluster()->execute(db.postgresName(),
                                    "DO $$ BEGIN IF (SELECT version FROM schema_version) <> 99 THEN "
                                    "RAISE EXCEPTION 'the version was changed'; END IF; END $$"),
              "");
    ASSERT_EQ(db.cluster()->execute(db.postgresName(), "UPDATE schema_version SET version = 3"), "");
    reopen();
    EXPECT_EQ(store->accountById(ann)->name, "ann");
}

// Servers started at once on a new database: one migrates, the others find it done.
TEST_F(PostgresStoreTest, ServersOpeningANewDatabaseAtOnceMigrateItOnce) {
    TestDatabase fresh(StoreKind::Postgres);
    ASSERT_TRUE(fresh.ready()) << fresh.failure;
    std::vector<std::thread> servers;
    std::atomic<int> opened{0};
    for (int i = 0; i < 6; ++i)
        servers.emplace_back([&] {
            try {
                fresh.open();
                ++opened;
            } catch (const StorageError& e) {
                ADD_FAILURE() << e.what();
            }
        });
    for (std::thread& t : servers) t.join();
    EXPECT_EQ(opened, 6);
    EXPECT_EQ(fresh.cluster()->execute(fresh.postgresName(), "SELECT 1 FROM schema_version HAVING COUNT(*) = 1"), "");
}

// The password may come from the address, from a file (Options.password) or from PGPASSWORD.
TEST_F(PostgresStoreTest, ThePasswordComesFromTheAddressAFileOrTheEnvironment) {
    PostgresStorage::Options fromFile;
    fromFile.password = PostgresCluster::kPassword;
    EXPECT_NO_THROW(PostgresStorage(db.url(false), fromFile));
    ::setenv("PGPASSWORD", PostgresCluster::kPassword, 1);
    EXPECT_NO_THROW(PostgresStorage{db.url(false)});
    ::unsetenv("PGPASSWORD");
    // A password given apart wins over a wrong one in the address.
    std::string wrongInUrl = db.url(true);
    wrongInUrl.replace(wrongInUrl.find(PostgresCluster::kPassword), std::string(PostgresCluster::kPassword).size(),
                       "not-it");
    EXPECT_NO_THROW(PostgresStorage(wrongInUrl, fromFile));
}

TEST_F(PostgresStoreTest, AFailedConnectionSaysWhyWithoutThePassword) {
    std::string wrong = db.url(true);
    wrong.replace(wrong.find(PostgresCluster::kPassword), std::string(PostgresCluster::kPassword).size(),
                  "Hunter2-wrong");
    try {
        PostgresStorage refused(wrong);
        ADD_FAILURE() << "a wrong password was taken";
    } catch (const StorageError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.find("Hunter2-wrong"), std::string::npos) << message;
        EXPECT_NE(message.find("password authentication failed"), std::string::npos) << message;
        EXPECT_NE(message.find("postgresql://vx_test@127.0.0.1"), std::string::npos) << message;
    }
    // An address libpq cannot read may be quoted in its message: the password is not.
    try {
        PostgresStorage unreadable("postgresql://vx_test:%zzHunter2@127.0.0.1:" + std::to_string(db.cluster()->port()) +
                                   "/x");
        ADD_FAILURE() << "an unreadable address was taken";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()).find("Hunter2"), std::string::npos) << e.what();
    }
    // No server on the port: refused at once with a clear message, not a hang.
    PostgresStorage::Options options;
    options.connectTimeoutSeconds = 2;
    EXPECT_THROW(PostgresStorage("postgresql://vx_test@127.0.0.1:1/none", options), StorageError);
}

TEST(PostgresAddressTest, PasswordsAreLeftOutOfWhatIsShown) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://vx:s3cret@db.example.org:5432/vexmoor", "postgresql://vx@db.example.org:5432/vexmoor"},
        {"postgres://vx:p%40ss@host/vexmoor", "postgres://vx@host/vexmoor"},
        {"postgresql://vx@host:5432/vexmoor", "postgresql://vx@host:5432/vexmoor"},
        {"postgresql://host/vexmoor?user=vx&password=s3cret&sslmode=require",
         "postgresql://host/vexmoor?user=vx&password=***&sslmode=require"},
        {"postgresql:///vexmoor", "postgresql:///vexmoor"},
        {"/var/lib/vexmoor/vexmoor.sqlite", "/var/lib/vexmoor/vexmoor.sqlite"},
    };
    for (const auto& [given, shown] : cases) EXPECT_EQ(withoutPassword(given), shown) << given;
    EXPECT_TRUE(isPostgresUrl("postgresql://vx@host/db"));
    EXPECT_TRUE(isPostgresUrl("postgres://vx@host/db"));
    EXPECT_FALSE(isPostgresUrl("vexmoor.sqlite"));
    EXPECT_FALSE(isPostgresUrl("./postgresql://x"));
}

// The database server drops the connection (a restart, an operator): the next operation has a
// new one.
TEST_F(PostgresStoreTest, ADroppedConnectionIsMadeAgain) {
    Id ann = member("ann");
    ASSERT_EQ(db.cluster()->execute(db.postgresName(),
                                    "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                        db.postgresName() + "' AND pid <> pg_backend_pid()"),
              "");
    try {
        store->accountById(ann);  // may be the one that finds the connection gone
    } catch (const StorageError&) {
    }
    auto again = store->accountById(ann);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, "ann");
    EXPECT_TRUE(store->accountByName("ANN"));
}

}  // namespace
}  // namespace storage_test
