/*
 * Puts a button on one of a unit's abilities and decides when it may be pressed. A press runs
 * through the replaceable buttonClick to actionButtonFunction, which shows the card, clears
 * earlier targeting and hands a panel action to the engine's mana generator. Whether the button is
 * live comes from getDisabledExplanation: an empty text means usable, and refreshAbility turns
 * that answer into the button's state. The action calls back through its prepAction hook, where
 * the use is spent. The button's handlers point at this container, so they are taken off before
 * the button is let go.
 */
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"

#include "foundation/RM.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {
const char* const kSprintMoveType = "Sprint";
}

VX_UnitAction::VX_UnitAction(VX_Unit& unit, std::shared_ptr<VX_TargetingAction> action) : unit_(&unit) {
    // The index is the number of abilities the unit has before this one joins its list, so the
    // first container built gets 0. VX_Attack::expendActionUse looks for the move at position 0,
    // which makes the order of construction matter.
    const int index = unit.numAbilities();
    setAbility(action);
    action->initAction(this, "Ability", "Use", "Discard", index);
    action->prepAction = [this] { prepAction(); };
    action->assignUser(&unit);
    actionButton_ = std::make_shared<VX_TouchButton>("", action->iconClassName());
    // Two handlers share the button. This listener only deals with clicks that should show the
    // card without starting anything; the handler set below starts the ability.
    pointerClickId_ = actionButton_->addEventListener(platform::EventType::Click,
                                                      [this](platform::Event& e) { actionButton_Click(&e); });
    buttonClick = [this] { actionButtonFunction(); };
    // buttonClick is looked up at the moment of the click, so a replacement assigned later takes
    // effect and a cleared one does nothing.
    actionButton_->setOnClick([this] {
        if (buttonClick) buttonClick();
    });
    // The button stays off until refreshAbility finds no reason against using the ability.
    setButtonEnabled(false);
    if (action->requiredValor() > 0) {
        requiresValor = true;
        valorAmount = action->requiredValor();
        actionButton_->setValorAmount(static_cast<unsigned>(valorAmount));
        actionButton_->setRequiresValor(true);
    }
}

VX_UnitAction::~VX_UnitAction() {
    dropButton();
}

VX_Engine* VX_UnitAction::battle() const {
    return VX_Engine::VXEngine;
}

// The spell pane can show another container's ability, so its card user is compared with this one.
bool VX_UnitAction::isShownOnCard() const {
    const VX_Engine* e = battle();
    return e && e->cardShowing == "spell" && e->spellDetailsPane->cardUser() == this;
}

void VX_UnitAction::setButtonEnabled(bool on) {
    buttonEnabled = on;
    if (!actionButton_) return;
    if (on)
        actionButton_->enable();
    else
        actionButton_->disable();
}

// ---- the button ----

void VX_UnitAction::actionButtonFunction() {
    VX_Engine* e = battle();
    if (!e) return;
    // While the tutorial holds actions back, only the button it currently points to gets past this
    // check; other presses bring up the prompt again.
    if (e->tutorial && !e->tutorial->actionsEnabled() && e->tutorial->activeButton() != actionButton_.get()) {
        e->tutorial->showInstructionPrompt();
        return;
    }
    // The card is filled and old targets are cleared before the panel is asked for anything, so
    // the panel starts from an empty selection. Without a mana generator the press still shows the
    // card.
    populateSpellCard();
    resetTargeting();
    if (!e->manaGenerator) return;
    auto* move = dynamic_cast<VX_Move*>(action());
    // A move of the sprint type enters the panel by its own route, because it needs the sprint
    // question answered first.
    if (move && move->moveType == kSprintMoveType) {
        e->manaGenerator->initiateSprint(panelAction());
        return;
    }
    e->manaGenerator->initiateTargeting(panelAction());
}

void VX_UnitAction::actionButton_Click(platform::Event* event) {
    const bool disabled = !actionButton_ || !actionButton_->isEnabled();
    // A missing event counts as a click on the button itself, so with an enabled button this
    // handler then does nothing.
    const bool fromElsewhere = event && event->target != actionButton_.get();
    if (disabled || fromElsewhere) popSpellCard();
}

void VX_UnitAction::populateSpellCard() {
    VX_Engine* e = battle();
    if (!e) return;
    showOnSpellCard(*e, getDisabledExplanation());
}

// Adds to the base panel action whether the unit still has an attack to spend. The flag is left as
// the base set it when the unit has no attack in its list.
VX_PanelAction VX_UnitAction::panelAction() {
    VX_PanelAction out = VX_ActionContainer::panelAction();
    if (unit_)
        for (const auto& c : unit_->abilities)
            if (auto* attack = dynamic_cast<VX_Attack*>(c->ability()))
                out.attackHasUsesLeft = attack->usesLeft > 0;
    return out;
}

// ---- usability ----

std::string VX_UnitAction::getDisabledExplanation(bool ignoreTurn, bool ignoreCost) {
    VX_TargetingAction* a = action();
    if (!a) return "";
    const VX_Player* p = a->player();
    // The valor gate opens once and stays open: after isActivated is set, a later drop in the
    // player's valor does not lock the ability again here. Asking for the explanation therefore
    // also changes state and redraws the badge.
    if (!isActivated) {
        if (a->requiredValor() != 0 && (!p || p->valor < a->requiredValor())) {
            return "Ability cannot be used until " + (p ? p->nameHtml() : std::string()) + " has earned " +
                   std::to_string(a->requiredValor()) + " Valor.";
        }
        isActivated = true;
        if (requiresValor) {
            requiresValor = false;
            if (actionButton_) {
                actionButton_->setRequiresValor(false);
                actionButton_->draw();
            }
        }
    }
    // The checks run in a fixed order and the first reason found is the one the player sees:
    // targeting rules, uses left, second targeting rules, then cards to pay.
    std::string why = a->validateTargeting(ignoreTurn, ignoreCost);
    if (!why.empty()) return why;
    if (a->usesLeft <= 0) {
        if (a->usesPerTurn > 1)
            return "This ability can only be used " + std::to_string(a->usesPerTurn) + " times per turn";
        return "This ability can only be used once per turn.";
    }
    why = a->validateTargeting2();
    if (!why.empty()) return why;
    // The cards to pay are counted even when the cost is otherwise ignored.
    if (a->cost() > 0 && (!p || p->cardCount() < a->cost()))
        return "You do not have enough cards to pay the cost of this ability.";
    return "";
}

void VX_UnitAction::refreshAbility() {
    disabledExplanation = getDisabledExplanation();
    // The icon is renewed before the usability test, so a disabled button also shows the current
    // one.
    if (VX_TargetingAction* a = action(); a && actionButton_) actionButton_->setIcon(a->iconClassName());
    if (!disabledExplanation.empty()) {
        setButtonEnabled(false);
        return;
    }
    setButtonEnabled(true);
    // If the card on show belongs to this ability, the button's action is run again so that
    // targeting restarts from the present state of the board.
    if (isShownOnCard() && buttonClick) buttonClick();
}

void VX_UnitAction::prepAction() {
    VX_TargetingAction* a = action();
    if (!a) return;
    // Only casts count towards the unit's abilities used; the use itself is spent for every kind
    // of action.
    if (a->isCast() && unit_) ++unit_->counters.abilitiesUsed;
    a->expendActionUse();
}

// Both destruct and the destructor come here, so a button that is already gone is accepted. The
// button is shared and may outlive this object, which is why its handlers are removed first.
void VX_UnitAction::dropButton() {
    if (!actionButton_) return;
    if (pointerClickId_) actionButton_->removeEventListener(pointerClickId_);
    pointerClickId_ = 0;
    actionButton_->setOnClick(nullptr);
    RM::destruct(actionButton_);
}

void VX_UnitAction::destruct() {
    // Cleared first, so that nothing can start the ability while the rest is being taken down.
    buttonClick = nullptr;
    dropButton();
    VX_ActionContainer::destruct();
}
