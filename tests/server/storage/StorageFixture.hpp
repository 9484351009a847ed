#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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

class StorageTest : public ::testing::Test {
protected:
    StorageTest() { reopen(); }

    // Closes the file and opens it again, as a restarted server would.
    void reopen() {
        store.reset();
        store = std::make_unique<SqliteStorage>(db.path(), options);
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

    TempDatabase db;
    SqliteStorage::Options options;
    std::unique_ptr<SqliteStorage> store;
};

}  // namespace storage_test
