#include "GameReferee.hpp"

#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Headless.hpp"
#include "platform/core/Trace.hpp"
#include "storage/CommandText.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SkillRating.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/services/VX_HeadlessMain.hpp"

#include <algorithm>
#include <limits>
#include <mutex>

namespace vxserver {

namespace {
// Frames a replay may tick for its waiting commands; a battle list ends long before.
constexpr int kMaxFrames = 100000;
std::mutex replayMutex;

// The rules' own clock and quiet trace for one replay, and the releases freed after it.
struct ReplayScope {
    std::lock_guard<std::mutex> lock{replayMutex};
    // Nobody sees a referee's battle: its texts and walls are not laid out or pictured.
    platform::NothingShown unseen;
    ReplayScope() {
        // What the rules trace of a battle played again (missing art, skipped commands) tells the
        // server's operator nothing.
        platform::setTraceQuiet(true);
        // The battle's own clocks (turn clock, drop allowance) run on its frames, as in every
        // headless run: a replay never waits for the machine's time.
        platform::Clock::useManualTime(0);
        platform::Clock::setAdvancePerFrame(true);
    }
    ~ReplayScope() {
        // What the battle released is freed now, before another replay's frames run.
        RM::flushDeferredReleases();
        platform::Clock::setAdvancePerFrame(false);
        platform::Clock::useRealTime();
    }
};

// Ticks until what is queued has run; once the battle is over its outcome is known: what is
// still queued after it (the result's pacing, a leaver's drop) changes nothing of it.
void settle(VX_HeadlessMain& main) {
    for (int i = 0; i < kMaxFrames && main.engine && main.engine->queueRunning() && !main.engine->gameOver;
         ++i)
        platform::FrameClock::instance().tick();
}

std::shared_ptr<VX_Player> playerAt(const VX_Engine& engine, const FlatRecord& cmd, const char* key) {
    if (!cmd.has(key)) return nullptr;
    const auto index = cmd.getInt(key);
    if (index < 0 || index >= static_cast<std::int64_t>(engine.players.size())) return nullptr;
    return engine.players[static_cast<std::size_t>(index)];
}

// Why one command may not be played now by that account; empty when it may.
std::string refusalOf(VX_Engine& engine, std::int64_t sender, const FlatRecord& cmd) {
    const std::string type = cmd.text("cT");
    const bool plays = std::any_of(engine.players.begin(), engine.players.end(),
                                   [&](const auto& p) { return !p->isBot && p->vxId == sender; });
    if (!plays) return "You are not a player of this game.";
    if (engine.gameOver) return "The game is over.";
    if (type == "sP") {
        auto player = playerAt(engine, cmd, "playerId");
        if (!player || player->isBot || player->vxId != sender)
            return "A player can surrender only for itself.";
        if (player->isEliminated()) return "That player is out of the game.";
        return {};
    }
    auto onTurn = engine.playerTakingTurn();
    if (!onTurn) return "Nobody is taking a turn.";
    if (type == "uWT") {
        // Sent as the player taking the turn falls: it names the member the turn goes to.
        const auto named = cmd.getInt("nId");
        const bool next = named == engine.getNextTurnId() ||
                          (!onTurn->isBot && !onTurn->isEliminated() && onTurn->vxId == named);
        return next ? std::string() : "The turn does not pass to that player.";
    }
    // A computer player's turn is played by the program of a player of the game.
    const bool sendersTurn = onTurn->isBot || onTurn->vxId == sender;
    if (type == "dP") {
        auto player = playerAt(engine, cmd, "id");
        if (!player || player != onTurn || player->isBot || player->vxId == sender)
            return "Only the absent player whose turn it is can be dropped.";
        return {};
    }
    if (!sendersTurn) return "It is not your turn.";
    if (type == "sT") return onTurn->hasStartedTurn ? "The turn has already started." : "";
    if ((type == "uA" || type == "dS" || type == "eT") && !onTurn->hasStartedTurn)
        return "The turn has not started yet.";
    // The next player an "eT" names is the one the rules hand the turn to.
    if (type == "eT" && cmd.has("nId") && cmd.getInt("nId") != engine.getNextTurnId())
        return "The turn does not pass to that player.";
    if (type == "uA") {
        auto unit = engine.getUnitWithId(cmd.getInt("uId"));
        auto owner = unit ? unit->owner.lock() : nullptr;
        if (owner != onTurn) return "That unit is not yours to move.";
    } else if (type == "dS") {
        auto* deck = engine.spellDeck();
        const auto index = cmd.getInt("i");
        auto card = deck && cmd.has("i") && index >= 0 && index < std::numeric_limits<int>::max()
                        ? deck->getSpellAt(static_cast<int>(index))
                        : nullptr;
        if (!card || card->cardOwner() != onTurn.get()) return "That card is not yours to discard.";
    }
    return {};
}
}  // namespace

server::requests::BattleOutcome GameReferee::replay(const std::string& commandList) {
    ReplayScope scope;
    server::requests::BattleOutcome outcome;
    try {
        VX_HeadlessMain main;
        // Only watching: nobody starts a turn after the last recorded command.
        main.replaying = true;
        main.refereeing = true;
        std::string error;
        if (!main.runCommandList(commandList, error)) {
            outcome.error = "damaged command list: " + error;
        } else {
            settle(main);
            if (!main.engine || !main.engine->gameStarted) {
                outcome.error = "the battle did not start";
            } else {
                outcome.ended = main.engine->gameOver;
                for (const auto& player : main.engine->players)
                    outcome.results.push_back(player->gameResult == 1 ? 1 : 0);
                outcome.report = VX_SkillRating::createEndGameReport(*main.engine);
            }
        }
        main.endGame();
    } catch (const std::exception& e) {
        outcome = {};
        outcome.error = std::string("the replay failed: ") + e.what();
    }
    return outcome;
}

std::string GameReferee::turnRefusal(const std::string& commandList, std::int64_t senderAccountId,
                                     const std::string& sent) {
    const auto entries = server::storage::commandEntries(sent);
    if (!entries || entries->empty()) return "The command cannot be read.";
    ReplayScope scope;
    std::string refusal;
    try {
        VX_HeadlessMain main;
        main.replaying = true;
        main.refereeing = true;
        std::string error;
        if (!main.runCommandList(commandList, error)) {
            refusal = "The game's record cannot be played: " + error;
        } else {
            settle(main);
            if (!main.engine || !main.engine->gameStarted) refusal = "The game's record cannot be played.";
        }
        for (std::size_t i = 0; refusal.empty() && main.engine && i < entries->size(); ++i) {
            const std::string text((*entries)[i]);
            refusal = refusalOf(*main.engine, senderAccountId, Utils::stringToObject(text));
            if (!refusal.empty()) break;
            main.addToCommandQue(text);
            settle(main);
        }
        main.endGame();
    } catch (const std::exception& e) {
        refusal = std::string("The command could not be checked: ") + e.what();
    }
    return refusal;
}

}  // namespace vxserver
