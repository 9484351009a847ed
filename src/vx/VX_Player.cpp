/*
 * Keeps one player's side of a match: heroes and other units, hand, mana and valor, and the badge
 * that shows them. createHeroes fills the units from a start record, and startTurn and endTurn
 * then drive each turn, running the registered callbacks, drawing and returning mana and
 * refreshing the counters. Attacks feed valor through attackedUnit, while defeat, a drop and the
 * end of the hero line-up all lead to eliminatePlayer, which may also pass the turn on. Methods
 * that build a command record hand it to the engine and leave the actual change to the command's
 * processing.
 */
#include "vx/VX_Player.hpp"

#include <algorithm>

#include "platform/core/Trace.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_DropTimer.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/static/VX_StaticData.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/services/VX_Text.hpp"

namespace {

// An index outside the table, such as -1 or one equal to its size, gives the first colour. The
// table must therefore hold at least one entry.
std::uint32_t colorAt(std::int64_t index) {
    const auto& colors = VX_StaticData::colorValues;
    return index >= 0 && index < static_cast<std::int64_t>(colors.size()) ? colors[static_cast<std::size_t>(index)]
                                                                          : colors[0];
}

// Takes out the first equal item only and does nothing when there is none, so a second removal of
// the same unit is harmless to the list.
template <class List, class Item>
void removeOne(List& list, const Item& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

VX_Player::VX_Player(VX_Engine& engine, const FlatRecord& record, std::vector<ZoneSquare> zone)
    : startZone(std::move(zone)), engine_(engine) {
    spellHand_ = std::make_unique<VX_SpellHand>(engine, this);
    // createHeroes reads squares 0, 1 and 2 without a check, so a shorter zone is filled up with
    // default squares and a longer one is cut.
    startZone.resize(3);
    // The check is held as a function so that it can be replaced; checkForDefeat runs whatever is
    // stored here.
    defeatCheckFunc = [this] { defaultDefeatCheck(); };
    // A name from the start command is shown, logged and dumped: no byte of it may break UTF-8.
    playerName = vxtext::validUtf8(record.text("n"));
    if (playerName != record.text("n")) platform::trace("VX_Player: name with bytes that are no UTF-8 repaired");
    team = static_cast<int>(record.getInt("t"));
    colorIndex = static_cast<int>(record.getInt("c"));
    unitColor = colorAt(colorIndex);
    playerColor = Utils::rgbToHtmlHex(unitColor);
    if (record.has("iB")) isBot = vxFlag(record, "iB");
    // Account data is read only for a human player whose record has a vxId, which is why isBot has
    // to be settled before this test. The ratings are left at their defaults for a guest.
    if (record.has("vxId") && !isBot) {
        userId = static_cast<int>(record.getInt("uId"));
        vxId = record.getInt("vxId");
        if (!isGuest()) {
            rating = static_cast<int>(record.getInt("r"));
            // The key is the first letter of the game type plus "R": a type starting with "t"
            // reads "tR", and an empty type reads "fR".
            const std::string key = std::string(1, engine_.gameType.empty() ? 'f' : engine_.gameType[0]) + "R";
            gameTypeRating = static_cast<int>(record.getInt(key));
        }
    }
}

VX_Player::~VX_Player() = default;

// Must run after a shared_ptr owns the player, because addUnit takes weak_from_this, which is
// still empty inside the constructor. The mage is added before the guardians, and
// getEndGameHeroStats relies on that order.
void VX_Player::createHeroes(const FlatRecord& record) {
    if (record.has("vxCId")) {
        if (const auto* hc = VX_StaticData::getHeroObjectFromClassId(static_cast<int>(record.getInt("vxCId")))) {
            myThaumarch_ = addUnit(hc->definition, startZone[1]);
            myThaumarch_->isMage = true;
            myThaumarch_->label = hc->label;
        } else {
            platform::trace("VX_Player: unknown thaumarch class id " + record.text("vxCId"));
        }
        heroIds.push_back(record.getInt("vxHId"));
    }
    if (engine_.gameObjective != 3) {
        // The loop stops at the first missing class id, so a record with g2CId but no g1CId gives
        // no guardians. The limit of 2 ends it even if a g3CId is present.
        for (int k = 1; record.has("g" + std::to_string(k) + "CId") && k <= 2; ++k) {
            const std::string prefix = "g" + std::to_string(k);
            const auto* hc = VX_StaticData::getHeroObjectFromClassId(static_cast<int>(record.getInt(prefix + "CId")));
            if (!hc) {
                platform::trace("VX_Player: unknown guardian class id " + record.text(prefix + "CId"));
                continue;
            }
            // The guardians stand on either side of the mage's square 1: the first takes square 0,
            // the second square 2.
            guardians.push_back(addUnit(hc->definition, startZone[k == 1 ? 0 : 2]));
            guardians.back()->label = hc->label;
            if (record.has(prefix + "HId")) heroIds.push_back(record.getInt(prefix + "HId"));
        }
    }
    refreshResources();
}

// The id is the player's position in the engine's list, so it holds only while that order is kept.
// It is -1 while the player is not in the list, for example during construction.
int VX_Player::playerId() const {
    for (std::size_t i = 0; i < engine_.players.size(); ++i)
        if (engine_.players[i].get() == this) return static_cast<int>(i);
    return -1;
}

int VX_Player::cardCount() const { return static_cast<int>(spellHand_->numSpells()); }

// The card is bound to the player before it enters the pool. A null card is ignored, so the pool's
// other loops can dereference their entries without a check.
void VX_Player::addToManaPool(const std::shared_ptr<VX_DeckCard>& card) {
    if (!card) return;
    card->assignToPlayerAsMana(*this);
    manaCards_.push_back(card);
}

// Matches by address, not by card value, and returns right after the erase because the iterator is
// no longer valid then.
void VX_Player::removeFromManaPool(const VX_DeckCard& card) {
    for (auto it = manaCards_.begin(); it != manaCards_.end(); ++it) {
        if (it->get() == &card) {
            manaCards_.erase(it);
            return;
        }
    }
}

std::vector<int> VX_Player::handIndexes() const {
    std::vector<int> out;
    for (const auto& c : spellHand_->spells()) out.push_back(c->deckIndex());
    return out;
}

std::vector<int> VX_Player::manaIndexes() const {
    std::vector<int> out;
    for (const auto& c : manaCards_) out.push_back(c->deckIndex());
    return out;
}

// Defeated units are passed over, so a player with no living unit also counts as all stunned. A
// unit that has the effect but cannot be stunned still counts as able to act.
bool VX_Player::unitsAllStunned() const {
    for (const auto& u : units)
        if (!u->isDefeated() && (!u->hasEffect("Stunned") || !u->canBeStunned())) return false;
    return true;
}

std::string VX_Player::nameHtml() const { return vxtext::htmlEscape(playerName); }

// Leaves the font and b tags open on purpose of use: the caller appends its own text, such as "'s
// ", and then closes both. A new caller has to close them too.
std::string VX_Player::nameTag() const { return "<font color=" + playerColor + "><b>" + nameHtml(); }

// Lets go of the callbacks, units and cards the player holds. With defeatCheckFunc set to null, a
// later checkForDefeat does nothing.
void VX_Player::destruct() {
    startOfTurnFunctions.clear();
    endOfTurnFunctions.clear();
    defeatedHeroes.clear();
    summonCardsInPlay.clear();
    guardians.clear();
    units.clear();
    manaCards_.clear();
    if (spellHand_) spellHand_->destruct();
    playersAttackedThisRound.clear();
    playersAttackedByThisRound.clear();
    myThaumarch_.reset();
    defeatCheckFunc = nullptr;
    if (dropTimer) dropTimer->destruct();
    dropTimer.reset();
}

void VX_Player::makeActivePlayer() {
    refreshResources();
    // The own-units pane and the bar show the new local player's units and hand only.
    engine_.view()->clearUnitProfiles();
    for (const auto& u : units) {
        // Only a VX_Unit has a profile button to build; a unit of another class is still added to
        // the pane.
        if (auto* unit = dynamic_cast<VX_Unit*>(u.get())) unit->constructProfileButton();
        engine_.view()->addUnitProfile(*u);
    }
    engine_.spellBarRemoveAllCards();
    for (const auto& card : spellHand_->spells()) {
        card->createSpellButtonAsset();
        engine_.spellBarAddCard(*card);
    }
}

// The badge is updated for whichever player this is, but the resource bar belongs to the local
// player, so it changes only when that is this one. The mana and valor versions follow the same
// rule.
void VX_Player::refreshCardPool() {
    playerBadge.cardsLeft = std::to_string(cardCount());
    if (engine_.activePlayer() == this) engine_.resourceBar.cards = cardCount();
}

void VX_Player::refreshManaPool() {
    playerBadge.manaLeft = std::to_string(manaCount());
    if (engine_.activePlayer() == this) engine_.resourceBar.mana = manaCount();
}

void VX_Player::refreshValorPool() {
    playerBadge.valor = std::to_string(valor);
    if (engine_.activePlayer() == this) engine_.resourceBar.valor = valor;
}

void VX_Player::refreshResources() {
    refreshCardPool();
    refreshManaPool();
    refreshValorPool();
}

// The unit is shared by the player's list and the engine's, and points back to its owner weakly,
// so the two do not keep each other alive. Owner and team are set before the engine registers the
// unit and gives it its id.
std::shared_ptr<VX_UnitApi> VX_Player::addUnit(const std::string& className, ZoneSquare square) {
    auto unit = VX_UnitRegistry::create(className);
    unit->owner = weak_from_this();
    unit->team = team;
    unit->unitId = engine_.addToUnitsInPlay(unit);
    unit->placeAt(square.x, square.y);
    units.push_back(unit);
    return unit;
}

// The unit leaves both lists before it is destructed, so neither list still offers it while it is
// being taken apart.
void VX_Player::removeUnit(const std::shared_ptr<VX_UnitApi>& unit) {
    removeOne(units, unit);
    removeOne(engine_.unitsInPlay, unit);
    unit->destruct();
}

void VX_Player::discardAllSpells() { spellHand_->discardAllSpells(); }

// Changes the number and the log only; the badge and the bar take the new value at the next
// refreshValorPool.
void VX_Player::earnValor(int amount, const std::string& reason) {
    valor += amount;
    if (engine_.log)
        engine_.log->appendToGameLog(nameTag() + "</b></font> earns " + std::to_string(amount) + " Valor " + reason +
                                     "<br>");
}

// Pays for an attack in two ways: one valor for each attack on an enemy unit up to the round's
// limit, and 2 more each time a further enemy player is attacked. Attacking units of three
// different enemies in a round gives 0, 2 and 2 on the second count.
void VX_Player::attackedUnit(const std::shared_ptr<VX_UnitApi>& target) {
    if (!target) return;
    auto targetPlayer = target->owner.lock();
    if (target->team == team) return;
    if (attackValorEarnedThisRound < maxAttackValorPerRound) {
        ++attackValorEarnedThisRound;
        ++valor;
        if (engine_.log)
            engine_.log->appendToGameLog(nameTag() + "</b></font> earns " + std::to_string(attackValorEarnedThisRound) +
                                         " of " + std::to_string(maxAttackValorPerRound) +
                                         " possible Valor for attacking enemy units this round<br>");
    }
    // A unit with no living owner, or one this player owns although its team differs, can earn the
    // attack valor above but does not count as an attacked player.
    if (!targetPlayer || targetPlayer.get() == this) return;
    auto known = [](const auto& list, const VX_Player* p) {
        return std::any_of(list.begin(), list.end(), [p](const auto& w) { return w.lock().get() == p; });
    };
    if (!known(playersAttackedThisRound, targetPlayer.get())) {
        playersAttackedThisRound.push_back(targetPlayer);
        const int count = static_cast<int>(playersAttackedThisRound.size());
        if (count > 1)
            earnValor(2, "for attacking " + vxtext::toLower(Utils::numToWord(count)) + " enemy players this round");
    }
    targetPlayer->attackedByPlayer(*this);
}

// Counts distinct attackers since this player's own last turn start, when the list is cleared. The
// first pays nothing and each further one pays 4, so three attackers give 8 in all; a repeated
// attacker is ignored.
void VX_Player::attackedByPlayer(VX_Player& attacker) {
    for (const auto& w : playersAttackedByThisRound)
        if (w.lock().get() == &attacker) return;
    playersAttackedByThisRound.push_back(attacker.weak_from_this());
    const int count = static_cast<int>(playersAttackedByThisRound.size());
    if (count > 1)
        earnValor(4, "for being attacked by " + vxtext::toLower(Utils::numToWord(count)) + " enemy players this round");
}

// Because the pass runs over the copy, a callback removed by an earlier one still runs this time,
// and one added meanwhile waits for the next pass.
void VX_Player::runCallbacks(const std::vector<std::function<void()>>& list) {
    const auto copy = list;  // callbacks may remove themselves or others
    for (const auto& fn : copy)
        if (fn) fn();
}

// The order matters: the attack counts are cleared before the callbacks, so valor they earn
// belongs to the new round, and the stun check comes after them, so it sees the effects as they
// left them.
void VX_Player::startTurn(bool grantRejoinCredit) {
    hasStartedTurn = true;
    if (engine_.log) engine_.log->appendToGameLog(nameTag() + "'s </b></font> turn has started<br>");
    if (engine_.useAnimations()) engine_.view()->setNotificationText(nameTag() + "'s </b></font><br>turn has started<br>");
    engine_.turnTimer->startTimer(grantRejoinCredit);
    if (engine_.useAnimations()) {
        auto* local = engine_.activePlayer();
        const char* sound = local == this                  ? vxsounds::TURN_START
                            : local && local->team == team ? vxsounds::TURN_START_ALLY
                                                                 : vxsounds::TURN_START_ENEMY;
        engine_.view()->playSound(sound);
    }
    attackValorEarnedThisRound = 0;
    playersAttackedThisRound.clear();
    playersAttackedByThisRound.clear();
    runCallbacks(startOfTurnFunctions);
    // Mana is drawn only for a player who was given a mage; the test is for the pointer, not for
    // whether the mage still stands.
    if (myThaumarch_ && engine_.spellDeck())
        for (int i = 0; i < manaPerTurn; ++i) engine_.spellDeck()->drawMana(*this);
    refreshManaPool();
    refreshCardPool();
    for (auto& u : units) u->resetActions();
    engine_.enableActionFunctions();
    if (unitsAllStunned()) {
        engine_.endTurnButtonEnabled = false;
        engine_.view()->setEndTurnButtonEnabled(false);
        if (engine_.log)
            engine_.log->appendToGameLog(nameTag() +
                                         "'s </b></font> turn will be passed to next player because all of their "
                                         "units are stunned.<br>");
        // Only the host issues the end of turn, so the clients do not each send one, and it is not
        // issued while a command list is running.
        if (engine_.isGameHost() && !engine_.runningCommandList()) engine_.sendEndTurnCommand();
    }
}

// The whole pool goes back to the deck, so unspent mana does not carry over to the next turn. An
// eliminated player's end callbacks are not run.
void VX_Player::endTurn() {
    hasStartedTurn = false;
    if (engine_.spellDeck()) engine_.spellDeck()->takeManaCards(*this, manaCount());
    refreshManaPool();
    refreshCardPool();
    if (engine_.log) engine_.log->appendToGameLog(nameTag() + "'s </b></font> turn has ended<br>");
    if (!isEliminated()) runCallbacks(endOfTurnFunctions);
}

void VX_Player::refreshPlayerActions() {
    refreshValorPool();
    for (auto& u : units) u->refreshAbilities();
}

void VX_Player::checkForDefeat() {
    if (defeatCheckFunc) defeatCheckFunc();
}

// all_of is true for an empty list and a missing mage counts as down, so a side without guardians
// falls with its mage alone, and a side without a mage falls with its last guardian.
void VX_Player::defaultDefeatCheck() {
    if (eliminated_) return;
    const bool guardiansDown =
        std::all_of(guardians.begin(), guardians.end(), [](const auto& g) { return g->isDefeated(); });
    const bool mageDown = !myThaumarch_ || myThaumarch_->isDefeated();
    if (guardiansDown && mageDown) eliminatePlayer();
}

// The flags are set before anything else, so a defeat check set off by the removals below returns
// at once instead of eliminating the player again.
void VX_Player::eliminatePlayer() {
    if (eliminated_ || eliminating_) return;
    eliminating_ = true;
    eliminated_ = true;
    playerBadge.eliminated = true;
    // Set before the team check, so a result which that call may store is not overwritten here.
    gameResult = 0;
    engine_.checkForTeamFinishing(*this);
    if (engine_.log) engine_.log->appendToGameLog(nameTag() + " </b></font> has been eliminated!<br>");
    removeDropTimer();
    ++playerBadge.redraws;
    // The loop walks a copy because a unit that leaves play may also leave the list, which would
    // break the iteration.
    const auto copy = units;
    for (auto& u : copy)
        if (!u->isDefeated()) u->removeFromPlay(engine_);
    discardAllSpells();
    eliminating_ = false;
    endEliminated();
}

void VX_Player::endEliminated() {
    if (engine_.activePlayer() == this && !engine_.gameOver) {
        engine_.setSurrenderButton(false);
        if (!engine_.isAsync) {
            bool teamInPlay = false;
            for (const auto& p : engine_.players)
                if (p.get() != this && p->team == team && !p->isEliminated()) teamInPlay = true;
            VX_PromptRequest prompt;
            prompt.className = "VX_OkOrCancelPrompt";
            prompt.title = "You Were Eliminated!";
            prompt.text = teamInPlay
                              ? "All of your heroes have fallen, so you may no longer participate in the battle. "
                                "Fear not! There is still hope of victory if your team succeeds."
                              : "All of your heroes have fallen, so you may no longer participate in the game. You "
                                "may exit the game or stay to watch the remainder of the battle.";
            prompt.okLabel = "Stay";
            prompt.cancelLabel = "Exit";
            // The prompt's functions capture the engine, not this player, so they do not depend on
            // the player still existing when the prompt is shown or answered.
            VX_Engine* engine = &engine_;
            prompt.cancelFunction = [engine] { engine->leaveGame(); };
            if (engine_.runningCommandList()) {
                engine_.showPrompt(prompt);
            } else {
                engine_.afterFrames(VX_Engine::kPromptFrames, [engine, prompt] { engine->showPrompt(prompt); });
            }
        }
    }
    // If the eliminated player held the turn, it must be passed on or the game would wait for
    // them. The host works out whose turn is next before the turn is ended.
    if (!engine_.gameOver && engine_.isPlayerTakingTurn(*this)) {
        if (engine_.isGameHost() && !engine_.runningCommandList()) engine_.updateWhoseTurn();
        engine_.endTurn();
    }
}

// Reverses the elimination marks only; units and cards given up in eliminatePlayer are not brought
// back here.
void VX_Player::ressurectPlayer() {
    eliminated_ = false;
    playerBadge.eliminated = false;
    ++playerBadge.redraws;
    if (engine_.log) engine_.log->appendToGameLog(nameTag() + " </b></font> has been resurrected!<br>");
}

// Runs both lists once, start before end, so that effects waiting for a turn can finish. The flag
// is set first, so a callback that leads back here does not run them again.
void VX_Player::clearTurnEffects() {
    if (turnEffectsCleared) return;
    turnEffectsCleared = true;
    runCallbacks(startOfTurnFunctions);
    runCallbacks(endOfTurnFunctions);
}

void VX_Player::surrender() {
    engine_.setSurrenderButton(false);
    FlatRecord cmd;
    cmd.set("cT", "sP");
    cmd.set("lC", engine_.log ? engine_.log->cmdIndex() : 0);
    cmd.set("gId", engine_.gameRecordId());
    cmd.set("playerId", playerId());
    engine_.processCommand(std::move(cmd));
}

void VX_Player::sendStartTurnCmd(bool grantRejoinCredit) {
    if (engine_.gameOver || hasStartedTurn) return;
    if (engine_.VXMain && engine_.VXMain->watchingReplay()) return;
    // Normally the client in control of the turn sends the start. When all units are stunned the
    // host does it instead, as it also sends the end of that turn in startTurn.
    if (unitsAllStunned() ? !engine_.isGameHost() : !engine_.isTurnController()) return;
    FlatRecord cmd;
    cmd.set("cT", "sT");
    cmd.set("lC", engine_.log ? engine_.log->cmdIndex() : 0);
    cmd.set("gId", engine_.gameRecordId());
    if (engine_.turnTimer->turnTime() > 0) {
        cmd.set("tE", engine_.timeElapsed());
        cmd.set("gB", grantRejoinCredit ? 1 : 0);
    }
    engine_.processCommand(std::move(cmd));
}

// Without a drop timer tE is -1 and tL is left out; setDisconnectTimeLeft takes that -1 as nothing
// to restore.
std::string VX_Player::getDisconnectTimeLeftCommand() const {
    FlatRecord cmd;
    cmd.set("cT", "dL");
    cmd.set("id", playerId());
    cmd.set("iDC", isDisconnected ? 1 : 0);
    cmd.set("tE", dropTimer ? dropTimer->timeElapsedAtDisconnect : static_cast<std::int64_t>(-1));
    if (dropTimer) cmd.set("tL", dropTimer->disconnectTimeLeft);
    return Utils::objectToString(cmd);
}

void VX_Player::ensureDropTimer() {
    if (!dropTimer) dropTimer = std::make_unique<VX_DropTimer>(engine_, *this);
}

void VX_Player::setDisconnectTimeLeft(std::int64_t timeElapsedAtDisconnect, std::int64_t timeLeft, bool disconnected) {
    if (timeElapsedAtDisconnect == -1) return;
    playerBadge.dropButtonMade = true;
    ensureDropTimer();
    // The saved time is stored before disconnect is called, since disconnect starts the timer.
    dropTimer->disconnectTimeLeft = timeLeft;
    dropTimer->timeElapsedAtDisconnect = timeElapsedAtDisconnect;
    if (disconnected) disconnect(timeElapsedAtDisconnect);
}

// Repeated calls do nothing until rejoin clears the flag. An async game only marks the badge and
// perhaps offers the drop; a live game either drops a guest by command or starts the drop timer
// and pauses the turn if it is this player's.
void VX_Player::disconnect(std::int64_t time) {
    if (isDisconnected) return;
    isDisconnected = true;
    if (engine_.isAsync) {
        playerBadge.asyncDisconnected = true;
        // The test against 0 keeps a player without an account id from matching an ableToDrop of
        // 0.
        if (engine_.VXMain && engine_.VXMain->ableToDrop() == vxId && vxId != 0) {
            ensureDropTimer();
            dropTimer->enableAsyncDrop();
        }
    } else {
        playerBadge.disconnected = true;
        if (!engine_.gameOver && !isEliminated()) {
            // Guests (no account) cannot rejoin, whatever their name says.
            if (isGuest() && !engine_.runningCommandList()) {
                FlatRecord cmd;
                cmd.set("cT", "dP");
                cmd.set("lC", engine_.log ? engine_.log->cmdIndex() : 0);
                cmd.set("gId", engine_.gameRecordId());
                cmd.set("id", playerId());
                // The value "s" is what drop turns into the wording about the system and guests.
                cmd.set("uD", "s");
                engine_.processCommand(std::move(cmd), true, false);
            } else {
                playerBadge.dropButtonMade = true;
                ++playerBadge.redraws;
                ensureDropTimer();
                dropTimer->startTimer(time);
                if (engine_.isPlayerTakingTurn(*this) && !engine_.runningCommandList())
                    engine_.turnTimer->sendPauseCommand(true, false);
            }
        }
    }
    ++playerBadge.redraws;
}

void VX_Player::rejoin() {
    isDisconnected = false;
    playerBadge.disconnected = false;
    playerBadge.asyncDisconnected = false;
    removeDropTimer();
    ++playerBadge.redraws;
    // The turn clock is resumed only by the client in control, and only if the turn had really
    // started.
    if (engine_.isPlayerTakingTurn(*this) && engine_.isTurnController() && hasStartedTurn)
        engine_.turnTimer->sendResumeCommand();
}

// Stops and hides the timer but keeps the object, so its times can still be read by
// getDisconnectTimeLeftCommand.
void VX_Player::removeDropTimer() {
    if (!dropTimer) return;
    dropTimer->stopTimer();
    playerBadge.dropButtonVisible = false;
    playerBadge.dropTimerVisible = false;
}

void VX_Player::drop(const std::string& droppedBy) {
    // Any name other than "s" is escaped because it goes into the overlay and the log as HTML.
    const std::string by =
        droppedBy == "s" ? std::string("system because guests cannot rejoin games") : vxtext::htmlEscape(droppedBy);
    const std::string line = nameTag() + " </b></font> was dropped by " + by;
    engine_.view()->showOverlayMessage(line);
    if (engine_.log) engine_.log->appendToGameLog(line + ".<br>");
    eliminatePlayer();
}

std::vector<std::shared_ptr<VX_UnitApi>> VX_Player::getEnemyUnits() const {
    std::vector<std::shared_ptr<VX_UnitApi>> out;
    for (const auto& u : engine_.unitsInPlay)
        if (u->team != team && !u->isDefeated()) out.push_back(u);
    return out;
}

// Gives one row per starting hero and none for a bot. Row i pairs units[i] with heroIds[i], so
// both lists have to keep the order in which createHeroes filled them.
std::vector<FlatRecord> VX_Player::getEndGameHeroStats() const {
    std::vector<FlatRecord> out;
    if (isBot) return out;
    // With objective 3 only the mage is reported, otherwise up to three heroes; summoned units
    // behind them are left out. Five units give three rows, and two units give two.
    const std::size_t count = std::min<std::size_t>(engine_.gameObjective == 3 ? 1 : 3, units.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto& u = units[i];
        const auto& c = u->counters;
        const bool mage = u == myThaumarch_;
        FlatRecord r;
        r.set("id", i < heroIds.size() ? heroIds[i] : 0);
        r.set("aM", c.attacksMade);
        r.set("dR", c.diceRolled);
        r.set("dRA", c.diceRolledAgainst);
        r.set("dD", c.damageDealt);
        r.set("dT", c.damageTaken);
        r.set("tD", c.timesDefeated);
        r.set("cD", c.creaturesDefeated);
        r.set("gD", c.guardiansDefeated);
        r.set("mD", c.magesDefeated);
        r.set("aU", c.abilitiesUsed);
        // Spell counts by school are reported for the mage only; other heroes send 0, so the rows
        // all have the same fields.
        r.set("aC", mage ? c.augSpellsCast : 0);
        r.set("dC", mage ? c.desSpellsCast : 0);
        r.set("mC", mage ? c.manSpellsCast : 0);
        r.set("rC", mage ? c.recSpellsCast : 0);
        r.set("sC", mage ? c.sumSpellsCast : 0);
        r.set("bW", gameResult == 1 ? 1 : 0);
        out.push_back(std::move(r));
    }
    return out;
}
