#include <gtest/gtest.h>

#include "StorageFixture.hpp"
#include "storage/CommandText.hpp"
#include "storage/GameSetup.hpp"

namespace {

using namespace server::storage;
using storage_test::startCommand;

TEST(KeptRecord, ReadsAndWritesPairsInOrder) {
    FlatRecord record = readKeptRecord("cT=eT|lC=12|nId=7|tE=3000");
    EXPECT_EQ(record.text("cT"), "eT");
    EXPECT_EQ(intField(record, "nId", -1), 7);
    record.remove("lC");
    EXPECT_EQ(platform::writeFlatRecord(record), "cT=eT|nId=7|tE=3000");
}

TEST(KeptRecord, DamagedTextNeverFailsAndKeepsOnlyKeyedValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},       {"|||", ""},       {"=x|=y", ""},       {"noequals", ""},
        {"a=1|a=2|b", "a=2"}, {"k=v=w", "k=v"}, {"a=|b", "a="}, {"x=1|=2|y=3", "x=1|y=3"},
    };
    for (const auto& [text, kept] : cases) EXPECT_EQ(platform::writeFlatRecord(readKeptRecord(text)), kept) << text;
    EXPECT_EQ(intField(readKeptRecord("n=12x"), "n", -5), -5);
    EXPECT_EQ(intField(readKeptRecord("n=+12"), "n", -5), 12);
    EXPECT_EQ(intField(readKeptRecord("m=1"), "n", -5), -5);
}

TEST(StartCommand, KeepsTheTextWithoutRecordIdAndAsyncFlag) {
    std::string text = "async=1|" + startCommand({{"ann", 3}, {"bob", 4, 1}}, "1,0", true, "0", 57);
    auto start = StartCommand::parse(text);
    ASSERT_TRUE(start);
    std::string stored = start->storedText();
    EXPECT_EQ(stored.find("gId="), std::string::npos);
    EXPECT_EQ(stored.find("async="), std::string::npos);
    EXPECT_NE(stored.find("n:bob;iB:0;sZ:0;t:1"), std::string::npos);
    EXPECT_EQ(start->gameTypeId(), 2);
    EXPECT_TRUE(start->ranked());
    EXPECT_EQ(start->turnOrder(), (std::vector<int>{1, 0}));
    EXPECT_EQ(firstMoverSeat(*start), 1);
}

TEST(StartCommand, GameTypeAndRanking) {
    auto ffa = StartCommand::parse(startCommand({{"a", 1}, {"b", 2, 1}, {"c", 3, 2}}, "0,1,2", false, "0"));
    auto team = StartCommand::parse(startCommand({{"a", 1}, {"b", 2}, {"c", 3, 1}, {"d", 4, 1}}, "0,1,2,3", true, "5"));
    ASSERT_TRUE(ffa && team);
    EXPECT_EQ(ffa->gameTypeId(), 1);
    EXPECT_FALSE(ffa->ranked());
    EXPECT_EQ(team->gameTypeId(), 3);
    auto upper = StartCommand::parse("cT=sG|r=TRUE|pS=n:a;vxId:1");
    ASSERT_TRUE(upper);
    EXPECT_TRUE(upper->ranked());
}

TEST(StartCommand, RefusesWhatIsNoStartCommand) {
    EXPECT_FALSE(StartCommand::parse("cT=eT|pS=n:a"));
    EXPECT_FALSE(StartCommand::parse("cT=sG"));
    EXPECT_FALSE(StartCommand::parse(""));
    // A turn order that does not fit the players is not used.
    auto start = StartCommand::parse("cT=sG|pS=n:a,n:b|rTO=0,7");
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->turnOrder().empty());
}

TEST(GameSetup, PlayersOfAStartCommand) {
    auto game = newGameFromStart(startCommand({{"ann", 3}, {"Computer 1", 9, 1, true}}, "1,0"), GameStatus::Running,
                                 false, 3, 50);
    ASSERT_TRUE(game);
    ASSERT_EQ(game->players.size(), 2u);
    EXPECT_EQ(game->players[0].accountId, 3);
    EXPECT_EQ(game->players[0].turnPosition, 1);
    EXPECT_TRUE(game->players[1].isBot);
    EXPECT_EQ(game->players[1].accountId, 0);  // a computer player never stands for an account
    EXPECT_EQ(game->version, "1.8.7");
}

TEST(CommandText, Lists) {
    EXPECT_EQ(wrapCommandList({"a=1", "b=2"}), "<c>a=1</c><c>b=2</c>");
}

}  // namespace
