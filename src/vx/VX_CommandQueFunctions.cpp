#include "vx/VX_CommandQueFunctions.hpp"

#include <map>
#include <set>
#include <stdexcept>

#include "platform/core/Trace.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/services/VX_Text.hpp"

namespace {

using F = VX_CommandQueFunctions;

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
    };
    return table;
}

// Targets, cards and dice of one command are bounded: no action has more.
constexpr std::size_t kMaxListItems = 200;

void skip(const VX_Record& cmd, const std::string& why) {
    platform::trace("VX_CommandQueFunctions: skipped \"" + cmd.get("cT") + "\" (" + why + "): " + cmd.text());
}

// The player named by a player-index field, or null (traced).
VX_Player* playerFrom(VX_Engine& engine, const VX_Record& cmd, const char* key) {
    if (!cmd.hasValue(key)) {
        skip(cmd, std::string("no ") + key);
        return nullptr;
    }
    const auto id = cmd.getInt(key);
    if (id < 0 || id >= static_cast<std::int64_t>(engine.players.size())) {
        skip(cmd, "no player " + cmd.get(key));
        return nullptr;
    }
    return engine.players[static_cast<std::size_t>(id)].get();
}

std::string fullNameTag(const VX_Player& p, const char* beforeClose = "") {
    return "<font color=" + p.playerColor + "><b>" + p.nameHtml() + beforeClose + "</b></font>";
}

// The action a "uA" or "sA" names, or null.
VX_ActionApi* findAction(VX_Engine& engine, const VX_Record& cmd) {
    if (!cmd.hasValue("i")) return nullptr;
    const auto index = cmd.getInt("i");
    if (cmd.get("aT") == "S") {
        // Spell cards carry no actions until the spell catalogue exists.
        if (!engine.spellDeck || !engine.spellDeck->validIndex(static_cast<int>(index))) return nullptr;
        return nullptr;
    }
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

bool VX_CommandQueFunctions::isImmediate(const std::string& type) {
    static const std::set<std::string> immediate = {"pT", "rT", "cR", "cS", "dC", "rPR", "rP", "dL", "uWT"};
    return immediate.count(type) != 0;
}

std::vector<std::string> VX_CommandQueFunctions::handlerNames() {
    std::vector<std::string> names;
    for (const auto& [name, fn] : registry()) names.push_back(name);
    return names;
}

VX_CommandQueFunctions::Decoded VX_CommandQueFunctions::convertStringToTargetsArray(VX_Engine& engine,
                                                                                    const std::string& type,
                                                                                    const std::string& text) {
    if (type != "u" && type != "s" && type != "indexArray" && type != "diceArray")
        throw std::invalid_argument("convertStringToTargetsArray: '" + type + "' is not a valid target type");
    Decoded out;
    if (text.empty()) return out;
    if (type == "diceArray") {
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
            const auto xy = vxSplit(piece, ";");
            t.isSpace = true;
            t.x = xy.size() > 0 ? static_cast<int>(vxTextToInt(xy[0])) : -1;
            t.y = xy.size() > 1 ? static_cast<int>(vxTextToInt(xy[1])) : -1;
            if (!engine.grid || !engine.grid->onBoard(t.x, t.y))
                throw std::invalid_argument("convertStringToTargetsArray: square " + piece + " is off the board");
        }
        out.targets.push_back(std::move(t));
    }
    return out;
}

void VX_CommandQueFunctions::sTCommand(VX_Engine& engine, VX_Record& cmd) {
    engine.turnTimer->timeElapsedAtTurnStart = cmd.getInt("tE");
    engine.startTurn(cmd.has("gB") && cmd.getBool("gB"));
    if (engine.runningCommandList() && engine.useAnimations()) {
        engine.afterFrames(VX_Engine::kTurnStartFrames, [&engine] { checkForWinnerAndProceed(engine); });
    } else {
        checkForWinnerAndProceed(engine);
    }
}

void VX_CommandQueFunctions::eTCommand(VX_Engine& engine, VX_Record&) {
    engine.endTurn();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::uACommand(VX_Engine& engine, VX_Record& cmd) {
    VX_ActionApi* action = findAction(engine, cmd);
    if (!action) {
        skip(cmd, "no such unit, card or ability");
        return checkForWinnerAndProceed(engine);
    }
    if (engine.isTurnController())
        if (auto* ai = dynamic_cast<VX_AI_Player*>(engine.playerTakingTurn().get()); ai && engine.log)
            engine.log->appendToAI("actionToUse: " + action->describe());
    Decoded primary, secondary, cards, dice;
    try {
        if (cmd.hasValue("pT")) primary = convertStringToTargetsArray(engine, cmd.get("pTT"), cmd.get("pT"));
        if (cmd.hasValue("sT")) secondary = convertStringToTargetsArray(engine, cmd.get("sTT"), cmd.get("sT"));
        cards = convertStringToTargetsArray(engine, "indexArray", cmd.get("cD"));
        dice = convertStringToTargetsArray(engine, "diceArray", cmd.get("dR"));
    } catch (const std::invalid_argument& e) {
        skip(cmd, e.what());
        return checkForWinnerAndProceed(engine);
    }
    for (const auto& c : cards.items) {
        if (!engine.spellDeck || !engine.spellDeck->validIndex(static_cast<int>(vxTextToInt(c)))) {
            skip(cmd, "no card " + c);
            return checkForWinnerAndProceed(engine);
        }
    }
    action->performAction(primary.targets, secondary.targets, cards.items, dice.groups);
}

void VX_CommandQueFunctions::sACommand(VX_Engine& engine, VX_Record& cmd) {
    VX_ActionApi* spell = findAction(engine, cmd);
    if (!spell || !spell->isAttackSpell()) {
        skip(cmd, "no such attack spell");
        return checkForWinnerAndProceed(engine);
    }
    if (cmd.getBool("sA")) {
        spell->showAnimation();
        return;
    }
    auto target = engine.getUnitWithId(cmd.getInt("tId"));
    if (!target) {
        skip(cmd, "no unit " + cmd.get("tId"));
        return checkForWinnerAndProceed(engine);
    }
    spell->attackTarget(target, vxSplit(cmd.get("dR"), ","));
}

void VX_CommandQueFunctions::dSCommand(VX_Engine& engine, VX_Record& cmd) {
    const auto index = cmd.getInt("i");
    if (!cmd.hasValue("i") || !engine.spellDeck || !engine.spellDeck->validIndex(static_cast<int>(index))) {
        skip(cmd, "no card " + cmd.get("i"));
        return checkForWinnerAndProceed(engine);
    }
    VX_Player* owner = engine.spellDeck->ownerOf(static_cast<int>(index));
    if (!owner) {
        skip(cmd, "card " + cmd.get("i") + " is in nobody's hand");
        return checkForWinnerAndProceed(engine);
    }
    if (engine.useAnimations()) engine.view()->showOverlayMessage(fullNameTag(*owner) + " discards a spell.");
    if (engine.log) engine.log->appendToGameLog(fullNameTag(*owner) + " discards a spell<br>");
    engine.spellDeck->discardCard(static_cast<int>(index));
    owner->refreshCardPool();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::sPCommand(VX_Engine& engine, VX_Record& cmd) {
    VX_Player* player = playerFrom(engine, cmd, "playerId");
    if (!player) return checkForWinnerAndProceed(engine);
    engine.view()->showOverlayMessage(fullNameTag(*player) + " has surrendered");
    if (engine.log) engine.log->appendToGameLog(fullNameTag(*player, " ") + " has surrendered.<br>");
    player->eliminatePlayer();
    engine.proceedAfter(VX_Engine::kTurnStartFrames);
}

void VX_CommandQueFunctions::dPCommand(VX_Engine& engine, VX_Record& cmd) {
    VX_Player* player = playerFrom(engine, cmd, "id");
    if (!player) return checkForWinnerAndProceed(engine);
    player->drop(cmd.get("uD"));
    engine.proceedAfter(VX_Engine::kTurnStartFrames);
}

void VX_CommandQueFunctions::pTCommand(VX_Engine& engine, VX_Record& cmd) {
    engine.turnTimer->pauseTimer(cmd.getInt("tE"), cmd.getInt("tP"));
}

void VX_CommandQueFunctions::rTCommand(VX_Engine& engine, VX_Record& cmd) {
    engine.turnTimer->resumeTimer(cmd.getInt("tP"));
}

void VX_CommandQueFunctions::cRCommand(VX_Engine& engine, VX_Record& cmd) {
    if (!engine.VXMain || !engine.isConnected() || !engine.isGameHost()) return;
    engine.server()->sendCmdToGroup(engine.VXMain->clockSyncRequestCommand(),
                                    {static_cast<int>(cmd.getInt("uId"))});
}

void VX_CommandQueFunctions::cSCommand(VX_Engine& engine, VX_Record& cmd) {
    const std::int64_t now = vxclock::nowMs();
    const std::int64_t transit = engine.timeAtClockRequest != 0 ? (now - engine.timeAtClockRequest) / 2 : 0;
    engine.timeAtGameStart = now - transit - cmd.getInt("tE");
    auto& timer = *engine.turnTimer;
    timer.timeElapsedAtTurnStart = cmd.getInt("tETS");
    timer.timePausedThisTurn = cmd.getInt("tP");
    timer.timeElapsedAtPause = cmd.getInt("tEP");
    if (cmd.getBool("iP")) {
        timer.pauseTimer(timer.timeElapsedAtPause, timer.timePausedThisTurn);
    } else {
        timer.resumeTimer(timer.timePausedThisTurn);
    }
    engine.timeAtGameEnd = cmd.getInt("gD") * 1000 + engine.timeAtGameStart;
    engine.isClockSynced = true;
    if (!(engine.VXMain && engine.VXMain->isResumingGame())) engine.initGame();
}

void VX_CommandQueFunctions::dLCommand(VX_Engine& engine, VX_Record& cmd) {
    VX_Player* player = playerFrom(engine, cmd, "id");
    if (!player) return;
    const std::int64_t at = cmd.hasValue("tE") ? cmd.getInt("tE") : -1;
    player->setDisconnectTimeLeft(at, cmd.getInt("tL"), cmd.getBool("iDC"));
}

void VX_CommandQueFunctions::dCCommand(VX_Engine& engine, VX_Record& cmd) {
    if (VX_Player* player = playerFrom(engine, cmd, "id")) player->disconnect(cmd.getInt("tE"));
}

void VX_CommandQueFunctions::rPRCommand(VX_Engine& engine, VX_Record& cmd) { engine.sendRejoinPlayerCommand(cmd); }

void VX_CommandQueFunctions::rPCommand(VX_Engine& engine, VX_Record& cmd) {
    if (VX_Player* player = playerFrom(engine, cmd, "id")) player->rejoin();
}

void VX_CommandQueFunctions::uWTCommand(VX_Engine&, VX_Record&) {}

void VX_CommandQueFunctions::delayCommand(VX_Engine& engine, VX_Record&) {
    engine.afterFrames(VX_Engine::kDelayFrames, [&engine] { checkForWinnerAndProceed(engine); });
}

void VX_CommandQueFunctions::endSessionLoadCommand(VX_Engine& engine, VX_Record&) {
    if (engine.VXMain) engine.VXMain->setRunningCommandList(false);
    engine.refreshAbilityStatus();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::sendStartTurnCommand(VX_Engine& engine, VX_Record&) {
    if (auto p = engine.playerTakingTurn()) p->sendStartTurnCmd();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::rAICommand(VX_Engine& engine, VX_Record&) {
    auto* ai = dynamic_cast<VX_AI_Player*>(engine.playerTakingTurn().get());
    if (!engine.gameOver && ai && !ai->hasAIControl && engine.isTurnController()) ai->startAITurn();
    checkForWinnerAndProceed(engine);
}

void VX_CommandQueFunctions::eECommand(VX_Engine& engine, VX_Record& cmd) {
    if (VX_Player* player = playerFrom(engine, cmd, "playerId")) player->endEliminated();
    checkForWinnerAndProceed(engine);
}
