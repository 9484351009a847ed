/*
 * Turns a subclass's card data into a castable summon and tracks the placed creatures until the
 * card can leave play. describeCard stores the data, constructAssets then builds a prototype used
 * for damage estimates, and myEffect adds a separate unit for each target square. Every unit
 * placed gets a defeat hook leading to creatureGone, which releases the card once summonsCreated
 * is empty. The owner's summonCardsInPlay list ties casts together: myEffect appends to it,
 * creatureGone erases from it, and the limit checks read its size.
 */
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"

#include <algorithm>
#include <cctype>

#include "foundation/Utils.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_UnitFigure.hpp"
#include "vx/gridObjects/attackers/VX_UnitRoster.hpp"
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

VX_SummonSpell::VX_SummonSpell() {
    spellType = SUMMON_SPELL;
    setSpellSchool(SUMMON);
    controlsProcessingQue = true;
    primaryTargetType = "space";
    primaryTargetCount = 1;
    // Both functions capture this, so they stay valid only while this object lives; the call to
    // myEffect is virtual and reaches a subclass's override.
    primaryTargetingMethod = [this] { targetSurrounding(); };
    myActionEffect = [this] { myEffect(); };
}

// Must run before constructAssets, which needs unitToSummonClass. The count replaces the
// constructor's target count of 1, so a count of 2 asks for two squares.
void VX_SummonSpell::describeCard(const std::string& name, const std::string& icon, int cost, int count,
                                  const std::string& creatureClass, int choicePriority) {
    myAbilityName = name;
    myIconClassName = icon;
    setCost(cost);
    primaryTargetCount = count;
    unitToSummonClass = creatureClass;
    choicePriority_ = choicePriority;
}

// A class the roster does not list keeps its plain name, so the lookup that follows still receives
// a string.
std::string VX_SummonSpell::qualifiedCreatureClass() const {
    const VX_UnitRoster::UnitClass* row = VX_UnitRoster::find(unitToSummonClass);
    return row ? row->qualifiedName() : unitToSummonClass;
}

void VX_SummonSpell::constructAssets() {
    VX_Spell::constructAssets();
    // A repeated call runs the base set-up again but keeps the prototype already built.
    if (creature_) return;
    // The prototype stays null when the registry's result is not a VX_Creature, so its users must
    // test it, as getEstDamage and destruct do.
    creature_ = std::dynamic_pointer_cast<VX_Creature>(VX_UnitRegistry::create(qualifiedCreatureClass()));
    if (creature_) creature_->refreshAbilities();
}

// The link carries "cs" and the index for a "Cast" spell, or "ca", the unit id and the index for a
// unit's action: unit 12 with index 3 gives "ca12_3". With neither, the plain name is returned.
std::string VX_SummonSpell::abilityNameLink() const {
    if (targetActionVerb == "Cast")
        return "<u><a href='event:cs" + std::to_string(myAbilityIndex) + "'>" + abilityName() + "</a></u>";
    if (myAbilityUser)
        return "<u><a href='event:ca" + std::to_string(myAbilityUser->unitId) + "_" +
               std::to_string(myAbilityIndex) + "'>" + abilityName() + "</a></u>";
    return abilityName();
}

// Built on the first read, when the class set none.
std::string VX_SummonSpell::abilityDescription() const {
    // A text set by the class wins over the generated one, which keeps the link as it stood when
    // first built.
    if (!myAbilityDescription.empty()) return myAbilityDescription;
    if (!myCardText.empty()) return myCardText;
    const int count = primaryTargetCount;
    std::string article;
    if (count > 1) {
        article = Utils::numToWord(count);
        std::transform(article.begin(), article.end(), article.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        article += " ";
    } else {
        article = Utils::aOrAn(abilityName(), false);
    }
    myCardText = "Place " + article + abilityNameLink() + " on target surrounding space" +
                 (count > 1 ? "s" : "") + "." + (count == 1 ? " It" : " They") +
                 " can move and attack immediately.";
    return myCardText;
}

std::shared_ptr<VX_DeckCard> VX_SummonSpell::deckCard() const {
    if (actionType != "Spell") return nullptr;
    auto* e = engine();
    if (!e || !e->spellDeck()) return nullptr;
    // The ability index doubles as the card's position in the spell deck, so it must match the
    // deck's order.
    return e->spellDeck()->getSpellAt(myAbilityIndex);
}

VX_SummonSpell* VX_SummonSpell::spellOfCard(const std::shared_ptr<VX_DeckCard>& card) {
    auto* container = dynamic_cast<VX_ActionContainer*>(card.get());
    return container ? dynamic_cast<VX_SummonSpell*>(container->action()) : nullptr;
}

bool VX_SummonSpell::underSummonLimit() const {
    const VX_Player* p = player();
    // No player counts as not being under the limit, so the estimate is 0 and the spell is not
    // proposed.
    return p && static_cast<int>(p->summonCardsInPlay.size()) < p->maxSummons;
}

bool VX_SummonSpell::makesSenseToUse(const VX_AIUnit*) const {
    return underSummonLimit();
}

double VX_SummonSpell::getEstDamage(const VX_AIUnit& target) const {
    if (!creature_ || !underSummonLimit()) return 0;
    return VX_AIEstimates::getAverageDamage(creature_->attackerStats(), target);
}

void VX_SummonSpell::myEffect() {
    auto* e = engine();
    // 1.
    summonsCreated.clear();
    auto owner = myAbilityUser ? myAbilityUser->owner.lock() : nullptr;
    castingPlayer_ = owner;
    // 2. The card steps: the limit is tested only here.
    if (auto card = deckCard(); card && owner) {
        // With maxSummons 2 and two cards listed, 2 >= 2 holds and the front card, the oldest
        // because new ones go to the back, loses its creatures. The test for an empty list keeps
        // front() valid when maxSummons is 0.
        if (static_cast<int>(owner->summonCardsInPlay.size()) >= owner->maxSummons &&
            !owner->summonCardsInPlay.empty()) {
            if (auto* oldest = spellOfCard(owner->summonCardsInPlay.front()))
                oldest->removeSummonCardFromPlay();
        }
        // The card is listed before any creature is placed, so a defeat hook can find it from the
        // first placement on.
        owner->summonCardsInPlay.push_back(card);
    }
    // 3.
    std::vector<std::shared_ptr<VX_Unit>> placed;
    // The loop walks a copy, so a change to the target list during placement cannot disturb it.
    const auto targets = primaryTargetsToActOn;
    for (const auto& t : targets)
        if (auto* square = dynamic_cast<VX_Space*>(t.get())) placeCreature(*square, placed);
    // 4.
    if (auto* mage = dynamic_cast<VX_Mage*>(myAbilityUser)) mage->onCastSummon.run(placed);
    // 5.
    if (!e) return;
    // This effect controls the command queue itself, so it must re-enable actions and start the
    // next command; leaving this out would stall play after the summon.
    auto finish = [e] {
        e->enableActionFunctions();
        e->processNextCommand();
    };
    if (e->useAnimations()) {
        e->afterFrames(static_cast<int>(animationLength), finish);
    } else {
        finish();
    }
}

// Adds one unit for the caster's owner and records it both for this cast and for the mage's hook.
// Without an owner, or when addUnit yields no VX_Unit, nothing is recorded.
void VX_SummonSpell::placeCreature(VX_Space& square, std::vector<std::shared_ptr<VX_Unit>>& placed) {
    auto owner = myAbilityUser ? myAbilityUser->owner.lock() : nullptr;
    if (!owner) return;
    auto unit = std::dynamic_pointer_cast<VX_Unit>(
        owner->addUnit(qualifiedCreatureClass(), {square.gX(), square.gY()}));
    if (!unit) return;
    summonsCreated.push_back(unit);
    placed.push_back(unit);
    unit->resetActions();
    // Its cast clip is its appearance; nothing runs when it ends.
    unit->figure().cast(-1, -1, "", nullptr);
    // The summon waits for the creature's appearance: its cast clip's length.
    if (auto* e = engine(); e && e->useAnimations() && unit->unitModel)
        animationLength = static_cast<unsigned>(unit->unitModel->castClipLength());
    // The unit's hook may outlive the spell, so it holds a weak pointer: it neither keeps the
    // spell alive nor calls into a destroyed one. The spell must be owned by a shared_ptr for this
    // to work.
    std::weak_ptr<VX_SummonSpell> weak = weak_from_this();
    unit->amDefeatedFunctions.add([weak] {
        if (auto spell = weak.lock()) spell->creatureGone();
    });
}

void VX_SummonSpell::creatureGone() {
    // The fallen creature is dropped only if isDefeated() is already true when its hook runs, or
    // if it no longer exists. Of two creatures, the first defeat leaves one entry and the card
    // stays; the second empties the list and releases it.
    summonsCreated.erase(std::remove_if(summonsCreated.begin(), summonsCreated.end(),
                                        [](const std::weak_ptr<VX_Unit>& w) {
                                            auto u = w.lock();
                                            return !u || u->isDefeated();
                                        }),
                         summonsCreated.end());
    if (!summonsCreated.empty()) return;
    auto card = deckCard();
    auto owner = castingPlayer_.lock();
    if (!card || !owner) return;
    auto& inPlay = owner->summonCardsInPlay;
    auto it = std::find(inPlay.begin(), inPlay.end(), card);
    // Released once: a later hook of an earlier cast finds the card gone already.
    if (it == inPlay.end()) return;
    inPlay.erase(it);
    if (auto* e = engine(); e && e->spellDeck()) e->spellDeck()->discardSpell(card);
}

void VX_SummonSpell::removeSummonCardFromPlay() {
    // Removing a unit may run creatureGone, which erases from summonsCreated, so iterating the
    // member itself could invalidate the loop.
    const auto copy = summonsCreated;
    for (const auto& w : copy)
        if (auto u = w.lock(); u && !u->isDefeated()) u->removeFromPlay();
}

void VX_SummonSpell::destruct() {
    unitToSummonClass.clear();
    if (creature_) creature_->destruct();
    creature_.reset();
    summonsCreated.clear();
    // With no casting player, a defeat hook that still reaches this spell returns before touching
    // any card.
    castingPlayer_.reset();
    VX_Spell::destruct();
}
