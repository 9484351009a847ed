// The new-game hub as a player uses it, against a vexmoor-server of this build: the party's
// portraits, the party builder and the remembered party, the wait screen of match-making,
// and what the server refuses a member who reaches for another member's game.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "shell/ScreenLint.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_PartyBuilder.hpp"
#include "shell/screens/VX_FindingPlayerScreen.hpp"
#include "shell/screens/VX_GameListScreen.hpp"
#include "shell/screens/VX_MultiplayerGameScreen.hpp"
#include "shell/screens/gameListAssets/VX_GameRecord.hpp"
#include "shell/screens/multiplayerGameScreenAssets/VX_MultiplayerGameOptions.hpp"
#include "view/VX_ProfilePane.hpp"

namespace {

using muroad::Json;

class NewGameHubRoadTest : public muroad::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
        ASSERT_TRUE(server.createAccount("Bodric", "Other Pass"));
        ASSERT_TRUE(server.createAccount("Cidonia", "Third Pass"));
        ASSERT_TRUE(server.start());
    }
    std::shared_ptr<VX_MultiplayerGameScreen> hub() {
        return std::dynamic_pointer_cast<VX_MultiplayerGameScreen>(main().screenNamed("multiplayerGameScreen"));
    }
    bool toNewGameHub() {
        if (!logInToHub("Wanderer", "Secret Pass", storeDir)) return false;
        tap(*mu().multiplayerMenuScreen->newGameButton);
        return onScreen(hub());
    }
    std::vector<std::string> portraits() {
        auto& o = *hub()->multiplayerOptions;
        return {o.magePane->art(), o.guard1Pane->art(), o.guard2Pane->art()};
    }
};

}  // namespace

TEST_F(NewGameHubRoadTest, AFreshLoginShowsRandomHeroesAndAnAcceptedPartyStaysChosen) {
    ASSERT_TRUE(toNewGameHub());
    EXPECT_FALSE(main().selectedHeroes.has_value());
    EXPECT_EQ(portraits(), (std::vector<std::string>{"randomHero_Profile", "randomHero_Profile", "randomHero_Profile"}));
    EXPECT_EQ(hub()->multiplayerOptions->magePane->profileColor(), 0xFF8000u);
    // At 800 x 480 and 96 DPI the item is 40 pixels (7 mm is less) and the gap 4: the back
    // button 3.5 items wide at the top left, the panel fitted below the top row and centred.
    auto& h = *hub();
    EXPECT_EQ(h.lobbyButton->drawWidth(), 140u);
    EXPECT_EQ(h.lobbyButton->drawHeight(), 40u);
    EXPECT_EQ(h.lobbyButton->x, 4);
    EXPECT_EQ(h.lobbyButton->y, 4);
    EXPECT_EQ(h.multiplayerOptions->drawWidth(), 800u);
    EXPECT_EQ(h.multiplayerOptions->drawHeight(), 360u);
    EXPECT_EQ(h.multiplayerOptions->x, 0);
    EXPECT_EQ(h.multiplayerOptions->y, 48 + (432 - 360) / 2);
    shot("hub_fresh");

    tap(*hub()->multiplayerOptions->chooseHeroesButton);
    ASSERT_TRUE(live([&] { return hub()->partyBuilder && main().activeScreen == hub()->partyBuilder; }));
    frames(10);
    auto builder = hub()->partyBuilder;
    std::shared_ptr<VX_PartyCard> mage, guards[2];
    int found = 0;
    for (const auto& card : builder->heroCards) {
        if (!card->dpIndex) continue;
        if (card->isMage() && !mage) mage = card;
        else if (!card->isMage() && found < 2) guards[found++] = card;
    }
    ASSERT_TRUE(mage && guards[0] && guards[1]) << "the roster holds a mage and two guardians";
    builder->pickCard(mage);
    builder->pickCard(guards[0]);
    builder->pickCard(guards[1]);
    tap(*builder->acceptButton);
    ASSERT_TRUE(onScreen(hub()));
    const std::vector<std::string> chosen{mage->heroObject.asset + "_Profile", guards[0]->heroObject.asset + "_Profile",
                                          guards[1]->heroObject.asset + "_Profile"};
    EXPECT_EQ(portraits(), chosen);
    ASSERT_TRUE(main().selectedHeroes.has_value());
    EXPECT_EQ((*main().selectedHeroes)[0], *mage->dpIndex);
    EXPECT_EQ((*main().selectedHeroes)[1], *guards[0]->dpIndex);
    EXPECT_EQ((*main().selectedHeroes)[2], *guards[1]->dpIndex);
    shot("hub_party");

    // Out to the multiplayer menu and back: the same party.
    tap(*hub()->lobbyButton);
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    tap(*mu().multiplayerMenuScreen->newGameButton);
    ASSERT_TRUE(onScreen(hub()));
    EXPECT_EQ(portraits(), chosen);

    // Cancelling the builder keeps the remembered party.
    tap(*hub()->multiplayerOptions->chooseHeroesButton);
    ASSERT_TRUE(live([&] { return hub()->partyBuilder && main().activeScreen == hub()->partyBuilder; }));
    frames(10);
    hub()->partyBuilder->putCardBack(hub()->partyBuilder->mageSlot);
    tap(*hub()->partyBuilder->cancelButton);
    ASSERT_TRUE(onScreen(hub()));
    EXPECT_EQ(portraits(), chosen);
}

// A roster change while the builder is open from the hub: the hub's lists and the builder's
// list follow it, and the remembered party keeps its heroes at their new places.
TEST_F(NewGameHubRoadTest, TheOpenPartyBuilderFollowsARosterChange) {
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    main().setHeroesList(Json::array({{{"classId", 4}, {"id", 41}}, {{"classId", 7}, {"id", 71}}}));
    tap(*mu().multiplayerMenuScreen->newGameButton);
    ASSERT_TRUE(onScreen(hub()));
    auto openBuilder = [&] {
        tap(*hub()->multiplayerOptions->chooseHeroesButton);
        EXPECT_TRUE(live([&] { return hub()->partyBuilder && main().activeScreen == hub()->partyBuilder; }));
        frames(10);
        return hub()->partyBuilder;
    };
    // Wizard and Paladin, accepted and remembered.
    auto builder = openBuilder();
    ASSERT_TRUE(builder);
    EXPECT_EQ(builder->heroList->length(), 2);
    builder->pickCard(builder->cardOf("wizard"));
    builder->pickCard(builder->cardOf("paladin"));
    tap(*builder->acceptButton);
    ASSERT_TRUE(onScreen(hub()));
    ASSERT_TRUE(main().selectedHeroes);
    EXPECT_EQ(*main().selectedHeroes, (std::array<int, 3>{1, 1, 0}));
    builder = openBuilder();
    ASSERT_TRUE(builder);

    // Fighter Mage and Bard come in ahead of them.
    main().setHeroesList(Json::array({{{"classId", 1}, {"id", 11}}, {{"classId", 4}, {"id", 41}},
                                      {{"classId", 6}, {"id", 61}}, {{"classId", 7}, {"id", 71}}}));
    frames(2);
    EXPECT_EQ(builder->heroList->length(), 4);
    EXPECT_EQ(hub()->magesDP().size(), 3u);
    EXPECT_EQ(*main().selectedHeroes, (std::array<int, 3>{2, 2, 0}));
    ASSERT_TRUE(builder->mageSlot->heroCard);
    EXPECT_EQ(builder->mageSlot->heroCard->heroObject.asset, "wizard");
    ASSERT_TRUE(builder->guard1Slot->heroCard);
    EXPECT_EQ(builder->guard1Slot->heroCard->heroObject.asset, "paladin");
    tap(*builder->acceptButton);
    ASSERT_TRUE(onScreen(hub()));
    EXPECT_EQ(portraits(), (std::vector<std::string>{"wizard_Profile", "paladin_Profile", "randomHero_Profile"}));
}

TEST_F(NewGameHubRoadTest, PartyIndexesPastARebuiltRosterReadAsRandom) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    // A roster of two mages and no guardian: the guardian list holds only "Random".
    main().setHeroesList(Json::array({{{"classId", 1}, {"id", 11}}, {{"classId", 2}, {"id", 12}}}));
    main().selectedHeroes = std::array<int, 3>{2, 4, 1};
    auto screen = std::make_shared<VX_MultiplayerGameScreen>();
    screen->assignDataProviders();
    ASSERT_EQ(screen->magesDP().size(), 3u);
    ASSERT_EQ(screen->guardiansDP().size(), 1u);
    EXPECT_EQ(screen->guardiansDP()[0].label, "Random");
    EXPECT_EQ(screen->mageIndex, 2);
    EXPECT_EQ(screen->guard1Index, 0);
    EXPECT_EQ(screen->guard2Index, 0);
    // The same for indexes the builder writes and for negative ones.
    for (const auto& [mage, guard] : std::vector<std::pair<int, int>>{{3, 1}, {-1, -5}, {99, 0}}) {
        screen->setPartyIndexes({mage, guard, guard});
        screen->updatePartyProfiles(true);
        EXPECT_EQ(screen->mageIndex, 0) << mage;
        EXPECT_EQ(screen->guard1Index, 0) << guard;
        EXPECT_EQ(screen->multiplayerOptions->guard1Pane->art(), "randomHero_Profile");
        EXPECT_EQ(*main().selectedHeroes, (std::array<int, 3>{0, 0, 0}));
    }
    screen->destruct();
}

TEST_F(NewGameHubRoadTest, ARandomOpponentWaitsOnTheWaitScreenAndCancellingKeepsTheSearch) {
    ASSERT_TRUE(toNewGameHub());
    tap(*hub()->multiplayerOptions->randomOpponentButton);
    EXPECT_FALSE(hub()->takesInput()) << "no input while the button jives";
    ASSERT_TRUE(onScreen(main().screenNamed("findingPlayerScreen")));
    auto wait = std::dynamic_pointer_cast<VX_FindingPlayerScreen>(main().screenNamed("findingPlayerScreen"));
    ASSERT_TRUE(wait);
    EXPECT_EQ(main().activePrompt, nullptr) << "the waiting prompt is closed";
    const int step = wait->loadingGameAnimation->step();
    frames(20);
    EXPECT_TRUE(wait->loadingGameAnimation->playing());
    EXPECT_NE(wait->loadingGameAnimation->step(), step);
    shot("finding_player");

    tap(*wait->cancelButton);
    EXPECT_EQ(promptTitle(), "Searching for Opponent");
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    EXPECT_FALSE(wait->loadingGameAnimation->playing());

    tap(*mu().multiplayerMenuScreen->gameListButton);
    auto list = std::dynamic_pointer_cast<VX_GameListScreen>(main().screenNamed("gameListScreen"));
    ASSERT_TRUE(live([&] { return list->list->dataProvider() && list->list->dataProvider()->length() == 1; }));
    frames(5);
    auto row = std::dynamic_pointer_cast<VX_GameRecord>(list->list->dataProvider()->items().front()->source);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->gameStatus->text(), "Searching for Opponent...");
    shot("game_list_searching");
}

TEST_F(NewGameHubRoadTest, AMemberCannotLoadOrWriteIntoAnotherMembersGame) {
    // Bodric and Cidonia record a duel; Wanderer is not in it.
    muroad::Bare bo, ci;
    ASSERT_GT(bo.logIn(server.port, "Bodric", "Other Pass").value("vxId", 0), 0);
    ASSERT_GT(ci.logIn(server.port, "Cidonia", "Third Pass").value("vxId", 0), 0);
    const Json created = bo.request("CreateGameRecord", muroad::asJson(muroad::duelStart("Bodric", bo.vxId(), "Cidonia", ci.vxId())));
    ASSERT_EQ(created.value("error", "?"), "") << created.dump();
    const int gameId = created.value("id", 0);
    ASSERT_GT(gameId, 0);

    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    // Loading it by its number is refused.
    main().showPrompt("VX_LoadGamePrompt", "Load Game", "Input the record ID # of the game you wish to load.");
    auto* prompt = dynamic_cast<VX_LoadGamePrompt*>(main().activePrompt.get());
    ASSERT_NE(prompt, nullptr);
    prompt->gameIdToLoad->setText(std::to_string(gameId));
    tap(*prompt->okButton);
    ASSERT_TRUE(live([&] { return promptTitle() == "Load Game Error"; }));
    EXPECT_FALSE(main().loadingAsyncGame());
    ASSERT_TRUE(tapPromptButton("OK"));

    // Its room cannot be opened by anyone but its players...
    platform::RoomSettings room;
    room.name = "Game #" + std::to_string(gameId);
    room.maxUsers = 8;
    room.isGame = true;
    room.isTemp = true;
    room.vars = {{"gameHost", "Wanderer"}, {"gameStatus", -1}, {"gId", gameId}};
    mu().client().createRoom(room);
    ASSERT_TRUE(live([&] { return promptTitle() == "Game Cannot Be Created"; }));
    ASSERT_TRUE(tapPromptButton("OK"));
    // ...and a command written under its record id from a game room of Wanderer's own is not kept.
    room.name = "Wanderer's Table";
    room.vars = {{"gameHost", "Wanderer"}, {"gameStatus", 0}};
    mu().client().createRoom(room);
    ASSERT_TRUE(live([&] { return mu().client().getActiveRoom() && mu().client().getActiveRoom()->isGame; }));
    mu().client().sendCmd("cT=eT|nId=" + std::to_string(bo.vxId()), gameId);
    ASSERT_TRUE(live([&] { return promptTitle() == "Communication Error"; }));
    EXPECT_NE(main().activePrompt->messageText().find("not kept in game #" + std::to_string(gameId)), std::string::npos);
    // What the players load holds nothing of Wanderer's.
    const Json loaded = bo.request("Load Game", {{"gId", gameId}, {"gIndex", 0}});
    ASSERT_EQ(loaded.value("error", "?"), "");
    EXPECT_EQ(loaded.value("cL", "").find("cT=eT"), std::string::npos);
}

TEST_F(NewGameHubRoadTest, InviteFriendsOpensTheLobbyAsTheInvitationsOrganiser) {
    ASSERT_TRUE(toNewGameHub());
    tap(*hub()->multiplayerOptions->inviteFriendsButton);
    ASSERT_TRUE(onScreen(main().screenNamed("gameOptionsScreen")));
    auto& lobby = *mu().gameOptionsScreen;
    EXPECT_TRUE(lobby.asyncMode);
    EXPECT_EQ(lobby.myPlayerBoxNumber, 1);
    EXPECT_FALSE(lobby.startGameButton->visible);
    // Seated from the gateway room: nothing went to the server's command channel.
    EXPECT_NE(promptTitle(), "Communication Error");
    EXPECT_TRUE(hub()->takesInput());
}

// A program that ends while the party builder is open lets go of the builder and of the hub
// it would go back to: neither keeps the other alive.
TEST_F(NewGameHubRoadTest, EndingOnThePartyBuilderLetsGoOfItAndOfTheHub) {
    ASSERT_TRUE(toNewGameHub());
    tap(*hub()->multiplayerOptions->chooseHeroesButton);
    ASSERT_TRUE(live([&] { return hub()->partyBuilder && main().activeScreen == hub()->partyBuilder; }));
    std::weak_ptr<VX_Screen> hubHeld = hub(), builderHeld = hub()->partyBuilder;
    program.reset();
    RM::flushDeferredReleases();
    EXPECT_TRUE(builderHeld.expired());
    EXPECT_TRUE(hubHeld.expired());
}

// The new-game hub as lint sees it: the picture buttons' titles and descriptions keep off
// their faces' rims, each title on one line inside its band.
TEST_F(NewGameHubRoadTest, TheHubsPictureButtonsKeepTheirTextsInsideTheirFaces) {
    ASSERT_TRUE(toNewGameHub());
    std::string found;
    for (const auto& f : shell::ScreenLint::check(program->stage(), {})) found += f + "\n";
    EXPECT_EQ(found, "");
    for (auto* b : {hub()->multiplayerOptions->randomOpponentButton.get(), hub()->multiplayerOptions->liveGameButton.get(),
                    hub()->multiplayerOptions->inviteFriendsButton.get()}) {
        const auto& baked = b->snapshot()->bitmapData()->bakedTexts;
        ASSERT_FALSE(baked.empty()) << b->name;
        EXPECT_EQ(baked.front().text, b->title());
        EXPECT_LT(baked.front().ink.height, 2 * 15 * b->snapshot()->bitmapData()->height() / 300.0) << b->name;
    }
}
