/*
 * Turns the flat text records of game rooms into RoomSummary values and decides from one of them
 * what a tapped lobby row leads to. splitRoomUpdates cuts a command into records, fromRecord reads
 * one record, and the text and status methods format the result for the row. joinCheck takes such
 * a summary and returns a decision without showing or sending anything itself. Its order of tests
 * is its priority, since the first one that applies returns.
 */
#include "shell/multiuser/VX_RoomSummary.hpp"

#include "platform/net/ServerFields.hpp"
#include "foundation/Utils.hpp"
#include "view/VX_OutsideText.hpp"

#include <sstream>

namespace {

int toInt(const FlatRecord& r, const char* key) { return platform::toInt(r.text(key)); }

// Empty pieces between separators are kept, but a trailing separator adds none: "a,,b," gives "a",
// "" and "b". Empty text gives an empty list.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, sep)) out.push_back(piece);
    return out;
}

std::string quoted(const std::string& roomName) {
    return "\"" + VX_OutsideText::escape(roomName) + "\"";
}

}  // namespace

RoomSummary RoomSummary::fromRecord(const FlatRecord& r, std::int64_t ownVxId) {
    RoomSummary s;
    s.roomId = toInt(r, "rId");
    s.gameStatus = toInt(r, "gS");
    s.humanPlayers = r.text("hP");
    s.numBots = toInt(r, "nB");
    s.numSpectators = toInt(r, "nS");
    s.maxPlayers = toInt(r, "mP");
    // Tests that the key is there, not what it holds, so a room written with a maximum of 0 still
    // has counts.
    s.hasCounts = r.has("mP");
    s.numPlayers = toInt(r, "nP");
    s.maxSpectators = toInt(r, "mS");
    s.isPrivate = Utils::stringToBool(r.text("iP"));
    s.clientVersion = r.text("cV");
    if (auto mv = r.get("mV")) s.minVersion = *mv;
    s.gameHost = r.text("gH");
    // The value "x" is read as no list. Otherwise the own id must equal a whole piece, so 12 is
    // not found in "112,120". A guest's id of 0 matches a "0" in the list.
    if (auto banned = r.get("bI"); banned && *banned != "x") {
        const std::string own = std::to_string(ownVxId);
        for (const auto& id : split(*banned, ','))
            if (id == own) s.isBanned = true;
    }
    return s;
}

std::vector<FlatRecord> RoomSummary::splitRoomUpdates(const FlatRecord& command) {
    std::vector<FlatRecord> out;
    // Empty pieces are dropped, so a leading or doubled "$" yields no blank room.
    for (const auto& piece : split(command.text("rVs"), '$'))
        if (!piece.empty()) out.push_back(Utils::stringToObject(piece, ";", ":"));
    return out;
}

std::string RoomSummary::playersText() const {
    std::string text = std::to_string(numPlayers) + "/" + std::to_string(maxPlayers);
    if (numBots > 0) text += " " + std::to_string(numBots) + "B";
    return text;
}

std::string RoomSummary::spectatorsText() const {
    return std::to_string(numSpectators) + "/" + std::to_string(maxSpectators);
}

RoomSummary::Status RoomSummary::status(bool ownAccountIsGuest) const {
    // The order picks the one status a row shows: a ban hides everything else, and a full private
    // game reads "Game Full" rather than "Private".
    if (isBanned) return ownAccountIsGuest ? Status{"No Guests", "#FF0000"} : Status{"Banned", "#FF0000"};
    if (playersFull() && spectatorsFull()) return {"Game Full", "#FF0000"};
    if (isPrivate) return {"Private", "#FF9900"};
    if (gameStatus == 1) return {"Started", "#6D9AE9"};
    if (gameStatus == 2) return {"Game Over", "#FF9933"};
    return {"Open", "#00FF00"};
}

VX_JoinDecision joinCheck(const VX_JoinCheckInput& in) {
    using Kind = VX_JoinDecision::Kind;
    if (!in.rowSelected) return {};
    if (in.newGameRow) {
        VX_JoinDecision d;
        d.kind = Kind::NewGame;
        return d;
    }
    const std::string refusal = "Cannot join " + quoted(in.roomName);
    auto message = [&](std::string title, std::string text) {
        VX_JoinDecision d;
        d.kind = Kind::Message;
        d.title = std::move(title);
        d.message = std::move(text);
        return d;
    };
    // The body dereferences in.summary, so call this only below the null check.
    auto join = [&](std::string text, std::string as) {
        return VX_JoinDecision{Kind::Join, "Join game " + quoted(in.roomName) + "?", std::move(text),
                               std::move(as), in.summary->isPrivate};
    };
    const RoomSummary* s = in.summary;
    const std::string loading = "This game is still loading. Please try again in a moment.";
    // A room whose host has not yet written its counts reads as full: it is still loading.
    if (!s || !s->minVersion || !s->hasCounts) return message(refusal, loading);
    if (!isCompatibleVersion(s->clientVersion, *s->minVersion, in.appVersion, in.minCompatibleVersion))
        return message("Version Mismatch", "Your game version '" + VX_OutsideText::escape(in.appVersion) +
                                               "' is not compatible with host " +
                                               VX_OutsideText::escape(s->gameHost) + "'s game version '" +
                                               VX_OutsideText::escape(s->clientVersion) + "'.");
    if (s->isBanned)
        return message(refusal, in.ownVxId == 0
                                    ? "Sorry, the game host has banned guests from joining this game."
                                    : "Sorry, the game host has banned you from joining this game.");
    // A started game is settled before the full checks, so a player named in humanPlayers is
    // offered the rejoin even when the counts read full. The name must match exactly, case
    // included.
    if (s->gameStatus > 0) {
        for (const auto& name : split(s->humanPlayers, ','))
            if (name == in.myName)
                return join(
                    "It appears you were playing this game and were disconnected.  Would you like to rejoin?",
                    "player");
        return join("This game has already started. Would you like to watch?", "spectator");
    }
    if (s->gameStatus == -1) return message(refusal, loading);
    if (s->playersFull() && s->spectatorsFull()) return message(refusal, "Sorry, this game is full.");
    if (s->playersFull())
        return join(
            "All of the player slots for this game are taken.  Would you like to join game as a spectator?",
            "spectator");
    // At least one kind of place is free by now. With players 3/4, spectators 2/2 offers only a
    // player's place, while 1/2 leaves the choice open.
    if (s->spectatorsFull()) return join("Would you like to join this game as a player?", "player");
    return join("Would you like to join game as player or spectator?", "choose");
}

int compareVersions(const std::string& a, const std::string& b) {
    const auto pa = split(a, '.'), pb = split(b, '.');
    // Runs to the longer version, so "1.8" equals "1.8.0". Parts compare as numbers, which makes
    // "1.10" newer than "1.9".
    for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        auto part = [](const std::vector<std::string>& p, std::size_t k) -> long long {
            if (k >= p.size()) return 0;
            long long v = 0;
            for (char c : p[k]) {
                // Reading stops at the first non-digit, so "7b" counts as 7 and "b7" as 0. The cap
                // after each digit keeps v * 10 within long long however long the part is.
                if (c < '0' || c > '9') break;
                v = std::min<long long>(v * 10 + (c - '0'), 1'000'000'000);
            }
            return v;
        };
        const auto x = part(pa, i), y = part(pb, i);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool isCompatibleVersion(const std::string& version, const std::string& minVersion,
                         const std::string& appVersion, const std::string& minCompatible) {
    // Each side must accept the other. For a client at 1.8.7 that accepts 1.8.0, a host at 1.9.0
    // accepting 1.8.5 passes, while one accepting only 1.9.0 fails.
    return compareVersions(version, minCompatible) >= 0 && compareVersions(minVersion, appVersion) <= 0;
}
