#pragma once

#include "requests/StoreRequests.hpp"

#include <string>

namespace vxserver {

// Plays a recorded game's command list again with the battle rules, without drawing, to learn
// whether the battle reached its end and who won.
namespace GameReferee {

// The rules keep their state in process-wide objects (the frame clock, timers, deferred
// releases), so replays take turns: one at a time, on whichever thread calls. The zone's thread
// never calls it; the server's workers do.
server::requests::BattleOutcome replay(const std::string& commandList);

}  // namespace GameReferee

}  // namespace vxserver
