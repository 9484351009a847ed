#include "storage/GameSetup.hpp"

namespace server::storage {

std::vector<GamePlayer> playersOf(const StartCommand& start) {
    std::vector<GamePlayer> players;
    std::vector<int> order = start.turnOrder();
    for (std::size_t i = 0; i < start.players.size(); ++i) {
        const FlatRecord& record = start.players[i];
        GamePlayer player;
        player.seat = static_cast<int>(i);
        player.isBot = record.text("iB") == "1";
        player.accountId = player.isBot ? 0 : intField(record, "vxId", 0);
        player.name = record.text("n");
        player.team = static_cast<int>(intField(record, "t", 0));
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

const GamePlayer* seatOf(const GameRecord& game, Id accountId) {
    for (const GamePlayer& p : game.players)
        if (!p.isBot && p.accountId == accountId) return &p;
    return nullptr;
}

Id accountOfSeat(const std::vector<GamePlayer>& players, int seat) {
    for (const GamePlayer& p : players)
        if (p.seat == seat) return p.isBot ? 0 : p.accountId;
    return 0;
}

Id ableToDrop(const GameRecord& game, Id viewerId, std::int64_t now, std::int64_t dropAfter) {
    if (game.status != GameStatus::Running || !game.async || game.whoseTurn == 0 || game.whoseTurn == viewerId)
        return 0;
    std::int64_t since = game.lastTurn != 0 ? game.lastTurn : game.created;
    return now - since >= dropAfter ? game.whoseTurn : 0;
}

bool putHeroes(StartCommand& start, Id accountId, const std::vector<std::pair<const char*, Hero>>& heroes) {
    for (FlatRecord& record : start.players) {
        if (intField(record, "vxId", 0) != accountId) continue;
        for (const auto& [prefix, hero] : heroes) {
            if (hero.id == 0) continue;
            record.set(std::string(prefix) + "HId", std::to_string(hero.id));
            record.set(std::string(prefix) + "CId", std::to_string(hero.classId));
        }
        return true;
    }
    return false;
}

std::optional<NewGame> newGameFromStart(const std::string& startText, GameStatus status, bool async, Id creatorId,
                                        std::int64_t now) {
    auto start = StartCommand::parse(startText);
    if (!start) return std::nullopt;
    NewGame game;
    game.startCommand = start->storedText();
    game.version = start->record.text("v");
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
