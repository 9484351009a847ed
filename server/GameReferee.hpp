#pragma once

#include "requests/StoreRequests.hpp"

#include <cstdint>
#include <string>

namespace vxserver {

// Plays a recorded game's command list again with the battle rules, without drawing, to learn
// whether the battle reached its end and who won.
namespace GameReferee {

// The rules keep their state in process-wide objects (the frame clock, timers, deferred
// releases), so replays take turns: one at a time, on whichever thread calls. The zone's thread
// never calls it; the server's workers do.
server::requests::BattleOutcome replay(const std::string& commandList);

// Whether the commands a player sent (one, or a "<c>" list) may join an asynchronous game whose
// recorded list is `commandList`: each is played after the record, and only the player whose
// turn the rules say it is acts, for its own units and cards, and names as next the player the
// rules hand the turn to. A player may surrender for itself at any time. Empty when they may;
// else the refusal the sender reads. The state of the game checked last is kept, so that the
// next command to the same game is checked without playing its record again.
std::string turnRefusal(const std::string& commandList, std::int64_t senderAccountId,
                        const std::string& sent);

// Frees the game the last turn check kept (see turnRefusal): for a server as it stops, so
// that no state outlives the store it was checked against.
void dropKeptState();

}  // namespace GameReferee

}  // namespace vxserver
