/*
 * Drives the Storage interface through whole stories such as registering, befriending, inviting,
 * playing and reporting, and checks what is read back afterwards. StoreFixture gives each test a
 * database of its own, which is why ids like ann + 100 can stand for accounts that do not exist.
 * GameTest adds a ready two-player game on top of it, and the invitation, match and leaderboard
 * fixtures build on GameTest in turn. Times are plain numbers passed in as arguments, so deadlines
 * and holds are tested without waiting. Calls to reopen() in the middle of a test make the later
 * checks read from the database through a new connection. The macros at the end create the runs
 * for SQLite and PostgreSQL.
 */
#include "StorageFixture.hpp"
#include "storage/GameSetup.hpp"

namespace storage_test {
namespace {

// The same tests for every store: what the interface promises, whichever store keeps it.

// ---- accounts ----------------------------------------------------------------------------------

TEST_P(StorageTest, AccountsAreUniqueWithoutRegardToCase) {
    Id ann = member("Ann");
    NewAccount again;
    // Differs from "Ann" in letter case alone, so the empty result of createAccount can only come
    // from the name being taken.
    again.name = "aNN";
    again.passwordHash = "x";
    EXPECT_FALSE(store->createAccount(again));
    auto found = store->accountByName("ANN");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, ann);
    EXPECT_EQ(found->name, "Ann");  // spelt as registered
    EXPECT_EQ(found->lastLogin, 0);
    EXPECT_FALSE(store->accountByName("nobody"));
    EXPECT_FALSE(store->accountById(ann + 100));
}

TEST_P(StorageTest, NamesWithQuotesAndSqlAreOnlyData) {
    Id odd = member("o'brien\"; DROP TABLE accounts; --");
    EXPECT_TRUE(store->accountById(odd));
    // The lookup changes the case as well, so the quotes and the semicolon pass through both the
    // insert and the case-blind search.
    EXPECT_TRUE(store->accountByName("O'BRIEN\"; drop table accounts; --"));
}

TEST_P(StorageTest, AccountSettingsAndLogins) {
    Id ann = member("ann");
    store->setEmail(ann, "new@example.org");
    store->setAvatar(ann, "fireElemental_Profile-0xFF8000.jpg");
    store->setNotificationSettings(ann, true, false);
    store->setPasswordHash(ann, "$argon2id$new");
    // recordLogin returns the login before this one, with 0 for none: the call at 2000 gives 0,
    // the call at 3000 gives 2000. The time just passed in shows up in lastLogin and lastOnline.
    EXPECT_EQ(store->recordLogin(ann, 2000), 0);  // the first login after registering
    EXPECT_EQ(store->recordLogin(ann, 3000), 2000);
    reopen();
    auto a = store->accountById(ann);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->email, "new@example.org");
    EXPECT_EQ(a->avatar, "fireElemental_Profile-0xFF8000.jpg");
    EXPECT_TRUE(a->receiveNews);
    EXPECT_FALSE(a->receiveEmailNotifys);
    EXPECT_EQ(a->lastLogin, 3000);
    EXPECT_EQ(a->lastOnline, 3000);
    EXPECT_EQ(store->passwordHash(ann), "$argon2id$new");
}

TEST_P(StorageTest, RosterIsGivenAtRegistration) {
    Id ann = member("ann");
    auto roster = store->roster(ann);
    // member() registers with the classes 1, 5 and 6, and the roster comes back in that order.
    // Later tests rely on it: index 0 is the mage, 1 and 2 are the guardians.
    ASSERT_EQ(roster.size(), 3u);
    EXPECT_EQ(roster[0].classId, 1);
    EXPECT_EQ(roster[2].classId, 6);
    // An account id that was never given out yields an empty roster, not an error.
    EXPECT_TRUE(store->roster(ann + 1).empty());
}

TEST_P(StorageTest, LoginTokensServeOnceAndExpire) {
    Id ann = member("ann");
    // The last argument is the expiry time. Taken at 200, digest-1 (500) is still good and
    // digest-2 (100) is past. Taking a token also removes it, so the same digest fails the second
    // time although its time has not run out.
    store->addLoginToken(ann, "digest-1", 500);
    store->addLoginToken(ann, "digest-2", 100);
    EXPECT_EQ(store->takeLoginToken("digest-1", 200), ann);
    EXPECT_FALSE(store->takeLoginToken("digest-1", 200));  // used up
    EXPECT_FALSE(store->takeLoginToken("digest-2", 200));  // expired
}

// ---- friends -----------------------------------------------------------------------------------

TEST_P(StorageTest, FriendRequestAnswerAndRemoval) {
    Id ann = member("ann"), bob = member("bob");
    EXPECT_EQ(store->addFriend(ann, bob), AddFriendResult::Requested);
    EXPECT_EQ(store->addFriend(ann, bob), AddFriendResult::AlreadyRequested);
    // One request reads differently from its two ends: OwnRequest for the sender, TheirRequest for
    // the receiver. Only the receiver's count goes up, since only bob has something to answer.
    EXPECT_EQ(store->friendState(ann, bob), FriendState::OwnRequest);
    EXPECT_EQ(store->friendState(bob, ann), FriendState::TheirRequest);
    EXPECT_EQ(store->friendRequestCount(bob), 1);
    EXPECT_EQ(store->friendRequestCount(ann), 0);

    // There is no separate call to accept. Asking somebody whose own request is already waiting
    // turns that request into a friendship.
    EXPECT_EQ(store->addFriend(bob, ann), AddFriendResult::Accepted);
    EXPECT_EQ(store->addFriend(bob, ann), AddFriendResult::AlreadyFriends);
    auto list = store->friends(ann);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].friendId, bob);
    EXPECT_EQ(list[0].name, "bob");
    EXPECT_EQ(list[0].state, FriendState::Friends);
    EXPECT_EQ(store->friendRequestCount(bob), 0);

    // Either side may end the friendship, whoever asked first, and it disappears from both lists.
    // A second removal finds nothing and returns false.
    EXPECT_TRUE(store->removeFriend(bob, ann));
    EXPECT_TRUE(store->friends(ann).empty());
    EXPECT_TRUE(store->friends(bob).empty());
    EXPECT_FALSE(store->removeFriend(bob, ann));
}

TEST_P(StorageTest, FriendRefusals) {
    Id ann = member("ann");
    // Both refusals must leave no entry behind, which the empty list below confirms.
    EXPECT_EQ(store->addFriend(ann, ann), AddFriendResult::Self);
    EXPECT_EQ(store->addFriend(ann, 999), AddFriendResult::NoSuchAccount);
    EXPECT_TRUE(store->friends(ann).empty());
}

TEST_P(StorageTest, FriendListPutsWaitingRequestsFirst) {
    Id ann = member("ann"), bob = member("bob"), cid = member("cid"), dan = member("dan");
    store->addFriend(ann, bob);                                  // ann's own request
    store->addFriend(cid, ann);                                  // cid asks ann
    store->addFriend(ann, dan), store->addFriend(dan, ann);      // friends
    auto list = store->friends(ann);
    ASSERT_EQ(list.size(), 3u);
    // Requests waiting for ann come first, then friends, then her own requests. The expected cid,
    // dan, bob is neither the alphabetical order nor the order in which the entries were made, so
    // neither can pass by accident.
    EXPECT_EQ(list[0].friendId, cid);
    EXPECT_EQ(list[1].friendId, dan);
    EXPECT_EQ(list[2].friendId, bob);
}

// ---- maps --------------------------------------------------------------------------------------

TEST_P(StorageTest, MapsAreKeptPerAccountWithinTheSlots) {
    // ann gets two map slots instead of the default three, so her third map is the one refused.
    Id ann = member("ann", 1000, 2), bob = member("bob");
    StoredMap first{-1, "Arena", "OOXX", "Small.", "1", 3, 2};
    StoredMap second{-1, "Maze", "OXOX", "", "0", 1, 4};
    StoredMap third{-1, "Extra", "OO", "", "0", 0, 2};
    ASSERT_EQ(store->saveNewMap(ann, first), MapResult::Ok);
    ASSERT_EQ(store->saveNewMap(ann, second), MapResult::Ok);
    EXPECT_EQ(store->saveNewMap(ann, third), MapResult::NoSlotLeft);
    // The maps start with id -1; saveNewMap writes the new id into the struct it is given, and the
    // calls below depend on it.
    EXPECT_GT(first.id, 0);
    EXPECT_NE(first.id, second.id);

    first.name = "Arena II";
    EXPECT_EQ(store->overwriteMap(ann, first), MapResult::Ok);
    // A map of another account is answered just like one that does not exist, for overwriting,
    // deleting and reading alike.
    EXPECT_EQ(store->overwriteMap(bob, first), MapResult::NotFound);  // not bob's map
    EXPECT_EQ(store->deleteMap(bob, first.id), MapResult::NotFound);
    EXPECT_FALSE(store->map(bob, first.id));

    reopen();
    auto loaded = store->map(ann, first.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "Arena II");
    EXPECT_EQ(loaded->layout, "OOXX");
    EXPECT_EQ(loaded->tileset, 3);
    EXPECT_EQ(loaded->teams, "1");
    EXPECT_EQ(store->deleteMap(ann, second.id), MapResult::Ok);
    EXPECT_EQ(store->maps(ann).size(), 1u);
    // The limit is on maps held now, not on maps ever saved: deleting one of two lets the map
    // refused earlier in.
    EXPECT_EQ(store->saveNewMap(ann, third), MapResult::Ok);  // the slot is free again
}

// ---- recorded games ----------------------------------------------------------------------------

class GameTest : public StorageTest {
protected:
    Id liveDuel(Id a, Id b, bool ranked = true) {
        // The first player passed in sits in seat 0 on team 0 and has the first turn; the second
        // sits in seat 1 on team 1. The game is created at time 1000, which the duration checks
        // count from.
        auto game = newGameFromStart(startCommand({{"ann", a}, {"bob", b, 1}}, "0,1", ranked), GameStatus::Running,
                                     false, a, 1000);
        return store->createGame(*game);
    }
};

TEST_P(GameTest, RecordKeepsTheStartCommandAndAppendsCommands) {
    Id ann = member("ann"), bob = member("bob");
    Id id = liveDuel(ann, bob);
    EXPECT_EQ(store->appendCommand(id, ann, "cT=sT", 1010).access, AccessResult::Ok);
    EXPECT_TRUE(store->appendCommand(id, ann, "cT=uA|x=1|lC=3", 1020).recorded);
    EXPECT_TRUE(store->appendCommand(id, ann, "cT=eT|lC=4|nId=" + std::to_string(bob), 1030).recorded);
    reopen();
    LoadedGame loaded;
    ASSERT_EQ(store->loadGame(id, bob, 1040, loaded), AccessResult::Ok);
    // The start command counts as the first, so three appended commands make four.
    EXPECT_EQ(loaded.game.commandCount, 4);
    // The server-only fields are gone from what is kept.
    std::string expectedTail = "<c>cT=sT</c><c>cT=uA|x=1</c><c>cT=eT</c>";
    // Must stop the test if it fails: with a shorter list the subtraction below would wrap around
    // and substr would throw.
    ASSERT_GE(loaded.commandList.size(), expectedTail.size());
    EXPECT_EQ(loaded.commandList.substr(loaded.commandList.size() - expectedTail.size()), expectedTail);
    // rfind with position 0 can match only at the very beginning, so this is a test for the
    // prefix.
    EXPECT_EQ(loaded.commandList.rfind("<c>cT=sG|", 0), 0u);
    // startCommand() always writes a gId field, so its absence shows that the start command is
    // stripped before it is kept, like the appended ones.
    EXPECT_EQ(loaded.commandList.find("gId="), std::string::npos);
}

TEST_P(GameTest, AppendRefusals) {
    Id ann = member("ann"), bob = member("bob"), eve = member("eve");
    Id id = liveDuel(ann, bob);
    EXPECT_EQ(store->appendCommand(id, eve, "cT=uA", 1010).access, AccessResult::NotParticipant);
    EXPECT_EQ(store->appendCommand(id + 50, ann, "cT=uA", 1010).access, AccessResult::NoSuchGame);
    EXPECT_EQ(store->appendCommand(id, 0, "cT=uA", 1010).access, AccessResult::NotParticipant);  // no guest seat
    // Only the start command is there: none of the refused calls left anything in the record.
    EXPECT_EQ(store->game(id)->commandCount, 1);
}

TEST_P(GameTest, ServerFollowsTheTurn) {
    Id ann = member("ann"), bob = member("bob");
    Id id = liveDuel(ann, bob);
    EXPECT_EQ(store->game(id)->whoseTurn, ann);  // turn order 0,1
    store->appendCommand(id, ann, "cT=sT", 1100);
    store->appendCommand(id, ann, "cT=eT|nId=" + std::to_string(bob), 1160);
    auto g = store->game(id);
    EXPECT_EQ(g->whoseTurn, bob);
    EXPECT_EQ(g->lastTurn, 1160);
    // 1160 - 1100 = 60, counted from the start of the turn. The 100 seconds between the game's
    // creation at 1000 and that start are not included.
    EXPECT_EQ(g->duration, 60);  // the turn as the server saw it
    // "uWT" names the next player but is not kept.
    AppendResult r = store->appendCommand(id, bob, "cT=uWT|nId=" + std::to_string(ann), 1200);
    EXPECT_EQ(r.access, AccessResult::Ok);
    EXPECT_FALSE(r.recorded);
    g = store->game(id);
    EXPECT_EQ(g->whoseTurn, ann);
    // Start command, "sT" and "eT" make three. The "uWT" moved the turn to ann without adding to
    // the count.
    EXPECT_EQ(g->commandCount, 3);
    EXPECT_FALSE(store->appendCommand(id, bob, "cT=pT|iP=1", 1200).recorded);
    // A game clock beyond the server's count wins.
    store->appendCommand(id, ann, "cT=uA|tE=900000", 1210);
    // "tE" is in milliseconds and the duration in seconds: 900000 becomes 900. The whole game is
    // only 210 seconds old at 1210, so the server's own count cannot be the larger one.
    EXPECT_EQ(store->game(id)->duration, 900);
}

TEST_P(GameTest, LoadAndInviteOnlyForParticipants) {
    Id ann = member("ann"), bob = member("bob"), eve = member("eve");
    Id id = liveDuel(ann, bob);
    LoadedGame out;
    EXPECT_EQ(store->loadGame(id, eve, 1000, out), AccessResult::NotParticipant);
    EXPECT_EQ(store->loadGame(id + 9, ann, 1000, out), AccessResult::NoSuchGame);
    // Participation is checked before the game's state: eve learns only that she is no
    // participant, while ann, who is one, is told that the invitation is closed.
    EXPECT_EQ(store->loadInvite(id, eve, out), AccessResult::NotParticipant);
    EXPECT_EQ(store->loadInvite(id, ann, out), AccessResult::Closed);  // not an invitation
    EXPECT_TRUE(store->isParticipant(id, bob));
    EXPECT_FALSE(store->isParticipant(id, eve));
}

TEST_P(GameTest, LoaderSeesWhatIsNewAnimated) {
    Id ann = member("ann"), bob = member("bob");
    Id id = liveDuel(ann, bob);
    store->appendCommand(id, ann, "cT=sT", 1010);
    store->appendCommand(id, ann, "cT=eT|nId=" + std::to_string(bob), 1020);
    LoadedGame out;
    // Loading has a side effect: it marks the commands as seen by the loader. That is why the same
    // call gives two different answers here, and why the order of the loads matters.
    ASSERT_EQ(store->loadGame(id, bob, 1030, out), AccessResult::Ok);
    EXPECT_EQ(out.firstAnimated, 0);  // bob saw nothing yet
    ASSERT_EQ(store->loadGame(id, bob, 1030, out), AccessResult::Ok);
    // firstAnimated is a zero-based index into the commands. With three commands recorded, 3
    // points past the last one, so nothing is left to animate.
    EXPECT_EQ(out.firstAnimated, 3);  // the second load: everything seen
    ASSERT_EQ(store->loadGame(id, ann, 1030, out), AccessResult::Ok);
    EXPECT_EQ(out.firstAnimated, 3);  // ann sent them herself
}

TEST_P(GameTest, AwayPlayerMayBeDroppedAfterTheAllowance) {
    Id ann = member("ann"), bob = member("bob");
    // Built here and not by liveDuel(), which passes false where this game needs true.
    auto game = newGameFromStart(startCommand({{"ann", ann}, {"bob", bob, 1}}, "0,1"), GameStatus::Running, true, ann,
                                 1000);
    Id id = store->createGame(*game);
    store->appendCommand(id, ann, "cT=eT|nId=" + std::to_string(bob), 2000);
    std::int64_t allowance = options.dropAfterSeconds;
    LoadedGame out;
    // The allowance runs from the end of ann's turn at 2000, not from the game's creation at 1000.
    // One second before the limit nobody can be dropped; exactly at the limit bob can. ableToDrop
    // holds the account id of the player to drop, or 0 for none.
    store->loadGame(id, ann, 2000 + allowance - 1, out);
    EXPECT_EQ(out.ableToDrop, 0);
    store->loadGame(id, ann, 2000 + allowance, out);
    EXPECT_EQ(out.ableToDrop, bob);
    store->loadGame(id, bob, 2000 + allowance, out);
    EXPECT_EQ(out.ableToDrop, 0);  // nobody drops themselves
}

TEST_P(GameTest, GameListPagesFromTheViewersSide) {
    Id ann = member("ann"), bob = member("bob");
    std::vector<Id> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(liveDuel(ann, bob));
    // The five games are created at the same time, so this command alone brings ids[1] to the top.
    // It also hands the turn to bob, which makes the entry active on his side.
    store->appendCommand(ids[1], ann, "cT=eT|nId=" + std::to_string(bob), 5000);  // most recent activity

    GameListPage page = store->gameList(bob, 1, 2, 6000);
    EXPECT_EQ(page.total, 5);
    EXPECT_EQ(page.span, 2);
    ASSERT_EQ(page.entries.size(), 2u);
    EXPECT_EQ(page.entries[0].game.id, ids[1]);
    EXPECT_TRUE(page.entries[0].active);  // bob's turn
    EXPECT_EQ(page.entries[0].players.size(), 2u);
    EXPECT_EQ(page.entries[0].players[1].name, "bob");

    // Positions count from 1. Pages of two over five games start at 1, 3 and 5, so the last page
    // holds a single game, and position 99 falls back to 5.
    page = store->gameList(bob, 5, 2, 6000);
    EXPECT_EQ(page.lowerLimit, 5);
    EXPECT_EQ(page.entries.size(), 1u);
    // Positions past the end, or below 1, are brought onto a page.
    EXPECT_EQ(store->gameList(bob, 99, 2, 6000).lowerLimit, 5);
    EXPECT_EQ(store->gameList(bob, -3, 2, 6000).lowerLimit, 1);
    GameListPage empty = store->gameList(member("cid"), 1, 30, 6000);
    EXPECT_EQ(empty.total, 0);
    EXPECT_EQ(empty.lowerLimit, 1);
    EXPECT_TRUE(empty.entries.empty());
}

// ---- invitations ---------------------------------------------------------------------------------

class InvitationTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A skip or a failed assertion in the base SetUp leaves only that function, not this one.
        // Without this return the code below would use a store that was never opened.
        if (IsSkipped() || HasFatalFailure()) return;
        ann = member("ann"), bob = member("bob"), cid = member("cid");
        store->addFriend(ann, cid);  // cid has not answered yet
        // Each entry of the turn order is the place of the player in that seat: ann moves third,
        // bob first, cid second. It is not a list of seats, which would let cid begin.
        auto game = newGameFromStart(startCommand({{"ann", ann}, {"bob", bob, 1}, {"cid", cid, 2}}, "2,0,1", false),
                                     GameStatus::Invited, true, ann, 1000);
        // An inviteAnswer of -1 means no answer yet and 1 means accepted. With the organiser's
        // answer already in, those of bob and cid are enough to start the game.
        game->players[0].inviteAnswer = 1;  // the organiser
        id = store->createGame(*game);
    }
    Id ann = 0, bob = 0, cid = 0, id = 0;
};

TEST_P(InvitationTest, AllAcceptAndTheGameStarts) {
    // ann's only friend entry is cid, from the unanswered request made in SetUp, so index 0 is
    // cid. The open invitation is counted on that entry.
    EXPECT_EQ(store->friends(ann)[0].gameInvites, 1);
    EXPECT_EQ(store->activeGameCount(bob), 1);  // waits for bob's answer
    LoadedGame out;
    ASSERT_EQ(store->loadInvite(id, bob, out), AccessResult::Ok);
    EXPECT_EQ(out.commandList.rfind("<c>cT=sG|", 0), 0u);

    std::vector<Id> heroes = heroIds(bob);
    // Heroes go in the order mage, first guardian, second guardian. They replace the zeros which
    // the start command holds for bob's heroes.
    ASSERT_EQ(store->answerInvitation(id, bob, true, {heroes[0], heroes[1], heroes[2]}, 1100), AccessResult::Ok);
    EXPECT_EQ(store->answerInvitation(id, bob, true, {}, 1100), AccessResult::Refused);  // answered already
    EXPECT_EQ(store->game(id)->status, GameStatus::Invited);
    // Accepting without naming heroes is allowed. As the last answer outstanding, this one starts
    // the game.
    ASSERT_EQ(store->answerInvitation(id, cid, true, {}, 1200), AccessResult::Ok);
    auto g = store->game(id);
    EXPECT_EQ(g->status, GameStatus::Running);
    EXPECT_EQ(g->whoseTurn, bob);  // turn order 2,0,1: bob moves first

    ASSERT_EQ(store->loadGame(id, bob, 1300, out), AccessResult::Ok);
    std::string bobRecord = "vxHId:" + std::to_string(heroes[0]) + ";g1HId:" + std::to_string(heroes[1]);
    EXPECT_NE(out.commandList.find(bobRecord), std::string::npos);
    // Checks that the hero ids stand directly behind bob's class ids, so his record keeps its
    // field order.
    EXPECT_NE(out.commandList.find("vxCId:1;g1CId:5;g2CId:6;vxHId:" + std::to_string(heroes[0])), std::string::npos);
}

TEST_P(InvitationTest, ADeclineEndsTheInvitation) {
    // An invitation out counts for its organiser only, and only while it waits.
    EXPECT_EQ(store->createdGameCount(ann, GameStatus::Invited), 1);
    EXPECT_EQ(store->createdGameCount(bob, GameStatus::Invited), 0);
    EXPECT_EQ(store->createdGameCount(ann, GameStatus::Searching), 0);
    // One refusal is enough. bob has not answered, yet the invitation is over for him too: he can
    // neither accept nor load it.
    ASSERT_EQ(store->answerInvitation(id, cid, false, {}, 1100), AccessResult::Ok);
    EXPECT_EQ(store->game(id)->status, GameStatus::Declined);
    EXPECT_EQ(store->createdGameCount(ann, GameStatus::Invited), 0);
    EXPECT_EQ(store->answerInvitation(id, bob, true, {}, 1100), AccessResult::Closed);
    LoadedGame out;
    EXPECT_EQ(store->loadInvite(id, bob, out), AccessResult::Closed);
}

TEST_P(InvitationTest, HeroesMustBeTheInvitedPlayersOwn) {
    std::vector<Id> annHeroes = heroIds(ann);
    // One hero from another account is enough to refuse the whole answer. The zeros stand for
    // heroes not named.
    EXPECT_EQ(store->answerInvitation(id, bob, true, {annHeroes[0], 0, 0}, 1100), AccessResult::Refused);
    EXPECT_EQ(store->answerInvitation(id, member("eve"), true, {}, 1100), AccessResult::NotParticipant);
    // Still -1, so bob remains free to answer again with his own heroes.
    EXPECT_EQ(store->game(id)->players[1].inviteAnswer, -1);  // nothing changed
}

// ---- match-making --------------------------------------------------------------------------------

class MatchTest : public GameTest {
protected:
    NewGame request(Id who, const std::string& name) {
        // The computer player fills the seat which the opponent takes later. The turn order "1,0"
        // gives the asking player the second place, so whoever takes that seat moves first. The
        // creation time is 0, as the time of a request is passed to offerMatch().
        return *newGameFromStart(startCommand({{name, who}, {"Computer 1", 0, 1, true}}, "1,0"), GameStatus::Searching,
                                 true, who, 0);
    }
};

TEST_P(MatchTest, FirstRequestWaitsTheSecondIsOfferedIt) {
    Id ann = member("ann"), bob = member("bob");
    // With no other request to offer, the store keeps this one as a searching game and returns its
    // id.
    MatchOffer first = store->offerMatch(ann, request(ann, "ann"), 1000);
    EXPECT_FALSE(first.matched);
    EXPECT_EQ(store->game(first.gameId)->status, GameStatus::Searching);
    // The start command names two players, but the computer player holding the open seat is not
    // listed while the search goes on.
    EXPECT_EQ(store->gameList(ann, 1, 30, 1000).entries[0].players.size(), 1u);  // still searching
    // Nobody is matched with themselves.
    MatchOffer own = store->offerMatch(ann, request(ann, "ann"), 1001);
    EXPECT_FALSE(own.matched);

    MatchOffer second = store->offerMatch(bob, request(bob, "bob"), 1010);
    ASSERT_TRUE(second.matched);
    // ann has asked twice by now; bob is offered the game of her first request.
    EXPECT_EQ(second.gameId, first.gameId);
    EXPECT_EQ(second.commandList.rfind("<c>cT=sG|", 0), 0u);

    // The same record with bob in the computer player's seat. ann keeps hers, as completeMatch()
    // requires.
    std::string taken = startCommand({{"ann", ann}, {"bob", bob, 1}}, "1,0");
    // Only the account that was offered the game may complete it. eve exists, but the game is held
    // for bob.
    EXPECT_EQ(store->completeMatch(second.gameId, member("eve"), taken, 1020), AccessResult::NotParticipant);
    ASSERT_EQ(store->completeMatch(second.gameId, bob, taken, 1020), AccessResult::Ok);
    auto g = store->game(second.gameId);
    EXPECT_EQ(g->status, GameStatus::Running);
    EXPECT_EQ(g->whoseTurn, bob);  // the taker moves first
    EXPECT_TRUE(g->matchMade);
    EXPECT_EQ(store->completeMatch(second.gameId, bob, taken, 1030), AccessResult::Closed);
}

TEST_P(MatchTest, AHeldGameReturnsWhenTheHoldLapses) {
    Id ann = member("ann"), bob = member("bob"), cid = member("cid");
    Id waiting = store->offerMatch(ann, request(ann, "ann"), 1000).gameId;
    // Being offered a game also reserves it. From 1010 on it is held for bob, so cid, asking ten
    // seconds later, does not get it.
    EXPECT_EQ(store->offerMatch(bob, request(bob, "bob"), 1010).gameId, waiting);
    MatchOffer meanwhile = store->offerMatch(cid, request(cid, "cid"), 1020);
    EXPECT_NE(meanwhile.gameId, waiting);
    EXPECT_FALSE(meanwhile.matched);  // cid's own request waits now
    // bob's hold began at 1010, so this is one second beyond its length. Both ann's and cid's
    // requests are waiting now, and the older one is offered.
    MatchOffer later = store->offerMatch(member("dan"), request(0, "dan"), 1010 + options.matchHoldSeconds + 1);
    EXPECT_TRUE(later.matched);
    EXPECT_EQ(later.gameId, waiting);
    // bob's hold is gone with it.
    EXPECT_EQ(store->completeMatch(waiting, bob, startCommand({{"ann", ann}, {"bob", bob, 1}}, "1,0"), 1200),
              AccessResult::NotParticipant);
}

TEST_P(MatchTest, TakingAPlaceChecksTheRecords) {
    Id ann = member("ann"), bob = member("bob");
    Id waiting = store->offerMatch(ann, request(ann, "ann"), 1000).gameId;
    store->offerMatch(bob, request(bob, "bob"), 1010);
    // The waiting player must stay in the first seat. Here the two names are right but have
    // changed places.
    EXPECT_EQ(store->completeMatch(waiting, bob, startCommand({{"bob", bob}, {"ann", ann, 1}}, "1,0"), 1020),
              AccessResult::Refused);
    // Text that is no start command is refused as well, and neither attempt takes the game out of
    // the search.
    EXPECT_EQ(store->completeMatch(waiting, bob, "cT=eT", 1020), AccessResult::Refused);
    EXPECT_EQ(store->game(waiting)->status, GameStatus::Searching);
}

// ---- statistics ----------------------------------------------------------------------------------

GameReport duelReport(Id game, Id sender, Id winner, Id loser, std::int64_t now) {
    // Builds the report of a duel as a client sends it: the winner with result 1, 5 valor and +16
    // rating, the loser with 0, 2 and -16. The winner is always listed first, so for a valid
    // report the winner must hold the game's first seat.
    GameReport report;
    report.gameId = game;
    report.senderAccountId = sender;
    report.duration = 600;
    report.players = {{winner, 1, 5, 16, 16}, {loser, 0, 2, -16, -16}};
    report.now = now;
    return report;
}

TEST_P(GameTest, RankedReportUpdatesRatingsOnce) {
    Id ann = member("ann"), bob = member("bob");
    Id id = liveDuel(ann, bob);
    std::vector<Id> annHeroes = heroIds(ann);
    // The loser sends the report here; any participant may, whatever the result.
    GameReport report = duelReport(id, bob, ann, bob, 5000);
    ReportedHero hero;
    hero.heroId = annHeroes[0];
    hero.counters.creatureKills = 2;
    hero.counters.mageKills = 1;
    hero.counters.defeated = 1;
    hero.counters.spellsCast = {3, 1, 0, 0, 0};
    hero.won = true;
    // eve took no part in the game, so her hero must not stop the report from being accepted.
    report.heroes = {hero, {heroIds(member("eve"))[0], {}, true}};  // a stranger's hero is ignored

    ReportResult result = store->recordGameStats(report);
    ASSERT_EQ(result.access, AccessResult::Ok);
    EXPECT_FALSE(result.clientFiguresDiffered);
    // Equal ratings of 1000 give an expected score of 0.5, and the factor at this level is 32: 32
    // * (1 - 0.5) = 16 for the winner and -16 for the loser.
    EXPECT_EQ(result.ratingChanges, (std::vector<int>{16, -16}));

    // The same report once more, as a repeated request or the other player would send it. Counted
    // twice, it would raise ann to 1032.
    ReportResult second = store->recordGameStats(report);
    EXPECT_EQ(second.access, AccessResult::Refused);
    EXPECT_TRUE(second.alreadyRecorded);

    reopen();
    auto a = store->playerStats(ann);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->overall.rating, 1016);
    EXPECT_EQ(a->duel.rating, 1016);
    EXPECT_EQ(a->duel.wins, 1);
    EXPECT_EQ(a->overall.lastPlayed, 5000);
    EXPECT_EQ(a->valor, 5);
    EXPECT_EQ(a->totalGames, 1);
    // The reported 600 seconds are kept whole, being less than the 4000 between creation and
    // report.
    EXPECT_EQ(a->playTime, 600);
    // Kills are added up over the kinds: 2 creatures and 1 mage.
    EXPECT_EQ(a->kills, 3);
    EXPECT_EQ(a->deaths, 1);
    EXPECT_EQ(a->spells[0], 3);
    EXPECT_EQ(a->favoriteHeroClass, 1);
    auto b = store->playerStats(bob);
    EXPECT_EQ(b->duel.rating, 984);
    EXPECT_EQ(b->duel.losses, 1);
    // The report names no hero of bob's, so there is no class to prefer and the value stays 0.
    EXPECT_EQ(b->favoriteHeroClass, 0);
    auto h = store->heroStats(annHeroes[0]);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->battlesFought, 1);
    EXPECT_EQ(h->battlesWon, 1);
    EXPECT_EQ(h->ownerName, "ann");
    auto g = store->game(id);
    EXPECT_EQ(g->status, GameStatus::Completed);
    EXPECT_EQ(g->players[0].result, 1);
    EXPECT_EQ(g->players[1].result, 0);
    EXPECT_EQ(store->appendCommand(id, ann, "cT=uA", 5001).access, AccessResult::Closed);
}

TEST_P(GameTest, ClientFiguresAreCheckedNotTrusted) {
    Id ann = member("ann"), bob = member("bob");
    Id id = liveDuel(ann, bob);
    GameReport report = duelReport(id, ann, ann, bob, 5000);
    // The server works out the change itself. The false figure does not get the report refused; it
    // is only flagged in the result, and ann still gains 16.
    report.players[0].ratingChange = 500;
    ReportResult result = store->recordGameStats(report);
    ASSERT_EQ(result.access, AccessResult::Ok);
    EXPECT_TRUE(result.clientFiguresDiffered);
    EXPECT_EQ(store->playerStats(ann)->overall.rating, 1016);
}

TEST_P(GameTest, ReportRefusals) {
    Id ann = member("ann"), bob = member("bob"), eve = member("eve");
    Id id = liveDuel(ann, bob);
    EXPECT_EQ(store->recordGameStats(duelReport(id, eve, ann, bob, 5000)).access, AccessResult::NotParticipant);
    EXPECT_EQ(store->recordGameStats(duelReport(id + 7, ann, ann, bob, 5000)).access, AccessResult::NoSuchGame);
    // The right two accounts in the wrong order: bob is listed first although ann holds the first
    // seat.
    ReportResult swapped = store->recordGameStats(duelReport(id, ann, bob, ann, 5000));
    EXPECT_TRUE(swapped.playersMismatch);
    // After three refusals the game is still running and no statistics have moved, so a correct
    // report could still follow.
    EXPECT_EQ(store->game(id)->status, GameStatus::Running);
    EXPECT_EQ(store->playerStats(ann)->totalGames, 0);
}

TEST_P(GameTest, UnrankedReportCountsResultsOnly) {
    Id ann = member("ann"), bob = member("bob");
    Id id = liveDuel(ann, bob, false);
    GameReport report = duelReport(id, ann, ann, bob, 5000);
    report.heroes = {{heroIds(ann)[0], {}, true}};
    ReportResult result = store->recordGameStats(report);
    ASSERT_EQ(result.access, AccessResult::Ok);
    // The report claims 16 and -16, but an unranked game changes no rating. Its wins and losses
    // have counters of their own, apart from the overall ones.
    EXPECT_EQ(result.ratingChanges, (std::vector<int>{0, 0}));
    auto a = store->playerStats(ann);
    EXPECT_EQ(a->unrankedWins, 1);
    EXPECT_EQ(a->unrankedLastPlayed, 5000);
    EXPECT_EQ(a->overall.rating, 1000);
    EXPECT_EQ(a->overall.wins, 0);
    // The hero is ann's own and was reported as a winner, yet unranked battles are not added to
    // hero statistics.
    EXPECT_EQ(store->heroStats(heroIds(ann)[0])->battlesFought, 0);
    EXPECT_EQ(store->playerStats(bob)->unrankedLosses, 1);
}

TEST_P(GameTest, ReportedDurationIsCappedByTheGamesAge) {
    Id ann = member("ann"), bob = member("bob");
    Id id = liveDuel(ann, bob);  // created at 1000
    GameReport report = duelReport(id, ann, ann, bob, 1300);
    report.duration = 99999999;
    store->recordGameStats(report);
    // Reported at 1300 for a game created at 1000: no more than 300 seconds can have been played.
    EXPECT_EQ(store->playerStats(ann)->playTime, 300);
}

TEST_P(GameTest, CompletedGameAwaitsTheOtherPlayersLook) {
    Id ann = member("ann"), bob = member("bob");
    Id id = liveDuel(ann, bob);
    store->appendCommand(id, ann, "cT=uA", 1100);
    store->recordGameStats(duelReport(id, ann, ann, bob, 1200));
    // at() throws if the list is empty, so a missing game fails the test instead of reading past
    // the end.
    auto forBob = store->gameList(bob, 1, 30, 1300).entries.at(0);
    EXPECT_TRUE(forBob.destinyAwaits);
    // ann sent the report herself and so knows the outcome. For bob the mark stays until he loads
    // the game.
    EXPECT_FALSE(store->gameList(ann, 1, 30, 1300).entries.at(0).destinyAwaits);
    LoadedGame out;
    store->loadGame(id, bob, 1300, out);
    EXPECT_FALSE(store->gameList(bob, 1, 30, 1300).entries.at(0).destinyAwaits);
}

// ---- leaderboards --------------------------------------------------------------------------------

class LeaderboardTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Needed here again: leaving the base SetUp early does not leave this one, and member()
        // needs an open store.
        if (IsSkipped() || HasFatalFailure()) return;
        // Seven members; each of the first five wins one ranked duel against the next.
        for (const char* name : {"ann", "bob", "cid", "dan", "eve", "fay", "gus"}) ids.push_back(member(name));
        // Leaves ann with one win and no loss, fay with one loss and no win, and the four between
        // them with one of each. gus plays nothing and must stay off the duel board.
        for (int i = 0; i < 5; ++i) {
            Id game = liveDuel(ids[i], ids[i + 1]);
            store->recordGameStats(duelReport(game, ids[i], ids[i], ids[i + 1], 2000 + i));
        }
    }
    std::vector<Id> ids;
};

TEST_P(LeaderboardTest, PlayerBoardPagesByRating) {
    LeaderboardQuery q;
    q.board = Board::Player;
    q.gameType = GameType::Duel;
    q.itemsPerPage = 4;
    LeaderboardPage page = store->leaderboard(q);
    EXPECT_EQ(page.numPages, 2);  // six players have played a duel
    ASSERT_EQ(page.rows.size(), 4u);
    EXPECT_EQ(page.rows[0].pos, 1);
    EXPECT_EQ(page.rows[0].name, "ann");
    EXPECT_EQ(page.rows[0].rating, 1016);
    // Not a strict comparison, because players may end up with equal ratings.
    EXPECT_GE(page.rows[1].rating, page.rows[2].rating);
    q.pageNum = 2;
    page = store->leaderboard(q);
    EXPECT_EQ(page.rows.size(), 2u);
    // Positions run on over the pages: four rows on the first, so the second begins at 5.
    EXPECT_EQ(page.rows[0].pos, 5);
    // Page numbers outside the board are clamped.
    q.pageNum = 40;
    EXPECT_EQ(store->leaderboard(q).pageNum, 2);
    q.pageNum = -1;
    EXPECT_EQ(store->leaderboard(q).pageNum, 1);
    q.gameType = GameType::Team;
    page = store->leaderboard(q);
    // A board without players still has one page, so there is always a valid page number to clamp
    // to.
    EXPECT_EQ(page.numPages, 1);
    EXPECT_TRUE(page.rows.empty());
}

TEST_P(LeaderboardTest, SearchFindsThePageAndRow) {
    LeaderboardQuery q;
    q.board = Board::Player;
    q.gameType = GameType::Duel;
    q.itemsPerPage = 2;
    q.memberName = "FAY";  // the last loser, at the bottom
    LeaderboardPage page = store->leaderboard(q);
    ASSERT_TRUE(page.rowToSelect);
    // The row is given as a position on the whole board, not within the page: sixth of six, which
    // at two rows a page lies on page 3. The search sets the page itself and ignores letter case.
    EXPECT_EQ(*page.rowToSelect, 6);
    EXPECT_EQ(page.pageNum, 3);
    EXPECT_EQ(page.rows.back().name, "fay");
    q.memberName = "gus";  // never played a duel
    page = store->leaderboard(q);
    // gus is a member, but a search covers only those on the board asked for. A miss is reported
    // by a flag, with no row to select.
    EXPECT_TRUE(page.searchMissed);
    EXPECT_FALSE(page.rowToSelect);
}

TEST_P(LeaderboardTest, MemberDirectorySortsByTheChosenColumn) {
    LeaderboardQuery q;
    q.board = Board::Member;
    q.sortBy = "name";
    q.itemsPerPage = 15;
    LeaderboardPage page = store->leaderboard(q);
    // Unlike the duel board, the directory lists members who have never played, so gus makes the
    // seventh row.
    ASSERT_EQ(page.rows.size(), 7u);
    EXPECT_EQ(page.rows[0].name, "ann");
    EXPECT_EQ(page.rows[6].name, "gus");
    q.sortBy = "games";
    page = store->leaderboard(q);
    // Games are sorted downwards, names upwards. Four members share the top count of 2, so the
    // test checks the number and not the name.
    EXPECT_EQ(page.rows[0].totalGames, 2);  // bob played twice
    EXPECT_EQ(page.rows[6].totalGames, 0);
    q.sortBy = "'; DROP TABLE accounts; --";  // an unknown order falls back, and is never SQL
    EXPECT_EQ(store->leaderboard(q).rows.size(), 7u);
}

TEST_P(LeaderboardTest, HeroBoardCountsKills) {
    ReportedHero killer;
    // Index 1 of the roster is class 5, which the class check on the board's first row relies on.
    killer.heroId = heroIds(ids[6])[1];  // gus's first guardian
    killer.counters.guardianKills = 4;
    Id game = liveDuel(ids[6], ids[0]);
    GameReport report = duelReport(game, ids[6], ids[6], ids[0], 3000);
    report.heroes = {killer, {heroIds(ids[0])[0], {}, false}};
    store->recordGameStats(report);
    LeaderboardQuery q;
    q.board = Board::Hero;
    LeaderboardPage page = store->leaderboard(q);
    // The duels from SetUp were reported without heroes, so only the two heroes of this report
    // have fought. ann's is listed although it has no kills.
    ASSERT_EQ(page.rows.size(), 2u);
    EXPECT_EQ(page.rows[0].name, "gus");
    EXPECT_EQ(page.rows[0].kills, 4);
    EXPECT_EQ(page.rows[0].classId, 5);
    EXPECT_EQ(page.rows[0].heroId, killer.heroId);
    q.heroClass = -1;  // mages only
    page = store->leaderboard(q);
    // gus's hero is a guardian and drops out; ann's, of class 1, is the mage that remains.
    ASSERT_EQ(page.rows.size(), 1u);
    EXPECT_EQ(page.rows[0].name, "ann");
}

// ---- badges and news -----------------------------------------------------------------------------

TEST_P(GameTest, ActiveGamesCountTurnsWaitingForThePlayer) {
    Id ann = member("ann"), bob = member("bob");
    liveDuel(ann, bob);
    liveDuel(ann, bob);
    // liveDuel() gives its first player the turn, so both games wait for ann. bob takes part in
    // both, but it is not his move.
    EXPECT_EQ(store->activeGameCount(ann), 2);
    EXPECT_EQ(store->activeGameCount(bob), 0);
}

TEST_P(StorageTest, NewsNewestFirst) {
    store->addNewsItem("<b>first</b>", 100);
    store->addNewsItem("second", 200);
    store->addNewsItem("third", 300);
    reopen();
    // The argument limits the number of items and is applied after sorting, so the oldest one is
    // dropped. The markup in the first item is stored, not interpreted.
    EXPECT_EQ(store->newsItems(2), (std::vector<std::string>{"third", "second"}));
    EXPECT_TRUE(store->newsItems(0).empty());
}

// Tests written with TEST_P run only for fixtures named here. Deriving from StorageTest is not
// enough, so a new fixture needs a line of its own.
VX_STORES_SUITE(StorageTest);
VX_STORES_SUITE(GameTest);
VX_STORES_SUITE(InvitationTest);
VX_STORES_SUITE(MatchTest);
VX_STORES_SUITE(LeaderboardTest);

}  // namespace
}  // namespace storage_test
