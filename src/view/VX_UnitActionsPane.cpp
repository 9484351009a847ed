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
    cardUser_ = unit->weak_from_this();
    for (int i = 0; i < unit->numAbilities() && std::size_t(i) < SLOT_ORDER.size(); ++i)
        if (auto b = buttonAsset(*unit, i)) addMenuItemAt(b, SLOT_ORDER[std::size_t(i)]);
}

void VX_UnitActionsPane::destruct() {
    if (isDestructed) return;
    detachAll();
    VX_9Block::destruct();
}

VX_UserActionsPane::VX_UserActionsPane() {
    initAtReferenceSize();
    gameHostIndicator = std::make_shared<Sprite>();
    gameHostIndicator->name = "gameHostIndicator";
    gameHostIndicator->mouseEnabled = false;
    gameHostIndicator->mouseChildren = false;
    auto label = vxhud::textField(13, vxhud::GOLD, false, vxhud::SERIF);
    label->setText("Game host:");
    gameHostIndicator->addChild(label);
    gameHostName = vxhud::textField(17, vxhud::PARCHMENT, true, vxhud::SERIF);
    gameHostName->name = "gameHostName";
    gameHostName->y = 18;
    gameHostIndicator->addChild(gameHostName);
    addChild(gameHostIndicator);
}

void VX_UserActionsPane::setGameHostName(const std::string& name) { gameHostName->setHtmlText(vxhud::escape(name)); }

void VX_UserActionsPane::handleDraw() {
    const double s = myWidth / 234.0;
    gameHostIndicator->scaleX = gameHostIndicator->scaleY = s;
    gameHostIndicator->x = 3 * s;
    gameHostIndicator->y = 104 * s;
    VX_9Block::handleDraw();
}

void VX_UserActionsPane::destruct() {
    if (isDestructed) return;
    for (auto& item : menuItems) {
        if (item) item->removeFromParent();
        item.reset();
    }
    VX_9Block::destruct();
}

VX_SummaryActionsPane::VX_SummaryActionsPane() { initAtReferenceSize(); }

void VX_SummaryActionsPane::destruct() {
    if (isDestructed) return;
    for (auto& item : menuItems) {
        if (item) item->removeFromParent();
        item.reset();
    }
    VX_9Block::destruct();
}
