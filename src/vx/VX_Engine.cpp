/*
 * Runs one battle from its start record to its release: it builds board and players, feeds
 * commands to their handlers one at a time, walks the turn order and decides when the game is
 * over. processCommand can send a command to the server and hand it to the local queue, which
 * processNextCommand works through for as long as handlers ask for more. construct comes first,
 * but the battle itself is built in initGame, once the clock is synced and the engine is on the
 * stage. Many queries accept a null VXMain and answer with a default. destruct sets destructed_,
 * which the queue and the set-up test first.
 */
#include "vx/VX_Engine.hpp"

#include "core/CommandTypes.hpp"

#include "vx/services/VX_SpellVisuals.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "foundation/RM.hpp"

#include <algorithm>
#include <set>

#include "platform/core/Trace.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_CommandQueFunctions.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SkillRating.hpp"
#include "vx/VX_StageListeners.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/services/VX_BoardMarks.hpp"
#include "vx/services/VX_Text.hpp"
#include "vx/static/VX_StaticData.hpp"
#include "vx/gridObjects/VX_StartZone.hpp"

VX_Engine* VX_Engine::VXEngine = nullptr;

// The function-local static exists from its first use on, whatever the order in which other static
// objects are initialised. While the factory is empty, initGame creates no view of its own.
VX_Engine::ViewFactory& VX_Engine::viewFactory() {
    static ViewFactory factory;
    return factory;
}

namespace {

// The art name of a tileset id; empty for an id the table does not have.
std::string tilesetDefinition(std::int64_t id) {
    const auto* row = VX_StaticData::getTilesetObjectFromClassId(static_cast<int>(id));
    return row ? row->definition : std::string();
}

}  // namespace

VX_Engine::VX_Engine(VX_MainApi* main, bool mission) : VXMain(main), isMission(mission) {}

// An engine dropped without an explicit destruct is released here; destructed_ keeps the work from
// being done twice.
VX_Engine::~VX_Engine() {
    if (!destructed_) destruct();
}

std::shared_ptr<VX_Engine> VX_Engine::create(VX_MainApi* main, const FlatRecord& startRecord) {
    std::shared_ptr<VX_Engine> engine(new VX_Engine(main, false));  // private constructor
    // Filled before construct, which reads the record id, the async flag and the turn time from
    // it.
    engine->missionParams = startRecord;
    engine->construct();
    return engine;
}

std::shared_ptr<VX_Engine> VX_Engine::createMission(VX_MainApi* main, const std::string& number) {
    std::shared_ptr<VX_Engine> engine(new VX_Engine(main, true));
    engine->missionNumber = number;
    engine->construct();
    return engine;
}

void VX_Engine::construct() {
    // Ties the animations started in this scope to the engine's own group, which destruct later
    // kills as a whole.
    Animate::GroupScope animateScope(animateGroup);
    scheduler.animateGroup = animateGroup;
    VXEngine = this;
    VX_SpellVisuals::spellAnimationsCreated = 0;
    VX_SpellVisuals::spellAnimationsDestroyed = 0;
    turnTimer = std::make_unique<VX_TurnTimer>(*this);
    setGameStatus(1);
    if (!isMission) {
        if (missionParams.has("gId")) setGameRecordId(static_cast<int>(missionParams.getInt("gId")));
        if (missionParams.has("async")) isAsync = vxFlag(missionParams, "async");
        turnTimer->setTurnTime(isAsync ? 0 : static_cast<int>(missionParams.getInt("tT")));
    }
    timeAtGameStart = platform::Clock::nowMs();
    // A client that is not the host asks for the clock first, and initGame holds back until
    // isClockSynced is set. A host, a loading async game and an engine without VXMain count as
    // synced at once.
    if (VXMain && !VXMain->loadingAsyncGame() && !isGameHost()) {
        sendClockSyncRequest();
    } else {
        isClockSynced = true;
    }
}

// ---- services and controller queries ----

VX_ServerApi* VX_Engine::server() const { return VXMain ? VXMain->server() : nullptr; }

bool VX_Engine::isConnected() const {
    auto* s = server();
    return s && s->isConnected();
}

bool VX_Engine::settingOr(const char* name, bool fallback) const {
    return VXMain ? VXMain->setting(name) : fallback;
}

bool VX_Engine::useAnimations() const { return VXMain ? VXMain->useAnimations() : true; }

bool VX_Engine::runningCommandList() const { return VXMain ? VXMain->runningCommandList() : false; }

bool VX_Engine::isSpectator() const {
    if (!VXMain || !isConnected()) return false;
    // isConnected() is true only with a non-null server, so the pointer needs no second test here.
    return server()->isSpectator();
}

// Repaired as the players' names are, so that the local player is still found by name.
std::string VX_Engine::myName() const {
    // The server's name wins while connected. Otherwise spName is used, and if that is empty the
    // name VXMain has stored; without VXMain spName is the single source.
    if (!VXMain) return vxtext::validUtf8(spName);
    if (isConnected()) return vxtext::validUtf8(server()->myName());
    if (!spName.empty()) return vxtext::validUtf8(spName);
    return vxtext::validUtf8(VXMain->storedSpName());
}

bool VX_Engine::isGameHost() const { return VXMain ? VXMain->isGameHost() : true; }

std::string VX_Engine::gameHostName() const { return VXMain ? VXMain->gameHostName() : "Player"; }

// With VXMain present, single-player and async games follow the user's setting. Other games follow
// diceEventsCode from the start record: 1 shows both dice and events, 2 the dice alone, 3 the
// events alone, and other values neither.
bool VX_Engine::showDice() const {
    if (VXMain && (isSinglePlayerGame() || isAsync)) return VXMain->setting("showDice");
    return diceEventsCode == 1 || diceEventsCode == 2;
}

bool VX_Engine::showEvents() const {
    if (VXMain && (isSinglePlayerGame() || isAsync)) return VXMain->setting("showEvents");
    return diceEventsCode == 1 || diceEventsCode == 3;
}

std::int64_t VX_Engine::timeElapsed() const { return platform::Clock::nowMs() - timeAtGameStart; }

std::int64_t VX_Engine::gameDuration() const {
    // Once the game is over the duration stands still at timeAtGameEnd.
    std::int64_t end = gameOver ? timeAtGameEnd : platform::Clock::nowMs();
    std::int64_t ms = end - timeAtGameStart;
    // Integer division rounds towards zero, so negative spans need their own formula: -1500 ms
    // gives -((1500 + 999) / 1000) = -2, where plain division would give -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);  // rounded down
}

int VX_Engine::gameRecordId() const { return VXMain ? VXMain->gameRecordId() : -1; }

void VX_Engine::setGameRecordId(int id) {
    if (VXMain) VXMain->setGameRecordId(id);
}

int VX_Engine::gameStatus() const { return VXMain ? VXMain->gameStatus() : 0; }

void VX_Engine::setGameStatus(int status) {
    if (VXMain) VXMain->setGameStatus(status);
}

void VX_Engine::showPrompt(const VX_PromptRequest& request) {
    if (VXMain) VXMain->showPrompt(request);
}

void VX_Engine::hidePrompt() {
    if (VXMain) VXMain->hidePrompt();
}

bool VX_Engine::hasActivePrompt() const { return VXMain && VXMain->hasActivePrompt(); }

void VX_Engine::leaveGame() {
    if (auto* s = server()) s->leaveGameRoom();
}

void VX_Engine::setZoomParams(double maxScale, unsigned widthBound, unsigned heightBound) {
    if (view_->hasZoomController()) view_->setZoomParams(maxScale, widthBound, heightBound);
}

void VX_Engine::updateGameHostIndicator() {
    if (view_->hasUserActionsPane()) view_->setGameHostIndicator(gameHostName(), isGameHost());
}

void VX_Engine::setSurrenderButton(bool on) {
    surrenderButtonEnabled = on;
    if (VXMain) VXMain->setSurrenderButton(on);
}

// ---- command queue ----

void VX_Engine::processCommand(FlatRecord cmd, bool local, bool send) {
    Animate::GroupScope animateScope(animateGroup);
    int recordId = -1;
    // The record id travels beside the text as the second argument of sendCmd, so it is taken out
    // before the command is turned into text. A gId of -1 stays in the command and leaves recordId
    // at -1.
    if (cmd.has("gId") && cmd.getInt("gId") != -1) {
        recordId = gameRecordId();
        cmd.remove("gId");
    }
    // Commands issued after the end are still sent, but with -1 in place of the record id.
    if (gameOver) recordId = -1;
    std::string text = Utils::objectToString(cmd);
    // The two flags are independent: the clock request passes local false and send true and is not
    // queued here, while disconnectPlayer passes true and false and keeps its command on this
    // client.
    if (send && VXMain && isConnected()) server()->sendCmd(text, recordId);
    if (!local) return;
    // VXMain takes the command as text; without it the record goes straight into this engine's own
    // queue.
    if (VXMain) {
        VXMain->addToCommandQue(text);
    } else {
        addToCommandQue(std::move(cmd));
    }
}

void VX_Engine::addToCommandQue(FlatRecord cmd) {
    Animate::GroupScope animateScope(animateGroup);
    if (destructed_) return;
    const std::string type = cmd.text("cT");
    // Immediate types run now, ahead of anything waiting, and enter neither the command log nor
    // queue_. One without a handler is dropped silently.
    if (platform::isImmediateCommand(type)) {
        if (auto handler = VX_CommandQueFunctions::find(type)) handler(*this, cmd);
        return;
    }
    // Both fields are taken out of cmd itself, not of a copy, so the handler of a recorded command
    // also receives it without them.
    if (platform::isRecordedCommand(type)) {
        cmd.remove("lC");
        cmd.remove("nId");
        const std::string entry = "<c>" + Utils::objectToString(cmd) + "</c>";
        if (VXMain) VXMain->commandList() += entry;
        if (log) log->appendToCommandLog(entry);
    }
    // The handler is looked up on entry and may be null; runEntry deals with that when the entry's
    // turn comes.
    queue_.push_back(QueueEntry{VX_CommandQueFunctions::find(type), type, std::move(cmd)});
    // queueRunning_ stays true while a handler has yet to ask for the next command, for example
    // during an animation, so a new entry waits behind it.
    if (!queueRunning_) processNextCommand();
}

// Puts a command ahead of everything waiting. It is neither recorded nor logged, and the queue is
// not started here, so the entry runs at the next request for a command.
void VX_Engine::unshiftToCommandQue(const std::string& type, FlatRecord cmd) {
    cmd.set("cT", type);
    queue_.push_front(QueueEntry{VX_CommandQueFunctions::find(type), type, std::move(cmd)});
}

// A handler that finishes at once asks for the next command from inside its own
// call; the loop below runs that next command after the handler returns, so the
// order is the same and the stack does not grow with the length of the queue.
void VX_Engine::processNextCommand() {
    Animate::GroupScope animateScope(animateGroup);
    if (destructed_) return;
    proceedRequested_ = true;
    // With A and B queued, the outer call runs A; if A's handler calls in here, the call leaves
    // its flag and returns at this test, and the outer loop then runs B.
    if (draining_) return;
    draining_ = true;
    while (proceedRequested_ && !destructed_) {
        proceedRequested_ = false;
        // Comes before the test for an empty queue, so a defeat caused by the last command is
        // noticed even when no command follows it.
        checkForWinner();
        if (queue_.empty()) {
            queueRunning_ = false;
            break;
        }
        queueRunning_ = true;
        QueueEntry entry = std::move(queue_.front());
        queue_.pop_front();
        proceedRequested_ = false;  // only the handler's own request counts
        // A handler that returns without asking for more ends the loop with queueRunning_ still
        // true. The queue then rests until a later call, such as the one proceedAfter schedules,
        // resumes it.
        runEntry(entry);
    }
    draining_ = false;
}

void VX_Engine::runEntry(QueueEntry& entry) {
    if (!entry.commandFunction) {
        platform::trace("VX_Engine: skipped a command of unknown type '" + entry.type + "'");
        // No handler exists that could ask for the next command, so the request is made here;
        // otherwise the queue would stand still for good.
        proceedRequested_ = true;
        return;
    }
    entry.commandFunction(*this, entry.cmd);
}

void VX_Engine::afterFrames(int frames, std::function<void()> fn) { scheduler.afterFrames(frames, std::move(fn)); }

// Ends a handler's work with a pause of the given frames. With animations off the request is made
// inside this call and the frame count is ignored.
void VX_Engine::proceedAfter(int frames) {
    if (useAnimations()) {
        afterFrames(frames, [this] { processNextCommand(); });
    } else {
        processNextCommand();
    }
}

void VX_Engine::enableActionFunctions() {
    // A repeated call does nothing, so the resume command and the computer player's next action
    // are triggered once for each change from disabled to enabled.
    if (waitingOnAnimation || actionFunctionsEnabled) return;
    // Set before refreshAbilityStatus, which reads it to decide on the end-turn button.
    actionFunctionsEnabled = true;
    if (tutorial) tutorial->enableHint();
    for (auto& p : players) p->refreshPlayerActions();
    if (!isPaused && !gameOver) turnTimer->sendResumeCommand();
    refreshAbilityStatus();
    // A computer player acts from here, and only on the client that controls its turn; the cast
    // gives null for a human player.
    if (isTurnController()) {
        if (auto* ai = dynamic_cast<VX_AI_Player*>(playerTakingTurn().get())) ai->processNextAICommand();
    }
}

void VX_Engine::disableActionFunctions() {
    if (!actionFunctionsEnabled) return;
    saveGame();
    actionFunctionsEnabled = false;
    if (tutorial) tutorial->disableHint();
    if (isTurnController()) turnTimer->sendPauseCommand();
    refreshAbilityStatus();
}

void VX_Engine::refreshAbilityStatus() {
    if (selectedSpell >= 0 && spellDeck_)
        if (auto* card = dynamic_cast<VX_AbilityContainer*>(spellDeck_->getSpellAt(selectedSpell).get()))
            card->refreshAbility();
    if (auto u = selectedUnit.lock()) u->refreshAbilities();
    const VX_Player* local = activePlayer();
    // The conditions must all hold together. The button therefore stays off while a command list
    // runs, during a pause, after the end, and on a client whose own player is not on turn.
    endTurnButtonEnabled = !runningCommandList() && !isPaused && !gameOver && local &&
                           isPlayerTakingTurn(*local) && actionFunctionsEnabled;
    view_->setEndTurnButtonEnabled(endTurnButtonEnabled);
}

void VX_Engine::pauseGame() {
    if (!isSinglePlayerGame() || !gameStarted || gameOver) return;
    // Set before refreshAbilityStatus, which switches the end-turn button off because of it. While
    // it holds, enableActionFunctions also leaves the turn timer alone.
    isPaused = true;
    turnTimer->sendPauseCommand();
    refreshAbilityStatus();
    saveGame();
}

void VX_Engine::resumeGame() {
    if (!isSinglePlayerGame() || !gameStarted || gameOver) return;
    isPaused = false;
    refreshAbilityStatus();
    turnTimer->sendResumeCommand();
    if (auto* ai = dynamic_cast<VX_AI_Player*>(playerTakingTurn().get())) ai->unpauseCommandQue();
}

// ---- turn cycle and game end ----

bool VX_Engine::isSinglePlayerGame() const { return !VXMain || !isConnected(); }

std::string VX_Engine::activePlayerColor() const {
    const VX_Player* p = activePlayer();
    return p ? p->playerColor : "\"#FFFFFF\"";
}

int VX_Engine::activePlayerTeam() const {
    const VX_Player* p = activePlayer();
    return p ? p->team : 0;
}

std::shared_ptr<VX_Player> VX_Engine::playerTakingTurn() const {
    // Covers an empty turn order, as before startGame, as well as an index outside it. Callers
    // have to accept null.
    if (turnIndex_ < 0 || turnIndex_ >= static_cast<int>(turnOrder.size())) return nullptr;
    return turnOrder[static_cast<std::size_t>(turnIndex_)];
}

bool VX_Engine::isPlayerTakingTurn(const VX_Player& player) const {
    auto p = playerTakingTurn();
    return p.get() == &player && !gameOver;
}

// Decides whether this client issues the commands of the current turn. A bot's turn belongs to the
// host or to a single-player game, a person's turn to the client of that name unless the player is
// eliminated. While a command list runs the answer is false.
bool VX_Engine::isTurnController() const {
    if (runningCommandList()) return false;
    auto p = playerTakingTurn();
    if (!p) return false;
    if (p->isBot) return isGameHost() || isSinglePlayerGame();
    return myName() == p->playerName && !p->isEliminated();
}

std::vector<VX_DeckPlayer*> VX_Engine::deckPlayers() {
    std::vector<VX_DeckPlayer*> out;
    for (auto& p : players) out.push_back(p.get());
    return out;
}

// Lists each living team once, in the order of the player list. checkForWinner reads an empty
// result as nobody left and a single entry as the last team standing.
std::vector<int> VX_Engine::teamsAlive() const {
    std::vector<int> teams;
    for (const auto& p : players)
        if (!p->isEliminated() && std::find(teams.begin(), teams.end(), p->team) == teams.end())
            teams.push_back(p->team);
    return teams;
}

std::int64_t VX_Engine::getNextTurnId() const {
    const int n = static_cast<int>(turnOrder.size());
    if (n == 0) return 0;
    // k runs up to n, so the current player is tried last: with turnIndex_ 2 in an order of 4 the
    // slots are tried as 3, 0, 1, 2. Eliminated players and those with a vxId of 0 are passed
    // over.
    for (int k = 1; k <= n; ++k) {
        const auto& q = turnOrder[static_cast<std::size_t>((turnIndex_ + k) % n)];
        if (q && q->vxId != 0 && !q->isEliminated()) return q->vxId;
    }
    // Nobody qualified, so the direct neighbour's id is returned whatever its state, or 0 for an
    // empty slot.
    const auto& next = turnOrder[static_cast<std::size_t>((turnIndex_ + 1) % n)];
    return next ? next->vxId : 0;
}

void VX_Engine::startTurn(bool bonus) {
    if (auto p = playerTakingTurn()) p->startTurn(bonus);
}

void VX_Engine::sendEndTurnCommand() {
    FlatRecord cmd;
    cmd.set("cT", "eT");
    cmd.set("lC", log ? log->cmdIndex() : 0);
    cmd.set("gId", gameRecordId());
    cmd.set("nId", getNextTurnId());
    // A turn time of 0, which construct sets for async games, leaves the elapsed time out of the
    // command.
    if (turnTimer->turnTime() > 0) cmd.set("tE", timeElapsed());
    processCommand(std::move(cmd));
}

void VX_Engine::updateWhoseTurn() {
    FlatRecord cmd;
    cmd.set("cT", "uWT");
    cmd.set("lC", log ? log->cmdIndex() : 0);
    cmd.set("gId", gameRecordId());
    cmd.set("nId", getNextTurnId());
    processCommand(std::move(cmd));
}

void VX_Engine::endTurn() {
    const int n = static_cast<int>(turnOrder.size());
    if (n == 0) return;
    // An eliminated next player has its turn ended again at once; at most one
    // full cycle of the turn order is walked.
    for (int pass = 0; pass < n; ++pass) {
        // Read afresh in each pass because turnIndex_ has moved: in a second pass the player whose
        // turn ends is the eliminated one just reached.
        auto ending = playerTakingTurn();
        if (isAsync && ending) ending->removeDropTimer();
        if (!runningCommandList()) turnTimer->stopTimer();
        if (tutorial) tutorial->clearHintSequence();
        if (!selectedUnit.expired() && !lineOfSightToolOn) resetTargetingSelection();
        endTurnButtonEnabled = false;
        view_->setEndTurnButtonEnabled(false);
        if (ending) ending->endTurn();
        // Moves on only after ending->endTurn(), so that call still finds its own player as the
        // one taking the turn.
        turnIndex_ = (turnIndex_ + 1) % n;
        // turnIndex_ already points at the next player here, so the isTurnController() test inside
        // this call answers for that player and not for the one who has just finished.
        disableActionFunctions();
        // Ending the turn may have ended the game; in that case no start command goes out for the
        // next player.
        if (gameOver) {
            turnTimer->stopTimer();
            return;
        }
        auto next = playerTakingTurn();
        if (!next) return;
        if (!next->isEliminated()) {
            view_->setPlayerTakingTurn(*next, useAnimations());
            if (!runningCommandList()) {
                next->sendStartTurnCmd();
                // The prompt concerns the client whose own player has just finished, hence the
                // comparison with activePlayer(). It is left out when the absent next player's
                // units are all stunned.
                if (VXMain && next->playerBadge.asyncDisconnected && !next->unitsAllStunned() &&
                    ending.get() == activePlayer())
                    VXMain->showTurnSubmitPrompt();
            }
            return;
        }
        // The loop now goes round again and ends this eliminated player's turn as if it had been
        // played.
        next->clearTurnEffects();
    }
}

// A team has finished when no other member is alive; the given player is not tested. Each finished
// team goes to the front, so a later fall means a better place: if team 3 falls, then team 2, and
// team 1 wins, the list reads 1, 2, 3.
void VX_Engine::checkForTeamFinishing(VX_Player& player) {
    for (const auto& p : players)
        if (p.get() != &player && p->team == player.team && !p->isEliminated()) return;
    teamFinishingPlaces.insert(teamFinishingPlaces.begin(), player.team);
}

namespace {
std::string coloredName(const VX_Player& p) {
    return "<font color=" + p.playerColor + "><b>" + p.nameHtml() + "</b></font>";
}
}  // namespace

void VX_Engine::checkForWinner() {
    // The queue calls this before each command, so the test of gameOver keeps the result from
    // being produced twice. Before gameStarted the player list may still be under construction.
    if (gameOver || !gameStarted) return;
    for (std::size_t i = 0; i < players.size(); ++i) players[i]->checkForDefeat();
    // One of the defeat checks may already have ended the game, and going on would end it a second
    // time.
    if (gameOver) return;
    const auto alive = teamsAlive();
    std::vector<std::shared_ptr<VX_Player>> winners;
    // The last team standing wins only outside a practice game and with gameObjective above 0.
    // Otherwise winners stays empty and play goes on until no team is alive.
    if (!isPracticeGame && gameObjective > 0 && alive.size() == 1)
        for (const auto& p : players)
            if (p->team == alive[0]) winners.push_back(p);

    std::string title;
    std::string message;
    if (alive.empty()) {
        for (auto& p : players) {
            p->gameResult = 0;
            p->teamFinishingPlace = 0;
        }
        resultEndSound_ = vxsounds::DEFEAT;
        if (players.size() > 1) {
            title = "Obliteration!";
            message =
                "In their final bout, the players manage to kill each other.  You stare blankedly at the "
                "barren landscape, baffled by what you just witnessed.";
        } else {
            title = "Massacre!";
            message = "Congratulations, " + (players.empty() ? std::string() : players[0]->nameHtml()) +
                      ", you've annihilated your own team... Now, why not grab a friend and put those skills "
                      "of yours to use against a real opponent?";
        }
        if (log) log->appendToGameLog("Everyone Dies!  No one wins.<br>");
    } else if (!winners.empty()) {
        const int winningTeam = winners.front()->team;
        // The winning team goes in front of the fallen ones before the places are read. A place is
        // the index plus one, and 0 marks a team that is not in the list.
        teamFinishingPlaces.insert(teamFinishingPlaces.begin(), winningTeam);
        for (auto& p : players) {
            p->gameResult = p->team == winningTeam ? 1 : 0;
            auto it = std::find(teamFinishingPlaces.begin(), teamFinishingPlaces.end(), p->team);
            p->teamFinishingPlace =
                it == teamFinishingPlaces.end() ? 0 : static_cast<int>(it - teamFinishingPlaces.begin()) + 1;
        }
        for (std::size_t i = 0; i < winners.size(); ++i) {
            // Three names join as "A, B and C": index 1 is not the last and gets a comma, index 2
            // is the last and gets "and".
            if (i > 0) message += i + 1 == winners.size() ? " and " : ", ";
            message += coloredName(*winners[i]);
            winnerNames.push_back(winners[i]->playerName);
        }
        message += winners.size() == 1 ? " is the winner. What would you like to do next?<br>"
                                       : " are the winners. What would you like to do next?<br>";
        const VX_Player* local = activePlayer();
        const bool localWon = local && std::any_of(winners.begin(), winners.end(),
                                                   [local](const auto& w) { return w.get() == local; });
        // Tested first because a spectator's view of the result does not depend on localWon.
        // Without an active player localWon is false, which leads to the defeat text for anyone
        // who is not a spectator.
        if (isSpectator()) {
            title = "Game Over!";
            resultEndSound_ = vxsounds::VICTORY;
        } else if (localWon) {
            title = "Victory!";
            resultEndSound_ = vxsounds::VICTORY;
        } else {
            title = "Defeat!";
            resultEndSound_ = vxsounds::DEFEAT;
        }
        if (log) log->appendToGameLog(message);
    } else {
        return;
    }
    // The players' gameResult values must be set by now, because endGame reads the local one to
    // count a win or a loss.
    endGame(alive.empty());
    showResultPrompt(title, message);
}

void VX_Engine::endGame(bool /*noTeamAlive*/) {
    // Set ahead of everything else: refreshAbilityStatus, reached through disableActionFunctions,
    // keeps the end-turn button off because of it, and commands sent from now on carry no record
    // id.
    gameOver = true;
    if (VXMain && isSinglePlayerGame() && !isMission && !isPracticeGame && !runningCommandList() &&
        !VXMain->watchingReplay()) {
        const VX_Player* local = activePlayer();
        const bool won = local && local->gameResult == 1;
        // Takes back the drop that startGame counted in advance under the same conditions, and
        // counts the real outcome in its place.
        VXMain->addToStat("drops", -1);
        VXMain->addToStat(won ? "wins" : "losses", 1);
        VXMain->refreshStats();
        saveGame();
    }
    if (!runningCommandList()) timeAtGameEnd = platform::Clock::nowMs();
    setGameStatus(2);
    for (auto& p : players) p->removeDropTimer();
    setSurrenderButton(false);
    turnTimer->stopTimer();
    disableActionFunctions();
    if (!isPracticeGame && VXMain) {
        // The pointer can be null. Each use below stands behind an isConnected() test, which rules
        // that out.
        auto* s = server();
        if (runningCommandList()) {
            sendGameStats();
            if (isConnected()) s->setRoomVariables({{"gameStatus", "2"}}, s->activeRoomId());
        } else if (!isLeaving && isConnected()) {
            s->setRoomVariables({{"statsRecorded", myName()}}, s->activeRoomId());
        }
    }
}

void VX_Engine::showResultPrompt(const std::string& title, const std::string& message) {
    // Title and message are captured by value because the lambda may run kPromptFrames after this
    // call has returned. The captured this stays valid since destruct cancels the scheduler.
    auto show = [this, title, message] {
        const int id = gameRecordId();
        if (log)
            log->appendToGameLog(id != -1 ? "<b>Game #" + std::to_string(id) + " Over</b><br>"
                                          : std::string("<b>Game Over</b><br>"));
        view_->stopMusic();
        view_->playSound(resultEndSound_);
        if (VXMain) {
            // This game leaves the list before the choices are built, so "Next Game" is offered
            // only when some other game is active.
            auto& games = VXMain->activeGames();
            games.erase(std::remove(games.begin(), games.end(), id), games.end());
        }
        VX_PromptRequest prompt;
        prompt.className = "VX_ChoicePrompt";
        prompt.title = title;
        prompt.text = message;
        prompt.choiceButtonWidth = 90;
        prompt.choiceButtonHeight = 72;
        prompt.choices.emplace_back("View Log", [this] { viewLog(); });
        prompt.choices.emplace_back("Watch Replay", [this] {
            if (VXMain) VXMain->watchReplay();
        });
        prompt.choices.emplace_back("Leave Game", [this] { leaveGame(); });
        if (isAsync && VXMain && !VXMain->activeGames().empty())
            prompt.choices.emplace_back("Next Game", [this] {
                if (VXMain) VXMain->loadNextGame();
            });
        // The copy lets viewLog hide the prompt and show the same one again once the log window
        // closes.
        resultPrompt_ = prompt;
        showPrompt(prompt);
    };
    if (runningCommandList()) {
        show();
    } else {
        afterFrames(kPromptFrames, show);
    }
}

void VX_Engine::saveGame() {
    // Callers need no test of their own: the call does nothing in a connected game, in a mission
    // or without VXMain.
    if (!VXMain || !isSinglePlayerGame() || isMission) return;
    VXMain->saveGame();
}

void VX_Engine::sendGameStats() {
    if (!VXMain || !isConnected()) return;
    server()->sendExtensionMessage("DEDedodi", "RecordGameStats", VX_SkillRating::createEndGameReport(*this),
                                   "xml");
}

void VX_Engine::viewLog() {
    hidePrompt();
    if (!log) return;
    // The result prompt comes back when the log is closed: Watch Replay and Leave Game
    // are still to be chosen.
    log->whenWindowHidden([this] {
        if (resultPrompt_ && !destructed_ && !hasActivePrompt()) showPrompt(*resultPrompt_);
    });
    log->showLog();
}

// ---- disconnect, rejoin and drop ----

void VX_Engine::disconnectPlayer(const std::map<std::string, std::string>& roomVariables, int maxUsers) {
    // Compares the names in the start record with the room variables player1 to player<maxUsers>
    // and issues a command for the first name found in none of them. Bots count as present, since
    // no room variable has to name them.
    const auto records = vxSplit(missionParams.text("pS"), ",");
    for (std::size_t i = 0; i < records.size(); ++i) {
        FlatRecord rec = Utils::stringToObject(records[i], ";", ":");
        bool present = rec.has("iB") && vxFlag(rec, "iB");
        for (int k = 1; k <= maxUsers && !present; ++k) {
            auto it = roomVariables.find("player" + std::to_string(k));
            present = it != roomVariables.end() && it->second == rec.text("n");
        }
        if (present) continue;
        // Before the game has started there may be no player object for this record yet, so the
        // flag cannot be asked. Afterwards the record index and the player index agree.
        if (gameStarted && i < players.size() && players[i]->isDisconnected) continue;
        FlatRecord cmd;
        cmd.set("cT", "dC");
        cmd.set("id", static_cast<std::int64_t>(i));
        cmd.set("tE", timeElapsed());
        processCommand(std::move(cmd), true, false);
        // One player is handled per call. A second absent player needs another call, which passes
        // over the first one once that player is marked as disconnected.
        return;
    }
}

void VX_Engine::sendRejoinPlayerRequest(const std::string& name) {
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (players[i]->playerName != name) continue;
        FlatRecord cmd;
        cmd.set("cT", "rPR");
        cmd.set("id", static_cast<std::int64_t>(i));
        processCommand(std::move(cmd));
        return;
    }
}

void VX_Engine::sendRejoinPlayerCommand(const FlatRecord& request) {
    const auto id = request.getInt("id");
    // The id comes from a command record, so its range is tested before it is used as an index.
    if (id < 0 || id >= static_cast<std::int64_t>(players.size())) {
        platform::trace("VX_Engine: rejoin request for an unknown player id " + request.text("id"));
        return;
    }
    // The request may reach several clients; the one whose own name belongs to that id answers it.
    if (players[static_cast<std::size_t>(id)]->playerName != myName()) return;
    FlatRecord cmd;
    cmd.set("cT", "rP");
    cmd.set("id", id);
    processCommand(std::move(cmd));
}

int VX_Engine::getNumConnectedPlayers() const {
    return static_cast<int>(std::count_if(players.begin(), players.end(),
                                          [](const auto& p) { return !p->isDisconnected; }));
}

int VX_Engine::numBots() const {
    return static_cast<int>(std::count_if(players.begin(), players.end(), [](const auto& p) { return p->isBot; }));
}

std::vector<std::string> VX_Engine::humanPlayersList() const {
    std::vector<std::string> names;
    for (const auto& p : players)
        if (!p->isBot) names.push_back(p->playerName);
    return names;
}

// ---- selection and the unit register ----

int VX_Engine::addToUnitsInPlay(const std::shared_ptr<VX_UnitApi>& unit) {
    unitsInPlay.push_back(unit);
    // The id is handed back, not written into the unit. getUnitWithId compares the unit's own
    // unitId, so the caller has to store it there.
    return ++unitIdCounter_;
}

// A unit marked outOfPlay can still be listed, so it is filtered here and an id that once worked
// can later give null.
std::shared_ptr<VX_UnitApi> VX_Engine::getUnitWithId(std::int64_t id) const {
    for (const auto& u : unitsInPlay)
        if (u->unitId == id && !u->outOfPlay) return u;
    return nullptr;
}

void VX_Engine::selectUnit(const std::shared_ptr<VX_UnitApi>& unit) {
    previousUnitCardUser.reset();
    deselectSelectedSpell();
    selectedUnit = unit;
    unitCardUser = unit;
    showCard("unit");
}

void VX_Engine::deselectSelectedUnit() {
    auto u = selectedUnit.lock();
    if (!u) return;
    u->deselectMe();
    // Cleared before hideCard, which would otherwise call deselectMe on the same unit a second
    // time.
    selectedUnit.reset();
    hideCard();
}

void VX_Engine::selectSpell(int deckIndex) {
    // Back from a creature's card: the unit panes show the unit they showed before.
    if (auto previous = previousUnitCardUser.lock()) view_->setUnitCardUser(previous.get());
    previousUnitCardUser.reset();
    // The full reset comes before the new index is stored, so marks, cursor and board tools left
    // by an earlier selection are gone when the spell card opens.
    resetTargetingSelection(true);
    selectedSpell = deckIndex;
    showCard("spell");
}

void VX_Engine::deselectSelectedSpell() {
    if (selectedSpell < 0) return;
    const int index = selectedSpell;
    // Cleared before the card is told, so a call back into this method from deselectMe returns at
    // the first test.
    selectedSpell = -1;
    if (auto card = spellDeck_ ? spellDeck_->getSpellAt(index) : nullptr) card->deselectMe();
    if (!selectedUnit.expired()) {
        showCard("unit");
    } else {
        hideCard();
    }
}

// The short form drops the current targeting action, its marks and the mana generator's state. The
// full form also makes units selectable again, resets the cursor and ends the board tools.
void VX_Engine::resetTargetingSelection(bool full) {
    if (activeTargetingAction) activeTargetingAction->clearAnimations();
    activeTargetingAction = nullptr;
    VX_BoardMarks::clearTargetMarks();
    if (manaGenerator) manaGenerator->resetManaGenerator(full);
    if (!full) return;
    for (auto& u : unitsInPlay) u->enableSelection();
    resetCursor();
    if (lineOfSightToolOn) {
        lineOfSightToolOn = false;
        view_->lineOfSightToolEnded();
    }
    // The square overlay and the sight tool would otherwise keep taking the board's taps.
    if (grid) grid->disableTools();
}

void VX_Engine::switchActivePlayerTo(const std::shared_ptr<VX_Player>& player) {
    resetTargetingSelection();
    activePlayer_ = player;
    if (player) player->makeActivePlayer();
    refreshAbilityStatus();
}

void VX_Engine::setSpellCardEffect(VX_StatusEffect* effect) {
    // With a null effect the details pane is told to forget its user only if that user is an
    // effect; a pane showing something else is left as it is.
    spellCardEffect_ = effect;
    if (effect) spellDetailsPane->setCardUser(effect);
    else if (spellDetailsPane->effectUser()) spellDetailsPane->forget(spellDetailsPane->effectUser());
    view_->showEffectCard(effect);
}

void VX_Engine::toggleUnitTeamMarkers() {
    const bool show = showUnitTeamMarkers();
    for (auto& u : unitsInPlay) u->markTeam(show);
}

void VX_Engine::showCard(const std::string& name) {
    cardShowing = name;
    view_->switchView(name);
}

void VX_Engine::hideCard() {
    cardShowing.clear();
    view_->switchView("main");
    // The summary view drops both selections.
    if (auto u = selectedUnit.lock()) u->deselectMe();
    selectedUnit.reset();
    const int index = selectedSpell;
    selectedSpell = -1;
    if (auto card = index >= 0 && spellDeck_ ? spellDeck_->getSpellAt(index) : nullptr) card->deselectMe();
}

// ---- set-up, start and release ----

void VX_Engine::onAddedToStage() {
    Animate::GroupScope animateScope(animateGroup);
    onStage_ = true;
    initGame();
}

void VX_Engine::sendClockSyncRequest() {
    timeAtClockRequest = platform::Clock::nowMs();
    FlatRecord cmd;
    cmd.set("cT", "cR");
    cmd.set("uId", server() ? server()->myUserId() : 0);
    processCommand(std::move(cmd), false, true);
    // A host that never answers would leave the loading screen up for good.
    turnTimer->awaitClockAnswer();
}

void VX_Engine::initGame() {
    // Clock and stage can become ready in either order. A call that comes too early changes
    // nothing and has to be repeated, and gameInitialized keeps the set-up from running twice.
    if (!isClockSynced || !onStage_ || gameInitialized || destructed_) return;
    if (VXMain && !VXMain->isActivated()) return;
    gameInitialized = true;
    setSurrenderButton(true);
    VX_StageListeners::addStageListeners(stage());
    // Creates gridContainer, to which the grid is added just below, so it has to come first.
    createLayers();
    grid = std::make_shared<VX_Grid>();
    gridContainer->addChild(grid);
    log = std::make_unique<VX_Log>(this);
    manaGenerator = std::make_shared<VX_ManaGenerator>(*this);
    spellDetailsPane->engine = this;
    // Closing an effect's card shows the card it was opened over again.
    spellDetailsPane->onCloseEffectCard = [this] {
        if (!cardShowing.empty()) showCard(cardShowing);
    };
    diceRoller = std::make_shared<VX_DiceRoller>();
    if (auto& make = viewFactory()) {
        // The factory receives an engine whose layers, grid, log, mana generator and dice roller
        // already exist.
        ownedView_ = make(*this);
        setView(ownedView_.get());
        view_->initScreen();
    }
    turnTimer->setTurnTime(turnTimer->turnTime());
    resourceBar.timeField = turnTimer->turnTimeText;
    if (turnTimer->isPaused) resourceBar.timeColor = 0x999999;
    if (isMission) {
        startTutorial(missionNumber);
    } else {
        startGame(missionParams);
    }
    saveGame();
}

void VX_Engine::createLayers() {
    // Each layer is added on top of the earlier ones, so the order of the calls below is the
    // stacking order.
    auto layer = [this](const char* name) {
        auto l = std::make_shared<platform::DisplayObjectContainer>();
        l->name = name;
        addChild(l);
        return l;
    };
    interfaceLayer = layer("interfaceLayer");
    eventsLayer = layer("eventsLayer");
    chatOverlayLayer = layer("chatOverlayLayer");
    // Neither the layer nor its children take the mouse, so taps reach whatever lies beneath.
    chatOverlayLayer->mouseEnabled = chatOverlayLayer->mouseChildren = false;
    // The turn notice stands above the event pop-up and the dice, so a computer player that
    // acts while its notice still shows never writes over the notice's text.
    popupsLayer = layer("popupsLayer");
    popupsLayer->mouseEnabled = popupsLayer->mouseChildren = false;
    logLayer = layer("logLayer");
    tutorialLayer = layer("tutorialLayer");
    // Only the layer itself ignores the mouse; mouseChildren is left alone, so objects placed in
    // it can still be tapped.
    tutorialLayer->mouseEnabled = false;
    gridContainer = std::make_shared<platform::DisplayObjectContainer>();
    gridContainer->name = "gridContainer";
    // Index 0 puts the board beneath whatever else interfaceLayer holds.
    interfaceLayer->addChildAt(gridContainer, 0);
}

namespace {
std::vector<int> toInts(const std::vector<std::string>& items) {
    std::vector<int> out;
    out.reserve(items.size());
    for (const auto& s : items) out.push_back(static_cast<int>(vxTextToInt(s)));
    return out;
}
}  // namespace

// Builds the battle in an order the steps depend on: the deck before the players, who are dealt
// their hands from it; the map before the players, who take their squares from its start zones;
// all players before the turn order is interleaved and the profiles are added.
void VX_Engine::startGame(const FlatRecord& start) {
    Animate::GroupScope animateScope(animateGroup);
    auto records = vxSplit(start.text("pS"), ",");
    // A battle has at most one player per start position.
    if (records.size() > static_cast<std::size_t>(VX_Grid::NUM_START_POSITIONS)) {
        platform::trace("VX_Engine: start command names " + std::to_string(records.size()) +
                        " players; the first 8 play");
        records.resize(VX_Grid::NUM_START_POSITIONS);
    }
    const auto turnPositions = toInts(vxSplit(start.text("rTO"), ","));
    const auto deckOrder = toInts(vxSplit(start.text("sS"), ","));
    const auto musicOrder = toInts(vxSplit(start.text("sT"), ","));
    setGameStatus(1);

    const std::string entry = "<c>" + Utils::objectToString(start) + "</c>";
    if (VXMain) VXMain->commandList() += entry;
    if (!log) log = std::make_unique<VX_Log>(this);
    if (!grid) grid = std::make_shared<VX_Grid>();
    if (!manaGenerator) manaGenerator = std::make_shared<VX_ManaGenerator>(*this);
    log->appendToCommandLog(entry);

    const std::size_t n = records.size();
    // Two players make a duel whatever the field says. With any other number a non-zero value
    // gives a team game and zero a free-for-all.
    gameType = n == 2 ? "duel" : start.getInt("t") != 0 ? "team" : "ffa";
    isRanked = vxFlag(start, "r");
    gameObjective = static_cast<int>(start.getInt("o"));
    diceEventsCode = static_cast<int>(start.getInt("dE"));
    spellDeck_ = std::make_unique<VX_SpellDeck>(*this, deckOrder);
    turnOrder.assign(n, nullptr);
    mapId = static_cast<int>(start.getInt("mId"));
    grid->loadMap(tilesetDefinition(start.getInt("mT")), start.text("mL"));
    if (!grid->isLayoutValid()) platform::trace("VX_Engine: map layout: " + grid->layoutProblem());
    grid->drawTilesetBG();
    grid->removeStartZoneMarkers();
    isPracticeGame = n == 1;
    if (isPracticeGame) setSurrenderButton(false);
    heroSelection = static_cast<int>(start.getInt("hS"));

    std::shared_ptr<VX_Player> local;
    for (std::size_t i = 0; i < n; ++i) {
        FlatRecord rec = Utils::stringToObject(records[i], ";", ":");
        std::vector<VX_Player::ZoneSquare> squares(VX_Grid::SLOTS_PER_POSITION);
        const auto position = rec.getInt("sZ");
        // A position off the board leaves the squares at their defaults, and the player is still
        // created.
        if (position >= 0 && position < VX_Grid::NUM_START_POSITIONS) {
            const auto& zone = grid->startZones()[static_cast<std::size_t>(position)];
            for (std::size_t slot = 0; slot < zone.size(); ++slot)
                if (zone[slot]) squares[slot] = {zone[slot]->gridX, zone[slot]->gridY};
        } else {
            platform::trace("VX_Engine: start position " + rec.text("sZ") + " is not on the board");
        }
        // The record counts teams from 0 and the game from 1, so no player's team is confused with
        // the 0 that activePlayerTeam returns when there is no player.
        rec.set("t", rec.getInt("t") + 1);
        const bool bot = rec.has("iB") && vxFlag(rec, "iB");
        std::shared_ptr<VX_Player> player =
            bot ? std::make_shared<VX_AI_Player>(*this, rec, squares) : std::make_shared<VX_Player>(*this, rec, squares);
        players.push_back(player);  // its id is its place in this list from now on
        player->createHeroes(rec);
        if (player->thaumarch()) spellDeck_->dealStartingHandToPlayer(*player);
        // A damaged turn order never leaves a slot empty or fills one twice.
        std::size_t slot = i < turnPositions.size() ? static_cast<std::size_t>(turnPositions[i]) : n;
        // A negative entry becomes a huge number in the cast to size_t and so fails the same range
        // test as one that is too large.
        if (slot >= n || turnOrder[slot]) {
            platform::trace("VX_Engine: start command turn order is not a permutation at record " +
                            std::to_string(i));
            // There are as many slots as records and each record fills one, so a free slot is
            // found. With the order 0, 0, 1 the first record takes slot 0, the second falls back
            // to slot 1, and the third finds slot 1 taken and gets slot 2.
            slot = static_cast<std::size_t>(std::find(turnOrder.begin(), turnOrder.end(), nullptr) - turnOrder.begin());
        }
        turnOrder[slot] = player;
        // The local player is found by name unless this client is a spectator. In a single-player
        // game a player who is neither bot nor stub also qualifies, and if several do, the last
        // one wins.
        if ((player->playerName == myName() && !isSpectator()) ||
            (isSinglePlayerGame() && !player->isBot && !player->isStub()))
            local = player;
        player->refreshResources();
    }
    if (isSpectator()) resourceBar.logoVisible = true;
    if (local) {
        switchActivePlayerTo(local);
    } else {
        setSurrenderButton(false);
    }
    // A duel is left out even when the field is non-zero, since gameType is then not "team".
    if (start.getInt("t") != 0 && gameType == "team") interleaveTurnOrderByTeam();
    for (std::size_t slot = 0; slot < turnOrder.size(); ++slot) view_->addProfile(static_cast<int>(slot), *turnOrder[slot]);

    if (VXMain && isSinglePlayerGame() && !isMission && !isPracticeGame && !runningCommandList() &&
        !VXMain->watchingReplay()) {
        // Counted before the first move: a game abandoned midway keeps its drop, and endGame takes
        // it back for one played to the end.
        VXMain->addToStat("drops", 1);
        VXMain->refreshStats();
    }
    const int id = gameRecordId();
    log->appendToGameLog(id != -1 ? "<b>Game #" + std::to_string(id) + " Started</b><br>"
                                  : std::string("<b>Game Started</b><br>"));
    if (!runningCommandList() && !turnOrder.empty()) turnOrder[0]->sendStartTurnCmd();
    // An order of another length leaves the order as it was; the position starts over all the same.
    if (static_cast<int>(musicOrder.size()) == view_->playlistSize()) view_->setTrackOrder(musicOrder);
    view_->setTrackIndex(0);
    if (playMusic()) view_->nextTrack();
    // From here on checkForWinner takes effect; while the players were being built it returned at
    // once.
    gameStarted = true;
    if (VXMain) {
        VXMain->runQuedVXEngineCommands();
        // In a loaded async game the human players other than the local one are treated as absent
        // from the start.
        if (VXMain->loadingAsyncGame())
            for (auto& p : turnOrder)
                if (p->playerName != myName() && !p->isBot) p->disconnect(0);
    }
    if (isGameHost() && isConnected()) {
        server()->sendGameHostVariables();
        if (VXMain) VXMain->sendMatchMadeNotify();
    }
}

// Deals the players out in rounds, one from each team per round. A1 A2 B1 B2 becomes A1 B1 A2 B2,
// and an uneven A1 A2 A3 B1 becomes A1 B1 A2 A3.
void VX_Engine::interleaveTurnOrderByTeam() {
    std::vector<int> teams;
    for (const auto& p : turnOrder)
        if (std::find(teams.begin(), teams.end(), p->team) == teams.end()) teams.push_back(p->team);
    // Grouping first fixes the order within a round: teams by their first appearance in the turn
    // order, members in their earlier sequence.
    std::vector<std::shared_ptr<VX_Player>> grouped;
    for (int t : teams)
        for (const auto& p : turnOrder)
            if (p->team == t) grouped.push_back(p);
    std::vector<std::shared_ptr<VX_Player>> result;
    while (!grouped.empty()) {
        std::vector<int> taken;
        std::vector<std::shared_ptr<VX_Player>> rest;
        for (auto& p : grouped) {
            // taken starts empty in each round, so a team's second member waits for the next one.
            // The first player of a round is always taken, which makes the outer loop end.
            if (std::find(taken.begin(), taken.end(), p->team) == taken.end()) {
                taken.push_back(p->team);
                result.push_back(p);
            } else {
                rest.push_back(p);
            }
        }
        grouped = std::move(rest);
    }
    turnOrder = std::move(result);
}

void VX_Engine::startTutorial(const std::string& number) {
    // The mission class is chosen by name from the number. Without a match tutorial stays null,
    // which the other methods test before using it.
    tutorial = VX_TutorialRegistry::create("vx.tutorials.VX_Tutorial_" + number);
    if (!tutorial) {
        platform::trace("VX_Engine: no tutorial mission named " + number);
        return;
    }
    tutorial->startMission(*this);
}

void VX_Engine::destruct() {
    if (destructed_) return;
    // Set first, so that calls to the queue or to initGame made during the steps below return
    // without effect.
    destructed_ = true;
    // Scheduled callbacks hold a plain this pointer, so they are cancelled before anything they
    // could use is released.
    scheduler.cancelAll();
    Animate::killGroup(animateGroup);
    if (diceRoller) diceRoller->destruct();
    diceRoller.reset();
    view_->stopMusic();
    VX_StageListeners::removeStageListeners();
    view_->destruct();
    setView(nullptr);
    activePlayer_.reset();
    selectedUnit.reset();
    selectedSpell = -1;
    activeTargetingAction = nullptr;
    previousCardUserUnit.reset();
    previousUnitCardUser.reset();
    queue_.clear();
    turnOrder.clear();
    teamFinishingPlaces.clear();
    // Every unit is released exactly once, whoever else still lists it.
    std::vector<std::shared_ptr<VX_UnitApi>> all;
    std::set<VX_UnitApi*> seen;
    // The same unit can be listed in play, under a player and among the defeated heroes; its
    // address decides whether it was seen before.
    auto collect = [&](const std::shared_ptr<VX_UnitApi>& u) {
        if (u && seen.insert(u.get()).second) all.push_back(u);
    };
    for (auto& u : unitsInPlay) collect(u);
    for (auto& p : players) {
        for (auto& u : p->units) collect(u);
        for (auto& u : p->defeatedHeroes) collect(u);
    }
    // The units were gathered above because the players' own lists go away with the players.
    for (auto& p : players) p->destruct();
    players.clear();
    for (auto& u : all) u->destruct();
    unitsInPlay.clear();
    if (tutorial) tutorial->destruct();
    tutorial.reset();
    if (spellDeck_) spellDeck_->destruct();
    spellDeck_.reset();
    if (grid) grid->destruct();
    grid.reset();
    // construct set both counters to zero, so a difference between the two numbers points to spell
    // animations that were created but not released.
    platform::trace("spellAnimationsCreated: " + std::to_string(VX_SpellVisuals::spellAnimationsCreated));
    platform::trace("spellAnimationsDestroyed: " + std::to_string(VX_SpellVisuals::spellAnimationsDestroyed));
    if (log) log->destruct();
    if (manaGenerator) RM::destruct(manaGenerator);
    for (std::shared_ptr<platform::DisplayObject> counter :
         {std::shared_ptr<platform::DisplayObject>(inDeck), std::shared_ptr<platform::DisplayObject>(inPlay)})
        RM::destruct(counter);
    // The card panes stay reachable (released) for containers that outlive the battle.
    for (std::shared_ptr<platform::DisplayObject> pane :
         {std::shared_ptr<platform::DisplayObject>(spellDetailsPane), std::shared_ptr<platform::DisplayObject>(spellActionsPane)})
        RM::destruct(pane);
    spellCardEffect_ = nullptr;
    if (turnTimer) turnTimer->destruct();
    for (auto* l : {&interfaceLayer, &eventsLayer, &chatOverlayLayer, &popupsLayer, &logLayer, &tutorialLayer,
                    &gridContainer})
        if (*l) RM::destruct(*l);
    // The view was detached with setView(nullptr) earlier; its memory is freed only now, after the
    // objects of the battle have been released.
    ownedView_.reset();
    // A newer engine may have registered itself in the meantime, and its entry must stay.
    if (VXEngine == this) VXEngine = nullptr;
    // From here the queries fall back to their defaults: isGameHost() gives true and
    // gameRecordId() gives -1.
    VXMain = nullptr;
}
