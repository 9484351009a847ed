/*
 * Sets up a sideways-sliding page menu of 3 by 2 icons; icons are unparented before the list is
 * cleared, leaving their release to other holders.
 */
#include "view/VX_UnitProfilePane.hpp"

namespace {
constexpr double kSlideFrames = 20;
}

VX_UnitProfilePane::VX_UnitProfilePane() {
    itemsPerRow = 3;
    rowsPerPage = 2;
    pageTransitionTime = kSlideFrames;
    setAxisToSlideOn("x");
}

void VX_UnitProfilePane::removeAllItems() {
    for (auto& icon : menuIcons) icon->removeFromParent();
    menuIcons.clear();
}

void VX_UnitProfilePane::destruct() {
    if (isDestructed) return;
    removeAllItems();
    ZephIconPageMenu::destruct();
}
