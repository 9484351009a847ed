/*
 * Runs scripted sessions against a real server on a loopback port and checks what clients are told
 * when rooms are listed, created, joined, left and removed. ServerFixture starts a new server for
 * each test, and each TestClient records its events in arrival order behind a cursor. next() skips
 * events that do not match and never goes back, so the waits must follow the order in which the
 * server sends. nextAny() takes the very next event and so pins that order. Absences are checked
 * with quietFor(), which looks at what came before the answer to a room-list request.
 */
#include "ServerTestKit.hpp"

using namespace vxtest;

using RoomTest = ServerFixture;

namespace {

// A wait that times out yields an empty optional, which counts as a mismatch here, so the caller's
// ASSERT_TRUE fails instead of reading a missing event.
bool isType(const std::optional<ServerEvent>& e, ServerEventType t) { return e && e->type == t; }

}  // namespace

TEST_F(RoomTest, RoomListHoldsTheFixedRooms) {
    TestClient a;
    a.guest(port);
    a.client.getRoomList();
    auto list = a.next(ServerEventType::RoomListUpdate);
    ASSERT_TRUE(list);
    std::vector<std::string> names;
    for (const auto& r : list->rooms) names.push_back(r.name);
    // Comparing whole vectors checks the order too, and that no further room is listed.
    EXPECT_EQ(names, (std::vector<std::string>{"Access", "Main Lobby", "Registration", "Limbo"}));
    for (const auto& r : list->rooms) EXPECT_FALSE(r.isGame);
    // The client keeps its own copy of the list, which must agree with the event.
    EXPECT_EQ(a.client.roomList().size(), 4u);
}

TEST_F(RoomTest, CreatorIsSeatedInOrderSnapshotThenPlayerIndexThenSeat) {
    TestClient host;
    host.guest(port);
    platform::RoomSettings s;
    s.name = "Duel at Dawn";
    s.maxUsers = 2;
    s.maxSpectators = 1;
    s.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
    host.client.createRoom(s);

    // Outside a game room, the creator hears of the new room as everyone there does.
    auto added = host.nextAny();
    // Every step below uses nextAny(), so an extra event or a swapped pair fails at the place
    // where it happens.
    ASSERT_TRUE(isType(added, ServerEventType::RoomAdded));
    EXPECT_EQ(added->room.name, "Duel at Dawn");
    auto joined = host.nextAny();
    ASSERT_TRUE(isType(joined, ServerEventType::JoinRoom));
    EXPECT_TRUE(joined->room.isGame);
    EXPECT_EQ(joined->room.name, "Duel at Dawn");
    EXPECT_EQ(joined->room.variable("gameStatus"), 0);
    EXPECT_TRUE(joined->room.variable("player1").is_null());  // the seat comes after the snapshot
    const std::string me = joined->room.users.at(0).name;
    // The host is already named in the snapshot, although its seat variable is still null.
    EXPECT_EQ(joined->room.variable("gameHost"), me);
    auto index = host.nextAny();
    ASSERT_TRUE(isType(index, ServerEventType::UserVariablesUpdate));
    EXPECT_EQ(index->changed, std::vector<std::string>{"playerIndex"});
    EXPECT_EQ(index->user.variable("playerIndex"), 1);
    auto seat = host.nextAny();
    ASSERT_TRUE(isType(seat, ServerEventType::RoomVariablesUpdate));
    EXPECT_EQ(seat->changed, std::vector<std::string>{"player1"});
    EXPECT_EQ(seat->room.variable("player1"), me);
    // The event carries its own view of the room; this checks that the room held by the client was
    // updated as well.
    EXPECT_EQ(host.client.getActiveRoom()->variable("player1"), me);
}

TEST_F(RoomTest, SecondPlayerGetsTheNextSeatAndEveryoneSeesIt) {
    TestClient host, guest;
    host.guest(port);
    guest.guest(port);
    // createGame() returns after the host's own seat update, so the next event the host takes
    // below is about the guest.
    const int room = host.createGame("Two");
    // The guest is in no room and so heard of "Two" being added. That event has to go, or the
    // first nextAny() would take it for the join answer.
    guest.drain();
    guest.client.joinRoom(room);
    auto j = guest.nextAny();
    ASSERT_TRUE(isType(j, ServerEventType::JoinRoom));
    EXPECT_EQ(j->room.users.size(), 2u);
    auto idx = guest.nextAny();
    ASSERT_TRUE(isType(idx, ServerEventType::UserVariablesUpdate));
    EXPECT_EQ(idx->user.variable("playerIndex"), 2);
    auto seat = guest.nextAny();
    ASSERT_TRUE(isType(seat, ServerEventType::RoomVariablesUpdate));
    EXPECT_EQ(seat->changed, std::vector<std::string>{"player2"});

    // The host sees the arrival, then the same two updates.
    EXPECT_TRUE(isType(host.nextAny(), ServerEventType::UserEnterRoom));
    EXPECT_TRUE(isType(host.nextAny(), ServerEventType::UserVariablesUpdate));
    auto hostSeat = host.nextAny();
    ASSERT_TRUE(isType(hostSeat, ServerEventType::RoomVariablesUpdate));
    // Relies on the snapshot listing users in order of arrival: the host first, the guest last.
    EXPECT_EQ(hostSeat->room.variable("player2"), j->room.users.back().name);
    EXPECT_EQ(host.client.getActiveRoom()->users.size(), 2u);
}

TEST_F(RoomTest, SpectatorIsAnnouncedAndLimited) {
    TestClient host, watcher, late;
    host.guest(port);
    const std::string watcherName = watcher.guest(port)["name"];
    late.guest(port);
    const int room = host.createGame("Watched", 2, 1);
    auto j = watcher.join(room, true);
    ASSERT_TRUE(isType(j, ServerEventType::JoinRoom));
    // The host's own seat update was taken inside createGame(), so the first one found here comes
    // from the watcher. The arrival before it is skipped.
    auto update = host.next(ServerEventType::RoomVariablesUpdate);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->changed, std::vector<std::string>{"spectator"});
    EXPECT_EQ(update->room.variable("spectator"), watcherName);

    // One of the two player seats is still open, so the refusal can only come from the single
    // spectator slot, which the watcher holds.
    auto refused = late.join(room, true);
    ASSERT_TRUE(isType(refused, ServerEventType::JoinRoomError));
    EXPECT_EQ(refused->error, "No spectator slots are open.");
}

TEST_F(RoomTest, JoinRefusalsHaveErrorTexts) {
    TestClient host, other, third;
    host.guest(port);
    other.guest(port);
    third.guest(port);
    // With one player seat, the creator fills the game by itself.
    const int full = host.createGame("Full", 1, 0);
    // A temporary room goes once it is empty, so each of the two games needs a creator who stays
    // in it.
    TestClient host2;
    host2.guest(port);
    const int locked = host2.createGame("Locked", 4, 0, "sesame");

    struct Case {
        int room;
        std::string password;
        std::string error;
    };
    for (const auto& c : std::vector<Case>{{full, "", "The game is full."},
                                           {locked, "wrong", "Wrong password."},
                                           {9999, "", "The room does not exist."}}) {
        // The same client takes all three refusals, and the successful join after the loop shows
        // that they did not stop it from entering a room.
        auto e = other.join(c.room, false, c.password);
        ASSERT_TRUE(isType(e, ServerEventType::JoinRoomError));
        EXPECT_EQ(e->error, c.error);
    }
    EXPECT_TRUE(isType(other.join(locked, false, "sesame"), ServerEventType::JoinRoom));
    // Already there.
    auto again = other.join(locked, false, "sesame");
    ASSERT_TRUE(isType(again, ServerEventType::JoinRoomError));
    EXPECT_EQ(again->error, "You are already in this room.");
}

TEST_F(RoomTest, JoiningLeavesThePreviousRoomAndEmptyTempRoomsGo) {
    TestClient host, lobbyUser;
    host.guest(port);
    lobbyUser.guest(port);
    lobbyUser.client.joinRoom("Main Lobby");
    ASSERT_TRUE(lobbyUser.next(ServerEventType::JoinRoom));
    const int room = host.createGame("Short Lived");
    auto added = lobbyUser.next(ServerEventType::RoomAdded);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->room.id, room);
    EXPECT_NE(lobbyUser.client.getRoom(room), nullptr);
    // The host was alone in its game, so moving to the lobby empties the temporary room and
    // removes it.
    host.client.joinRoom("Main Lobby");
    auto removed = lobbyUser.next(ServerEventType::RoomDeleted);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->roomId, room);
    EXPECT_EQ(lobbyUser.client.getRoom(room), nullptr);
    // The removal is sent before the arrival. Had the arrival come first, the wait for RoomDeleted
    // would have skipped it and this one would time out.
    auto entered = lobbyUser.next(ServerEventType::UserEnterRoom);
    ASSERT_TRUE(entered);
}

TEST_F(RoomTest, CreationRefusals) {
    TestClient a, b;
    a.guest(port);
    b.guest(port);
    a.createGame("Taken");
    struct Case {
        std::string name;
        int maxUsers;
        std::string error;
    };
    // The first name differs from "Taken" only in case, so names are compared without regard to
    // it. The creator stays in its room, which keeps the name in use.
    for (const auto& c : std::vector<Case>{{"taken", 2, "A room with that name already exists."},
                                           {"", 2, "Invalid room name."},
                                           {"a|b", 2, "Invalid room name."},
                                           {"<b>bold</b>", 2, "Invalid room name."},
                                           {"Nine", 9, "Invalid number of players."},
                                           {"Zero", 0, "Invalid number of players."}}) {
        platform::RoomSettings s;
        s.name = c.name;
        s.maxUsers = c.maxUsers;
        b.client.createRoom(s);
        // Also skips the announcement of "Taken", which this client was sent because it is in no
        // game.
        auto e = b.next(ServerEventType::CreateRoomError);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->error, c.error) << c.name;
    }
}

TEST_F(RoomTest, HostLeavingElectsTheNextSeatedPlayer) {
    TestClient host, second, watcher;
    host.guest(port);
    second.guest(port);
    watcher.guest(port);
    const int room = host.createGame("Handover", 3, 2);
    ASSERT_TRUE(isType(second.join(room), ServerEventType::JoinRoom));
    ASSERT_TRUE(isType(watcher.join(room, true), ServerEventType::JoinRoom));
    // join() waited for the seat update, so player2 is already filled in the client's room.
    const std::string secondName = second.client.getActiveRoom()->variable("player2");
    // Drops the events of the watcher's arrival, so that the variable update awaited below is the
    // one caused by the host leaving.
    second.drain();
    host.client.joinRoom("Main Lobby");
    auto left = second.next(ServerEventType::UserLeaveRoom);
    ASSERT_TRUE(left);
    auto update = second.next(ServerEventType::RoomVariablesUpdate);
    ASSERT_TRUE(update);
    // The emptied seat and the new host arrive in one update, the seat first.
    EXPECT_EQ(update->changed, (std::vector<std::string>{"player1", "gameHost"}));
    EXPECT_TRUE(update->room.variable("player1").is_null());
    EXPECT_EQ(update->room.variable("gameHost"), secondName);
}

TEST_F(RoomTest, ReturningPlayerGetsItsSeatBack) {
    TestClient host, a, b;
    host.guest(port);
    a.guest(port);
    b.guest(port);
    const int room = host.createGame("Seats", 4, 0);
    a.join(room);  // seat 2
    b.join(room);  // seat 3
    a.client.joinRoom("Main Lobby");
    // Without this wait, the join below would take the lobby's JoinRoom for its own answer.
    ASSERT_TRUE(a.next(ServerEventType::JoinRoom));
    a.join(room);
    // Seats 2 and 4 are free by now, since the host holds 1 and the other player 3; the returning
    // player must get 2. The index is sent before the room update that join() waits for, so it is
    // current here.
    EXPECT_EQ(a.client.getActiveRoom()->user(a.client.myUserId())->variable("playerIndex"), 2);
}

TEST_F(RoomTest, SeatSwitchesAnswerWithSuccessFlags) {
    TestClient host, guest;
    host.guest(port);
    guest.guest(port);
    const int room = host.createGame("Switch", 2, 1);
    guest.join(room);
    guest.drain();
    // Player seat to spectator seat.
    guest.client.becomeSpectator();
    auto idx = guest.next(ServerEventType::UserVariablesUpdate);
    ASSERT_TRUE(idx);
    // An index of -1 marks a user without a player seat.
    EXPECT_EQ(idx->user.variable("playerIndex"), -1);
    auto vars = guest.next(ServerEventType::RoomVariablesUpdate);
    ASSERT_TRUE(vars);
    EXPECT_EQ(vars->changed, (std::vector<std::string>{"player2", "spectator"}));
    // The answers are named after the seat given up: PlayerSwitched for becomeSpectator(),
    // SpectatorSwitched for becomePlayer().
    auto result = guest.next(ServerEventType::PlayerSwitched);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    // Again: no player seat to give up.
    guest.client.becomeSpectator();
    EXPECT_FALSE(guest.next(ServerEventType::PlayerSwitched)->success);
    // Back to a player seat.
    guest.client.becomePlayer();
    auto back = guest.next(ServerEventType::SpectatorSwitched);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->success);
    EXPECT_EQ(guest.client.getActiveRoom()->variable("player2"), guest.client.getActiveRoom()->user(guest.client.myUserId())->name);
    // The host fills the seat with a computer player, then there is none to take.
    guest.client.becomeSpectator();
    ASSERT_TRUE(guest.next(ServerEventType::PlayerSwitched)->success);
    host.client.setRoomVariables({{"player2", "Computer"}});
    // The update of the guest's own switch came before PlayerSwitched and is already passed, so
    // this one is the host's change.
    ASSERT_TRUE(guest.next(ServerEventType::RoomVariablesUpdate));
    guest.client.becomePlayer();
    // Seat 1 belongs to the host and seat 2 is held by the name "Computer", though no such user is
    // in the room.
    EXPECT_FALSE(guest.next(ServerEventType::SpectatorSwitched)->success);
}

TEST_F(RoomTest, BannedAccountsAreRefused) {
    TestClient host, guest;
    host.guest(port);
    guest.guest(port);
    const int room = host.createGame("No Guests");
    host.client.setRoomVariables({{"bannedIDs", "x,17,0"}});  // 0 bars every guest
    // Requests on two connections have no order between them, so the ban must be seen to be in
    // force before the guest tries to join.
    ASSERT_TRUE(host.next(ServerEventType::RoomVariablesUpdate));
    auto e = guest.join(room);
    ASSERT_TRUE(isType(e, ServerEventType::JoinRoomError));
    EXPECT_EQ(e->error, "You are banned from this game.");
}

TEST_F(RoomTest, LeaveRoomLeavesTheUserInNoRoom) {
    TestClient host, other;
    host.guest(port);
    other.guest(port);
    const int room = host.createGame("Leave");
    other.join(room);
    other.client.leaveRoom(room);
    auto left = host.next(ServerEventType::UserLeaveRoom);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->user.id, other.client.myUserId());
    other.client.leaveRoom(room);
    // The refusal comes as an extension reply carrying the command's name, not as an event type of
    // its own.
    EXPECT_EQ(other.nextReply("leaveRoom")->object["error"], "You are not in that room.");
}

TEST_F(RoomTest, GatewayRoomsDoNotAnnounceTheirUsers) {
    TestClient a, b;
    a.guest(port);
    b.guest(port);
    a.client.joinRoom("Access");
    auto ja = a.next(ServerEventType::JoinRoom);
    ASSERT_TRUE(ja);
    b.client.joinRoom("Access");
    auto jb = b.next(ServerEventType::JoinRoom);
    ASSERT_TRUE(jb);
    // The second join has been answered by now, so an announcement of it would come before the
    // answer to the request made here.
    EXPECT_TRUE(a.quietFor([](const ServerEvent& e) { return e.type == ServerEventType::UserEnterRoom; }));
    b.client.sendPublicMessage("anyone?");
    EXPECT_EQ(b.nextReply("pubMsg")->object["error"], "Chat is not available here.");
}

TEST_F(RoomTest, RoomChangesReachEveryUserOutsideAGameRoom) {
    TestClient host, behindHub, inLobby, inNoRoom, inGame;
    for (auto* c : {&host, &behindHub, &inLobby, &inNoRoom, &inGame}) c->guest(port);
    behindHub.client.joinRoom("Access");
    ASSERT_TRUE(behindHub.next(ServerEventType::JoinRoom));
    inLobby.client.joinRoom("Main Lobby");
    ASSERT_TRUE(inLobby.next(ServerEventType::JoinRoom));
    ASSERT_GE(inGame.createGame("Elsewhere"), 0);
    // These three also heard of "Elsewhere"; dropping that makes "Dusk" the first RoomAdded they
    // find.
    for (auto* c : {&behindHub, &inLobby, &inNoRoom}) c->drain();

    const int room = host.createGame("Dusk");
    ASSERT_GE(room, 0);
    for (auto* c : {&behindHub, &inLobby, &inNoRoom}) {
        auto added = c->next(ServerEventType::RoomAdded);
        ASSERT_TRUE(added) << c->client.myUserId();
        EXPECT_EQ(added->room.id, room);
        EXPECT_EQ(added->room.name, "Dusk");
        EXPECT_NE(c->client.getRoom(room), nullptr);
    }
    // The host is the only user in "Dusk", so leaving removes it.
    host.client.leaveRoom(room);
    for (auto* c : {&behindHub, &inLobby, &inNoRoom}) {
        auto removed = c->next(ServerEventType::RoomDeleted);
        ASSERT_TRUE(removed) << c->client.myUserId();
        EXPECT_EQ(removed->roomId, room);
        EXPECT_EQ(c->client.getRoom(room), nullptr);
    }
    // A player in a game room asks for the room list again when it leaves.
    const auto roomChange = [](const ServerEvent& e) {
        return e.type == ServerEventType::RoomAdded || e.type == ServerEventType::RoomDeleted;
    };
    // Covers both the creation and the removal of "Dusk", as nothing was taken from this client
    // since it entered its own game.
    EXPECT_TRUE(inGame.quietFor(roomChange));

    // Out of its game the player hears of rooms again; the one that moves into a game stops;
    // a removed room's name is free again, in any case.
    inGame.client.leaveRoom(inGame.client.getActiveRoom()->id);
    // Waits until "Elsewhere" is gone, so that the leave is complete before the host creates the
    // next game.
    ASSERT_TRUE(inLobby.next(ServerEventType::RoomDeleted));
    const int again = host.createGame("DUSK");
    ASSERT_GE(again, 0);
    auto heard = inGame.next(ServerEventType::RoomAdded);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->room.id, again);
    host.drain();
    ASSERT_GE(inNoRoom.createGame("Dawn"), 0);
    // Once this client has heard of "Dawn", the announcement has gone out, and the host's silence
    // below means something.
    ASSERT_TRUE(inGame.next(ServerEventType::RoomAdded));
    EXPECT_TRUE(host.quietFor(roomChange));
}
