#pragma once

#include <span>
#include <string_view>

namespace platform {

// What the clients and the game server know of one command type, by its code (the "cT" field).
// The battle handlers themselves live with the rules, keyed by the same codes.
struct CommandType {
    std::string_view code;
    bool battle = false;      // the engine has a handler for it ("<code>Command")
    bool immediate = false;   // the engine runs it on arrival, never behind the queue; the server keeps none
    bool recorded = false;    // the engine writes it into the battle's command list
    bool lobby = false;       // a client routes it to the game lobby's screens, never to a battle
    bool hostOnly = false;    // only the game host may send it
    bool spectators = false;  // a seated player is not needed to send it
    bool serverOnly = false;  // only the server writes it; never taken from a client
};

// Every command type, one entry each.
std::span<const CommandType> commandTypes();
// The entry of a code; null for a code the table does not have.
const CommandType* findCommandType(std::string_view code);

// Readers for the codes of a command text. A code the table does not have is no lobby,
// host-only, server-only or immediate command, is refused to spectators, and is recorded
// as it came, so that a command of a newer peer still reaches the record.
bool isImmediateCommand(std::string_view code);
bool isRecordedCommand(std::string_view code);
bool isLobbyCommand(std::string_view code);
bool isHostOnlyCommand(std::string_view code);
bool isSpectatorCommand(std::string_view code);
bool isServerOnlyCommand(std::string_view code);

}  // namespace platform
