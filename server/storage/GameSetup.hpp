#pragma once

#include <optional>
#include <string>
#include <vector>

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

// The commands of a text a player sent for a game, each read for the record, and the bytes the
// kept ones add to the game's list; nothing when the text is refused.
struct SentCommands {
    std::vector<FlatRecord> commands;
    std::int64_t addedBytes = 0;
};
std::optional<SentCommands> readSentCommands(const std::string& text);

// What an append does to one store's rows, in that store's own statements, within the
// transaction that loaded the game.
class AppendStatements {
public:
    virtual ~AppendStatements() = default;
    // The bytes the game's list holds now, as kMaxCommandListBytes counts them.
    virtual std::int64_t heldBytes() = 0;
    // A "uWT": the turn passes to that member now.
    virtual void passTurn(Id nextId) = 0;
    virtual void insertCommand(std::int64_t seq, const std::string& text) = 0;
    // The game has lasted at least that long, as a timed game's turns say.
    virtual void lastedAtLeast(std::int64_t gameSeconds) = 0;
    virtual void startTurn() = 0;
    // An "eT": the turn passes to `nextId` (kept where it is when negative).
    virtual void endTurn(std::int64_t nextId) = 0;
    // The game holds `seq` commands, the sender's program has seen them all.
    virtual void recorded(std::int64_t seq) = 0;
};

// The SQL of an append's statements, as a store runs them. The values each takes, by number: heldBytes
// (game), passTurn and endTurn (next member or -1, time, game), insertCommand (game, seq, text),
// lastedAtLeast (seconds, game), startTurn (sender, time, game), countCommands (seq, game),
// markSeen (seq, game, sender).
struct AppendSql {
    const char* heldBytes;
    const char* passTurn;
    const char* insertCommand;
    const char* lastedAtLeast;
    const char* startTurn;
    const char* endTurn;
    const char* countCommands;
    const char* markSeen;
};

// The statements of an append run on a store's connection (any with prepare, bind, step, i64
// and run).
template <class Db>
class AppendOn final : public AppendStatements {
public:
    AppendOn(Db& db, const AppendSql& sql, Id gameId, Id senderAccountId, std::int64_t now)
        : db_(db), sql_(sql), gameId_(gameId), sender_(senderAccountId), now_(now) {}
    std::int64_t heldBytes() override {
        auto size = db_.prepare(sql_.heldBytes);
        size.bind(gameId_);
        return size.step() ? size.i64(0) : 0;
    }
    void passTurn(Id nextId) override { db_.prepare(sql_.passTurn).bind(nextId, now_, gameId_).run(); }
    void insertCommand(std::int64_t seq, const std::string& text) override {
        db_.prepare(sql_.insertCommand).bind(gameId_, seq, text).run();
    }
    void lastedAtLeast(std::int64_t gameSeconds) override {
        db_.prepare(sql_.lastedAtLeast).bind(gameSeconds, gameId_).run();
    }
    void startTurn() override { db_.prepare(sql_.startTurn).bind(sender_, now_, gameId_).run(); }
    void endTurn(std::int64_t nextId) override { db_.prepare(sql_.endTurn).bind(nextId, now_, gameId_).run(); }
    void recorded(std::int64_t seq) override {
        db_.prepare(sql_.countCommands).bind(seq, gameId_).run();
        db_.prepare(sql_.markSeen).bind(seq, gameId_, sender_).run();
    }

private:
    Db& db_;
    const AppendSql& sql_;
    Id gameId_, sender_;
    std::int64_t now_;
};

// Appends what was sent to the game as every store does: only a participant of a running game
// appends, never past the list's limit; commands run on arrival are followed, not kept.
AppendResult appendSent(const GameRecord& game, Id senderAccountId, SentCommands& sent, AppendStatements& store);

}  // namespace server::storage
