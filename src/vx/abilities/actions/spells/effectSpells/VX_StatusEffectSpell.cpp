/*
 * Places lasting effects on units and takes them off again. Casting runs myEffect, which calls
 * enchant for each primary target; enchant finds the carrying unit, asks customEffect to act on
 * the target and registers a Removal on the lists that can end the effect. The first of those
 * calls that goes through ends it in Removal::run, which hands the parts from customEffect to
 * customRemoveEffect and takes the removal off its lists.
 */
#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

#include <algorithm>
#include <functional>

#include "platform/core/Trace.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

// The end of one placed effect. The lists it is registered on own it; the effect's
// removeFunction only refers to it, so nothing keeps a removal that has run.
class VX_StatusEffectSpell::Removal : public std::enable_shared_from_this<Removal> {
public:
    // Keeps the spell alive while its effect lasts, which matters for spells created for a single
    // application.
    std::shared_ptr<VX_StatusEffectSpell> spell;
    std::shared_ptr<VX_StatusEffect> effect;
    std::weak_ptr<VX_Unit> unit;
    std::weak_ptr<VX_GridObject> target;  // a unit target would otherwise own itself
    Parts parts;
    std::string keyword;
    std::weak_ptr<VX_Player> startList;
    std::weak_ptr<VX_Player> endList;
    // Set only for the duration that ends on an attack; attackedHandle has a meaning only then.
    bool onAttackedList = false;
    VX_HookList<>::Handle attackedHandle = 0;
    VX_HookList<bool>::Handle removableHandle = 0;
    bool done = false;

    void run(bool force);
};

namespace {

// What a turn list holds: a call of one removal, recognisable when it is taken off.
struct TurnListCall {
    // Keeps the removal alive and identifies the entry, while call itself refers to the removal
    // weakly. The lists must hold this struct directly: wrapped in another callable, it would not
    // be recognised by takeOff.
    std::shared_ptr<void> owner;
    std::function<void()> call;
    void operator()() const {
        if (call) call();
    }
};

void takeOff(std::vector<std::function<void()>>& list, const void* owner) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [owner](const std::function<void()>& fn) {
                                  // target returns null for any other kind of callable, so foreign
                                  // entries stay in the list.
                                  const auto* c = fn.target<TurnListCall>();
                                  return c && c->owner.get() == owner;
                              }),
               list.end());
}

}  // namespace

// Ends the effect at most once, whichever list calls. With force set, the condition on attacking
// is passed over.
void VX_StatusEffectSpell::Removal::run(bool force) {
    if (done) return;
    auto self = shared_from_this();  // the lists that own it are emptied below
    auto carrier = unit.lock();
    // A living carrier that attacked keeps the effect. done stays false and the lists stay as they
    // are, so the next end of turn asks again.
    if (!force && keyword == UNTIL_END_OF_TURN_IT_DID_NOT_ATTACK && carrier && carrier->attackedLastTurn &&
        !carrier->isDefeated() && !carrier->clearAllEffects)
        return;
    // Set before anything is undone, so a call that comes back here during the steps below returns
    // at once.
    done = true;
    spell->customRemoveEffect(target.lock(), parts);
    if (carrier) carrier->removeEffect(effect.get());
    spell->forget(effect.get());
    effect->removeFunction = nullptr;
    effect->destruct();
    // The card is discarded with the spell's last effect, which is why forget comes first: with
    // two enchanted units, the first removal leaves one entry and the card stays, the second
    // empties the list and discards it.
    if (spell->spellType == LASTING_EFFECT && spell->myStatusEffects_.empty())
        if (auto card = spell->deckCard.lock())
            if (auto* e = spell->engine(); e && e->spellDeck()) e->spellDeck()->discardSpell(card);
    if (auto p = startList.lock()) takeOff(p->startOfTurnFunctions, this);
    if (auto p = endList.lock()) takeOff(p->endOfTurnFunctions, this);
    if (carrier) {
        if (onAttackedList) carrier->amAttackedFunctions.remove(attackedHandle);
        carrier->removableEffects.remove(removableHandle);
    }
    parts.clear();
    target.reset();
}

bool VX_StatusEffectSpell::isDurationKeyword(const std::string& keyword) {
    static const char* const keywords[] = {UNTIL_DEFEATED,
                                           UNTIL_START_OF_ITS_NEXT_TURN,
                                           UNTIL_END_OF_TURN_IT_DID_NOT_ATTACK,
                                           UNTIL_END_OF_ITS_NEXT_TURN,
                                           UNTIL_START_OF_NEXT_TURN,
                                           UNTIL_END_OF_TURN,
                                           UNTIL_ATTACKED_OR_END_OF_ITS_NEXT_TURN};
    return std::any_of(std::begin(keywords), std::end(keywords), [&](const char* k) { return keyword == k; });
}

VX_StatusEffectSpell::VX_StatusEffectSpell() {
    spellType = LASTING_EFFECT;
    // Goes through the virtual myEffect at the time of the call, so an override such as Roar's is
    // the one that runs.
    myActionEffect = [this] { myEffect(); };
}

// An unknown keyword is traced and refused, and the duration set before stays in force.
void VX_StatusEffectSpell::setEffectDuration(const std::string& keyword) {
    if (!isDurationKeyword(keyword)) {
        platform::trace("VX_StatusEffectSpell: refused duration keyword " + keyword + " for " + abilityName());
        return;
    }
    effectDuration_ = keyword;
}

bool VX_StatusEffectSpell::isCancel(const Parts& parts) {
    if (parts.empty()) return false;
    // The pointer form of any_cast gives null for another type instead of throwing, so parts may
    // begin with anything. Only a std::string equal to CANCEL_EFFECT cancels.
    const auto* first = std::any_cast<std::string>(&parts.front());
    return first && *first == CANCEL_EFFECT;
}

VX_StatusEffectSpell::Parts VX_StatusEffectSpell::customEffect(const std::shared_ptr<VX_GridObject>&) { return {}; }

void VX_StatusEffectSpell::customRemoveEffect(const std::shared_ptr<VX_GridObject>&, const Parts&) {}

void VX_StatusEffectSpell::myEffect() {
    myStatusEffects_.clear();
    const auto targets = primaryTargetsToActOn;
    for (const auto& t : targets) enchant(t);
}

void VX_StatusEffectSpell::logLine(const std::string& html) const {
    if (auto* e = engine(); e && e->log) e->log->appendToGameLog(html);
}

// Each text starts with a space because enchant appends it to the effect text: Roar's reads "May
// not attack until the start of", then the caster's owner. Whose name appears matches whose turn
// list enchant uses.
std::string VX_StatusEffectSpell::durationTextFor(const std::string& keyword, const VX_Unit& unit,
                                                  const VX_Player* caster) const {
    // Names are escaped only: the text is HTML and a name must not open markup.
    const VX_Player* carrier = unit.ownerPlayer();
    const std::string its = carrier ? carrier->nameHtml() : "";
    const std::string casters = caster ? caster->nameHtml() : "";
    if (keyword == UNTIL_START_OF_ITS_NEXT_TURN) return " until the start of " + its + "'s next turn";
    if (keyword == UNTIL_END_OF_TURN_IT_DID_NOT_ATTACK)
        return " until the end of " + its + "'s turn if this unit does not attack";
    if (keyword == UNTIL_END_OF_ITS_NEXT_TURN) return " until the end of " + its + "'s turn";
    if (keyword == UNTIL_START_OF_NEXT_TURN) return " until the start of " + casters + "'s next turn";
    if (keyword == UNTIL_END_OF_TURN) return " until the end of " + casters + "'s turn";
    if (keyword == UNTIL_ATTACKED_OR_END_OF_ITS_NEXT_TURN) return " until attacked or the end of " + its + "'s turn";
    return " until defeated";
}

// The prefix needs a modifier spell whose deck card still exists and a caster with Augment
// Superior activated at this moment; otherwise the plain name is used.
std::string VX_StatusEffectSpell::effectNameNow() const {
    const std::string name = abilityName();
    if (!isModifierSpell() || deckCard.expired() || !myAbilityUser) return name;
    for (const auto& c : myAbilityUser->abilities)
        if (c && c->isActivated && c->ability() && c->ability()->abilityName() == "Augment Superior")
            return VX_StatusEffect::SUPERIOR_PREFIX + name;
    return name;
}

void VX_StatusEffectSpell::enchant(const std::shared_ptr<VX_GridObject>& target) {
    auto* e = engine();
    if (!e || !target) return;
    // 1. The carrier: the target unit, or the caster for a square or a wall.
    std::shared_ptr<VX_Unit> carrier = std::dynamic_pointer_cast<VX_Unit>(target);
    if (!carrier && myAbilityUser)
        carrier = std::static_pointer_cast<VX_Unit>(
            std::static_pointer_cast<VX_GridObject>(myAbilityUser->weak_from_this().lock()));
    if (!carrier) return;
    targetUnit_ = carrier;
    // 2. A new effect of a name replaces the old one, whose removal runs in full.
    carrier->removeEffectByName(abilityName());
    // 3.
    Parts parts = customEffect(target);
    // Nothing has been registered yet, so a refusal needs no undoing; the earlier effect of the
    // same name has already been removed, though.
    if (isCancel(parts)) return;
    // 4. Player names as they are now; the lists are taken now too.
    std::shared_ptr<VX_Player> carrierPlayer = carrier->owner.lock();
    std::shared_ptr<VX_Player> casterPlayer = myAbilityUser ? myAbilityUser->owner.lock() : nullptr;
    const std::string keyword = effectDuration_;
    durationText_ = durationTextFor(keyword, *carrier, casterPlayer.get());
    // 5.-6.
    auto effect = std::make_shared<VX_StatusEffect>(*e, iconClassName(), effectNameNow(), effectText() + durationText_,
                                                    negativeEffect);
    carrier->addEffect(effect);
    myStatusEffects_.push_back(effect);
    // 7.
    auto removal = std::make_shared<Removal>();
    removal->spell = shared_from_this();
    removal->effect = effect;
    removal->unit = carrier;
    removal->target = target;
    removal->parts = std::move(parts);
    removal->keyword = keyword;
    // The effect gets only this weak reference, because the removal owns the effect and a strong
    // one back would form a cycle.
    std::weak_ptr<Removal> weak = removal;
    auto call = [weak] {
        if (auto r = weak.lock()) r->run(false);
    };
    // 8.
    auto onStart = [&](const std::shared_ptr<VX_Player>& p) {
        if (!p) return;
        // Remembered so that run can take the entry off the same player's list later, even if the
        // unit's owner is a different one by then.
        removal->startList = p;
        p->startOfTurnFunctions.push_back(TurnListCall{removal, call});
    };
    auto onEnd = [&](const std::shared_ptr<VX_Player>& p) {
        if (!p) return;
        removal->endList = p;
        p->endOfTurnFunctions.push_back(TurnListCall{removal, call});
    };
    // Durations about "its" turn follow the carrier's owner, the others the caster's. An
    // immobilized enemy is thus released at the end of its own side's turn, a roared one at the
    // start of the caster's side's turn. UNTIL_DEFEATED matches no branch and joins no turn list.
    if (keyword == UNTIL_START_OF_ITS_NEXT_TURN) onStart(carrierPlayer);
    else if (keyword == UNTIL_END_OF_TURN_IT_DID_NOT_ATTACK || keyword == UNTIL_END_OF_ITS_NEXT_TURN)
        onEnd(carrierPlayer);
    else if (keyword == UNTIL_START_OF_NEXT_TURN) onStart(casterPlayer);
    else if (keyword == UNTIL_END_OF_TURN) onEnd(casterPlayer);
    else if (keyword == UNTIL_ATTACKED_OR_END_OF_ITS_NEXT_TURN) {
        // Registered in two places: the first to fire ends the effect, and run then clears the
        // other.
        onEnd(carrierPlayer);
        removal->onAttackedList = true;
        removal->attackedHandle = carrier->amAttackedFunctions.add([removal] { removal->run(false); });
    }
    // 9. The unit's removable list owns the removal for as long as it lasts.
    effect->removeFunction = [weak](bool force) {
        if (auto r = weak.lock()) r->run(force);
    };
    // Added for every duration, so the unit can end the effect itself; for UNTIL_DEFEATED this is
    // the only list that holds the removal.
    removal->removableHandle = carrier->removableEffects.add([removal](bool force) { removal->run(force); });
}

// Matches by identity and not by name, since one spell may have placed effects of the same name on
// several units.
void VX_StatusEffectSpell::forget(const VX_StatusEffect* effect) {
    myStatusEffects_.erase(std::remove_if(myStatusEffects_.begin(), myStatusEffects_.end(),
                                          [effect](const auto& e) { return e.get() == effect; }),
                           myStatusEffects_.end());
}

// Drops the spell's own references without running any removal. Once deckCard is reset here, a
// removal that runs later finds no card to discard.
void VX_StatusEffectSpell::destruct() {
    myStatusEffects_.clear();
    targetUnit_.reset();
    deckCard.reset();
    VX_TargetingAction::destruct();
}
