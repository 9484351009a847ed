#pragma once

#include <optional>
#include <string>

#include "storage/CommandText.hpp"
#include "storage/Storage.hpp"

namespace server::storage {

// A new game record built from a start command: players, type and ranking as the command says.
std::optional<NewGame> newGameFromStart(const std::string& startText, GameStatus status, bool async, Id creatorId,
                                        std::int64_t now);

// The player rows of a start command, in record order.
std::vector<GamePlayer> playersOf(const StartCommand& start);

// The seat of the player who moves first: the record whose turn-order entry is 0.
int firstMoverSeat(const StartCommand& start);

}  // namespace server::storage
