/*
 * Checks who may change room and user variables and what the others are told about it. A host and
 * a second guest share one game room; one of them writes, and the test reads the update event or
 * its absence at the other. Updates name just the variables that really changed, so a write may be
 * accepted in part, and one without effect stays silent. Because silence is itself a result,
 * leftover events have to be consumed before a test waits for it.
 */
#include "ServerTestKit.hpp"

using namespace vxtest;

namespace {

class VariablesTest : public ServerFixture {
protected:
    // The host must create the room before the other can join it, which puts them in seats player1
    // and player2. Draining both afterwards drops the updates caused by joining, which the tests
    // would otherwise take for their own.
    void SetUp() override {
        ServerFixture::SetUp();
        hostName = host.guest(port)["name"];
        otherName = other.guest(port)["name"];
        room = host.createGame("Vars", 4, 2);
        other.join(room);
        host.drain();
        other.drain();
    }
    // True when a room update arrives during the quiet period. The event is not handed back, so
    // use next() where its content matters.
    bool anyRoomUpdate(TestClient& c) {
        return !c.quietFor([](const ServerEvent& e) { return e.type == ServerEventType::RoomVariablesUpdate; });
    }
    TestClient host, other;
    std::string hostName, otherName;
    int room = -1;
};

}  // namespace

TEST_F(VariablesTest, ChangesReachEveryoneWithTheChangedNames) {
    other.client.setRoomVariables({{"statsRecorded", otherName}, {"note", "a"}});
    for (auto* c : {&host, &other}) {
        auto e = c->next(ServerEventType::RoomVariablesUpdate);
        ASSERT_TRUE(e);
        // The names come in the order they were written, and the comparison depends on it.
        EXPECT_EQ(e->changed, (std::vector<std::string>{"statsRecorded", "note"}));
        EXPECT_EQ(e->room.variable("statsRecorded"), otherName);
        EXPECT_EQ(e->room.variable("gameStatus"), 0);  // the whole set comes along
    }
}

TEST_F(VariablesTest, AWriteThatChangesNothingSendsNoUpdate) {
    // Both values equal what the room already holds, so nothing counts as changed.
    host.client.setRoomVariables({{"gameStatus", 0}, {"clientVersion", "1.8.7"}});
    EXPECT_FALSE(anyRoomUpdate(other));
    // Only the changed one is named when some change.
    host.client.setRoomVariables({{"gameStatus", 1}, {"clientVersion", "1.8.7"}});
    auto e = other.next(ServerEventType::RoomVariablesUpdate);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->changed, std::vector<std::string>{"gameStatus"});
}

TEST_F(VariablesTest, UnsetValuesAreNamedAndGone) {
    host.client.setRoomVariables({{"numBots", 1}});
    ASSERT_TRUE(other.next(ServerEventType::RoomVariablesUpdate));
    // Writing null removes the variable. The update still names it, so that clients know to drop
    // it.
    host.client.setRoomVariables({{"numBots", nullptr}});
    auto e = other.next(ServerEventType::RoomVariablesUpdate);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->changed, std::vector<std::string>{"numBots"});
    EXPECT_TRUE(e->room.variable("numBots").is_null());
    // The client's own copy of the room must have dropped it too, not just the room sent with the
    // event.
    EXPECT_TRUE(other.client.getActiveRoom()->variable("numBots").is_null());
    host.client.setRoomVariables({{"numBots", nullptr}});  // unsetting what is unset
    EXPECT_FALSE(anyRoomUpdate(other));
}

TEST_F(VariablesTest, HostVariablesAreTheHostsAlone) {
    // A non-host can neither take the host, nor ban, nor touch a seat.
    other.client.setRoomVariables({{"gameHost", otherName}, {"bannedIDs", "x,5"}, {"player3", "Computer"},
                                   {"player1", nullptr}, {"spectator", otherName}});
    EXPECT_FALSE(anyRoomUpdate(host));
    EXPECT_EQ(host.client.getActiveRoom()->variable("gameHost"), hostName);
    // The host may, except for seats humans hold and the server's own spectator note.
    host.client.setRoomVariables({{"bannedIDs", "x,5"}, {"player3", "Computer"}, {"player4", "Closed"},
                                  {"player2", "Computer"}, {"spectator", "x"}});
    auto e = other.next(ServerEventType::RoomVariablesUpdate);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->changed, (std::vector<std::string>{"bannedIDs", "player3", "player4"}));
    EXPECT_EQ(e->room.variable("player2"), otherName);
}

TEST_F(VariablesTest, HostHandsOverThroughMakeHostCommand) {
    const int otherId = other.client.myUserId();
    // Without the host's word, writing oneself as host is refused.
    other.client.setRoomVariables({{"gameHost", otherName}});
    EXPECT_FALSE(anyRoomUpdate(host));
    host.sendCmd("#E", "cT=mH|userId=" + std::to_string(otherId) + "|roomId=" + std::to_string(room));
    // The two clients use separate connections, so the claim below could overtake the host's
    // command. Receiving the command here shows that the server has already handled it.
    ASSERT_TRUE(other.nextCmd("cT=mH"));
    other.client.setRoomVariables({{"gameHost", otherName}});
    auto e = host.next(ServerEventType::RoomVariablesUpdate);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->room.variable("gameHost"), otherName);
    // The writer gets the update as well. It is consumed here so that the silence check below does
    // not trip over it.
    ASSERT_TRUE(other.next(ServerEventType::RoomVariablesUpdate));
    // The old host's late re-send of its own name no longer counts.
    host.client.setRoomVariables({{"gameHost", hostName}});
    EXPECT_FALSE(anyRoomUpdate(other));
}

// The server counts the new host from the write that names it: the claim carries the host's
// other variables, the new host's map right behind its claim passes, and the old host's
// late one is refused.
TEST_F(VariablesTest, TheHandOverTakesEffectWithTheClaimingWrite) {
    const int otherId = other.client.myUserId();
    host.sendCmd("#E", "cT=mH|userId=" + std::to_string(otherId) + "|roomId=" + std::to_string(room));
    ASSERT_TRUE(other.nextCmd("cT=mH"));
    other.client.setRoomVariables({{"gameHost", otherName}, {"bannedIDs", "x,7"}, {"gameStatus", 0}});
    // Sent without waiting for the claim's update, to show that the server already counts the
    // sender as host when this command arrives.
    other.sendCmd("#E", "cT=updateMap|m=3");
    auto e = host.next(ServerEventType::RoomVariablesUpdate);
    ASSERT_TRUE(e);
    // gameStatus was already 0, so it is missing from the names although the claim carried it.
    EXPECT_EQ(e->changed, (std::vector<std::string>{"gameHost", "bannedIDs"}));
    EXPECT_EQ(e->room.variable("bannedIDs"), "x,7");
    EXPECT_TRUE(host.nextCmd("cT=updateMap|m=3"));
    EXPECT_TRUE(other.quietFor([](const ServerEvent& ev) { return ev.stringForm && ev.strings.at(0) == "Error"; }));

    host.sendCmd("#E", "cT=updateMap|m=4");
    auto refused = host.nextCmd("Error");
    ASSERT_TRUE(refused);
    ASSERT_EQ(refused->strings.size(), 3u);
    EXPECT_EQ(refused->strings[2], "Only the game host may send updateMap.");
    // The refusal has arrived by now, so the command has been dealt with before this wait for
    // silence begins.
    EXPECT_TRUE(other.quietFor([](const ServerEvent& ev) { return ev.stringForm && ev.strings.at(0) == "cT=updateMap|m=4"; }));
}

TEST_F(VariablesTest, ServerOwnedUserVariablesCannotBeWritten) {
    other.client.setUserVariables({{"vxId", 99}, {"wins", 1000}, {"avgRating", 3000}, {"playerIndex", 5}});
    EXPECT_TRUE(host.quietFor([](const ServerEvent& e) { return e.type == ServerEventType::UserVariablesUpdate; }));
    // Giving up the seat mirror is allowed; own variables are free.
    other.client.setUserVariables({{"playerIndex", -1}, {"ready", 1}});
    auto e = host.next(ServerEventType::UserVariablesUpdate);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->changed, (std::vector<std::string>{"playerIndex", "ready"}));
    EXPECT_EQ(e->user.variable("vxId"), 0);
    EXPECT_EQ(e->user.variable("playerIndex"), -1);
    EXPECT_EQ(host.client.getActiveRoom()->user(other.client.myUserId())->variable("ready"), 1);
    // Repeating a value is silent for user variables too, just as for room variables.
    other.client.setUserVariables({{"ready", 1}});
    EXPECT_TRUE(host.quietFor([](const ServerEvent& e) { return e.type == ServerEventType::UserVariablesUpdate; }));
}

TEST_F(VariablesTest, MalformedWritesGetAnError) {
    struct Case {
        nlohmann::json vars;
    };
    // The four cases are a text instead of a list, a name with a space, an object as value, and a
    // string of 5000 characters. A proper write is a list of name and value pairs.
    for (const auto& vars : {nlohmann::json("text"), nlohmann::json::array({nlohmann::json::array({"bad name", 1})}),
                             nlohmann::json::array({nlohmann::json::array({"ok", nlohmann::json::object()})}),
                             nlohmann::json::array({nlohmann::json::array({"ok", std::string(5000, 'x')})})}) {
        nlohmann::json raw = {{"t", "setRoomVars"}, {"roomId", room}, {"vars", vars}};
        // The frame is built by hand so that the malformed content reaches the server exactly as
        // written.
        other.client.sendRawBytesForTests(platform::encodeFrame(raw.dump()));
        auto e = other.nextReply("setRoomVars");
        ASSERT_TRUE(e) << vars.dump().substr(0, 60);
        EXPECT_EQ(e->object["error"], "Invalid room variables.");
    }
    // The variable itself is well formed here, so the answer comes from the room check alone.
    other.client.setRoomVariables({{"x", 1}}, 12345);
    EXPECT_EQ(other.nextReply("setRoomVars")->object["error"], "You are not in that room.");
}
