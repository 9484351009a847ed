/*
 * Builds the stored form of a new game from its start command and applies the commands players
 * send afterwards. Sent text is first parsed and measured without touching storage, then appended
 * through the store's statements once the sender, game status and size have been checked. Seats
 * are indexes into the start command's player list, and account 0 stands for a seat without an
 * account, such as a bot's.
 */
#include "storage/GameSetup.hpp"

#include "core/CommandTypes.hpp"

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
        // Without a usable turn order, players move in seat order.
        player.turnPosition = order.empty() ? static_cast<int>(i) : order[i];
        players.push_back(player);
    }
    return players;
}

// The order is indexed by seat and holds positions, so "1,0" means seat 1 moves first.
int firstMoverSeat(const StartCommand& start) {
    std::vector<int> order = start.turnOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == 0) return static_cast<int>(i);
    return 0;
}

// The pointer refers into `game.players` and lasts only as long as that vector is unchanged. Bots
// are skipped because their account 0 would otherwise match a search for 0.
const GamePlayer* seatOf(const GameRecord& game, Id accountId) {
    for (const GamePlayer& p : game.players)
        if (!p.isBot && p.accountId == accountId) return &p;
    return nullptr;
}

// A result of 0 means either a bot or no such seat.
Id accountOfSeat(const std::vector<GamePlayer>& players, int seat) {
    for (const GamePlayer& p : players)
        if (p.seat == seat) return p.isBot ? 0 : p.accountId;
    return 0;
}

Id ableToDrop(const GameRecord& game, Id viewerId, std::int64_t now, std::int64_t dropAfter) {
    if (game.status != GameStatus::Running || !game.async || game.whoseTurn == 0 || game.whoseTurn == viewerId)
        return 0;
    // Before the first turn the wait counts from creation. With a last turn at 1000 and
    // `dropAfter` 600, the player can be dropped from 1600 on, not at 1599.
    std::int64_t since = game.lastTurn != 0 ? game.lastTurn : game.created;
    return now - since >= dropAfter ? game.whoseTurn : 0;
}

// Changes only the first record of that account, and only in `players`; call storedText()
// afterwards to get a text with the heroes. True means the account was found, even if every hero
// had id 0 and was skipped.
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
    // Taken from the argument, since storedText() drops any "async" the text carried.
    game.async = async;
    game.creatorId = creatorId;
    game.players = playersOf(*start);
    game.now = now;
    return game;
}

// All or nothing: a single entry with a control character refuses the whole text, so no part of a
// list is appended.
std::optional<SentCommands> readSentCommands(const std::string& text) {
    // Each command of a list is an entry of its own, as the players' programs record it.
    const auto entries = commandEntries(text);
    if (!entries || entries->empty()) return std::nullopt;
    SentCommands sent;
    for (std::string_view entry : *entries) {
        if (holdsControlCharacter(entry)) return std::nullopt;
        FlatRecord command = readKeptRecord(entry);
        if (!platform::isImmediateCommand(command.text("cT"))) {
            // The fields meant for the server only are not part of the recorded command.
            FlatRecord kept = command;
            kept.remove("lC");
            kept.remove("nId");
            // The 7 is the length of "<c>" and "</c>" around each stored command. Immediate
            // commands add nothing, as they are not recorded.
            sent.addedBytes += static_cast<std::int64_t>(platform::writeFlatRecord(kept).size() + 7);
        }
        // The full command is passed on, "nId" included, because appendSent still needs it to pass
        // the turn.
        sent.commands.push_back(std::move(command));
    }
    return sent;
}

// Every refusal comes before the first write. `sent` is used up: its commands lose their
// server-only fields, so it can't be appended twice.
AppendResult appendSent(const GameRecord& game, Id senderAccountId, SentCommands& sent, AppendStatements& store) {
    if (!seatOf(game, senderAccountId)) return {AccessResult::NotParticipant, false};
    if (game.status != GameStatus::Running) return {AccessResult::Closed, false};
    // Text that holds only immediate commands adds 0 bytes and gets through even when the list is
    // full.
    if (sent.addedBytes > 0 && store.heldBytes() + sent.addedBytes > kMaxCommandListBytes)
        return {AccessResult::Refused, false, true};
    bool recorded = false;
    // Numbering continues from the stored count: with 10 commands kept, the next two get 11 and
    // 12, and an immediate one between them takes no number.
    std::int64_t seq = game.commandCount;
    for (FlatRecord& command : sent.commands) {
        const std::string type = command.text("cT");
        const std::int64_t nextId = intField(command, "nId", -1);
        if (platform::isImmediateCommand(type)) {
            // "uWT" names the next player when a turn ends without an "eT"; nothing else is kept.
            if (type == "uWT" && nextId >= 0) store.passTurn(nextId);
            continue;
        }
        // Must come after `nextId` is read above, and before the command is written, to match the
        // size measured earlier.
        command.remove("lC");
        command.remove("nId");
        ++seq;
        recorded = true;
        store.insertCommand(seq, platform::writeFlatRecord(command));
        // The game's time, where a command carries it (a timed game's turns).
        if (const std::int64_t gameSeconds = intField(command, "tE", 0) / 1000; gameSeconds > 0)
            store.lastedAtLeast(gameSeconds);
        // An "eT" without a usable "nId" still ends the turn, handing on -1.
        if (type == "sT")
            store.startTurn();
        else if (type == "eT")
            store.endTurn(nextId);
    }
    // Called once with the last number used, and not at all when only immediate commands came.
    if (recorded) store.recorded(seq);
    return {AccessResult::Ok, recorded};
}

}  // namespace server::storage
