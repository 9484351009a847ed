#pragma once

#include "foundation/FlatRecord.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One game room as the chat lobby's game list shows it, from the server's "rV" and
// "uR" summaries.
struct RoomSummary {
    int roomId = -1;
    int gameStatus = 0;
    std::string humanPlayers;  // names joined by ","
    int numBots = 0;
    int numSpectators = 0;
    int maxPlayers = 0;
    int numPlayers = 0;
    int maxSpectators = 0;
    bool isPrivate = false;
    std::string clientVersion;
    std::optional<std::string> minVersion;  // unset until the first summary names it
    // The host has written the room's player counts; before that the figures mean nothing.
    bool hasCounts = false;
    std::string gameHost;
    bool isBanned = false;

    // The summary fields of one record ("rId", "gS", ...); `ownVxId` decides `isBanned`.
    static RoomSummary fromRecord(const FlatRecord& record, std::int64_t ownVxId);
    // Every summary of an "rV" command's `rVs` field.
    static std::vector<FlatRecord> splitRoomUpdates(const FlatRecord& command);

    bool playersFull() const { return numPlayers >= maxPlayers; }
    bool spectatorsFull() const { return numSpectators >= maxSpectators; }
    // "3/4", or "3/4 2B" with computer players.
    std::string playersText() const;
    std::string spectatorsText() const;
    struct Status {
        std::string text;
        std::string color;  // "#RRGGBB"
    };
    // The status text of the row; a guest is an own account id of 0.
    Status status(bool ownAccountIsGuest) const;
};

// What a tap on a game row of the chat lobby leads to.
struct VX_JoinDecision {
    enum class Kind { Nothing, NewGame, Message, Join };
    Kind kind = Kind::Nothing;
    std::string title;
    std::string message;  // the program's own text, with outside parts escaped
    std::string joinAs;   // "player", "spectator" or "choose"
    bool password = false;
};

struct VX_JoinCheckInput {
    bool rowSelected = true;
    bool newGameRow = false;
    std::string roomName;                  // plain text
    const RoomSummary* summary = nullptr;  // none before the first summary
    std::string myName;
    std::int64_t ownVxId = 0;
    std::string appVersion = "1.8.7";
    std::string minCompatibleVersion = "1.8.0";
};

// The join checks of a tapped game row, in their order.
VX_JoinDecision joinCheck(const VX_JoinCheckInput& in);

// True when a host of `version` with oldest compatible `minVersion` plays with a client of
// `appVersion` whose oldest compatible version is `minCompatible`. Versions compare by their
// dotted parts as numbers, a missing part counting 0.
bool isCompatibleVersion(const std::string& version, const std::string& minVersion,
                         const std::string& appVersion, const std::string& minCompatible);
// <0, 0, >0 as a is older, the same or newer than b.
int compareVersions(const std::string& a, const std::string& b);
