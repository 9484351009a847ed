/*
 * Adds a two-line game host label to a block of button slots. The label is built once in the
 * constructor, and handleDraw() scales and places it before the base class draws.
 */
#include "view/VX_UserActionsPane.hpp"

#include "view/VX_HudArt.hpp"

using namespace platform;

VX_UserActionsPane::VX_UserActionsPane() {
    initAtReferenceSize();
    // Taps through the pane's empty slots reach the users list it stands over.
    mouseEnabled = false;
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

// The field parses its text as HTML, so a name containing a character such as < must be escaped to
// show literally.
void VX_UserActionsPane::setGameHostName(const std::string& name) { gameHostName->setHtmlText(vxhud::escape(name)); }

void VX_UserActionsPane::handleDraw() {
    // Positions are given for a width of 234: at width 117 the scale is 0.5 and the label stands
    // at 1.5, 52.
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
