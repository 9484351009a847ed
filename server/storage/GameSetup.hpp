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

// The rules every store follows the same way, whatever holds the rows.

// The seat of a member in a game, or nothing (computer players hold no member's seat).
const GamePlayer* seatOf(const GameRecord& game, Id accountId);

// The member at a seat; 0 for a computer player or an empty seat.
Id accountOfSeat(const std::vector<GamePlayer>& players, int seat);

// The player whose turn it is, when the viewer may drop them: a running asynchronous game whose
// turn has waited `dropAfter` seconds.
Id ableToDrop(const GameRecord& game, Id viewerId, std::int64_t now, std::int64_t dropAfter);

// Writes the heroes an invited player brings ("vx", "g1", "g2" and the hero) into that player's
// record of the start command; false when the command has no record of the player.
bool putHeroes(StartCommand& start, Id accountId, const std::vector<std::pair<const char*, Hero>>& heroes);

}  // namespace server::storage
