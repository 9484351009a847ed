// A recorded asynchronous game loaded from the server's reply: kept by the controller,
// opened in a temporary room of its own and run from its command list, against a
// vexmoor-server of this build.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "foundation/Utils.hpp"
#include "shell/screens/VX_GameListScreen.hpp"

namespace {

using muroad::Json;

class AsyncLoadRoadTest : public muroad::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
        ASSERT_TRUE(server.createAccount("Bodric", "Other Pass"));
        ASSERT_TRUE(server.start());
    }
    void toHub() { ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir)); }
    // The start record of a duel between two members, as the host's lobby writes it; the
    // stored copy still carries the fields it had before the server numbered it.
    static FlatRecord duel(std::int64_t boId, std::int64_t wandererId) {
        VX_StartCommand::Options options;
        options.heroSelection = 2;
        FlatRecord start = muroad::duelStart("Bodric", boId, "Wanderer", wandererId, options);
        start.set("gId", -1);
        start.set("async", 0);
        return start;
    }

    mutest::Instance bo;
};

}  // namespace

TEST_F(AsyncLoadRoadTest, AGameLoadedByIdOpensItsOwnRoomAndRunsUnderTheServersRecordId) {
    toHub();
    // Bodric records a duel against Wanderer (the server numbers it), as a host's lobby does.
    ASSERT_TRUE(bo.logIn(server.port, "Bodric", "Other Pass"));
    const std::int64_t wandererId = mu().vxId();
    ASSERT_GT(wandererId, 0);
    EXPECT_EQ(main().vxId(), wandererId);  // what the battle's statistics report names
    FlatRecord start = duel(bo.host.account, wandererId);
    bo.client.sendExtensionMessage(VX_GameServerClient::EXTENSION, "CreateGameRecord", muroad::asJson(start));
    ASSERT_TRUE(bo.until([&] {
        return std::any_of(bo.host.screenReplies.begin(), bo.host.screenReplies.end(),
                           [](const auto& r) { return r.handler == "fireUpGameWithRecordID"; });
    }));
    int gameId = 0;
    for (const auto& r : bo.host.screenReplies)
        if (r.handler == "fireUpGameWithRecordID") gameId = r.reply.value("id", 0);
    ASSERT_GT(gameId, 0);
    bo.client.disconnect();

    // Wanderer loads it by its number.
    main().showPrompt("VX_LoadGamePrompt", "Load Game", "Input the record ID # of the game you wish to load.");
    auto* prompt = dynamic_cast<VX_LoadGamePrompt*>(main().activePrompt.get());
    ASSERT_NE(prompt, nullptr);
    prompt->gameIdToLoad->setText(std::to_string(gameId));
    tap(*prompt->okButton);
    const std::string roomName = "Game #" + std::to_string(gameId);
    ASSERT_TRUE(live([&] {
        const auto* room = mu().client().getActiveRoom();
        return room && room->name == roomName && main().engine() && main().engine()->gameStarted;
    }, 15000)) << promptTitle();
    const auto* room = mu().client().getActiveRoom();
    EXPECT_EQ(room->variable("gameHost"), "Wanderer");
    EXPECT_EQ(room->variable("humanPlayers"), "Bodric,Wanderer");
    EXPECT_EQ(main().engine()->gameRecordId(), gameId);
    EXPECT_TRUE(main().engine()->isAsync);
    // The record id and the flag stand once, in front of the start command's own fields.
    const std::string& list = main().commandList();
    const std::string head = "<c>gId=" + std::to_string(gameId) + "|async=1|";
    ASSERT_EQ(list.rfind(head, 0), 0u) << list.substr(0, 80);
    const std::string first = list.substr(0, list.find("</c>"));
    EXPECT_EQ(first.find("gId=", head.size()), std::string::npos);
    EXPECT_EQ(first.find("async=", head.size()), std::string::npos);
}

TEST_F(AsyncLoadRoadTest, AnEmptyListIsRefusedWithAMessageAndNoRoom) {
    toHub();
    mu().loadGame(Json{{"cmd", "Load Game"}, {"rId", -1}, {"gId", 78}, {"cL", ""}});
    EXPECT_EQ(promptTitle(), "Can't Load Game");
    EXPECT_FALSE(main().loadingAsyncGame());
    frames(30);
    const auto* room = mu().client().getActiveRoom();
    EXPECT_TRUE(!room || room->name != "Game #78");
}

TEST_F(AsyncLoadRoadTest, StaleRecordFieldsOfAStoredStartCommandGiveWayToTheLoadedOnes) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    // A list kept elsewhere than this server may still carry the fields of its first life.
    const std::string list = "<c>" + Utils::objectToString(duel(0, 0)) + "</c>";
    ASSERT_NE(list.find("gId=-1"), std::string::npos);
    main().loadGame(41, list, 30, 0, 0);
    main().loadAsyncGame();
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted; }, kMaxFrames));
    EXPECT_EQ(main().engine()->gameRecordId(), 41);
    EXPECT_TRUE(main().engine()->isAsync);
    const std::string& kept = main().commandList();
    const std::string first = kept.substr(0, kept.find("</c>"));
    ASSERT_EQ(first.rfind("<c>gId=41|async=1|", 0), 0u) << first.substr(0, 60);
    EXPECT_EQ(first.find("gId=-1"), std::string::npos);
    EXPECT_EQ(first.find("async=0"), std::string::npos);
}
