/*
 * Drives battles from command text and owns the current engine. A tagged command list is checked
 * as a whole, then its first entry starts a battle and the rest wait in pendingList_. A single
 * command goes to the engine, or waits in earlyQueue_ until the game has started.
 * runQuedVXEngineCommands empties both queues, the list first. saveGame notes a position in list
 * together with the clocks, and savedGame builds a command list from them.
 */
#include "vx/services/VX_HeadlessMain.hpp"


#include "core/CommandTypes.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/services/VX_Fields.hpp"
#include "vx/services/VX_ServerServices.hpp"

namespace {
constexpr std::size_t kMaxEntryLength = 1 << 20;
}  // namespace

VX_HeadlessMain::VX_HeadlessMain() {
    for (const char* name : {"requireTargetConfirmation", "showActionWarnings", "actionCostConfirmation",
                             "showUnitTeamMarkers", "playMusic", "showDice", "showEvents"})
        settings[name] = true;
    settings["playMusic"] = false;
}

VX_HeadlessMain::~VX_HeadlessMain() {
    // endGame moves a current engine into retired_, so the list is cleared only afterwards.
    endGame();
    retired_.clear();
}

// A missing or disconnected server client makes this side the host; the host field counts only
// while connected.
bool VX_HeadlessMain::isGameHost() const {
    if (!serverClient || !serverClient->isConnected()) return true;
    return host;
}

std::string VX_HeadlessMain::gameHostName() const {
    if (serverClient && serverClient->isConnected()) return hostName;
    return spName;
}

bool VX_HeadlessMain::setting(const std::string& name) const {
    auto it = settings.find(name);
    return it != settings.end() && it->second;
}

std::vector<std::string> VX_HeadlessMain::splitCommandList(const std::string& text, std::string& error) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    int entry = 0;
    while (true) {
        std::size_t open = text.find("<c>", pos);
        const std::string between = text.substr(pos, open == std::string::npos ? std::string::npos : open - pos);
        // Only whitespace may stand between entries. The test comes before the loop's exit, so
        // stray text after the last entry is refused too.
        if (between.find_first_not_of(" \t\r\n") != std::string::npos) {
            error = "text outside an entry after entry " + std::to_string(entry);
            return {};
        }
        if (open == std::string::npos) break;
        ++entry;
        std::size_t close = text.find("</c>", open + 3);
        if (close == std::string::npos) {
            error = "entry " + std::to_string(entry) + " is not closed by </c>";
            return {};
        }
        std::string body = text.substr(open + 3, close - open - 3);
        // The body ends at the first closing tag, so an opening tag inside it means a nested entry
        // or an earlier one left unclosed.
        if (body.find("<c>") != std::string::npos) {
            error = "entry " + std::to_string(entry) + " holds another <c>";
            return {};
        }
        if (body.size() > kMaxEntryLength) {
            error = "entry " + std::to_string(entry) + " is too long";
            return {};
        }
        out.push_back(std::move(body));
        pos = close + 4;
    }
    return out;
}

void VX_HeadlessMain::addToCommandQue(const std::string& text) {
    if (text.rfind("<c>", 0) == 0) {
        std::string error;
        if (!runCommandList(text, error)) platform::trace("VX_Main: command list refused: " + error);
        return;
    }
    FlatRecord cmd = Utils::stringToObject(text);
    const std::string type = cmd.text("cT");
    if (platform::isLobbyCommand(type)) {
        ignoredLobbyCommands.push_back(text);
        return;
    }
    // A start command discards the commands still waiting for a game to start, then replaces the
    // current battle.
    if (type == "sG") {
        earlyQueue_.clear();
        startBattle(text);
        return;
    }
    // These two types do not wait for the game to start; without an engine they are dropped.
    if (type == "cR" || type == "cS") {
        if (engine) engine->addToCommandQue(std::move(cmd));
        return;
    }
    if (engine && engine->gameStarted) {
        engine->addToCommandQue(std::move(cmd));
    } else {
        earlyQueue_.push_back(text);
    }
}

void VX_HeadlessMain::startBattle(const std::string& startText) {
    endGame();
    engine = VX_Engine::create(this, Utils::stringToObject(startText));
    // The callback runs before onAddedToStage, so its receiver can set up the engine before it is
    // put to work.
    if (onEngineCreated) onEngineCreated(*engine);
    engine->onAddedToStage();
}

bool VX_HeadlessMain::runCommandList(const std::string& listText, std::string& error) {
    auto entries = splitCommandList(listText, error);
    // error must arrive empty, since splitCommandList writes it only on failure and any text in it
    // counts as a refusal here.
    if (!error.empty()) return false;
    if (entries.empty()) {
        error = "the list holds no entry";
        return false;
    }
    // Every entry is checked before any state changes, so a refused list leaves the current battle
    // untouched.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FlatRecord rec = Utils::stringToObject(entries[i]);
        if (!rec.get("cT").has_value() || rec.text("cT").empty()) {
            error = "entry " + std::to_string(i + 1) + " has no command type (cT): " + entries[i].substr(0, 80);
            return false;
        }
        if (i == 0 && rec.text("cT") != "sG") {
            error = "entry 1 is not a start command (cT=sG)";
            return false;
        }
    }
    runningCommandList_ = true;
    useAnimations_ = animateCommandList;
    // The remaining entries are stored before startBattle, ready for the engine to ask for them.
    // earlyQueue_ is kept here, and its commands follow the list.
    pendingList_.assign(entries.begin() + 1, entries.end());
    startBattle(entries[0]);
    return true;
}

void VX_HeadlessMain::runQuedVXEngineCommands() {
    if (!engine) return;
    // This second reference keeps the engine alive if one of its commands ends the battle and
    // empties engine; isDestructed then stops the loops.
    auto keep = engine;
    while (!pendingList_.empty() && !keep->isDestructed()) {
        std::string text = std::move(pendingList_.front());
        pendingList_.pop_front();
        keep->addToCommandQue(Utils::stringToObject(text));
    }
    // A refereeing run ends with the listed commands: no end marker, early commands or turn start
    // are added.
    if (refereeing) return;
    if (runningCommandList_) {
        // The marker separates the replayed list from the commands that arrived early.
        FlatRecord end;
        end.set("cT", "endSessionLoad");
        keep->addToCommandQue(end);
    }
    while (!earlyQueue_.empty() && !keep->isDestructed()) {
        std::string text = std::move(earlyQueue_.front());
        earlyQueue_.pop_front();
        keep->addToCommandQue(Utils::stringToObject(text));
    }
    // The list ran with the animateCommandList choice; the normal animation setting applies from
    // here on.
    useAnimations_ = animated;
    for (const char* type : {"sendStartTurn", "rAI"}) {
        FlatRecord cmd;
        cmd.set("cT", type);
        keep->addToCommandQue(cmd);
    }
}

std::string VX_HeadlessMain::clockSyncRequestCommand() {
    if (!engine) return "";
    FlatRecord cmd;
    cmd.set("cT", "cS");
    cmd.set("tE", engine->timeElapsed());
    cmd.set("tETS", engine->turnTimer->timeElapsedAtTurnStart);
    cmd.set("tEP", engine->turnTimer->timeElapsedAtPause);
    cmd.set("tP", engine->turnTimer->timePausedThisTurn);
    cmd.set("iP", engine->turnTimer->isPaused ? 1 : 0);
    cmd.set("gD", engine->gameDuration());
    return Utils::objectToString(cmd);
}

void VX_HeadlessMain::saveGame() {
    if (!engine) return;
    ++saves;
    // A finished game is saved as empty, so savedGame returns no text, though the save is still
    // counted.
    savedEmpty_ = engine->gameOver;
    if (savedEmpty_) return;
    // Only the length is stored, so the saved text stays right as long as list is only appended
    // to. The clock and resume commands are taken now because the timers run on.
    savedListLength_ = list.size();
    savedClock_ = clockSyncRequestCommand();
    savedResume_ = engine->turnTimer->getResumeCommand();
}

std::string VX_HeadlessMain::savedGame() const {
    if (savedEmpty_) return "";
    std::string error;
    auto entries = splitCommandList(list.substr(0, savedListLength_), error);
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out += "<c>" + entries[i] + "</c>";
        // The clock command follows the start entry and the resume command closes the list:
        // entries A, B become A, clock, B, resume.
        if (i == 0) out += "<c>" + savedClock_ + "</c>";
    }
    return out + "<c>" + savedResume_ + "</c>";
}

std::string VX_HeadlessMain::commandListForJoiningUser() const {
    std::string error;
    auto entries = splitCommandList(list, error);
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out += "<c>" + entries[i] + "</c>";
        // Each player's remaining disconnect time comes right after the start entry, ahead of the
        // other commands.
        if (i == 0 && engine)
            for (const auto& p : engine->players) out += "<c>" + p->getDisconnectTimeLeftCommand() + "</c>";
    }
    return out;
}

void VX_HeadlessMain::endGame() {
    if (!engine) return;
    // engine is emptied before destruct runs, so a nested endGame call returns at once.
    auto old = std::move(engine);
    engine.reset();
    old->destruct();
    // The end may come from inside one of the engine's own handlers (a "Leave Game"
    // choice): the released object stays alive as long as this controller.
    retired_.push_back(std::move(old));
}
