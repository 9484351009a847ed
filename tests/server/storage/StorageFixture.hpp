#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "PostgresCluster.hpp"
#include "storage/PostgresStorage.hpp"
#include "storage/SqliteStorage.hpp"

namespace storage_test {

using namespace server::storage;

// A database file of its own for every test, removed with its log files afterwards.
class TempDatabase {
public:
    TempDatabase() {
        static std::atomic<int> counter{0};
        path_ = (std::filesystem::temp_directory_path() /
                 ("vx-storage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db"))
                    .string();
        removeFiles();
    }
    ~TempDatabase() { removeFiles(); }
    const std::string& path() const { return path_; }

private:
    void removeFiles() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
    }
    std::string path_;
};

struct PlayerSpec {
    std::string name;
    Id vxId = 0;
    int team = 0;
    bool bot = false;
};

// A start command as the lobby writes it, with the fields the server reads.
inline std::string startCommand(const std::vector<PlayerSpec>& players, const std::string& turnOrder,
                                bool ranked = true, const std::string& teams = "0", Id gId = -1) {
    std::string list;
    for (const PlayerSpec& p : players) {
        if (!list.empty()) list += ",";
        list += "n:" + p.name + ";iB:" + (p.bot ? "1" : "0") + ";sZ:0;t:" + std::to_string(p.team) +
                ";c:0;vxCId:1;g1CId:5;g2CId:6;vxHId:0;g1HId:0;g2HId:0;vxId:" + std::to_string(p.vxId);
    }
    return "cT=sG|v=1.8.7|sZ=0|tT=0|dE=1|r=" + std::string(ranked ? "1" : "0") + "|o=1|t=" + teams +
           "|hS=2|mL=OOO|mT=2|mP=2|mN=Solace|mId=267|pS=" + list + "|rTO=" + turnOrder +
           "|sS=0,1,2|sT=0,1|gId=" + std::to_string(gId);
}

enum class StoreKind { Sqlite, Postgres };

inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// A database of its own for a test, in either store: a SQLite file, or a new database on the
// tests' PostgreSQL server. `skip` says why there is none where PostgreSQL is not installed;
// `failure` why there is none although it is.
class TestDatabase {
public:
    explicit TestDatabase(StoreKind kind) : kind_(kind) {
        if (kind_ == StoreKind::Sqlite) return;
        bool installed = false;
        std::string problem;
        cluster_ = PostgresCluster::shared(problem, installed);
        if (!cluster_) {
            (installed ? failure : skip) = problem;
            return;
        }
        name_ = cluster_->createDatabase();
        if (name_.empty()) failure = "cannot create a database on the test PostgreSQL server";
    }
    bool ready() const { return skip.empty() && failure.empty(); }
    StoreKind kind() const { return kind_; }
    // What --database names: the file's path or the database's address.
    std::string address() const { return kind_ == StoreKind::Sqlite ? file_.path() : cluster_->url(name_); }
    std::string url(bool withPassword) const { return cluster_->url(name_, withPassword); }
    PostgresCluster* cluster() const { return cluster_; }
    const std::string& postgresName() const { return name_; }
    const std::string& sqlitePath() const { return file_.path(); }

    // A new connection to the database.
    std::unique_ptr<Storage> open(const SqliteStorage::Options& options = {}) const {
        if (kind_ == StoreKind::Sqlite) return std::make_unique<SqliteStorage>(file_.path(), options);
        PostgresStorage::Options pg;
        pg.dropAfterSeconds = options.dropAfterSeconds;
        pg.matchHoldSeconds = options.matchHoldSeconds;
        return std::make_unique<PostgresStorage>(cluster_->url(name_), pg);
    }

    std::string skip, failure;

private:
    StoreKind kind_;
    TempDatabase file_;
    PostgresCluster* cluster_ = nullptr;
    std::string name_;
};

// Skips a test where its store is not installed, and fails it where the store did not start.
#define VX_REQUIRE_DATABASE(database)                                      \
    do {                                                                   \
        if (!(database).skip.empty()) GTEST_SKIP() << (database).skip;      \
        ASSERT_TRUE((database).failure.empty()) << (database).failure;      \
    } while (0)

// One store under test; the store-kind fixtures below choose which.
class StoreFixture : public ::testing::Test {
protected:
    explicit StoreFixture(StoreKind kind) : db(kind) {
        if (db.ready()) reopen();
    }
    void SetUp() override { VX_REQUIRE_DATABASE(db); }

    // Closes the connection and opens it again, as a restarted server would.
    void reopen() {
        store.reset();
        store = db.open(options);
    }
    // Another connection to the same database, as another server process holds.
    std::unique_ptr<Storage> connect() { return db.open(options); }

    int schemaVersion() {
        if (auto* sqlite = dynamic_cast<SqliteStorage*>(store.get())) return sqlite->schemaVersion();
        if (auto* pg = dynamic_cast<PostgresStorage*>(store.get())) return pg->schemaVersion();
        return -1;
    }

    Id member(const std::string& name, std::int64_t now = 1000, int mapSlots = 3) {
        NewAccount account;
        account.name = name;
        account.passwordHash = "hash-of-" + name;
        account.email = name + "@example.org";
        account.mapSlots = mapSlots;
        account.rosterClassIds = {1, 5, 6};
        account.now = now;
        auto id = store->createAccount(account);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(0);
    }

    std::vector<Id> heroIds(Id account) {
        std::vector<Id> ids;
        for (const Hero& h : store->roster(account)) ids.push_back(h.id);
        return ids;
    }

    SqliteStorage::Options options;
    TestDatabase db;
    std::unique_ptr<Storage> store;
};

// The tests every store must pass alike, run once for each store.
class StorageTest : public StoreFixture, public ::testing::WithParamInterface<StoreKind> {
protected:
    StorageTest() : StoreFixture(GetParam()) {}
};

#define VX_STORES_SUITE(fixture) \
    INSTANTIATE_TEST_SUITE_P(Stores, fixture,                                                           \
                             ::testing::Values(::storage_test::StoreKind::Sqlite, ::storage_test::StoreKind::Postgres), \
                             ::storage_test::storeKindName)

// Tests of one store's own file or database.
class SqliteStoreTest : public StoreFixture {
protected:
    SqliteStoreTest() : StoreFixture(StoreKind::Sqlite) {}
};

class PostgresStoreTest : public StoreFixture {
protected:
    PostgresStoreTest() : StoreFixture(StoreKind::Postgres) {}
};

}  // namespace storage_test
