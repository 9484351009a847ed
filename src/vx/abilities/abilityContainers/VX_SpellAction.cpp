#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/VX_PendingSpell.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

namespace {

// Ten cards of each school follow one another in every block of the deck.
constexpr int kBlockSize = 50;
constexpr int kCardsPerSchool = 10;

std::shared_ptr<VX_Spell> makeSpell(const std::string& spellClass, const std::string& cardName, int deckIndex) {
    auto spell = std::dynamic_pointer_cast<VX_Spell>(VX_AbilityClasses::createAction(spellClass));
    if (spell) return spell;
    auto pending = std::make_shared<VX_PendingSpell>(cardName, spellClass, 0);
    const int position = deckIndex >= 0 ? deckIndex % kBlockSize : 0;
    pending->setSpellSchool(position / kCardsPerSchool + 1);
    return pending;
}

}  // namespace

VX_SpellAction::VX_SpellAction(VX_EngineServices* engine, const std::string& spellClass, const std::string& cardName,
                               int deckIndex)
    : VX_DeckCard(engine, spellClass, cardName, deckIndex) {
    auto made = makeSpell(spellClass, cardName, deckIndex);
    setAbility(made);
    made->initAction(this, "Spell", "Cast", "Mana", deckIndex);
    made->prepAction = [this] { prepAction(); };
}

VX_Engine* VX_SpellAction::battle() const { return dynamic_cast<VX_Engine*>(engine()); }

VX_Unit* VX_SpellAction::user() const { return spell() ? spell()->abilityUser() : nullptr; }

VX_Player* VX_SpellAction::cardPlayer() const {
    if (auto* holder = dynamic_cast<VX_Player*>(cardOwner())) return holder;
    return spell() ? spell()->player() : nullptr;
}

bool VX_SpellAction::isSelected() const {
    const VX_Engine* e = battle();
    return e && e->selectedSpell == deckIndex();
}

void VX_SpellAction::takeThaumarchOf(VX_DeckPlayer& player) {
    auto* p = dynamic_cast<VX_Player*>(&player);
    if (!p || !spell()) return;
    if (auto mage = std::dynamic_pointer_cast<VX_Unit>(p->thaumarch())) spell()->assignUser(mage.get());
}

void VX_SpellAction::assignToPlayer(VX_DeckPlayer& player) {
    takeThaumarchOf(player);
    spellHand_ = &player.spellHand();
    VX_DeckCard::assignToPlayer(player);
}

void VX_SpellAction::assignToPlayerAsMana(VX_DeckPlayer& player) {
    takeThaumarchOf(player);
    VX_DeckCard::assignToPlayerAsMana(player);
}

void VX_SpellAction::discardMe() {
    if (isSelected())
        if (VX_Engine* e = battle()) e->deselectSelectedSpell();
    VX_DeckCard::discardMe();
    if (spell()) spell()->assignUser(nullptr);
}

std::string VX_SpellAction::getDisabledExplanation(bool ignoreTurn, bool ignoreCost) {
    VX_Spell* s = spell();
    VX_Unit* u = user();
    if (!s || !u) return "";
    if (u->isDefeated()) return "You cannot cast spells because your Thaumarch was defeated.";
    std::string why = s->validateTargeting(ignoreTurn, ignoreCost);
    if (!why.empty()) return why;
    why = s->validateTargeting2();
    if (!why.empty()) return why;
    const VX_Player* p = cardPlayer();
    const int cost = s->cost();
    if (cost > 0 && !ignoreCost && (!p || p->manaCount() < cost))
        return "You do not have enough mana to pay the cost of this spell.";
    return "";
}

void VX_SpellAction::refreshAbility() { disabledExplanation = getDisabledExplanation(); }

void VX_SpellAction::prepAction() {
    VX_Spell* s = spell();
    if (!s) return;
    auto self = shared_from_this();
    if (auto* effects = dynamic_cast<VX_StatusEffectSpell*>(s)) effects->deckCard = self;
    VX_Player* p = cardPlayer();
    if (p) p->refreshManaPool();
    if (spellHand_) spellHand_->removeSpell(self);
    if (isSelected())
        if (VX_Engine* e = battle()) e->deselectSelectedSpell();
    if (VX_SpellDeck* deck = engine() ? engine()->spellDeck() : nullptr) {
        if (s->spellType == VX_Spell::ATTACK_SPELL || s->spellType == VX_Spell::PLAY_AND_DISCARD)
            deck->discardSpell(self);
        else
            deck->putSpellInPlay(self);
    }
    VX_Unit* u = user();
    if (s->spellSchool() == VX_Spell::MANIPULATION)
        if (auto* mage = dynamic_cast<VX_Mage*>(u)) mage->onCastManipulation.run();
    if (p) p->refreshCardPool();
    if (!u) return;
    switch (s->spellSchool()) {
        case VX_Spell::AUGMENTATION: ++u->counters.augSpellsCast; break;
        case VX_Spell::DESTRUCTION: ++u->counters.desSpellsCast; break;
        case VX_Spell::MANIPULATION: ++u->counters.manSpellsCast; break;
        case VX_Spell::RECOVERY: ++u->counters.recSpellsCast; break;
        case VX_Spell::SUMMON: ++u->counters.sumSpellsCast; break;
        default: break;
    }
}

std::uint32_t VX_SpellAction::castingCostColor() const {
    const int discount = spell() ? spell()->costDiscount() : 0;
    if (discount > 0) return COST_LOWERED_COLOR;
    if (discount < 0) return COST_RAISED_COLOR;
    return COST_PLAIN_COLOR;
}

void VX_SpellAction::destruct() {
    spellHand_ = nullptr;
    markedForDiscard = false;
    VX_DeckCard::destruct();
    VX_ActionContainer::destruct();
}
