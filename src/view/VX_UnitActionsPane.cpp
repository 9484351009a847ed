/*
 * Shows one unit's ability buttons in a block of nine slots. Choosing another unit first detaches
 * the old buttons, then walks the new unit's ability list and places what buttonAsset() finds for
 * it.
 */
#include "view/VX_UnitActionsPane.hpp"

#include "foundation/RM.hpp"
#include "platform/text/TextField.hpp"
#include "view/VX_HudArt.hpp"
#include "view/VX_PassiveAbilityButton.hpp"
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

using namespace platform;

VX_UnitActionsPane::VX_UnitActionsPane() {
    initAtReferenceSize();
    menuItems.resize(SLOT_ORDER.size());
}

std::shared_ptr<DisplayObject> VX_UnitActionsPane::buttonAsset(VX_Unit& unit, int index) {
    if (index < 0 || index >= unit.numAbilities()) return nullptr;
    auto* c = unit.abilities[std::size_t(index)].get();
    // An ability that is neither a unit action nor a passive container yields null, which leaves
    // its slot empty.
    if (auto* ua = dynamic_cast<VX_UnitAction*>(c)) return ua->actionButton();
    if (auto* pc = dynamic_cast<VX_PassiveContainer*>(c)) return pc->passiveButton();
    return nullptr;
}

void VX_UnitActionsPane::detachAll() {
    for (auto& item : menuItems) {
        if (item) item->removeFromParent();
        item.reset();
    }
}

void VX_UnitActionsPane::setCardUser(VX_Unit* unit) {
    if (unit == cardUser()) return;
    detachAll();
    cardUserRaw_ = unit;
    cardUser_.reset();
    if (!unit) return;
    // The weak pointer expires with the unit, so cardUser() then answers null instead of a
    // dangling raw pointer.
    cardUser_ = unit->weak_from_this();
    // Ability 0 goes to slot 3, ability 1 to slot 4 and ability 3 to slot 0; a tenth ability has
    // no slot.
    for (int i = 0; i < unit->numAbilities() && std::size_t(i) < SLOT_ORDER.size(); ++i)
        if (auto b = buttonAsset(*unit, i)) addMenuItemAt(b, SLOT_ORDER[std::size_t(i)]);
}

void VX_UnitActionsPane::destruct() {
    if (isDestructed) return;
    detachAll();
    VX_9Block::destruct();
}
