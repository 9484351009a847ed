#include "GameReferee.hpp"

#include "core/CommandTypes.hpp"
#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "storage/CommandText.hpp"
#include "storage/GameSetup.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SkillRating.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_Fields.hpp"
#include "vx/services/VX_HeadlessMain.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

namespace vxserver {

namespace {
// Frames a replay may tick for its waiting commands; a battle list ends long before.
constexpr int kMaxFrames = 100000;
std::mutex replayMutex;

// The rules' own clock and quiet trace for one replay, and the releases freed after it.
struct ReplayScope {
    std::lock_guard<std::mutex> lock{replayMutex};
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

// The last game checked, as its check left it, and the record that state stands for: the
// record then with what was kept of the commands sent. A player's next command to that game is
// checked on it, without playing the whole game again. Only one is kept, and it is dropped
// before any other replay, whose engine would share the rules' process-wide state with it.
// Guarded by replayMutex.
struct KeptCheck {
    std::unique_ptr<VX_HeadlessMain> main;
    std::string record;
    std::int64_t clockMs = 0;  // the rules' clock when the check ended
};
// Never destroyed: its engine would leave the rules' process-wide state after that is gone.
KeptCheck& kept = *new KeptCheck;

void dropKept() {
    if (kept.main) kept.main->endGame();
    kept = {};
}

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

// Whether the target a command names is among those the action offers now.
bool offered(const VX_TargetingAction& action, bool unitTargets, const std::string& target) {
    const auto xy = vxSplit(target, ";");
    for (const auto& object : action.potentialTargets) {
        if (!object) continue;
        if (unitTargets) {
            if (auto* unit = dynamic_cast<const VX_Unit*>(object.get()); unit && std::to_string(unit->unitId) == target)
                return true;
        } else if (xy.size() == 2 && std::to_string(object->gX()) == xy[0] && std::to_string(object->gY()) == xy[1]) {
            return true;
        }
    }
    return false;
}

// Why the rules would not carry out the action a "uA" names: it is none of the unit's, used
// up this turn, more than the player can pay, or aimed where it does not reach. Played anyway
// it would be skipped or, worse, done again: a move sent twice moves twice.
std::string actionRefusal(VX_HeadlessMain& main, VX_Engine& engine, VX_Unit& actor, const FlatRecord& cmd) {
    const auto index = cmd.has("i") ? cmd.getInt("i") : -1;
    VX_ActionContainer* container = nullptr;
    if (index < 0 || index >= std::numeric_limits<int>::max()) return "That unit has no such action now.";
    if (cmd.text("aT") == "S") {
        auto* deck = engine.spellDeck();
        auto* card = deck ? dynamic_cast<VX_SpellAction*>(deck->getSpellAt(static_cast<int>(index)).get()) : nullptr;
        auto* holder = card ? dynamic_cast<VX_Player*>(card->cardOwner()) : nullptr;
        if (card && holder && holder->spellHand().indexOf(card) >= 0 && card->user() == &actor) container = card;
    } else if (index < actor.numAbilities()) {
        container = dynamic_cast<VX_ActionContainer*>(actor.abilities[static_cast<std::size_t>(index)].get());
    }
    VX_TargetingAction* action = container ? container->action() : nullptr;
    if (!action) return "That unit has no such action now.";
    // The record stays running while it is refereed, which the action's own check takes for a
    // replay; it is judged as the acting player's program judges it. Whose turn it is is known.
    const bool listRunning = main.runningCommandList();
    main.setRunningCommandList(false);
    std::string why = container->getDisabledExplanation(true, false);
    if (why.empty() && action->primaryTargetCount > 0 && cmd.has("pT")) {
        const bool wasAI = action->isAITargeting;
        action->selectTargets(false, false, true);
        const bool units = cmd.text("pTT") == "u";
        for (const auto& target : vxSplit(cmd.text("pT"), ","))
            if (!offered(*action, units, target)) why = "That target is out of the action's reach.";
        action->potentialTargets.clear();
        action->isAITargeting = wasAI;
    }
    main.setRunningCommandList(listRunning);
    return why.empty() ? std::string() : "The rules do not allow that action now: " + why;
}

// Why one command may not be played now by that account; empty when it may.
std::string refusalOf(VX_HeadlessMain& main, VX_Engine& engine, std::int64_t sender, const FlatRecord& cmd) {
    const std::string type = cmd.text("cT");
    const bool plays = std::any_of(engine.players.begin(), engine.players.end(),
                                   [&](const auto& p) { return !p->isBot && p->vxId == sender; });
    if (!plays) return "You are not a player of this game.";
    if (engine.gameOver) return "The game is over.";
    // No program sends a command the game does not know; the rules would only skip it.
    if (!platform::findCommandType(type)) return "The game has no command \"" + type + "\".";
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
        auto* actor = dynamic_cast<VX_Unit*>(unit.get());
        if (!actor) return "That unit is not yours to move.";
        return actionRefusal(main, engine, *actor, cmd);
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
    dropKept();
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
    std::size_t played = 0;
    std::unique_ptr<VX_HeadlessMain> main;
    try {
        if (kept.main && kept.record == commandList) {
            main = std::move(kept.main);
            platform::Clock::useManualTime(kept.clockMs);
            VX_Engine::VXEngine = main->engine.get();
            kept = {};
        } else {
            dropKept();
            main = std::make_unique<VX_HeadlessMain>();
            main->replaying = true;
            main->refereeing = true;
            std::string error;
            if (!main->runCommandList(commandList, error)) {
                refusal = "The game's record cannot be played: " + error;
            } else {
                settle(*main);
                if (!main->engine || !main->engine->gameStarted) refusal = "The game's record cannot be played.";
            }
        }
        const bool playable = refusal.empty();
        for (std::size_t i = 0; refusal.empty() && main->engine && i < entries->size(); ++i) {
            const std::string text((*entries)[i]);
            refusal = refusalOf(*main, *main->engine, senderAccountId, Utils::stringToObject(text));
            if (!refusal.empty()) break;
            main->addToCommandQue(text);
            settle(*main);
            ++played;
        }
        // What the state stands for: the record alone when nothing was played, else the record
        // with what the store keeps of the commands. A command run on arrival changes the state
        // but is not kept, so after one the state stands for no record.
        std::string record = commandList;
        bool known = playable && main->engine && (played == 0 || refusal.empty());
        if (known && played > 0) {
            auto stored = server::storage::readSentCommands(sent);
            known = stored.has_value();
            for (std::size_t i = 0; known && i < stored->commands.size(); ++i) {
                auto& command = stored->commands[i];
                if (platform::isImmediateCommand(command.text("cT"))) known = false;
                command.remove("lC");
                command.remove("nId");
                record += "<c>" + platform::writeFlatRecord(command) + "</c>";
            }
        }
        if (known) {
            kept.main = std::move(main);
            kept.record = std::move(record);
            kept.clockMs = platform::Clock::nowMs();
        } else {
            main->endGame();
        }
    } catch (const std::exception& e) {
        refusal = std::string("The command could not be checked: ") + e.what();
        kept = {};
    }
    return refusal;
}

void GameReferee::dropKeptState() {
    ReplayScope scope;
    dropKept();
}

}  // namespace vxserver
