/*
 * Checks how a room's record of short text fields becomes what a player sees and may do. Records
 * are parsed into a RoomSummary, which yields the row's texts, status and colour; joinCheck then
 * takes that summary with the player's own name and number and decides on a message, a question or
 * nothing. The version comparison used for that decision is also tested by itself. All of it runs
 * on plain values, without server or client, so most rules are written as tables of cases.
 */
#include "shell/multiuser/VX_RoomSummary.hpp"

#include "foundation/Utils.hpp"

#include <gtest/gtest.h>

namespace {

// Builds a summary from text such as "rId:4;gS:0". The player's own number goes in while parsing
// because the ban list is judged against it; 17 is an arbitrary member, 0 stands for a guest.
RoomSummary summary(const std::string& fields, std::int64_t ownVxId = 17) {
    return RoomSummary::fromRecord(Utils::stringToObject(fields, ";", ":"), ownVxId);
}

}  // namespace

TEST(RoomSummary, RowTextsAndStatus) {
    struct Case {
        std::string fields;
        std::int64_t ownVxId;
        std::string players, spectators, status, color;
    };
    const std::string base = "rId:4;cV:1.8.7;mV:1.8.0;gH:Ann;";
    // Several rows meet two conditions to fix which one wins: a ban beats a full room, and a full
    // room beats a private one. Ban entries are compared whole, so 170 does not ban 17, and the
    // entry "x" is not taken for 0, so it bans no guest. Bots appear in the text only when there
    // are some: "3/4 2B" against "3/4".
    for (const auto& c : std::vector<Case>{
             {base + "gS:0;nP:3;mP:4;nB:2;nS:0;mS:2", 17, "3/4 2B", "0/2", "Open", "#00FF00"},
             {base + "gS:0;nP:3;mP:4;nB:0;nS:1;mS:2", 17, "3/4", "1/2", "Open", "#00FF00"},
             {base + "gS:-1;nP:1;mP:4;nS:0;mS:2", 17, "1/4", "0/2", "Open", "#00FF00"},
             {base + "gS:0;nP:1;mP:2;nS:0;mS:2;iP:true", 17, "1/2", "0/2", "Private", "#FF9900"},
             {base + "gS:0;nP:1;mP:2;nS:0;mS:2;iP:1", 17, "1/2", "0/2", "Private", "#FF9900"},
             {base + "gS:0;nP:2;mP:2;nS:2;mS:2;iP:true", 17, "2/2", "2/2", "Game Full", "#FF0000"},
             {base + "gS:1;nP:2;mP:4;nS:0;mS:2", 17, "2/4", "0/2", "Started", "#6D9AE9"},
             {base + "gS:2;nP:2;mP:4;nS:0;mS:2", 17, "2/4", "0/2", "Game Over", "#FF9933"},
             {base + "gS:0;nP:2;mP:2;nS:2;mS:2;bI:x,0", 0, "2/2", "2/2", "No Guests", "#FF0000"},
             {base + "gS:0;nP:1;mP:4;nS:0;mS:2;bI:x,17,3", 17, "1/4", "0/2", "Banned", "#FF0000"},
             {base + "gS:0;nP:1;mP:4;nS:0;mS:2;bI:x", 0, "1/4", "0/2", "Open", "#00FF00"},
             {base + "gS:0;nP:1;mP:4;nS:0;mS:2;bI:170", 17, "1/4", "0/2", "Open", "#00FF00"},
         }) {
        // The guest flag handed to status follows from the number, so a row cannot contradict
        // itself by using 0 for a member.
        const auto s = summary(c.fields, c.ownVxId);
        EXPECT_EQ(s.roomId, 4);
        EXPECT_EQ(s.playersText(), c.players) << c.fields;
        EXPECT_EQ(s.spectatorsText(), c.spectators) << c.fields;
        EXPECT_EQ(s.status(c.ownVxId == 0).text, c.status) << c.fields;
        EXPECT_EQ(s.status(c.ownVxId == 0).color, c.color) << c.fields;
    }
}

TEST(RoomSummary, RoomUpdatesSplitIntoSummaries) {
    // The outer parse has to keep the whole list as one value, although it contains the separators
    // of the inner records. The "$" at the end must not produce an empty third part.
    const auto command = Utils::stringToObject("cT=rV|rVs=rId:3;gS:0;nP:1$rId:8;gS:1;hP:Ann,Bob$");
    const auto parts = RoomSummary::splitRoomUpdates(command);
    ASSERT_EQ(parts.size(), 2u);
    const auto second = RoomSummary::fromRecord(parts[1], 0);
    EXPECT_EQ(second.roomId, 8);
    EXPECT_EQ(second.gameStatus, 1);
    EXPECT_EQ(second.humanPlayers, "Ann,Bob");
    // A field that the record lacks stays unset instead of becoming an empty text, so callers can
    // tell "not known yet" from a value.
    EXPECT_FALSE(second.minVersion.has_value());
    // An update without a list gives no summaries and is no error.
    EXPECT_TRUE(RoomSummary::splitRoomUpdates(Utils::stringToObject("cT=rV")).empty());
}

// Each row is one answer of the join check, and rows that fit several answers fix their order. A
// started game is handled before the full check: with 2/2 players and 2/2 spectators a
// disconnected player is still offered the way back.
TEST(RoomSummary, JoinChecksInTheirOrder) {
    using Kind = VX_JoinDecision::Kind;
    struct Case {
        std::string fields;  // empty: no summary yet
        std::int64_t ownVxId;
        Kind kind;
        std::string title, message, joinAs;
    };
    const std::string ok = "rId:4;cV:1.8.7;mV:1.8.0;gH:Ann;";
    const std::string refused = "Cannot join \"Den\"";
    const std::string joining = "Join game \"Den\"?";
    // Names in the player list are compared whole: "Me" may rejoin "Ann,Me" but is a mere
    // spectator for "Ann,Meg". Status -1 counts as loading here, although the lobby row shows such
    // a room as open. Host names are escaped inside the message, as the row with "A<b>" shows.
    for (const auto& c : std::vector<Case>{
             {"", 17, Kind::Message, refused, "This game is still loading. Please try again in a moment.",
              ""},
             {"rId:4;gS:0;nP:0;mP:4;nS:0;mS:2", 17, Kind::Message, refused,
              "This game is still loading. Please try again in a moment.", ""},
             // The host has not written its counts yet: loading, not full.
             {ok + "gS:0;nS:0;mS:2", 17, Kind::Message, refused,
              "This game is still loading. Please try again in a moment.", ""},
             {"rId:4;cV:1.7.0;mV:1.7.0;gH:Ann;gS:0;nP:1;mP:4;mS:2", 17, Kind::Message, "Version Mismatch",
              "Your game version '1.8.7' is not compatible with host Ann's game version '1.7.0'.", ""},
             {"rId:4;cV:1.9.2;mV:1.9.0;gH:A<b>;gS:0;nP:1;mP:4;mS:2", 17, Kind::Message, "Version Mismatch",
              "Your game version '1.8.7' is not compatible with host A&lt;b&gt;'s game version '1.9.2'.", ""},
             {ok + "gS:0;nP:1;mP:4;mS:2;bI:x,0", 0, Kind::Message, refused,
              "Sorry, the game host has banned guests from joining this game.", ""},
             {ok + "gS:0;nP:1;mP:4;mS:2;bI:17", 17, Kind::Message, refused,
              "Sorry, the game host has banned you from joining this game.", ""},
             {ok + "gS:1;hP:Ann,Me;nP:2;mP:2;nS:2;mS:2", 17, Kind::Join, joining,
              "It appears you were playing this game and were disconnected.  Would you like to rejoin?",
              "player"},
             {ok + "gS:1;hP:Ann,Meg;nP:2;mP:2;mS:2", 17, Kind::Join, joining,
              "This game has already started. Would you like to watch?", "spectator"},
             {ok + "gS:-1;nP:1;mP:4;mS:2", 17, Kind::Message, refused,
              "This game is still loading. Please try again in a moment.", ""},
             {ok + "gS:0;nP:4;mP:4;nS:2;mS:2", 17, Kind::Message, refused, "Sorry, this game is full.", ""},
             {ok + "gS:0;nP:4;mP:4;nS:1;mS:2", 17, Kind::Join, joining,
              "All of the player slots for this game are taken.  Would you like to join game as a spectator?",
              "spectator"},
             {ok + "gS:0;nP:1;mP:4;nS:0;mS:0", 17, Kind::Join, joining,
              "Would you like to join this game as a player?", "player"},
             {ok + "gS:0;nP:1;mP:4;nS:0;mS:2", 17, Kind::Join, joining,
              "Would you like to join game as player or spectator?", "choose"},
         }) {
        std::optional<RoomSummary> s;
        if (!c.fields.empty()) s = summary(c.fields, c.ownVxId);
        VX_JoinCheckInput in;
        in.roomName = "Den";
        // A null pointer means that no summary has arrived yet. Otherwise it points into s, which
        // outlives the call.
        in.summary = s ? &*s : nullptr;
        in.myName = "Me";
        in.ownVxId = c.ownVxId;
        const auto d = joinCheck(in);
        EXPECT_EQ(d.kind, c.kind) << c.fields;
        EXPECT_EQ(d.title, c.title) << c.fields;
        EXPECT_EQ(d.message, c.message) << c.fields;
        EXPECT_EQ(d.joinAs, c.joinAs) << c.fields;
    }
    // By default a row counts as selected, so the flag has to be cleared to get the answer
    // Nothing.
    VX_JoinCheckInput none;
    none.rowSelected = false;
    EXPECT_EQ(joinCheck(none).kind, Kind::Nothing);
    VX_JoinCheckInput newGame;
    // The new-game row has no summary either, so it must be recognised before a missing summary is
    // reported as loading.
    newGame.newGameRow = true;
    EXPECT_EQ(joinCheck(newGame).kind, Kind::NewGame);
    // A private room's join question asks for the password.
    const auto s = summary("rId:4;cV:1.8.7;mV:1.8.0;gS:0;nP:1;mP:4;mS:2;iP:true");
    VX_JoinCheckInput priv;
    priv.roomName = "Den";
    priv.summary = &s;
    EXPECT_TRUE(joinCheck(priv).password);
}

// Compatibility is needed in both directions: the host's version must reach our minimum 1.8.0, and
// our 1.8.7 must reach the host's minimum. Parts compare as numbers, so 1.10.0 is newer than
// 1.8.0. "1.8" satisfies 1.8.0, while empty versions match nothing.
TEST(RoomSummary, VersionsCompareByTheirDottedParts) {
    struct Case {
        const char *version, *minVersion;
        bool compatible;
    };
    for (const auto& c :
         {Case{"1.8.7", "1.8.0", true}, Case{"1.8.0", "1.8.7", true}, Case{"1.7.9", "1.0.0", false},
          Case{"1.10.0", "1.8.0", true}, Case{"2.0", "1.8.0", true}, Case{"1.8.7", "1.8.8", false},
          Case{"1.8", "1.8", true}, Case{"", "", false}})
        EXPECT_EQ(isCompatibleVersion(c.version, c.minVersion, "1.8.7", "1.8.0"), c.compatible)
            << c.version << " " << c.minVersion;
}
