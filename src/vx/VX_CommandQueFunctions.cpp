/*
 * Maps the text codes of battle commands to the functions that carry them out on a VX_Engine. A
 * lookup adds "Command" to a code and searches one table, which is built and checked against the
 * shared command types on first use. Handlers that need a player, card or action resolve it from
 * the record first, and trace and skip the command when that fails. Turn handlers then ask the
 * engine for the next command, at once or some frames later; action handlers leave that to the
 * action they start, while the clock handlers do not ask.
 */
#include "vx/VX_CommandQueFunctions.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>

#include "core/CommandTypes.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_Text.hpp"

namespace {

using F = VX_CommandQueFunctions;

// A clock figure of a command, in the range the clocks can do sums with.
std::int64_t clockField(const FlatRecord& cmd, std::string_view key) {
    return VX_TurnTimer::clampClock(cmd.getInt(key));
}

// The handlers and the shared table of command types name the same battle commands; a
// mismatch is a command that one side would run and the other refuse or record wrongly.
bool namesMatchCommandTypes(const std::map<std::string, VX_Engine::Handler>& table) {
    bool match = true;
    // The first loop finds battle types without a handler, the second finds handlers without a
    // battle type. Both run to the end, so one pass traces every mismatch.
    for (const platform::CommandType& type : platform::commandTypes())
        if (type.battle && !table.count(std::string(type.code) + "Command")) {
            platform::trace("VX_CommandQueFunctions: no handler for command type \"" + std::string(type.code) + "\"");
            match = false;
        }
    for (const auto& [name, fn] : table) {
        // The suffix "Command" has 7 letters, so "sTCommand" with 9 gives 9 - 7 = 2 and the code
        // "sT". Whether the name really ends that way is tested on the next line.
        const auto* type = platform::findCommandType(std::string_view(name).substr(0, name.size() - 7));
        if (!name.ends_with("Command") || !type || !type->battle) {
            platform::trace("VX_CommandQueFunctions: handler \"" + name + "\" has no battle command type");
            match = false;
        }
    }
    return match;
}

// Every handler by its name: type code + "Command".
const std::map<std::string, VX_Engine::Handler>& registry() {
    static const std::map<std::string, VX_Engine::Handler> table = {
        {"sTCommand", &F::sTCommand},
        {"eTCommand", &F::eTCommand},
        {"uACommand", &F::uACommand},
        {"sACommand", &F::sACommand},
        {"dSCommand", &F::dSCommand},
        {"sPCommand", &F::sPCommand},
        {"dPCommand", &F::dPCommand},
        {"pTCommand", &F::pTCommand},
        {"rTCommand", &F::rTCommand},
        {"cRCommand", &F::cRCommand},
        {"cSCommand", &F::cSCommand},
        {"dLCommand", &F::dLCommand},
        {"dCCommand", &F::dCCommand},
        {"rPRCommand", &F::rPRCommand},
        {"rPCommand", &F::rPCommand},
        {"uWTCommand", &F::uWTCommand},
        {"delayCommand", &F::delayCommand},
        {"endSessionLoadCommand", &F::endSessionLoadCommand},
        {"sendStartTurnCommand", &F::sendStartTurnCommand},
        {"rAICommand", &F::rAICommand},
        {"eECommand", &F::eECommand},
        {"tMCommand", &F::tMCommand},
    };
    // A function-local static, so the check runs once, on the first lookup, after the table is
    // filled. Its result stops nothing: a mismatch leaves a trace and the table is used as it is.
    static const bool checked = namesMatchCommandTypes(table);
    (void)checked;
    return table;
}

// Targets, cards and dice of one command are bounded: no action has more.
constexpr std::size_t kMaxListItems = 200;

void skip(const FlatRecord& cmd, const std::string& why) {
    platform::trace("VX_CommandQueFunctions: skipped \"" + cmd.text("cT") + "\" (" + why + "): " + Utils::objectToString(cmd));
}

// The player named by a player-index field, or null (traced).
VX_Player* playerFrom(VX_Engine& engine, const FlatRecord& cmd, const char* key) {
    // Presence is tested apart from the value, so a missing field gets its own trace and is not
    // read as a player number.
    if (!cmd.get(key).has_value()) {
        skip(cmd, std::string("no ") + key);
        return nullptr;
    }
    const auto id = cmd.getInt(key);
    if (id < 0 || id >= static_cast<std::int64_t>(engine.players.size())) {
        skip(cmd, "no player " + cmd.text(key));
        return nullptr;
    }
    return engine.players[static_cast<std::size_t>(id)].get();
}

std::string fullNameTag(const VX_Player& p, const char* beforeClose = "") {
    return "<font color=" + p.playerColor + "><b>" + p.nameHtml() + beforeClose + "</b></font>";
}

// The range is tested before the cast to int, since narrowing 4294967296 to 32 bits would give 0
// and name the wrong card.
std::shared_ptr<VX_DeckCard> cardAt(VX_Engine& engine, std::int64_t index) {
    auto* deck = engine.spellDeck();
    // Every card made exists by its index, even one a damaged order left off the pile.
    if (!deck || index < 0 || index >= std::numeric_limits<int>::max()) return nullptr;
    return deck->getSpellAt(static_cast<int>(index));
}

// Whether the card lies in the player's hand or mana pool now.
bool holds(VX_Player& player, const VX_DeckCard& card) {
    if (player.spellHand().indexOf(&card) >= 0) return true;
    for (const auto& c : player.manaCards())
        if (c.get() == &card) return true;
    return false;
}

// The spell of the deck card a command names. A cast ("uA") needs the card in the
// hand of the acting unit's player with that unit as its user; an attack spell's
// sub-command ("sA") runs after the card has left the hand, so it needs the user only.
VX_ActionApi* cardAction(VX_Engine& engine, const FlatRecord& cmd, std::int64_t index) {
    // The shared pointer from cardAt ends with this statement, so the raw pointer relies on the
    // card being kept alive elsewhere. A plain VX_DeckCard fails the cast and gives null.
    auto* card = dynamic_cast<VX_SpellAction*>(cardAt(engine, index).get());
    if (!card || !card->spell() || !card->user()) return nullptr;
    if (cmd.text("cT") == "uA") {
        auto* holder = dynamic_cast<VX_Player*>(card->cardOwner());
        if (!holder || holder->spellHand().indexOf(card) < 0) return nullptr;
        // The unit id must be given and must match the card's user, so a cast cannot name one unit
        // and use another's spell.
        if (!cmd.get("uId").has_value() || card->user()->unitId != cmd.getInt("uId")) return nullptr;
    }
    return card->spell();
}

// The action a "uA" or "sA" names, or null.
VX_ActionApi* findAction(VX_Engine& engine, const FlatRecord& cmd) {
    if (!cmd.get("i").has_value()) return nullptr;
    const auto index = cmd.getInt("i");
    // For "S" the index is a deck index; for other values of aT it is a position among the
    // abilities of unit uId, from 0 to numAbilities() - 1.
    if (cmd.text("aT") == "S") return cardAction(engine, cmd, index);
    auto unit = engine.getUnitWithId(cmd.getInt("uId"));
    if (!unit || index < 0 || index >= unit->numAbilities()) return nullptr;
    return unit->abilityAction(static_cast<int>(index));
}

}  // namespace

VX_Engine::Handler VX_CommandQueFunctions::findByName(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

VX_Engine::Handler VX_CommandQueFunctions::find(const std::string& type) { return findByName(type + "Command"); }

std::vector<std::string> VX_CommandQueFunctions::handlerNames() {
    std::vector<std::string> names;
    for (const auto& [name, fn] : registry()) names.push_back(name);
    return names;
}

VX_CommandQueFunctions::Decoded VX_CommandQueFunctions::convertStringToTargetsArray(VX_Engine& engine,
                                                                                    const std::string& type,
                                                                                    const std::string& text) {
    // The type is tested before the text, so a wrong type throws even for an empty text. An empty
    // text of a known type gives three empty lists.
    if (type != "u" && type != "s" && type != "indexArray" && type != "diceArray")
        throw std::invalid_argument("convertStringToTargetsArray: '" + type + "' is not a valid target type");
    Decoded out;
    if (text.empty()) return out;
    if (type == "diceArray") {
        // Semicolons part the groups and commas the dice within one: "12,5;7" becomes {"12", "5"}
        // and {"7"}. The limit holds for the groups and for each group's dice, so 200 pass and 201
        // throw.
        for (const auto& group : vxSplit(text, ";")) {
            out.groups.push_back(vxSplit(group, ","));
            if (out.groups.size() > kMaxListItems || out.groups.back().size() > kMaxListItems)
                throw std::invalid_argument("convertStringToTargetsArray: too many dice");
        }
        return out;
    }
    const auto pieces = vxSplit(text, ",");
    if (pieces.size() > kMaxListItems) throw std::invalid_argument("convertStringToTargetsArray: too many targets");
    if (type == "indexArray") {
        out.items = pieces;
        return out;
    }
    for (const auto& piece : pieces) {
        VX_Target t;
        if (type == "u") {
            t.unit = engine.getUnitWithId(vxTextToInt(piece));
        } else {
            // A square is written "x;y", so "3;4,5;6" gives (3, 4) and (5, 6). A missing
            // coordinate becomes -1 and takes the same board check. One square off the board
            // rejects the whole list, as the throw discards what was gathered.
            const auto xy = vxSplit(piece, ";");
            t.isSpace = true;
            t.x = xy.size() > 0 ? static_cast<int>(vxTextToInt(xy[0])) : -1;
            t.y = xy.size() > 1 ? static_cast<int>(vxTextToInt(xy[1])) : -1;
            if (!VX_Grid::isOnBoard(t.x, t.y))
                throw std::invalid_argument("convertStringToTargetsArray: square " + piece + " is off the board");
        }
        out.targets.push_back(std::move(t));
    }
    return out;
}

void VX_CommandQueFunctions::sTCommand(VX_Engine& engine, FlatRecord& cmd) {
    engine.turnTimer->timeElapsedAtTurnStart = clockField(cmd, "tE");
    engine.startTurn(cmd.has("gB") && vxFlag(cmd, "gB"));
    // The wait applies only while a command list runs with animations on; otherwise the next
    // command is asked for at once.
    if (engine.runningCommandList() && engine.useAnimations()) {
        engine.afterFrames(VX_Engine::kTurnStartFrames, [&engine] { checkForWinnerAndProceed(engine); });
    } else {
        checkForWinnerAndProceed(engine);
    }
}

void VX_CommandQueFunctions::eTCommand(VX_Engine& engine, FlatRecord&) {
    engine.endTurn();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::uACommand(VX_Engine& engine, FlatRecord& cmd) {
    VX_ActionApi* action = findAction(engine, cmd);
    if (!action) {
        skip(cmd, "no such unit, card or ability");
        return checkForWinnerAndProceed(engine);
    }
    if (engine.isTurnController())
        if (auto* ai = dynamic_cast<VX_AI_Player*>(engine.playerTakingTurn().get()); ai && engine.log)
            engine.log->appendToAI("actionToUse: " + action->describe());
    Decoded primary, secondary, cards, dice;
    // All four texts are decoded before the action starts, so a malformed one skips the command
    // with nothing half done. Targets carry their type in the record, so they are decoded only
    // when given.
    try {
        if (cmd.get("pT").has_value()) primary = convertStringToTargetsArray(engine, cmd.text("pTT"), cmd.text("pT"));
        if (cmd.get("sT").has_value()) secondary = convertStringToTargetsArray(engine, cmd.text("sTT"), cmd.text("sT"));
        cards = convertStringToTargetsArray(engine, "indexArray", cmd.text("cD"));
        dice = convertStringToTargetsArray(engine, "diceArray", cmd.text("dR"));
    } catch (const std::invalid_argument& e) {
        skip(cmd, e.what());
        return checkForWinnerAndProceed(engine);
    }
    // Only the acting player's own hand and mana pay: a card of another player's is refused.
    auto actor = engine.getUnitWithId(cmd.getInt("uId"));
    // The payer is the owner of unit uId, or null when the unit or its owner is gone. That matters
    // only if cards are named: with an empty list the loop below does not run and the action goes
    // ahead.
    auto payer = actor ? actor->owner.lock() : nullptr;
    // The whole list is checked before the action starts, so one refused card leaves the payment
    // untouched.
    for (const auto& c : cards.items) {
        auto card = cardAt(engine, vxTextToInt(c));
        if (!card) {
            skip(cmd, "no card " + c);
            return checkForWinnerAndProceed(engine);
        }
        if (!payer || !holds(*payer, *card)) {
            skip(cmd, "card " + c + " is not in the acting player's hand or mana");
            return checkForWinnerAndProceed(engine);
        }
    }
    // No next command is asked for after this call; moving the queue on is left to the action.
    action->performAction(primary.targets, secondary.targets, cards.items, dice.groups);
}

void VX_CommandQueFunctions::sACommand(VX_Engine& engine, FlatRecord& cmd) {
    VX_ActionApi* spell = findAction(engine, cmd);
    if (!spell || !spell->isAttackSpell()) {
        skip(cmd, "no such attack spell");
        return checkForWinnerAndProceed(engine);
    }
    // One code serves two steps: with the flag sA set it only plays the spell's animation, without
    // it the dice go to attackTarget for unit tId.
    if (vxFlag(cmd, "sA")) {
        spell->showAnimation();
        return;
    }
    auto target = engine.getUnitWithId(cmd.getInt("tId"));
    if (!target) {
        skip(cmd, "no unit " + cmd.text("tId"));
        return checkForWinnerAndProceed(engine);
    }
    spell->attackTarget(target, vxSplit(cmd.text("dR"), ","));
}

void VX_CommandQueFunctions::dSCommand(VX_Engine& engine, FlatRecord& cmd) {
    const auto index = cmd.getInt("i");
    auto card = cmd.get("i").has_value() ? cardAt(engine, index) : nullptr;
    if (!card) {
        skip(cmd, "no card " + cmd.text("i"));
        return checkForWinnerAndProceed(engine);
    }
    // The owner is kept in a local because discardMe clears the card's own pointer, and the pool
    // refresh after it still needs the player.
    auto* owner = dynamic_cast<VX_Player*>(card->cardOwner());
    if (!owner || !holds(*owner, *card)) {
        skip(cmd, "card " + cmd.text("i") + " is in nobody's hand");
        return checkForWinnerAndProceed(engine);
    }
    if (engine.useAnimations()) engine.view()->showOverlayMessage(fullNameTag(*owner) + " discards a spell.");
    if (engine.log) engine.log->appendToGameLog(fullNameTag(*owner) + " discards a spell<br>");
    card->discardMe();
    owner->refreshCardPool();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::sPCommand(VX_Engine& engine, FlatRecord& cmd) {
    VX_Player* player = playerFrom(engine, cmd, "playerId");
    if (!player) return checkForWinnerAndProceed(engine);
    engine.view()->showOverlayMessage(fullNameTag(*player) + " has surrendered");
    if (engine.log) engine.log->appendToGameLog(fullNameTag(*player, " ") + " has surrendered.<br>");
    player->eliminatePlayer();
    engine.proceedAfter(VX_Engine::kTurnStartFrames);
}

void VX_CommandQueFunctions::dPCommand(VX_Engine& engine, FlatRecord& cmd) {
    VX_Player* player = playerFrom(engine, cmd, "id");
    if (!player) return checkForWinnerAndProceed(engine);
    player->drop(cmd.text("uD"));
    engine.proceedAfter(VX_Engine::kTurnStartFrames);
}

// From here through uWTCommand no handler asks for the next command itself, unlike sTCommand or
// eTCommand. Running one as a queued step would leave the queue waiting, unless something it calls
// does the asking.
void VX_CommandQueFunctions::pTCommand(VX_Engine& engine, FlatRecord& cmd) {
    engine.turnTimer->pauseTimer(clockField(cmd, "tE"), clockField(cmd, "tP"));
}

void VX_CommandQueFunctions::rTCommand(VX_Engine& engine, FlatRecord& cmd) {
    engine.turnTimer->resumeTimer(clockField(cmd, "tP"));
}

void VX_CommandQueFunctions::cRCommand(VX_Engine& engine, FlatRecord& cmd) {
    if (!engine.VXMain || !engine.isConnected() || !engine.isGameHost()) return;
    engine.server()->sendCmdToGroup(engine.VXMain->clockSyncRequestCommand(),
                                    {static_cast<int>(cmd.getInt("uId"))});
}

void VX_CommandQueFunctions::cSCommand(VX_Engine& engine, FlatRecord& cmd) {
    const std::int64_t now = platform::Clock::nowMs();
    // Half the time since the clock request counts as the message's travel time, or 0 if no
    // request was noted. With now 10000, a request at 9600 and tE 5000, transit is 200 and the
    // game start is 10000 - 200 - 5000 = 4800.
    const std::int64_t transit = engine.timeAtClockRequest != 0 ? (now - engine.timeAtClockRequest) / 2 : 0;
    engine.timeAtGameStart = now - transit - clockField(cmd, "tE");
    auto& timer = *engine.turnTimer;
    timer.timeElapsedAtTurnStart = clockField(cmd, "tETS");
    timer.timePausedThisTurn = clockField(cmd, "tP");
    timer.timeElapsedAtPause = clockField(cmd, "tEP");
    if (vxFlag(cmd, "iP")) {
        timer.pauseTimer(timer.timeElapsedAtPause, timer.timePausedThisTurn);
    } else {
        timer.resumeTimer(timer.timePausedThisTurn);
    }
    // gD is in seconds and is clamped before it is multiplied, so the product stays within the
    // clock range. A gD of 600 puts the end 600000 ms after the start.
    const std::int64_t durationSeconds = std::clamp(cmd.getInt("gD"), -VX_TurnTimer::kMaxClockMs / 1000,
                                                    VX_TurnTimer::kMaxClockMs / 1000);
    engine.timeAtGameEnd = durationSeconds * 1000 + engine.timeAtGameStart;
    engine.isClockSynced = true;
    timer.clockAnswered();
    // initGame comes last, once the start, the end and the timer are set; a game being resumed
    // does without it.
    if (!(engine.VXMain && engine.VXMain->isResumingGame())) engine.initGame();
}

void VX_CommandQueFunctions::dLCommand(VX_Engine& engine, FlatRecord& cmd) {
    VX_Player* player = playerFrom(engine, cmd, "id");
    if (!player) return;
    // A missing tE is passed as -1 instead of being read as a clock figure.
    const std::int64_t at = cmd.get("tE").has_value() ? clockField(cmd, "tE") : -1;
    player->setDisconnectTimeLeft(at, clockField(cmd, "tL"), vxFlag(cmd, "iDC"));
}

void VX_CommandQueFunctions::dCCommand(VX_Engine& engine, FlatRecord& cmd) {
    if (VX_Player* player = playerFrom(engine, cmd, "id")) player->disconnect(clockField(cmd, "tE"));
}

void VX_CommandQueFunctions::rPRCommand(VX_Engine& engine, FlatRecord& cmd) { engine.sendRejoinPlayerCommand(cmd); }

void VX_CommandQueFunctions::rPCommand(VX_Engine& engine, FlatRecord& cmd) {
    if (VX_Player* player = playerFrom(engine, cmd, "id")) player->rejoin();
}

// Has no effect, yet its table entry gives the code a handler, so a lookup of it does not come
// back null.
void VX_CommandQueFunctions::uWTCommand(VX_Engine&, FlatRecord&) {}

void VX_CommandQueFunctions::delayCommand(VX_Engine& engine, FlatRecord&) {
    engine.afterFrames(VX_Engine::kDelayFrames, [&engine] { checkForWinnerAndProceed(engine); });
}

void VX_CommandQueFunctions::endSessionLoadCommand(VX_Engine& engine, FlatRecord&) {
    // The flag is cleared first, so the refresh and the next command both run with it off.
    if (engine.VXMain) engine.VXMain->setRunningCommandList(false);
    engine.refreshAbilityStatus();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::sendStartTurnCommand(VX_Engine& engine, FlatRecord&) {
    if (auto p = engine.playerTakingTurn()) p->sendStartTurnCmd();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::rAICommand(VX_Engine& engine, FlatRecord&) {
    auto* ai = dynamic_cast<VX_AI_Player*>(engine.playerTakingTurn().get());
    // The AI starts only where this client controls the turn, and not when it already has control
    // or the game is over. Otherwise the command passes without effect and the queue moves on.
    if (!engine.gameOver && ai && !ai->hasAIControl && engine.isTurnController()) ai->startAITurn();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::eECommand(VX_Engine& engine, FlatRecord& cmd) {
    if (VX_Player* player = playerFrom(engine, cmd, "playerId")) player->endEliminated();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::tMCommand(VX_Engine& engine, FlatRecord& cmd) {
    // The registered runner does all the work; no step follows it here, so the queue's progress is
    // in its hands.
    if (auto& run = VX_TutorialRegistry::commandRunner()) run(engine, cmd);
}
