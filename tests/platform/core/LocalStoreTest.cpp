/*
 * Checks that a key and value store kept in one JSON file survives restarts, damage and
 * interrupted saves. Most tests open a store on a folder of their own, set values, flush, and open
 * a second store on the same folder to see what really reached the disk. Values live in memory
 * until flush writes them, and a file that cannot be used is moved aside so that the store can go
 * on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/LocalStore.hpp"

namespace fs = std::filesystem;
using platform::LocalStore;

namespace {

// Gives each test an empty place on disk and the means to plant a store file and to find the ones
// set aside.
class LocalStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs apart. The folder is removed but
        // not made, so opening a store has to cope with a missing one.
        dir = fs::path(testing::TempDir()) / ("vx_store_" + std::to_string(::getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void writeStoreFile(const std::string& bytes) {
        fs::create_directories(dir);
        std::ofstream(dir / "vexmoor.json", std::ios::binary) << bytes;
    }
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        // A search that may match at position 0 alone is a test for a prefix; what follows it in
        // the name is left open.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("vexmoor.json.damaged-", 0) == 0) out.push_back(e.path().string());
        return out;
    }
    fs::path dir;
};

}  // namespace

TEST_F(LocalStoreTest, ValuesSurviveAFlushAndAReopen) {
    {
        LocalStore store;
        EXPECT_EQ(store.open(dir.string()), LocalStore::OpenResult::Fresh);
        store.set("spn", "Alia");
        store.set("stats", {{"wins", 3}, {"losses", 1}});
        // The nested braces make an array holding one object, which is why it is read back below
        // as [0]["classId"].
        store.set("heroesList", nlohmann::json::array({{{"classId", 1}}}));
        ASSERT_TRUE(store.flush());
        // A save goes through a temporary file, which must be gone once the flush has succeeded.
        EXPECT_FALSE(fs::exists(dir / "vexmoor.json.tmp"));
    }
    // The first store has ended with its block, so these values can come from the file alone.
    LocalStore again;
    EXPECT_EQ(again.open(dir.string()), LocalStore::OpenResult::Loaded);
    EXPECT_EQ(again.getText("spn"), "Alia");
    EXPECT_EQ(again.get("stats")["wins"], 3);
    EXPECT_EQ(again.get("heroesList")[0]["classId"], 1);
    // A key that was never set gives a null value and no exception.
    EXPECT_TRUE(again.get("absent").is_null());
    EXPECT_TRUE(again.message().empty());
}

TEST_F(LocalStoreTest, AValueAssignedWithoutAFlushIsNotOnTheDevice) {
    LocalStore store;
    store.open(dir.string());
    store.set("gameInProgress", "<c>cT=sG</c>");
    // Opened while the first store still holds the value in memory, so it sees just what is on the
    // disk.
    LocalStore other;
    other.open(dir.string());
    EXPECT_FALSE(other.has("gameInProgress"));
}

TEST_F(LocalStoreTest, ADamagedOrForeignFileIsKeptAsideAndTheStoreStartsEmptyWithAMessage) {
    // Among these are JSON cut off in the middle, valid JSON of another program, a list where an
    // object belongs, and the right keys with values of the wrong type.
    const std::string cases[] = {"{\"format\":\"vexmoor-store\",\"values\":{\"spn\":", "\x00\x01garbage",
                                 "{\"some\":\"other program\"}", "[1,2,3]",
                                 "{\"format\":\"vexmoor-store\",\"values\":[]}", "{\"format\":{},\"values\":{}}"};
    for (const std::string& bytes : cases) {
        // Cleared for each case, so the count of files set aside is always for this case.
        fs::remove_all(dir);
        writeStoreFile(bytes);
        LocalStore store;
        EXPECT_EQ(store.open(dir.string()), LocalStore::OpenResult::Damaged) << bytes;
        EXPECT_NE(store.message().find("could not be read"), std::string::npos);
        EXPECT_NE(store.message().find("defaults"), std::string::npos);
        EXPECT_FALSE(store.has("spn"));
        const auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u) << bytes;
        std::ifstream kept(aside[0], std::ios::binary);
        // The file set aside must match byte for byte, so that nothing in it is lost to a later
        // rescue.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);
        // The fresh store writes a sound file of its own.
        store.set("spn", "New");
        ASSERT_TRUE(store.flush());
        LocalStore reopened;
        EXPECT_EQ(reopened.open(dir.string()), LocalStore::OpenResult::Loaded);
        EXPECT_EQ(reopened.getText("spn"), "New");
    }
}

TEST_F(LocalStoreTest, TheDefaultFolderFollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The value is copied because the pointer from getenv may no longer hold once the variable is
    // changed.
    const std::string keepXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/data/me", 1);
    EXPECT_EQ(LocalStore::defaultDirectory(), "/data/me/vexmoor");
    ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    EXPECT_EQ(LocalStore::defaultDirectory(), std::string(home ? home : ".") + "/.local/share/vexmoor");
    // Put back if it was set before; otherwise it stays unset, as it was found.
    if (oldXdg) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
}

TEST_F(LocalStoreTest, AFolderThatCannotBeMadeLeavesTheStoreUnavailableAndUnwritten) {
    writeStoreFile("{}");
    LocalStore store;
    // A regular file where the folder should be.
    EXPECT_EQ(store.open((dir / "vexmoor.json").string()), LocalStore::OpenResult::Unavailable);
    EXPECT_FALSE(store.message().empty());
    // With no folder to write to, a flush reports failure instead of claiming a save.
    EXPECT_FALSE(store.flush());
}

// A store nested far deeper than the program writes would end the program at its first
// save (writing it out recurses once a level), every start again: it is set aside at once,
// and the store goes on empty and writable.
TEST_F(LocalStoreTest, AStoreNestedDeeperThanTheProgramWritesIsSetAsideAndTheNextSaveWorks) {
    // The brackets are balanced, so the file is well-formed and its depth is the one thing wrong
    // with it. The separate message checked below tells this case from plain damage.
    const int depth = 200000;
    writeStoreFile("{\"format\":\"vexmoor-store\",\"values\":{\"stats\":" + std::string(depth, '[') +
                   std::string(depth, ']') + "}}");
    LocalStore store;
    EXPECT_EQ(store.open(dir.string()), LocalStore::OpenResult::Damaged);
    EXPECT_NE(store.message().find("nests deeper"), std::string::npos) << store.message();
    EXPECT_EQ(asideFiles().size(), 1u);
    EXPECT_FALSE(store.has("stats"));
    store.set("spn", "Alia");
    ASSERT_TRUE(store.flush());
    LocalStore again;
    EXPECT_EQ(again.open(dir.string()), LocalStore::OpenResult::Loaded);
    EXPECT_EQ(again.getText("spn"), "Alia");
}

// What the program may keep nests a good way down; a value past that is refused when
// assigned, so no flush is ever asked to write it.
TEST_F(LocalStoreTest, AValueNestedPastTheLimitIsRefusedAndOneWithinIsKept) {
    // Wraps the number 1 in the given count of arrays: nested(2) is [[1]]. The pair 64 and 65
    // marks the limit from both sides.
    auto nested = [](int depth) {
        nlohmann::json v = 1;
        for (int i = 0; i < depth; ++i) v = nlohmann::json::array({std::move(v)});
        return v;
    };
    LocalStore store;
    store.open(dir.string());
    EXPECT_TRUE(store.set("heroesList", nested(64)));
    EXPECT_FALSE(store.set("stats", nested(65)));
    // A refused value leaves no trace in memory, so the flush that follows still succeeds with the
    // other key.
    EXPECT_FALSE(store.has("stats"));
    ASSERT_TRUE(store.flush());
    LocalStore again;
    EXPECT_EQ(again.open(dir.string()), LocalStore::OpenResult::Loaded);
    EXPECT_EQ(again.get("heroesList"), nested(64));
}

// The temporary file of a save is made new: a link standing under its name (put there to
// have the store written over another file) or a leftover of a crash is removed first and
// never written through.
TEST_F(LocalStoreTest, ASaveNeverWritesThroughWhatStandsUnderTheTemporaryName) {
    LocalStore store;
    store.open(dir.string());
    const auto victim = dir / "victim.txt";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // link is made.
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, dir / "vexmoor.json.tmp");
    store.set("spn", "Alia");
    ASSERT_TRUE(store.flush()) << store.message();
    std::ifstream in(victim);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me");
    // Renaming the link into place would leave the store itself as a link to the other file, so
    // this is checked apart from the victim's text.
    EXPECT_FALSE(fs::is_symlink(dir / "vexmoor.json"));
    // symlink_status asks about the link itself; a plain exists would follow it to its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "vexmoor.json.tmp")));

    // The second half plays the crash: an ordinary unfinished file stands under the temporary
    // name, and the next save must replace it.
    std::ofstream(dir / "vexmoor.json.tmp") << "half a store";
    store.set("spn", "Brann");
    ASSERT_TRUE(store.flush()) << store.message();
    LocalStore again;
    EXPECT_EQ(again.open(dir.string()), LocalStore::OpenResult::Loaded);
    EXPECT_EQ(again.getText("spn"), "Brann");
    EXPECT_FALSE(fs::exists(dir / "vexmoor.json.tmp"));
}
