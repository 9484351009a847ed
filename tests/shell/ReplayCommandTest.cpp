/*
 * Runs shell::runReplay on command lists held in files and checks its status, its output stream
 * and its error stream. The run() helper writes the text to a temporary file, empties both streams
 * and replays in the form its three flags choose. The lists mostly come from road(), a short
 * battle ended by a surrender, given either through wrap() or as one command per line. Tests that
 * call runReplay directly write to the same two streams, so they clear the output themselves
 * before a replay whose text they compare.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../vx/BattleFixture.hpp"
#include "shell/ReplayCommand.hpp"

using namespace vxtest;

namespace {

class ReplayCommandTest : public EngineTest {
protected:
    std::string writeFile(const std::string& content) {
        // The test's name and a rising counter keep the names apart: a test's first file ends in
        // _1, its second in _2.
        path = testing::TempDir() + "replay_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
               "_" + std::to_string(++counter) + ".txt";
        // Binary mode keeps line ends and odd bytes as given, and the temporary stream closes the
        // file before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    void TearDown() override {
        // The path stays empty in a test that reads a file from the data directory, so that file
        // is not removed here.
        if (!path.empty()) std::remove(path.c_str());
        EngineTest::TearDown();
    }
    int run(const std::string& content, bool html, bool state, bool digest) {
        shell::ReplayOptions o;
        o.file = writeFile(content);
        o.html = html;
        o.state = state;
        o.digest = digest;
        out.str("");
        err.str("");
        return shell::runReplay(o, out, err);
    }
    std::string path;
    int counter = 0;
    std::ostringstream out, err;
};

std::vector<std::string> road() {
    // Five entries, which the log numbers 001 to 005; player 0 is Alice, so her surrender makes
    // Bob the winner.
    return {Utils::objectToString(startRecord(duel("1,0"))), "cT=sT|gId=-1", "cT=eT|gId=-1", "cT=sT|gId=-1",
            "cT=sP|gId=-1|playerId=0"};
}

}  // namespace

TEST_F(ReplayCommandTest, PrintsThePlainLogOneEntryPerLine) {
    ASSERT_EQ(run(wrap(road()), false, false, false), 0) << err.str();
    const std::string text = out.str();
    // Searching backwards from position 0 can match only there, so this checks how the log begins.
    EXPECT_EQ(text.rfind("001: Game Started\n002: Bob's  turn has started\n", 0), 0u) << text;
    EXPECT_NE(text.find("005: Alice  has surrendered.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Bob is the winner. What would you like to do next?\n"), std::string::npos);
    EXPECT_NE(text.find(": Game Over\n"), std::string::npos);
}

TEST_F(ReplayCommandTest, OneCommandPerLineGivesTheSameDigestAsTheListForm) {
    ASSERT_EQ(run(wrap(road()), false, false, true), 0) << err.str();
    const std::string listDigest = out.str();
    std::string lines;
    // Each command ends in a carriage return and newline, then an empty line; neither may change
    // the digest.
    for (const auto& c : road()) lines += c + "\r\n\n";
    ASSERT_EQ(run(lines, false, false, true), 0) << err.str();
    EXPECT_EQ(out.str(), listDigest);
    EXPECT_EQ(listDigest.size(), 41u);  // 40 hex digits and the newline
}

TEST_F(ReplayCommandTest, HtmlAndStateForms) {
    ASSERT_EQ(run(wrap(road()), true, false, false), 0);
    EXPECT_EQ(out.str().rfind("<font color = '#FFCC66'><b>001: </b></font><b>Game Started</b><br>\n", 0), 0u);
    ASSERT_EQ(run(wrap(road()), false, true, false), 0);
    auto state = nlohmann::json::parse(out.str());
    EXPECT_EQ(state["winners"], nlohmann::json::array({"Bob"}));
    EXPECT_EQ(state["players"][1]["hand"].size(), 7u);
}

TEST_F(ReplayCommandTest, ADamagedListIsRefusedNamingTheEntry) {
    struct Case {
        std::string content;
        const char* names;
    };
    // Entries count from 1 and the start record is the first, so damage right after it is reported
    // as entry 2.
    const Case cases[] = {
        {"<c>" + road()[0] + "</c><c>cT=sT", "entry 2 is not closed"},
        {"<c>" + road()[0] + "</c><c>lC=3|i=4</c>", "entry 2 has no command type"},
        {"<c>cT=eT</c>", "entry 1 is not a start command"},
        {"<c>" + road()[0] + "</c>junk<c>cT=eT</c>", "text outside an entry after entry 1"},
        {road()[0] + "\n<c>cT=eT</c>\n", "line 2"},
        {"   \n", "no command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        EXPECT_NE(run(c.content, false, false, false), 0);
        EXPECT_NE(err.str().find(c.names), std::string::npos) << err.str();
        // A refused list must leave no partial log behind.
        EXPECT_TRUE(out.str().empty());
    }
    shell::ReplayOptions missing;
    missing.file = testing::TempDir() + "does-not-exist.txt";
    EXPECT_EQ(shell::runReplay(missing, out, err), 2);
}

TEST_F(ReplayCommandTest, ANameWithBytesThatAreNoUtf8ReplaysToADigestAndAState) {
    // Alice's name holds 0xFF and a lead byte without its continuation.
    shell::ReplayOptions o;
    o.file = std::string(VX_TEST_DATA_DIR) + "/commands/invalid-utf8-name.txt";
    o.digest = true;
    ASSERT_EQ(shell::runReplay(o, out, err), 0) << err.str();
    EXPECT_EQ(out.str().size(), 41u);
    const std::string digest = out.str();
    out.str("");
    o.digest = false;
    o.state = true;
    ASSERT_EQ(shell::runReplay(o, out, err), 0) << err.str();
    const auto state = nlohmann::json::parse(out.str());
    // Each bad byte becomes U+FFFD, three bytes in UTF-8. The literal is split before "ce" because
    // c and e are hex digits and would join the last escape.
    EXPECT_EQ(state["players"][0]["name"], "Al\xEF\xBF\xBDi\xEF\xBF\xBD" "ce");
    out.str("");
    o.state = false;
    o.digest = true;
    ASSERT_EQ(shell::runReplay(o, out, err), 0);
    EXPECT_EQ(out.str(), digest);
}

TEST_F(ReplayCommandTest, AFileOverTheLimitIsRefusedUnread) {
    // A sparse file: its size is over the limit, though no byte of it was ever written.
    shell::ReplayOptions o;
    o.file = writeFile(wrap(road()));
    std::filesystem::resize_file(o.file, shell::kMaxReplayFileBytes + 1);
    EXPECT_EQ(shell::runReplay(o, out, err), 2);
    EXPECT_EQ(err.str(), "vexmoor replay: " + o.file + " is larger than 64 MiB\n");
    EXPECT_TRUE(out.str().empty());

    // At the limit's side of the line a file is read whole, whatever its length.
    std::string padded = wrap(road());
    // Pads to exactly 300000 bytes; the list must be shorter than that, or the unsigned
    // subtraction wraps round.
    padded += std::string(300000 - padded.size(), '\n');
    ASSERT_EQ(run(padded, false, false, true), 0) << err.str();
    EXPECT_EQ(out.str().size(), 41u);
}
