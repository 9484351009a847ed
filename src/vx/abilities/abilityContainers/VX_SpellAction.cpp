/*
 * Takes a spell card through a battle: it is given to a player, selected, cast or discarded
 * through the mana generator, and moved on when its spell is performed. Selecting a card clears
 * the old selection, points the panes at the new card and refreshes it; if the card can be cast,
 * that refresh starts targeting by itself. The spell later calls prepAction, which takes the card
 * out of the hand and passes it to the deck. Button callbacks that act on the card hold it weakly,
 * so a click after its destruction does nothing.
 */
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"

#include "foundation/RM.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/VX_PendingSpell.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"
#include "vx/services/VX_ViewPieces.hpp"

namespace {

// Ten cards of each school follow one another in every block of the deck.
constexpr int kBlockSize = 50;
constexpr int kCardsPerSchool = 10;

std::shared_ptr<VX_Spell> makeSpell(const std::string& spellClass, const std::string& cardName,
                                    int deckIndex) {
    // The cast also gives null when the created action is not a VX_Spell, so such a class gets the
    // placeholder too.
    auto spell = std::dynamic_pointer_cast<VX_Spell>(VX_AbilityClasses::createAction(spellClass));
    if (spell) return spell;
    auto pending = std::make_shared<VX_PendingSpell>(cardName, spellClass, 0);
    // Index 73 gives position 23 and so school 3; a negative index counts as position 0, school 1.
    const int position = deckIndex >= 0 ? deckIndex % kBlockSize : 0;
    pending->setSpellSchool(position / kCardsPerSchool + 1);
    return pending;
}

// Runs a member of the card while the card still exists.
template <class Fn>
auto whileAlive(const std::weak_ptr<VX_DeckCard>& weak, Fn fn) {
    // The lock holds the card for the length of the call, so the callback may drop other
    // references to it. The static cast requires that the weak pointer came from a VX_SpellAction.
    return [weak, fn] {
        if (auto card = weak.lock()) fn(static_cast<VX_SpellAction&>(*card));
    };
}

}  // namespace

VX_SpellAction::VX_SpellAction(VX_EngineServices* engine, const std::string& spellClass,
                               const std::string& cardName, int deckIndex)
    : VX_DeckCard(engine, spellClass, cardName, deckIndex) {
    auto made = makeSpell(spellClass, cardName, deckIndex);
    setAbility(made);
    made->initAction(this, "Spell", "Cast", "Mana", deckIndex);
    // Captures the bare pointer because no shared pointer owns the card during construction, so
    // weak_from_this would be empty here.
    made->prepAction = [this] { prepAction(); };
}

VX_Engine* VX_SpellAction::battle() const {
    return dynamic_cast<VX_Engine*>(engine());
}

VX_Unit* VX_SpellAction::user() const {
    return spell() ? spell()->abilityUser() : nullptr;
}

VX_Player* VX_SpellAction::cardPlayer() const {
    if (auto* holder = dynamic_cast<VX_Player*>(cardOwner())) return holder;
    return spell() ? spell()->player() : nullptr;
}

bool VX_SpellAction::isSelected() const {
    const VX_Engine* e = battle();
    return e && e->selectedSpell == deckIndex();
}

bool VX_SpellAction::isShownOnCard() const {
    const VX_Engine* e = battle();
    // The card has two bases; the cast selects the container part, which is what the pane's user
    // is compared with.
    return e && e->spellActionsPane->cardUser == static_cast<const VX_AbilityContainer*>(this);
}

bool VX_SpellAction::isInLocalHand() const {
    VX_DeckPlayer* local = engine() ? engine()->activePlayer() : nullptr;
    return local && local->spellHand().indexOf(this) >= 0;
}

bool VX_SpellAction::isInSpellBar() const {
    return isInLocalHand() && !lentToPanel_;
}

void VX_SpellAction::takeThaumarchOf(VX_DeckPlayer& player) {
    auto* p = dynamic_cast<VX_Player*>(&player);
    if (!p || !spell()) return;
    // A player without a thaumarch leaves the spell's present user unchanged.
    if (auto mage = std::dynamic_pointer_cast<VX_Unit>(p->thaumarch())) spell()->assignUser(mage.get());
}

// ---- places ----

void VX_SpellAction::assignToPlayer(VX_DeckPlayer& player) {
    takeThaumarchOf(player);
    spellHand_ = &player.spellHand();
    // The owner must be set before the button is made, because createSpellButtonAsset does nothing
    // unless the owner is the local player.
    setCardOwner(&player);
    lentToPanel_ = false;
    createSpellButtonAsset();
    VX_DeckCard::assignToPlayer(player);
    // A button kept from earlier may still carry the discard toggle, so its click is set back to
    // selecting the card.
    enableSelection();
}

void VX_SpellAction::assignToPlayerAsMana(VX_DeckPlayer& player) {
    takeThaumarchOf(player);
    VX_DeckCard::assignToPlayerAsMana(player);
}

void VX_SpellAction::discardMe() {
    // Deselects while the card still has its user and button, which are both dropped below.
    if (isSelected())
        if (VX_Engine* e = battle()) e->deselectSelectedSpell();
    VX_DeckCard::discardMe();
    if (spell()) spell()->assignUser(nullptr);
    releaseButton();
}

// ---- the button ----

void VX_SpellAction::createSpellButtonAsset() {
    VX_DeckPlayer* local = engine() ? engine()->activePlayer() : nullptr;
    if (spellButton_ || !local || cardOwner() != local) return;
    spellButton_ = createActionButton();
}

std::shared_ptr<VX_SpellButtonPiece> VX_SpellAction::createActionButton() {
    VX_Spell* s = spell();
    auto button = VX_ViewPieces::installed().spellButton(s ? s->iconClassName() : std::string(),
                                                         s ? s->tintColor() : VX_Spell::schoolTint(0));
    button->setOnClick(whileAlive(weak_from_this(), [](VX_SpellAction& c) { c.selectMe(); }));
    return button;
}

void VX_SpellAction::destroyActionButton() {
    spellButton_.reset();
}

void VX_SpellAction::releaseButton() {
    if (spellButton_) RM::destruct(spellButton_);
}

void VX_SpellAction::enableSelection() {
    lentToPanel_ = false;
    if (spellButton_)
        spellButton_->setOnClick(whileAlive(weak_from_this(), [](VX_SpellAction& c) { c.selectMe(); }));
}

void VX_SpellAction::enableDiscardToggleSelection() {
    // Set even when there is no button, since isInSpellBar depends on this flag and not on the
    // button.
    lentToPanel_ = true;
    if (!spellButton_) return;
    spellButton_->toggleOff();
    spellButton_->setOnClick(whileAlive(weak_from_this(), [](VX_SpellAction& c) { c.expendForMana(); }));
}

void VX_SpellAction::expendForMana() {
    VX_Engine* e = battle();
    if (!e || !e->manaGenerator) return;
    auto self = shared_from_this();
    // The mark is only read here. Changing it is left to the mana generator, and the cost is
    // checked after either change.
    if (!markedForDiscard)
        e->manaGenerator->markSpellForDiscard(self);
    else
        e->manaGenerator->unmarkSpellForDiscard(self);
    e->manaGenerator->checkMana();
}

// ---- selection and the card ----

void VX_SpellAction::selectMe(bool fromBar) {
    VX_Engine* e = battle();
    if (!e) return;
    // While the tutorial holds actions back, only the card whose button is the active one gets
    // through. Another card shows the prompt and leaves the current selection as it was.
    if (e->tutorial && !e->tutorial->actionsEnabled() && e->tutorial->activeButton() != spellButton_.get()) {
        e->tutorial->showInstructionPrompt();
        return;
    }
    // Comes before the toggle and the new index, so that selecting the already selected card ends
    // with it selected.
    e->deselectSelectedSpell();
    if (spellButton_) spellButton_->toggleOn();
    VX_Unit* u = user();
    // The user is selected along with the card only if it is alive, belongs to the active player
    // and is not the selected unit already.
    if ((fromBar || isInSpellBar()) && u && !u->isDefeated() && e->selectedUnit.lock().get() != u &&
        u->ownerPlayer() == e->activePlayer())
        u->selectMe();
    e->selectSpell(deckIndex());
    // Must come before refreshAbility, which leaves the pane alone unless this card is its user.
    populateSpellCard();
    refreshAbility();
}

void VX_SpellAction::deselectMe() {
    if (spellButton_) spellButton_->toggleOff();
    // A card that is no longer in the local hand gives up its button as soon as it is deselected.
    if (!isInLocalHand()) releaseButton();
}

void VX_SpellAction::populateSpellCard() {
    VX_Engine* e = battle();
    if (!e) return;
    e->spellDetailsPane->setCardUser(this);
    auto& pane = *e->spellActionsPane;
    pane.cardUser = this;
    pane.castSpellButton.onClick =
        whileAlive(weak_from_this(), [](VX_SpellAction& c) { c.castSpellFunction(); });
    pane.discardSpellButton.onClick =
        whileAlive(weak_from_this(), [](VX_SpellAction& c) { c.discardSpellFunction(); });
    pane.cancelButton.visible = true;
    pane.cancelButton.enabled = true;
    // Acts on whichever spell is selected when the click comes, so it needs no hold on this card.
    pane.cancelButton.onClick = [e] { e->deselectSelectedSpell(); };
}

void VX_SpellAction::updateAssets() {
    VX_Engine* e = battle();
    if (e && e->spellDetailsPane->cardUser() == this) e->spellDetailsPane->refresh();
}

void VX_SpellAction::castSpellFunction() {
    VX_Engine* e = battle();
    if (!e || !e->manaGenerator) return;
    // Drops the targets of an earlier attempt before the panel is handed the action.
    resetTargeting();
    e->manaGenerator->initiateTargeting(panelAction());
}

void VX_SpellAction::discardSpellFunction() {
    VX_Engine* e = battle();
    if (e && e->manaGenerator) e->manaGenerator->initiateDiscard(shared_from_this());
}

VX_PanelAction VX_SpellAction::panelAction() {
    VX_PanelAction out = VX_ActionContainer::panelAction();
    out.card = shared_from_this();
    return out;
}

// ---- usability ----

std::string VX_SpellAction::getDisabledExplanation(bool ignoreTurn, bool ignoreCost) {
    // The first reason found wins: a defeated user, then the two targeting checks, then mana. A
    // cost of 3 with 2 mana in the pool gives the mana message, while a cost of 0 passes even
    // without a player.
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

void VX_SpellAction::refreshAbility() {
    disabledExplanation = getDisabledExplanation();
    VX_Engine* e = battle();
    // The explanation is stored for a card that is not shown too, but the pane then belongs to
    // another user and is not touched.
    if (!e || !isShownOnCard()) return;
    auto& pane = *e->spellActionsPane;
    const bool inBar = isInSpellBar();
    pane.castSpellButton.visible = inBar;
    pane.discardSpellButton.visible = inBar;
    pane.instructions = inBar ? disabledExplanation : std::string();
    const VX_Player* local = e->activePlayer();
    // Does not depend on the explanation, so a card that cannot be cast may still be discarded
    // during the local player's turn.
    pane.discardSpellButton.enabled =
        local && e->isPlayerTakingTurn(*local) && e->actionFunctionsEnabled && !e->isPaused;
    pane.castSpellButton.enabled = disabledExplanation.empty() && inBar;
    // Each refresh of a shown, castable card therefore clears its chosen targets and begins
    // targeting again.
    if (pane.castSpellButton.enabled) castSpellFunction();
}

// ---- casting ----

void VX_SpellAction::prepAction() {
    VX_Spell* s = spell();
    if (!s) return;
    // Keeps the card alive to the end of the method, whatever references the hand and the deck let
    // go of.
    auto self = shared_from_this();
    if (auto* effects = dynamic_cast<VX_StatusEffectSpell*>(s)) effects->deckCard = self;
    VX_Player* p = cardPlayer();
    if (p) p->refreshManaPool();
    if (spellHand_) spellHand_->removeSpell(self);
    if (isSelected())
        if (VX_Engine* e = battle()) e->deselectSelectedSpell();
    // The button lives only while the card is in the local player's hand.
    releaseButton();
    if (VX_SpellDeck* deck = engine() ? engine()->spellDeck() : nullptr) {
        // These two types are finished once performed, so the card goes to the discard; a card of
        // another type is put in play.
        if (s->spellType == VX_Spell::ATTACK_SPELL || s->spellType == VX_Spell::PLAY_AND_DISCARD)
            deck->discardSpell(self);
        else
            deck->putSpellInPlay(self);
    }
    VX_Unit* u = user();
    // Runs after the card has left the hand, so whatever listens sees the hand without it.
    if (s->spellSchool() == VX_Spell::MANIPULATION)
        if (auto* mage = dynamic_cast<VX_Mage*>(u)) mage->onCastManipulation.run();
    // Refreshed only now, after the hand and the deck have changed.
    if (p) p->refreshCardPool();
    if (!u) return;
    switch (s->spellSchool()) {
        case VX_Spell::AUGMENTATION:
            ++u->counters.augSpellsCast;
            break;
        case VX_Spell::DESTRUCTION:
            ++u->counters.desSpellsCast;
            break;
        case VX_Spell::MANIPULATION:
            ++u->counters.manSpellsCast;
            break;
        case VX_Spell::RECOVERY:
            ++u->counters.recSpellsCast;
            break;
        case VX_Spell::SUMMON:
            ++u->counters.sumSpellsCast;
            break;
        // A school without a counter of its own is not counted.
        default:
            break;
    }
}

std::uint32_t VX_SpellAction::castingCostColor() const {
    // A discount of 2 gives the lowered colour and one of -1 the raised colour; 0, or a card
    // without a spell, gives the plain one.
    const int discount = spell() ? spell()->costDiscount() : 0;
    if (discount > 0) return COST_LOWERED_COLOR;
    if (discount < 0) return COST_RAISED_COLOR;
    return COST_PLAIN_COLOR;
}

void VX_SpellAction::destruct() {
    spellHand_ = nullptr;
    markedForDiscard = false;
    lentToPanel_ = false;
    releaseButton();
    // Both bases have their own destruct, so each is called by name. The container part comes last
    // because it releases the spell.
    VX_DeckCard::destruct();
    VX_ActionContainer::destruct();
}
