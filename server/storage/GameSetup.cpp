#include "storage/GameSetup.hpp"

namespace server::storage {

std::vector<GamePlayer> playersOf(const StartCommand& start) {
    std::vector<GamePlayer> players;
    std::vector<int> order = start.turnOrder();
    for (std::size_t i = 0; i < start.players.size(); ++i) {
        const FlatRecord& record = start.players[i];
        GamePlayer player;
        player.seat = static_cast<int>(i);
        player.isBot = record.getOr("iB", "0") == "1";
        player.accountId = player.isBot ? 0 : record.getInt("vxId", 0);
        player.name = record.getOr("n", "");
        player.team = static_cast<int>(record.getInt("t", 0));
        player.turnPosition = order.empty() ? static_cast<int>(i) : order[i];
        players.push_back(player);
    }
    return players;
}

int firstMoverSeat(const StartCommand& start) {
    std::vector<int> order = start.turnOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == 0) return static_cast<int>(i);
    return 0;
}

std::optional<NewGame> newGameFromStart(const std::string& startText, GameStatus status, bool async, Id creatorId,
                                        std::int64_t now) {
    auto start = StartCommand::parse(startText);
    if (!start) return std::nullopt;
    NewGame game;
    game.startCommand = start->storedText();
    game.version = start->record.getOr("v", "");
    game.gameType = static_cast<GameType>(start->gameTypeId());
    game.ranked = start->ranked();
    game.status = status;
    game.async = async;
    game.creatorId = creatorId;
    game.players = playersOf(*start);
    game.now = now;
    return game;
}

}  // namespace server::storage
