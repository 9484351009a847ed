// The server's pure parts: names, command texts, config, the database.
#include "CmdChannel.hpp"
#include "Names.hpp"
#include "ServerConfig.hpp"

#include "ServerTestKit.hpp"

#include <fstream>

using namespace vxserver;

TEST(ServerNames, PlayerNamesRefuseSeparatorsAndMarkup) {
    for (const char* good : {"Wanderer", "Dark Mage", "Ünïcode", "a", " lead", "#1"}) EXPECT_TRUE(isValidPlayerName(good)) << good;
    // A space is refused at the end though allowed in front, and the last name fails on its length
    // of 25 characters.
    for (const char* bad : {"", "a|b", "a=b", "a,b", "a;b", "a:b", "<b>", "a&b", "a\\b", "trail ", "tab\there",
                            "0123456789012345678901234"})
        EXPECT_FALSE(isValidPlayerName(bad)) << bad;
}

TEST(ServerNames, DigestsAndVariableNames) {
    EXPECT_TRUE(isLoginDigest("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    // The same 40 digits in capitals are refused: only lowercase hex counts.
    EXPECT_FALSE(isLoginDigest("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"));
    EXPECT_FALSE(isLoginDigest("da39a3ee"));
    EXPECT_TRUE(isValidVariableName("player1"));
    EXPECT_FALSE(isValidVariableName("a b"));
    EXPECT_FALSE(isValidVariableName(std::string(33, 'a')));
}

TEST(ServerCmdTargets, ParsesEveryForm) {
    auto e = parseCmdTarget("#E");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->others);
    auto ids = parseCmdTarget("12,15");
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->userIds, (std::vector<int>{12, 15}));
    auto own = parseCmdTarget("#R41");
    ASSERT_TRUE(own);
    // One prefix fills two fields: the summary flag and the id 41 written directly after it.
    EXPECT_TRUE(own->summary);
    EXPECT_EQ(own->userIds, std::vector<int>{41});
    auto both = parseCmdTarget("#R#L#E");
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->summary && both->lobby && both->others);
    // "#R" needs an id or a further target behind it, and the last number does not fit a 32-bit
    // int.
    for (const char* bad : {"", "#R", "#X", "1,,2", "-3", "12a", "99999999999"}) EXPECT_FALSE(parseCmdTarget(bad)) << bad;
}

TEST(ServerCmdTexts, HostOnlyCommandsAreFoundInRecordsAndLists) {
    // Writes each command's cT followed by a semicolon, so a record without cT still shows up as a
    // lone ";".
    auto types = [](const char* text) {
        std::string out;
        const auto commands = readCommandText(text);
        for (const auto& c : commands.value()) out += c.text("cT") + ";";
        return out;
    };
    EXPECT_EQ(types("a=1|cT=sG|b=2"), "sG;");
    EXPECT_EQ(types("a=1"), ";");
    EXPECT_EQ(firstHostOnlyCommand(*readCommandText("cT=uA|x=1")), "");
    // The second record decides here, so the search must go past the harmless first one.
    EXPECT_EQ(firstHostOnlyCommand(*readCommandText("<c>cT=uA</c><c>cT=updateMap|m=1</c>")), "updateMap");
}

// Texts that a client could read as another command than the server does are refused whole.
TEST(ServerCmdTexts, TextsReadTwoWaysAreRefused) {
    // Covers a repeated key, a second "=" in one field, and list tags that are unclosed, nested or
    // followed by loose text.
    for (const char* bad : {"cT=chat|cT=sG|x=1", "cT=sG=x|y=1", "cT=chat|cT=bootPlayer",
                            "<c>cT=uA</c><c>cT=chat|cT=makeSpectator</c>", "<c>cT=uA</c>cT=mH", "<c>cT=banPlayer",
                            "<c>cT=uA<c>cT=sG</c>", "<c>cT=uA|a=b=c</c>"})
        EXPECT_FALSE(readCommandText(bad)) << bad;
    // A field without "=" is accepted, and so are other separators inside a value.
    for (const char* good : {"cT=uA|uId=3|i=1", "<c>cT=sG|r=0</c><c>cT=eT</c>", "cT=x|s=a;b:c,d~e", "flag|cT=uA"})
        EXPECT_TRUE(readCommandText(good)) << good;
}

TEST(ServerCmdTexts, SummaryRequests) {
    EXPECT_EQ(parseSummaryRequest("cT=rV~rIds=3,8,9", 10), (std::vector<int>{3, 8, 9}));
    EXPECT_EQ(parseSummaryRequest("rIds=3~cT=rV", 10), std::vector<int>{3});
    // The second argument caps the ids: with a limit of 2 the third is dropped and the request
    // still stands.
    EXPECT_EQ(parseSummaryRequest("cT=rV~rIds=1,2,3", 2), (std::vector<int>{1, 2}));
    for (const char* bad : {"cT=rV", "rIds=3", "cT=xx~rIds=3", "cT=rV~rIds=a", "garbage"})
        EXPECT_FALSE(parseSummaryRequest(bad, 10)) << bad;
}

TEST(ServerConfigFile, KeysOverrideDefaultsAndBadFilesAreReported) {
    // Used only for its unique path, which is removed when the test ends.
    vxtest::TempDatabase file;
    {
        // The inner scope closes the stream, so the text is written out before loadFile() reads
        // it.
        std::ofstream out(file.path());
        out << R"({"port": 9400, "idleTimeoutMs": 1234, "databasePath": "x.sqlite"})";
    }
    ServerConfig c;
    // loadFile() returns something that tests true on failure, so false means the file was
    // accepted.
    EXPECT_FALSE(c.loadFile(file.path()));
    EXPECT_EQ(c.port, 9400);
    EXPECT_EQ(c.idleTimeoutMs, 1234);
    EXPECT_EQ(c.databasePath, "x.sqlite");
    // A key absent from the file keeps its default.
    EXPECT_EQ(c.maxConnectionsPerAddress, ServerConfig{}.maxConnectionsPerAddress);
    {
        std::ofstream out(file.path());
        // Reopening replaces the earlier content; the port now has the wrong type, which must be
        // reported.
        out << R"({"port": "high"})";
    }
    EXPECT_TRUE(c.loadFile(file.path()));
    EXPECT_TRUE(c.loadFile("/no/such/file.json"));
}
