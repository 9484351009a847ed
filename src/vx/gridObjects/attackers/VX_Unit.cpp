/*
 * Runs a unit's life on the board: it is built from a roster row, placed with a figure, changed by
 * modifiers and effects, and finally defeated or removed. Loss and recovery of life pass through
 * setLifeRemaining, which may hand the loss to a bodyguard or lead into defeated and
 * leaveTheBoard. Those steps open a RulesPass, whose depth and waiting list are shared by all
 * units, so that removal from the display waits until the outermost pass ends. Other methods
 * answer the computer player's queries and keep the portrait, tint, team marker and selection ring
 * in line with the unit's state.
 */
#include "vx/gridObjects/attackers/VX_Unit.hpp"

#include <algorithm>

#include "foundation/RM.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/services/VX_BoardMarks.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Player.hpp"
#include "vx/static/VX_StaticData.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_PassiveAbility.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_8Spaces.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_Adjacent.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_LOS.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_Surrounding.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"
#include "vx/services/VX_Text.hpp"
#include "vx/services/VX_ViewPieces.hpp"

namespace {

constexpr std::uint32_t kDefeatedTint = 0x000000;
constexpr std::uint32_t kStunnedTint = 0x000099;
constexpr std::uint32_t kImmobilizedTint = 0x990099;
constexpr double kStateTintAlpha = 0.5;

// Counts the passes now open, over all units; above zero, whenDone queues its function instead of
// running it.
int rulesPassDepth = 0;
// A static inside the function is built on first use, so the list exists however early a pass is
// opened during program start.
std::vector<std::function<void()>>& pendingAfterPass() {
    static std::vector<std::function<void()>> list;
    return list;
}

}  // namespace

std::function<std::shared_ptr<VX_UnitFigure>(VX_Unit&)> VX_Unit::figureFactory;

VX_Unit::RulesPass::RulesPass() { ++rulesPassDepth; }

VX_Unit::RulesPass::~RulesPass() {
    // An inner pass merely lowers the count. With defeat nested in a life change the depth goes 2
    // to 1 here and nothing runs; the outer pass brings it to 0 and empties the list.
    if (--rulesPassDepth > 0) return;
    // Run what waited; a step may itself start and end a pass.
    while (!pendingAfterPass().empty()) {
        // Taken out of the list before it runs, because the function may call whenDone and the
        // growing vector would move its elements. Taking the front keeps the order of queuing.
        auto fn = std::move(pendingAfterPass().front());
        pendingAfterPass().erase(pendingAfterPass().begin());
        // Holding the depth at one or more keeps a pass inside fn from starting its own emptying
        // loop; what it queues goes to the end of the list and is picked up by this one.
        ++rulesPassDepth;
        if (fn) fn();
        --rulesPassDepth;
    }
}

void VX_Unit::RulesPass::whenDone(std::function<void()> fn) {
    // Outside a pass there is nothing to wait for and the function runs at once, before whenDone
    // returns. Empty functions are tolerated on both paths.
    if (rulesPassDepth > 0) {
        pendingAfterPass().push_back(std::move(fn));
    } else if (fn) {
        fn();
    }
}

VX_Unit::VX_Unit() : still_(std::make_shared<VX_StillFigure>()) {
    // The order matters: the move takes index 0 and the attack index 1. movers reads index 0 as
    // the move, and aiActions starts at 1 to leave it out. Roster abilities are appended behind
    // these two.
    appendAbility(std::make_shared<VX_UnitAction>(*this, std::make_shared<VX_Move>()));
    appendAbility(std::make_shared<VX_UnitAction>(*this, std::make_shared<VX_Attack>()));
    makeProbes();
}

void VX_Unit::makeProbes() {
    // The probes are targeting actions kept outside the abilities list, so they get no container
    // and resetActions does not reach them. They need this unit as their user before the computer
    // player can ask them anything.
    TS_LOS = std::make_shared<VX_TS_LOS>();
    TS_Surrounding = std::make_shared<VX_TS_Surrounding>();
    TS_Adjacent = std::make_shared<VX_TS_Adjacent>();
    TS_8Spaces = std::make_shared<VX_TS_8Spaces>();
    advanceAttack_ = std::make_shared<VX_Attack>();
    for (VX_TargetingAction* a : std::initializer_list<VX_TargetingAction*>{
             TS_LOS.get(), TS_Surrounding.get(), TS_Adjacent.get(), TS_8Spaces.get(), advanceAttack_.get()})
        a->assignUser(this);
    // A plain pointer into an action the unit owns; it starts at the attack and
    // advanceByLineOfSight can turn it to the line of sight probe. onDestruct sets it to null.
    advanceAction = advanceAttack_.get();
}

void VX_Unit::advanceByLineOfSight() { advanceAction = TS_LOS.get(); }

// ---- what the computer player reads ----

int VX_Unit::playerTeam() const { return ownerPlayer() ? team : -1; }

VX_Space* VX_Unit::square() const {
    auto* e = engine();
    // Leaving the board sets x and y to -1, so a defeated unit has no square even while inPlay is
    // still true.
    if (!e || !e->grid || !inPlay || x < 0 || y < 0) return nullptr;
    return e->grid->getSpace(x, y);
}

std::vector<VX_AIAction*> VX_Unit::aiActions() const {
    std::vector<VX_AIAction*> out;
    if (isDefeated()) return out;
    // Index 0, the move, is left out because movers reports it. Passive containers fail the cast
    // and drop out as well.
    for (std::size_t i = 1; i < abilities.size(); ++i) {
        auto* ua = dynamic_cast<VX_UnitAction*>(abilities[i].get());
        VX_TargetingAction* a = ua ? ua->action() : nullptr;
        // Charge and Flash serve movement, not engagement.
        if (a && a->actionGroup() != VX_AIAction::OFFENSIVE_POSITIONING) out.push_back(a);
    }
    // A mage can also cast from its owner's hand, so the spells that carry an action follow its
    // own abilities in the list.
    if (!dynamic_cast<const VX_Mage*>(this)) return out;
    if (const VX_Player* p = ownerPlayer()) {
        for (const auto& card : p->spellHand().spells())
            if (auto* c = dynamic_cast<VX_ActionContainer*>(card.get()))
                if (VX_TargetingAction* a = c->action()) out.push_back(a);
    }
    return out;
}

VX_AIAction* VX_Unit::probe(const std::string& name) const {
    if (name == VX_AIAction::TS_LOS) return TS_LOS.get();
    if (name == VX_AIAction::TS_SURROUNDING) return TS_Surrounding.get();
    if (name == VX_AIAction::TS_ADJACENT) return TS_Adjacent.get();
    if (name == VX_AIAction::TS_8SPACES) return TS_8Spaces.get();
    return nullptr;
}

std::vector<VX_AIUnit*> VX_Unit::playerUnits() const {
    std::vector<VX_AIUnit*> out;
    // Defeated units stay in this list, unlike in enemyUnits; a caller that wants living ones has
    // to test for it.
    if (const VX_Player* p = ownerPlayer())
        for (const auto& u : p->units)
            if (auto* unit = u ? u->asUnit() : nullptr) out.push_back(unit);
    return out;
}

std::vector<VX_AIAction*> VX_Unit::movers() const {
    std::vector<VX_AIAction*> out;
    // The plain move comes first if there is one, then Charge and Flash where the unit has them. A
    // missing ability gives null, which the cast passes through.
    if (VX_TargetingAction* move = getActionAt(0)) out.push_back(move);
    for (const char* name : {"Charge", "Flash"})
        if (auto* a = dynamic_cast<VX_TargetingAction*>(getAbility(name))) out.push_back(a);
    return out;
}

bool VX_Unit::playerTakingTurn() const {
    auto* e = engine();
    const VX_Player* p = ownerPlayer();
    return e && p && e->isPlayerTakingTurn(*p);
}

std::vector<VX_AIUnit*> VX_Unit::enemyUnits() const {
    std::vector<VX_AIUnit*> out;
    auto* e = engine();
    if (!e) return out;
    for (const auto& u : e->unitsInPlay)
        if (auto* unit = u ? u->asUnit() : nullptr; unit && unit->team != team && !unit->isDefeated())
            out.push_back(unit);
    return out;
}

VX_AIAttackerStats VX_Unit::attackerStats() const {
    // A copy of the values at this moment; modifiers added later do not show in a struct already
    // handed out.
    VX_AIAttackerStats s;
    s.strengthValue = strengthValue();
    s.precisionBonus = precisionBonus();
    s.damageBonus = damageBonus();
    s.attackType = attackType;
    s.exactDamage = exactDamage;
    s.attackCausesStun = attackCausesStun;
    s.attackCausesImmobilize = attackCausesImmobilize;
    s.hasDualWield = hasAbility("Dual Wield");
    return s;
}

VX_Unit::~VX_Unit() = default;

VX_Engine* VX_Unit::engine() const { return VX_Engine::VXEngine; }

void VX_Unit::buildFromRoster(const std::string& name) {
    const VX_UnitRoster::UnitClass* row = VX_UnitRoster::find(name);
    // An unknown name leaves the unit as it was, with just the move and the attack from the
    // constructor.
    if (!row) {
        platform::trace("VX_Unit: no roster row for " + name);
        return;
    }
    // A unit made by class rather than by the unit register still knows its roster row.
    if (className.empty()) className = row->qualifiedName();
    myUnitName = row->unitName;
    label = row->unitName;
    mySex = row->sex;
    strength_.base = row->strength;
    defense_.base = row->defense;
    life_.base = row->life;
    for (const auto& a : row->abilities) {
        if (a.passive) {
            appendAbility(std::make_shared<VX_PassiveContainer>(*this, VX_AbilityClasses::makePassive(a.className, *this)));
        } else {
            appendAbility(std::make_shared<VX_UnitAction>(*this, VX_AbilityClasses::makeAction(a, *this)));
        }
    }
    art = row->art;
    profileArtClassName = row->profileArtClassName();
    unitModelClassName = row->unitModelClassName();
    se_customWeaponType = row->customWeaponType;
    se_weaponType = row->weaponType;
    se_hitType = row->hitType;
    se_blockType = row->blockType;
    // The asset step: numbers from the bases; the remaining life set directly.
    setStrengthValue();
    setPrecisionBonus();
    setDamageBonus();
    defense_.recompute();
    // setLifeRemaining would treat this as a recovery, with a log line and a mark on the board,
    // though the unit is only being built.
    lifeRemaining_ = life_.base;
    life_.recompute();
}

// The unit holds its owner weakly, so the result is null once the player is gone. The raw pointer
// does not keep the player alive; use it at once and do not store it.
VX_Player* VX_Unit::ownerPlayer() const { return owner.lock().get(); }

std::string VX_Unit::unitLinkName() const {
    return "<u><a href='event:u" + std::to_string(unitId) + "'>" + myUnitName + "</a></u>";
}

std::string VX_Unit::unitPronoun() const { return mySex == "male" ? "he" : mySex == "female" ? "she" : "it"; }

std::string VX_Unit::unitPPronoun() const { return mySex == "male" ? "his" : mySex == "female" ? "her" : "its"; }

std::string VX_Unit::ownerPrefix() const {
    const VX_Player* p = ownerPlayer();
    // The fallback colour carries its own single quotes because the text is pasted straight behind
    // color= in the markup.
    const std::string color = p ? p->playerColor : "'#FFFFFF'";
    const std::string name = p ? p->nameHtml() : "";
    return "<font color=" + color + "><b>" + name + "'s </b>" + unitLinkName() + "</font>";
}

std::uint32_t VX_Unit::unitColor() const {
    const VX_Player* p = ownerPlayer();
    return p ? p->unitColor : NO_OWNER_COLOR;
}

int VX_Unit::buffValue() const {
    // Gains and losses cancel out: strength 5 on a base of 3, defense unchanged and life 8 on a
    // base of 10 give 2 + 0 - 2 = 0.
    return (strengthValue() - baseStrengthValue()) + (defenseValue() - baseDefenseValue()) +
           (lifeValue() - baseLifeValue());
}

int VX_Unit::bodyGuardLife() const {
    auto g = bodyGuard.lock();
    return g ? g->lifeRemaining() : 0;
}

void VX_Unit::logLine(const std::string& text) const {
    if (auto* e = engine(); e && e->log) e->log->appendToGameLog(text);
}

// ---- statistics ----

void VX_Unit::setBaseDefenseValue(int v) {
    defense_.base = v;
    defense_.recompute();
}

void VX_Unit::setBaseLifeValue(int v) {
    // Changes the maximum and not lifeRemaining_, in contrast to addLifeModifier, which moves
    // both.
    life_.base = v;
    life_.recompute();
}

std::shared_ptr<VX_Modifier> VX_Unit::addDefenseModifier(std::shared_ptr<VX_Modifier> modifier) {
    defense_.add(modifier);
    return modifier;
}

void VX_Unit::removeDefenseModifier(const std::shared_ptr<VX_Modifier>& modifier) { defense_.remove(modifier); }

std::shared_ptr<VX_Modifier> VX_Unit::addLifeModifier(std::shared_ptr<VX_Modifier> modifier) {
    if (!modifier) return modifier;
    // The maximum has to rise first, since setLifeRemaining caps at lifeValue(). A unit at 6 of 10
    // that gains 4 ends at 10 of 14; in the reverse order a unit at full life would gain nothing.
    life_.add(modifier);
    setLifeRemaining(lifeRemaining_ + modifier->modifierAmount());
    return modifier;
}

int VX_Unit::lifeFromEffects() const {
    int added = 0;
    // Negative modifiers are skipped rather than subtracted: +3, -2 and +1 give 4.
    for (const auto& m : life_.temporary)
        if (m && m->modifierAmount() > 0) added += m->modifierAmount();
    return added;
}

void VX_Unit::removeLifeModifier(const std::shared_ptr<VX_Modifier>& modifier) {
    if (!modifier) return;
    life_.remove(modifier);
    // The amount is subtracted whether or not the modifier was in the list, so pass one that was
    // really added. Losing it can be fatal: without a bodyguard, 3 remaining minus 4 is -1, which
    // ends in defeat.
    setLifeRemaining(lifeRemaining_ - modifier->modifierAmount());
}

void VX_Unit::addModifiers(const std::vector<std::shared_ptr<VX_Modifier>>& modifiers) {
    for (const auto& m : modifiers) {
        if (!m) continue;
        // The type text decides which statistic receives the modifier. Life goes through
        // addLifeModifier, so the remaining life follows the maximum.
        const std::string& t = m->modifierType();
        if (t == VX_Modifier::ATTACK) addAttackModifier(m);
        else if (t == VX_Modifier::PRECISION_BONUS) addPrecisionBonusModifier(m);
        else if (t == VX_Modifier::DAMAGE_BONUS) addDamageBonusModifier(m);
        else if (t == VX_Modifier::DEFENSE) addDefenseModifier(m);
        else if (t == VX_Modifier::LIFE) addLifeModifier(m);
        else platform::trace("VX_Unit: modifier \"" + m->modifierName() + "\" has no type; ignored");
    }
}

void VX_Unit::removeThisModifier(const std::shared_ptr<VX_Modifier>& m) {
    if (!m) return;
    // Mirrors addModifiers, except that an unknown type is passed over without a trace.
    const std::string& t = m->modifierType();
    if (t == VX_Modifier::ATTACK) removeAttackModifier(m);
    else if (t == VX_Modifier::PRECISION_BONUS) removePrecisionBonusModifier(m);
    else if (t == VX_Modifier::DAMAGE_BONUS) removeDamageBonusModifier(m);
    else if (t == VX_Modifier::DEFENSE) removeDefenseModifier(m);
    else if (t == VX_Modifier::LIFE) removeLifeModifier(m);
}

// ---- life, defeat, removal ----

void VX_Unit::setLifeRemaining(int v) {
    // A defeated unit ignores life changes, so hooks that run during defeat cannot defeat it
    // again. reviveOnSpace has to clear the flag before it gives life back.
    if (defeated_) return;
    RulesPass pass;
    // Holds a reference for the length of the call, since the defeat hooks could release the last
    // other owner while this method still has members to use.
    auto keepAlive = weak_from_this().lock();
    // The amount lost: going from 10 to 7 gives 3, from 7 to 10 gives -3. The board mark takes the
    // opposite sign, so a loss shows as negative there.
    const int d = lifeRemaining_ - v;
    std::string verb;
    if (d >= 0) {
        if (auto guard = bodyGuard.lock()) {
            // A bodyguard takes the loss in place of this unit: with 3 to lose, a guard at 8 drops
            // to 5 and lifeRemaining_ here keeps its value. The guard goes through the same
            // method, so it can be defeated or pass the loss to a guard of its own.
            guard->setLifeRemaining(guard->lifeRemaining() - d);
            // The maximum may have shrunk just before the call, as in removeLifeModifier, so the
            // cap is needed even though no life was taken here.
            if (lifeRemaining_ > lifeValue()) lifeRemaining_ = lifeValue();
            life_.recompute();
            return;
        }
        counters.damageTaken += d;
        verb = " loses ";
    } else {
        verb = " recovers ";
    }
    lifeRemaining_ = v;
    if (d != 0) VX_BoardMarks::lifeChange(*this, -d);
    logLine(ownerPrefix() + verb + std::to_string(d < 0 ? -d : d) + " life<br>");
    if (lifeRemaining_ > lifeValue()) lifeRemaining_ = lifeValue();
    if (d > 0 && engine() && engine()->useAnimations()) figure().takeDamage();
    if (lifeRemaining_ <= 0) {
        // Set to exactly zero before defeated runs, so the hooks do not read a negative remainder.
        lifeRemaining_ = 0;
        defeated();
    }
    life_.recompute();
    updateAssets();
}

// What defeat and removal from play share: off the board, its defeat hooks and effects run once.
void VX_Unit::leaveTheBoard(const std::shared_ptr<VX_Unit>& self) {
    // Callers set defeated_ before this, so that an effect which takes back a life modifier here
    // finds setLifeRemaining closed. A unit not held by a shared pointer has a null self and skips
    // the grid step.
    if (auto* e = engine(); e && e->grid && self) e->grid->removeFromGrid(self);
    x = -1;
    y = -1;
    amDefeatedFunctions.run();
    removableEffects.run(false);
    amDefeatedFunctions.clear();
    removableEffects.clear();
    // Comes after the effects are gone; with defeated_ set it gives the defeat tint, whatever
    // effects are still listed.
    refreshUnitTint();
}

void VX_Unit::defeated() {
    RulesPass pass;
    // The shared pointer keeps the unit alive while it leaves the grid, which may have held the
    // last other reference.
    auto self = std::static_pointer_cast<VX_Unit>(weak_from_this().lock());
    logLine(ownerPrefix() + " is defeated!" + "<br>");
    platform::trace("***DEFEATED***");
    defeated_ = true;
    leaveTheBoard(self);
    // The action buttons on show belong to the selected unit, so they are refreshed when that is
    // the unit that fell.
    if (auto* e = engine(); e && e->selectedUnit.lock().get() == static_cast<VX_UnitApi*>(this)) refreshAbilities();
    if (cardType == VX_UnitRoster::GUARDIAN) {
        if (auto p = owner.lock(); p && self) p->defeatedHeroes.push_back(self);
    }
    ++counters.timesDefeated;
    // Credit goes to the last unit that targeted this one, if it still exists. A card type that is
    // neither creature nor guardian counts as a mage.
    if (auto by = lastTargeter.lock()) {
        if (cardType == VX_UnitRoster::CREATURE) ++by->counters.creaturesDefeated;
        else if (cardType == VX_UnitRoster::GUARDIAN) ++by->counters.guardiansDefeated;
        else ++by->counters.magesDefeated;
    }
    std::weak_ptr<VX_Unit> weak = self;
    // The figure may finish long after the rules are done, or while they still run. whenDone
    // covers the second case, and the weak pointer lets the unit go in the meantime without harm.
    figure().playDefeat([weak] {
        VX_Unit::RulesPass::whenDone([weak] {
            if (auto u = weak.lock()) u->removedFromDisplay();
        });
    });
}

void VX_Unit::removeFromPlay(VX_Engine&) { removeFromPlay(); }

void VX_Unit::removeFromPlay() {
    // A unit already defeated is not removed a second time and keeps its inPlay and outOfPlay
    // values.
    if (defeated_) return;
    RulesPass pass;
    auto self = std::static_pointer_cast<VX_Unit>(weak_from_this().lock());
    logLine(ownerPrefix() + " has been removed from play" + "<br>");
    inPlay = false;
    outOfPlay = true;
    // Reuses the defeat flag to shut out life changes and repeated removal. Unlike defeated, this
    // path adds to no counters and does not enter the unit among the owner's defeatedHeroes.
    defeated_ = true;
    leaveTheBoard(self);
    std::weak_ptr<VX_Unit> weak = self;
    figure().fadeOut([weak] {
        VX_Unit::RulesPass::whenDone([weak] {
            if (auto u = weak.lock()) u->removedFromDisplay();
        });
    });
}

void VX_Unit::reviveOnSpace(VX_Space& square) {
    if (!defeated_) return;
    RulesPass pass;
    // Must come before setLifeRemaining, which returns at once for a defeated unit.
    defeated_ = false;
    placeAt(square.gX(), square.gY());
    // The figure may have been taken off its layer after the defeat; one that still has a parent
    // is left where it is.
    if (unitModel && !unitModel->parent())
        if (auto* e = engine(); e && e->grid)
            if (auto* layer = e->grid->unitsLayer()) layer->addChild(unitModel);
    if (unitModel) unitModel->showIdle();
    // After a defeat by loss of life the remainder is 0, so the change counts as a recovery of 1
    // and no bodyguard is involved.
    setLifeRemaining(1);
    logLine(ownerPrefix() + " has been revived" + "<br>");
    refreshUnitTint();
    if (auto* e = engine(); e && e->selectedUnit.lock().get() == static_cast<VX_UnitApi*>(this)) refreshAbilities();
}

// ---- abilities ----

VX_TargetingAction* VX_Unit::getActionAt(int index) const {
    // Both kinds of container can answer, a passive with the action it carries. An index out of
    // range gives null, so callers may pass one unchecked.
    if (index < 0 || index >= static_cast<int>(abilities.size())) return nullptr;
    auto* container = abilities[static_cast<std::size_t>(index)].get();
    if (auto* ua = dynamic_cast<VX_UnitAction*>(container)) return ua->action();
    if (auto* pc = dynamic_cast<VX_PassiveContainer*>(container)) return pc->passive()->passiveAction();
    return nullptr;
}

VX_ActionApi* VX_Unit::abilityAction(int index) { return getActionAt(index); }

VX_Ability* VX_Unit::getAbility(const std::string& name, bool activatedOnly) const {
    for (const auto& c : abilities) {
        // The first match wins. With activatedOnly, a container that is switched off is passed
        // over and the search goes on, so a later one of the same name can still be found.
        if (!c->ability() || c->ability()->abilityName() != name) continue;
        if (!activatedOnly || c->isActivated) return c->ability();
    }
    return nullptr;
}

bool VX_Unit::isUnitAction(int index) const {
    return index >= 0 && index < numAbilities() &&
           dynamic_cast<VX_UnitAction*>(abilities[static_cast<std::size_t>(index)].get()) != nullptr;
}

std::string VX_Unit::hotKey(int index) const {
    if (!isUnitAction(index)) return "";
    // isUnitAction has already checked the range and the kind of container.
    return getActionAt(index)->hotKey;
}

bool VX_Unit::actionButtonEnabled(int index) const {
    return isUnitAction(index) && abilities[static_cast<std::size_t>(index)]->buttonEnabled;
}

void VX_Unit::pressActionButton(int index) {
    if (!actionButtonEnabled(index)) return;
    // The unchecked cast relies on actionButtonEnabled, which is true just for unit actions within
    // range.
    auto* ua = static_cast<VX_UnitAction*>(abilities[static_cast<std::size_t>(index)].get());
    if (ua->buttonClick) ua->buttonClick();
}

void VX_Unit::showAbilityCard(int index) {
    if (index < 0 || index >= numAbilities()) return;
    abilities[static_cast<std::size_t>(index)]->actionButton_Click();
}

void VX_Unit::resetActions() {
    attackedLastTurn = false;
    for (const auto& c : abilities)
        if (auto* ua = dynamic_cast<VX_UnitAction*>(c.get())) ua->action()->resetAction();
}

void VX_Unit::refreshAbilities() {
    // Works on a copy, so a refresh that adds or drops abilities cannot upset the loop, and the
    // shared pointers keep the containers alive until it ends.
    const auto copy = abilities;
    for (const auto& c : copy) c->refreshAbility();
}

// ---- status effects ----

std::string VX_Unit::effectKey(const std::string& name) {
    std::string out = name;
    const std::string prefix = VX_StatusEffect::SUPERIOR_PREFIX;
    // After an erase the search resumes at the same position, so prefixes standing directly behind
    // one another are removed too.
    for (auto at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at)) out.erase(at, prefix.size());
    return out;
}

void VX_Unit::addEffect(const std::shared_ptr<VX_StatusEffect>& effect) {
    if (!effect) return;
    // There is no check for duplicates: an effect added twice is listed twice and needs two
    // removals.
    statusEffects.push_back(effect);
    refreshUnitTint();
    // The unit card shows the new effect's icon when it shows this unit.
    if (VX_Engine* e = engine()) e->view()->updateUnitCard(*this);
}

void VX_Unit::removeEffect(const VX_StatusEffect* effect) {
    // Compares addresses and not names, so of two effects with the same name the right one goes.
    // An unknown pointer erases nothing, but the tint and card are refreshed all the same.
    auto it = std::find_if(statusEffects.begin(), statusEffects.end(),
                           [effect](const auto& e) { return e.get() == effect; });
    if (it != statusEffects.end()) statusEffects.erase(it);
    refreshUnitTint();
    if (VX_Engine* e = engine()) e->view()->updateUnitCard(*this);
}

bool VX_Unit::hasEffect(const std::string& name) const { return getEffect(name) != nullptr; }

std::shared_ptr<VX_StatusEffect> VX_Unit::getEffect(const std::string& name) const {
    // Both sides are stripped of the superior prefix, so asking for either form finds the other.
    // The first match in order of adding is returned.
    const std::string key = effectKey(name);
    for (const auto& e : statusEffects)
        if (effectKey(e->effectName) == key) return e;
    return nullptr;
}

void VX_Unit::removeEffectByName(const std::string& name) {
    // Hands the work to the effect's own removeFunction rather than erasing the entry here. The
    // local shared pointer keeps the effect alive while its function runs.
    if (auto e = getEffect(name); e && e->removeFunction) e->removeFunction(true);
}

bool VX_Unit::hasNegativeEffect() const {
    return std::any_of(statusEffects.begin(), statusEffects.end(), [](const auto& e) { return e->negativeEffect; });
}

void VX_Unit::removeNegativeEffects() {
    // A removeFunction may erase its effect from statusEffects, which would break a loop over the
    // list itself.
    const auto copy = statusEffects;
    for (const auto& e : copy)
        if (e->negativeEffect && e->removeFunction) e->removeFunction(true);
}

void VX_Unit::removeAllEffects() {
    // Up just while the removals run, so code called from them can tell a full clearing from the
    // removal of one effect.
    clearAllEffects = true;
    removableEffects.run(false);
    removableEffects.clear();
    clearAllEffects = false;
}

void VX_Unit::refreshUnitTint() {
    // The first state that holds wins: defeated, then stunned, then immobilized. A unit both
    // stunned and immobilized shows the stunned tint.
    if (defeated_) {
        tintColor = kDefeatedTint;
        tintAlpha = kStateTintAlpha;
    } else if (hasEffect("Stunned")) {
        tintColor = kStunnedTint;
        tintAlpha = kStateTintAlpha;
    } else if (hasEffect("Immobilized")) {
        tintColor = kImmobilizedTint;
        tintAlpha = kStateTintAlpha;
    } else {
        tintColor = 0;
        tintAlpha = 0;
    }
    // The portraits show the tint and the defeat mark as they are.
    if (auto* art = dynamic_cast<VX_PortraitPiece*>(cardArt.get()))
        art->showUnitState(tintColor, tintAlpha, defeated_);
    if (profileButton) {
        // An untinted portrait is compared with -1 because the defeat tint is 0, the same number
        // tintColor has when there is no tint; the colour alone could not tell them apart.
        if (profileButton->tintColor() != (tintAlpha == 0 ? -1 : int(tintColor)))
            profileButton->tintProfile(int(tintColor), tintAlpha);
        if (profileButton->defeated() != defeated_) profileButton->setDefeated(defeated_);
    }
}

// ---- portraits, team marker, selection ring ----

std::shared_ptr<VX_ProfileButtonPiece> VX_Unit::createActionProfile(std::string stat) {
    // The name "mind" is accepted for defense. Any stat other than strength or defense shows life
    // as remaining over maximum, such as 7/10.
    if (stat == "mind") stat = "defense";
    auto button = VX_ViewPieces::installed().profileButton(profileArtClassName, unitColor(), stat,
                                                           int(tintColor), tintAlpha);
    if (stat == "strength")
        button->setValueHtml(vxtext::fontColor(strengthColor()) + std::to_string(strengthValue()) +
                             "</font>");
    else if (stat == "defense")
        button->setValueHtml(vxtext::fontColor(defenseColor()) + std::to_string(defenseValue()) + "</font>");
    else
        button->setValueHtml(vxtext::fontColor(lifeColor()) + std::to_string(lifeRemaining_) + "/" +
                             std::to_string(lifeValue()) + "</font>");
    button->setDefeated(defeated_);
    // The unit can own this button, so a strong pointer in the click handler would form a cycle
    // and neither would be freed.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    button->setOnClick([weak] {
        auto self = std::static_pointer_cast<VX_Unit>(weak.lock());
        // selectFunction is empty until enableSelection has been called; before that a click does
        // nothing.
        if (!self || !self->selectFunction) return;
        VX_Engine* e = self->engine();
        if (e && !e->view()->boardTakesPointer()) return;
        self->selectFunction();
    });
    return button;
}

void VX_Unit::constructProfileButton() {
    if (!profileButton) profileButton = createActionProfile("life");
}

void VX_Unit::updateAssets() {
    if (profileButton)
        profileButton->setValueHtml(vxtext::fontColor(lifeColor()) + std::to_string(lifeRemaining_) + "/" +
                                    std::to_string(lifeValue()) + "</font>");
    if (VX_Engine* e = engine()) e->view()->updateUnitCard(*this);
}

std::uint32_t VX_Unit::selectionRingColor() const {
    const VX_Engine* e = const_cast<VX_Unit*>(this)->engine();
    if (!e) return RING_OTHER;
    const VX_Player* local = e->activePlayer();
    // The null test on local matters: without it a unit with no owner would match a missing active
    // player and get the own ring.
    if (local && ownerPlayer() == local) return RING_OWN;
    if (!e->isSpectator() && local && team != e->activePlayerTeam()) return RING_ENEMY;
    return RING_OTHER;
}

void VX_Unit::markTeam(bool show) {
    if (!teamMarker || !unitModel) return;
    // Index 0 puts the marker behind the figure's other children.
    if (show) unitModel->addChildAt(teamMarker, 0);
    else teamMarker->removeFromParent();
}

// ---- board, figure, selection ----

void VX_Unit::placeAt(int col, int row) {
    x = col;
    y = row;
    auto self = std::static_pointer_cast<VX_Unit>(weak_from_this().lock());
    auto* e = engine();
    // The grid needs shared ownership of the unit, and positions off the board are not entered,
    // though x and y are still stored.
    if (e && e->grid && self && VX_Grid::isOnBoard(col, row)) e->grid->changeGridPosition(self, col, row);
    setCoordinates(col, row);
    // The figure is made once, at the first placement with a living owner; a unit placed earlier
    // without one gets its figure on a later call.
    if (!unitModel && !owner.expired()) {
        unitModel = figureFactory ? figureFactory(*this) : VX_ViewPieces::installed().unitFigure(*this);
        if (e && e->grid)
            if (auto* layer = e->grid->unitsLayer()) layer->addChild(unitModel);
        if (unitModel && VX_Grid::isOnBoard(col, row)) unitModel->faceGridCenter(col, row);
        const VX_Player* p = ownerPlayer();
        // Teams count from 1 and the colours from 0, so team 1 takes colorValues[0]. The range
        // test keeps the index inside the table.
        if (e && p && e->gameType == "team" && p->team >= 1 && p->team <= VX_StaticData::NUM_COLORS) {
            teamMarker =
                VX_ViewPieces::installed().teamMarker(VX_StaticData::colorValues[std::size_t(p->team - 1)]);
            teamMarker->x = teamMarker->y = 11;
            markTeam(e->showUnitTeamMarkers());
        }
    }
    if (unitModel) {
        // Undoes a fade, so a figure used again after fadeOut is visible on its new square.
        unitModel->alpha = 1;
        unitModel->placeOnSquare(col, row);
    }
}

VX_UnitFigure& VX_Unit::figure() {
    auto* e = engine();
    // Callers use the result without a null test: with no model or with animations off they get
    // still_, made in the constructor and pointed at the current model.
    if (unitModel && e && e->useAnimations()) return *unitModel;
    still_->standFor(unitModel);
    return *still_;
}

void VX_Unit::selectMe() {
    auto* e = engine();
    if (!e) return;
    auto self = std::static_pointer_cast<VX_Unit>(weak_from_this().lock());
    // Selecting the selected unit again does nothing, so its figure and card are not reset by a
    // repeated click.
    if (!self || e->selectedUnit.lock() == self) return;
    if (e->tutorial && !e->tutorial->actionsEnabled() && e->tutorial->activeUnit() != this) {
        e->tutorial->showIncorrectUnitPrompt();
        return;
    }
    // The old selection is dropped before the card changes hands and the new unit is registered
    // with the engine.
    e->deselectSelectedUnit();
    e->view()->setUnitCardUser(this);
    updateAssets();
    refreshAbilities();
    e->selectUnit(self);
    if (unitModel && e->useAnimations()) {
        const VX_Player* active = e->activePlayer();
        const bool enemy = active && active->team != team;
        unitModel->setSelected(true, enemy && !e->isSpectator());
    }
    // A defeated unit can be selected to read its card, but it gets no ring.
    if (defeated_) return;
    const std::uint32_t ring = selectionRingColor();
    if (ring == RING_OWN) e->view()->showUnitProfilePageOf(*this);
    e->view()->showSelectionRing(*this, ring, ring == RING_ENEMY);
}

void VX_Unit::deselectMe() {
    // Not tied to useAnimations as in selectMe, so a figure marked earlier is cleared even if
    // animations have been turned off since.
    if (unitModel) unitModel->setSelected(false, false);
    if (VX_Engine* e = engine()) e->view()->hideSelectionRing(*this);
}

void VX_Unit::enableSelection() {
    // The function is stored in the unit itself; a strong pointer captured in it would keep the
    // unit alive for good.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    selectFunction = [weak] {
        if (auto u = weak.lock()) std::static_pointer_cast<VX_Unit>(u)->selectMe();
    };
}

std::string VX_Unit::stateSummary() const {
    std::string s = "life=" + std::to_string(lifeRemaining_) + "/" + std::to_string(lifeValue()) +
                    ";str=" + std::to_string(strengthValue()) + ";def=" + std::to_string(defenseValue()) +
                    ";prec=" + std::to_string(precisionBonus()) + ";dmg=" + std::to_string(damageBonus()) +
                    ";type=" + attackType + ";exact=" + std::to_string(exactDamage) +
                    ";inPlay=" + (inPlay ? "1" : "0") + ";effects=";
    for (std::size_t i = 0; i < statusEffects.size(); ++i) s += (i ? "," : "") + statusEffects[i]->effectName;
    s += ";abilities=";
    for (std::size_t i = 0; i < abilities.size(); ++i) {
        const auto& c = abilities[i];
        // An ability is written as name, activated flag and, for unit actions, uses left:
        // Charge:1:2 is active with two uses. Passives end after the flag.
        s += (i ? "," : "") + (c->ability() ? c->ability()->abilityName() : std::string("?")) + ":" +
             (c->isActivated ? "1" : "0");
        if (auto* ua = dynamic_cast<VX_UnitAction*>(c.get())) s += ":" + std::to_string(ua->action()->usesLeft);
    }
    return s;
}

void VX_Unit::onDestruct() {
    for (auto& c : abilities) c->destruct();
    abilities.clear();
    for (VX_TargetingAction* probe : std::initializer_list<VX_TargetingAction*>{
             TS_LOS.get(), TS_Surrounding.get(), TS_Adjacent.get(), TS_8Spaces.get(), advanceAttack_.get()})
        if (probe) probe->destruct();
    // Cleared because it points at one of the actions just destructed.
    advanceAction = nullptr;
    positionEvals.clear();
    // Others may still share an effect; without its function it can no longer call into this unit.
    // The hook lists below are likewise dropped without being run, unlike in leaveTheBoard.
    for (auto& e : statusEffects) e->removeFunction = nullptr;
    statusEffects.clear();
    removableEffects.clear();
    amDefeatedFunctions.clear();
    amAttackedFunctions.clear();
    myAttackerMisses.clear();
    if (unitModel) unitModel->removeFromParent();
    unitModel.reset();
    if (cardArt) RM::destruct(cardArt);
    if (profileButton) RM::destruct(profileButton);
    if (teamMarker) RM::destruct(teamMarker);
    myAttacker.reset();
    lastTargeter.reset();
    bodyGuard.reset();
    // The base class goes last, after the members above have let go of the unit.
    VX_Attacker::destruct();
}
