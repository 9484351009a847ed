#include "core/CommandTypes.hpp"

#include <array>

namespace platform {

namespace {

// The battle's own commands: queued behind each other and recorded.
constexpr CommandType battle(std::string_view code) { return {.code = code, .battle = true, .recorded = true}; }
// Run on arrival, never recorded: clock, presence and rejoin traffic.
constexpr CommandType immediate(std::string_view code, bool spectators = false) {
    return {.code = code, .battle = true, .immediate = true, .spectators = spectators};
}
// Queued like a battle command but made by this program for itself, so never recorded.
constexpr CommandType local(std::string_view code) { return {.code = code, .battle = true}; }
// The game lobby's commands, which seat players and set up the game. Like every command
// outside the battle's own traffic they stand in a game's record when sent for one.
constexpr CommandType lobby(std::string_view code, bool hostOnly) {
    return {.code = code, .recorded = true, .lobby = true, .hostOnly = hostOnly, .spectators = true};
}

constexpr std::array kTypes = {
    battle("sT"),
    battle("eT"),
    battle("uA"),
    battle("sA"),
    battle("dS"),
    battle("sP"),
    battle("dP"),
    battle("eE"),
    battle("tM"),
    immediate("pT"),
    immediate("rT"),
    // A spectator asks the host for the game clock before it can show the battle.
    immediate("cR", true),
    immediate("cS"),
    immediate("dC"),
    immediate("rPR"),
    immediate("rP"),
    immediate("dL"),
    immediate("uWT"),
    local("delay"),
    local("endSessionLoad"),
    local("sendStartTurn"),
    local("rAI"),
    // The start command: the host's, and read by everyone in the room before they are seated.
    CommandType{.code = "sG", .recorded = true, .hostOnly = true, .spectators = true},
    lobby("updatePlayerHeroes", false),
    lobby("updatePlayerOptions", false),
    lobby("updateGameOptions", true),
    lobby("updateMap", true),
    lobby("makePlayer", true),
    lobby("makeSpectator", true),
    lobby("mH", true),
    lobby("bootPlayer", true),
    lobby("banPlayer", true),
    // The chat lobby's room summaries, which only the server writes.
    CommandType{.code = "uR", .recorded = true, .lobby = true, .serverOnly = true},
    CommandType{.code = "rV", .recorded = true, .lobby = true, .serverOnly = true},
};

template <class Property>
bool propertyOf(std::string_view code, Property property, bool unknown) {
    const CommandType* type = findCommandType(code);
    return type ? type->*property : unknown;
}

}  // namespace

std::span<const CommandType> commandTypes() { return kTypes; }

const CommandType* findCommandType(std::string_view code) {
    for (const CommandType& type : kTypes)
        if (type.code == code) return &type;
    return nullptr;
}

bool isImmediateCommand(std::string_view code) { return propertyOf(code, &CommandType::immediate, false); }
bool isRecordedCommand(std::string_view code) { return propertyOf(code, &CommandType::recorded, true); }
bool isLobbyCommand(std::string_view code) { return propertyOf(code, &CommandType::lobby, false); }
bool isHostOnlyCommand(std::string_view code) { return propertyOf(code, &CommandType::hostOnly, false); }
bool isSpectatorCommand(std::string_view code) { return propertyOf(code, &CommandType::spectators, false); }
bool isServerOnlyCommand(std::string_view code) { return propertyOf(code, &CommandType::serverOnly, false); }

}  // namespace platform
