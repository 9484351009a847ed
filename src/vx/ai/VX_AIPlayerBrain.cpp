/*
 * Joins the computer player's turn logic to a live battle. Each entry point that takes a player
 * binds it and forwards to turn_, which was built on this object and asks its questions back
 * through the host methods. These methods reach the engine through the bound player and narrow
 * engine objects to the AI interfaces with dynamic_cast, dropping what does not fit. Without a
 * bound player the queries give neutral answers and the acting methods do nothing. Actions leave
 * through useAction, discard and the endTurn without arguments.
 */
#include "vx/ai/VX_AIPlayerBrain.hpp"

#include <stdexcept>

#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Bless.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_CombatHealing.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_FullHeal.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_GroupHeal.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_HealingTouch.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Revive.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIPositions.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"

namespace {

// Keeps the order of the list and drops null entries and anything that is not a VX_Unit. The
// pointers returned are borrowed: the shared pointers in the list own the units.
std::vector<VX_AIUnit*> aiUnits(const std::vector<std::shared_ptr<VX_UnitApi>>& list) {
    std::vector<VX_AIUnit*> out;
    for (const auto& u : list)
        if (auto* a = dynamic_cast<VX_Unit*>(u.get())) out.push_back(a);
    return out;
}

// Cards without a targeting action are left out, so the inherited cardCount and manaCount, which
// take the size of these lists, do not count them either.
std::vector<VX_AIAction*> cardActions(const std::vector<std::shared_ptr<VX_DeckCard>>& cards) {
    std::vector<VX_AIAction*> out;
    for (const auto& c : cards)
        if (auto* container = dynamic_cast<VX_ActionContainer*>(c.get()))
            if (VX_TargetingAction* a = container->action()) out.push_back(a);
    return out;
}

// Goes from an action back to the spell card that holds it; null when the action is of another
// kind or sits in another container.
VX_SpellAction* deckCardOf(const VX_AIAction& action) {
    const auto* ta = dynamic_cast<const VX_TargetingAction*>(&action);
    return ta ? dynamic_cast<VX_SpellAction*>(ta->actionContainer()) : nullptr;
}

}  // namespace

// Derived from the player on each call rather than stored, so it cannot disagree with the player
// bound last.
VX_Engine* VX_AIPlayerBrain::engine() const {
    return player_ ? &player_->battle() : nullptr;
}

// ---- VX_AIBrain ----

void VX_AIPlayerBrain::beginTurn(VX_AI_Player& player) {
    // Binding comes first because the turn calls back into this object while it runs and would
    // otherwise read the player bound before.
    bind(player);
    turn_.beginTurn();
}

void VX_AIPlayerBrain::takeTurn(VX_AI_Player& player) {
    bind(player);
    turn_.takeTurn();
}

void VX_AIPlayerBrain::startAITurn(VX_AI_Player& player) {
    bind(player);
    turn_.startAITurn();
}

void VX_AIPlayerBrain::processNextAICommand(VX_AI_Player& player) {
    bind(player);
    turn_.processNextAICommand();
}

void VX_AIPlayerBrain::unpauseCommandQue(VX_AI_Player& player) {
    bind(player);
    turn_.unpauseCommandQue();
}

// Enters the turn logic for a player; the overload without arguments is the host side, which sends
// the command to the engine.
void VX_AIPlayerBrain::endTurn(VX_AI_Player& player) {
    bind(player);
    turn_.endTurn();
}

// Needs no player and leaves the bound one in place.
void VX_AIPlayerBrain::clearPlan() {
    turn_.destruct();
}

// ---- VX_AIHost ----

void VX_AIPlayerBrain::think(const std::string& line) {
    if (auto* e = engine(); e && e->log) e->log->appendToAI(line);
}

void VX_AIPlayerBrain::clearThoughts() {
    if (auto* e = engine(); e && e->log) e->log->clearAILog();
}

bool VX_AIPlayerBrain::gameOver() const {
    const auto* e = engine();
    // With no battle to play the game counts as over, whereas the practice and pause queries
    // answer false in that case.
    return !e || !player_ || e->gameOver;
}

bool VX_AIPlayerBrain::isPracticeGame() const {
    return engine() && engine()->isPracticeGame;
}

bool VX_AIPlayerBrain::isPaused() const {
    return engine() && engine()->isPaused;
}

bool VX_AIPlayerBrain::engineSettled() const {
    const auto* e = engine();
    // Stricter than engineIdle: besides an idle queue, input must be enabled and no animation
    // awaited. A missing engine counts as settled, so waiting on it cannot go on for ever.
    return !e || (!e->queueRunning() && e->actionFunctionsEnabled && !e->waitingOnAnimation);
}

bool VX_AIPlayerBrain::engineIdle() const {
    return !engine() || !engine()->queueRunning();
}

std::string VX_AIPlayerBrain::playerName() const {
    return player_ ? player_->playerName : "";
}

std::string VX_AIPlayerBrain::playerColor() const {
    return player_ ? player_->playerColor : "'#FFFFFF'";
}

std::vector<VX_AIUnit*> VX_AIPlayerBrain::units() const {
    return player_ ? aiUnits(player_->units) : std::vector<VX_AIUnit*>{};
}

std::vector<VX_AIUnit*> VX_AIPlayerBrain::enemyUnits() const {
    return player_ ? aiUnits(player_->getEnemyUnits()) : std::vector<VX_AIUnit*>{};
}

std::vector<VX_AIUnit*> VX_AIPlayerBrain::allyUnits() const {
    std::vector<VX_AIUnit*> out;
    const auto* e = engine();
    if (!e || !player_) return out;
    for (const auto& p : e->players) {
        // Matched by team, not by player, so the bound player's own units are included along with
        // those of its partners, in the engine's player order.
        if (!p || p->team != player_->team) continue;
        for (VX_AIUnit* u : aiUnits(p->units)) out.push_back(u);
    }
    return out;
}

std::vector<VX_AIAction*> VX_AIPlayerBrain::handActions() const {
    return player_ ? cardActions(player_->spellHand().spells()) : std::vector<VX_AIAction*>{};
}

std::vector<VX_AIAction*> VX_AIPlayerBrain::manaActions() const {
    return player_ ? cardActions(player_->manaCards()) : std::vector<VX_AIAction*>{};
}

int VX_AIPlayerBrain::summonCardsInPlay() const {
    return player_ ? static_cast<int>(player_->summonCardsInPlay.size()) : 0;
}

int VX_AIPlayerBrain::maxSummons() const {
    return player_ ? player_->maxSummons : 1;
}

// Falls back to the bare unit name when the unit is not a VX_Unit or has no owner.
std::string VX_AIPlayerBrain::unitLabel(const VX_AIUnit& unit) const {
    const auto* u = dynamic_cast<const VX_Unit*>(&unit);
    const VX_Player* owner = u ? u->ownerPlayer() : nullptr;
    return owner ? owner->playerName + "'s " + unit.unitName() : unit.unitName();
}

std::string VX_AIPlayerBrain::targetActionVerb(const VX_AIAction& action) const {
    const auto* ta = dynamic_cast<const VX_TargetingAction*>(&action);
    return ta ? ta->targetActionVerb : "use";
}

std::string VX_AIPlayerBrain::targetType(const VX_AIAction& action) const {
    const auto* ta = dynamic_cast<const VX_TargetingAction*>(&action);
    if (!ta) return "unit";
    // Asking for the target type may throw a logic_error; the planner then gets the same "unit" as
    // for an action that is not a targeting action.
    try {
        return ta->targetType();
    } catch (const std::logic_error&) {
        return "unit";
    }
}

bool VX_AIPlayerBrain::isInHand(const VX_AIAction& action) const {
    // Actions that do not come from a deck card cannot leave the hand, so they pass before any
    // card is looked up.
    if (!action.isDeckCard()) return true;
    const VX_SpellAction* card = deckCardOf(action);
    // indexOf gives a negative number for a card that is not in the hand.
    return card && player_ && player_->spellHand().indexOf(card) >= 0;
}

void VX_AIPlayerBrain::calculateMovementDistances(VX_Space* origin) {
    // A null origin, or a battle without a grid, leaves the path data of the squares untouched, so
    // pathLength would still answer from whatever was there before.
    if (auto* e = engine(); e && e->grid && origin)
        VX_AIPositions::calculateMovementDistances(*e->grid, *origin);
}

int VX_AIPlayerBrain::pathLength(VX_Space* square) const {
    // A null square answers 1, the same as an unreached one under the host's contract, so callers
    // need no extra test.
    return square ? static_cast<int>(square->pathToMe.size()) : 1;
}

bool VX_AIPlayerBrain::squareOccupied(VX_Space* square) const {
    const auto* e = engine();
    // Without a square or a grid the answer is "not occupied"; callers that need a real square
    // must check that themselves.
    return square && e && e->grid && e->grid->getGamePiece(square->gX(), square->gY()) != nullptr;
}

void VX_AIPlayerBrain::phaseChanged(const std::string&) {}

// Copies the shifts onto the player object; they stay there until the next call replaces them.
void VX_AIPlayerBrain::discardModsChanged(const VX_AICards::DiscardMods& mods) {
    if (!player_) return;
    player_->healingDiscardMod = mods.healingDiscardMod;
    player_->summonDiscardMod = mods.summonDiscardMod;
}

// Tells whether the object still exists, not whether the unit is undefeated: the players' own
// lists are searched after the units in play. The pointer passed in may be dangling, so it is
// compared but must not be dereferenced or cast here.
bool VX_AIPlayerBrain::unitAlive(const VX_AIUnit* unit) const {
    const auto* e = engine();
    if (!e || !unit) return false;
    // Both sides are compared as VX_AIUnit pointers, since a base part can have another address
    // than the whole object.
    for (const auto& u : e->unitsInPlay)
        if (dynamic_cast<const VX_AIUnit*>(dynamic_cast<VX_Unit*>(u.get())) == unit) return true;
    for (const auto& p : e->players)
        for (const auto& u : p->units)
            if (dynamic_cast<const VX_AIUnit*>(dynamic_cast<VX_Unit*>(u.get())) == unit) return true;
    return false;
}

// These are static members, so the choice applies to every card of these spells in the process,
// whoever holds it, until it is set again.
void VX_AIPlayerBrain::applyHealChoice(const VX_AICards::HealChoice& c) {
    VX_Bless::CHOICE_PRIORITY = c.bless;
    VX_GroupHeal::CHOICE_PRIORITY = c.groupHeal;
    VX_GroupHeal::SHOULD_BE_USED = c.groupHealShouldBeUsed;
    VX_FullHeal::CHOICE_PRIORITY = c.fullHeal;
    VX_HealingTouch::CHOICE_PRIORITY = c.healingTouch;
    VX_CombatHealing::CHOICE_PRIORITY = c.combatHealing;
    VX_Revive::CHOICE_PRIORITY = c.revive;
}

// A summon card's creature is put on the square for the length of the judgement and
// taken off again. A revived hero is not tried: marking it alive would change the battle
// on this client only.
bool VX_AIPlayerBrain::simulatePlacement(VX_AIAction& action, VX_Space* square, double& threat) {
    auto* e = engine();
    return e && player_ && simulatePlacementFor(*e, *player_, action, square, threat);
}

// Lends the creature to the grid, judges its attack from there and takes it off again. On false
// nothing was placed and threat keeps the caller's value.
bool VX_AIPlayerBrain::simulatePlacementFor(VX_Engine& e, VX_Player& player, VX_AIAction& action, VX_Space* square,
                                            double& threat) {
    auto* spell = dynamic_cast<VX_SummonSpell*>(&action);
    if (!e.grid || !square || !spell) return false;
    const std::shared_ptr<VX_Creature>& creature = spell->creature();
    // An occupied square is refused before anything is changed, so no piece already there is
    // disturbed.
    if (!creature || e.grid->getGamePiece(square->gX(), square->gY())) return false;
    auto* attack = dynamic_cast<VX_TargetingAction*>(creature->getAbility("Attack"));
    if (!attack) return false;
    creature->resetActions();
    // shared_from_this requires that the player is already owned by a shared pointer. The player
    // and team set here stay on the creature afterwards; only the grid placement is undone.
    creature->setPlayer(std::static_pointer_cast<VX_Player>(player.shared_from_this()));
    creature->team = player.team;
    e.grid->changeGridPosition(creature, square->gX(), square->gY());
    // The targeting data has to be built after the creature is on the square, because its reach is
    // judged from there, and threat is read only once calculateGreatestThreat has run.
    const auto data = VX_AITargeting::getTargetingDataForAction(*attack);
    data->calculateGreatestThreat();
    threat = data->threat;
    // Any new exit added after the placement must also pass through this removal, or the trial
    // creature would remain on the board.
    e.grid->removeFromGrid(creature);
    return true;
}

void VX_AIPlayerBrain::waitFrames(int frames, std::function<void()> fn) {
    // Without an engine the callback is dropped and will not run.
    if (auto* e = engine()) e->afterFrames(frames, std::move(fn));
}

// Resolves the planned targets, marks the cards to spend and hands over to the ability. True means
// that the ability was called, not that its effect has taken place.
bool VX_AIPlayerBrain::useAction(VX_AIAction& action, const std::vector<VX_AITarget>& primary,
                                 const std::vector<VX_AIUnit*>& secondary,
                                 const std::vector<VX_AIAction*>& cards) {
    auto* e = engine();
    auto* ta = dynamic_cast<VX_TargetingAction*>(&action);
    if (!e || !ta || e->gameOver) return false;
    // Turns a planned target into an owning pointer. The plan may be older than the battle, so
    // unitAlive is asked before the cast, which would read the unit. A target that is gone or not
    // owned by a shared pointer gives null and is left out of the list.
    auto toObject = [this](const VX_AITarget& t) -> std::shared_ptr<VX_GridObject> {
        VX_GridObject* o = nullptr;
        if (t.unit) {
            if (!unitAlive(t.unit)) return nullptr;
            o = dynamic_cast<VX_GridObject*>(t.unit);
        } else {
            o = t.space;
        }
        return o ? std::static_pointer_cast<VX_GridObject>(o->weak_from_this().lock()) : nullptr;
    };
    VX_TargetingAction::Targets p, s;
    for (const VX_AITarget& t : primary)
        if (auto o = toObject(t)) p.push_back(std::move(o));
    for (VX_AIUnit* u : secondary)
        if (auto o = toObject(VX_AITarget::of(u))) s.push_back(std::move(o));
    if (e->manaGenerator) {
        // Cleared first so that cards marked for an earlier action are not counted towards this
        // one.
        e->manaGenerator->cardsMarkedForDiscard.clear();
        for (VX_AIAction* c : cards)
            if (VX_SpellAction* card = deckCardOf(*c))
                e->manaGenerator->cardsMarkedForDiscard.push_back(
                    std::static_pointer_cast<VX_DeckCard>(card->shared_from_this()));
    } else if (!cards.empty()) {
        // An action that has cards to spend cannot go ahead without a mana generator to mark them
        // in; one without cards can.
        return false;
    }
    // The targets and the AI flag are set before the call below, which is the ability's own
    // useAction and not this method again.
    ta->setPrimaryTargets(std::move(p));
    ta->setSecondaryTargets(std::move(s));
    ta->isAITargeting = true;
    ta->useAction();
    return true;
}

// Builds the command record by hand, with the card named by its ability index. An action that is
// not a targeting action has no such index here and is ignored.
void VX_AIPlayerBrain::discard(VX_AIAction& card) {
    auto* e = engine();
    const auto* ta = dynamic_cast<const VX_TargetingAction*>(&card);
    if (!e || !ta) return;
    FlatRecord cmd;
    // This field is left out of the record when the battle has no log to take the index from.
    if (e->log) cmd.set("lC", e->log->cmdIndex());
    cmd.set("gId", e->gameRecordId());
    cmd.set("cT", "dS");
    cmd.set("i", ta->abilityIndex());
    // The record is moved into the engine and must not be used afterwards; the next call then has
    // the engine take up a queued command.
    e->processCommand(std::move(cmd));
    e->processNextCommand();
}

void VX_AIPlayerBrain::endTurn() {
    if (auto* e = engine()) e->sendEndTurnCommand();
}
