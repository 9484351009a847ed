/*
 * Stacks the player badges in one column and keeps a turn indicator above them in the drawing
 * order. The pane holds the badge at turn only weakly; indicatorY turns it into a position, which
 * setPlayerTakingTurn jumps or glides to and handleDraw restores after a layout.
 */
#include "view/VX_PlayersPane.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"
#include "view/VX_PlayerBadge.hpp"

using namespace platform;

VX_PlayersPane::VX_PlayersPane() : VX_9Block(1, ROWS) {
    vxhud::ensureArtRegistered();
    turnIndicator = std::make_shared<VX_IconContainer>("turnIndicator_icon");
    turnIndicator->name = "turnIndicator";
    turnIndicator->mouseEnabled = false;
    addChild(turnIndicator);
}

void VX_PlayersPane::setItemSize(double w, double h) {
    const double ratio = 278.0 / 70.0;
    // At width 278 a height of 100 is cut to 70.
    if (h > 0 && w / h < ratio) h = w * 70.0 / 278.0;
    VX_9Block::setItemSize(w, h);
    setSize(w, std::floor(ROWS * h));
}

void VX_PlayersPane::addProfile(unsigned slot, const std::shared_ptr<VX_PlayerBadge>& badge) {
    if (!badge) return;
    if (slot >= menuItems.size()) menuItems.resize(slot + 1);
    addMenuItemAt(badge, slot);
    // Adding the indicator again lifts it above the new badge.
    addChild(turnIndicator);
}

double VX_PlayersPane::indicatorY() const {
    auto badge = taking_.lock();
    // With no badge at turn, or one already gone, the indicator rests at the first row.
    if (!badge) return menuItems.empty() || !menuItems[0] ? spacerPixelsY : menuItems[0]->y;
    return badge->y;
}

void VX_PlayersPane::setPlayerTakingTurn(const std::shared_ptr<VX_PlayerBadge>& badge, bool animate) {
    taking_ = badge;
    // An older glide would keep pulling the indicator to its former target.
    Animate::killProcess(move_);
    move_.reset();
    if (animate) move_ = Animate::changeMyPropToOverTime(turnIndicator, "y", indicatorY(), MOVE_FRAMES);
    else turnIndicator->y = indicatorY();
}

void VX_PlayersPane::handleDraw() {
    VX_9Block::handleDraw();
    turnIndicator->setSize(itemHeight, itemHeight);
    turnIndicator->x = double(itemWidth) - std::floor(itemHeight * 31.0 / 45.0);
    // A running glide keeps control of y.
    if (!move_ || !move_->isActive()) turnIndicator->y = indicatorY();
    turnIndicator->draw();
    addChild(turnIndicator);
}

void VX_PlayersPane::destruct() {
    if (isDestructed) return;
    Animate::killProcess(move_);
    RM::destruct(turnIndicator);
    VX_9Block::destruct();
}
