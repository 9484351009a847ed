/*
 * Shows icons in a single sliding row and attaches the arrow only while they overflow one page.
 * Layout and paging come from ZephIconPageMenu, whose draw runs first; the tint and the arrow's
 * size and place are then renewed.
 */
#include "view/VX_EffectsBar.hpp"

#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"

namespace {
constexpr double kSlideFrames = 20;
}

VX_EffectsBar::VX_EffectsBar() {
    itemsPerRow = PER_PAGE;
    rowsPerPage = 1;
    pageTransitionTime = kSlideFrames;
    setAxisToSlideOn("x");
    vxhud::ensureArtRegistered();
    moreEffectsButton = std::make_shared<VX_TouchButton>("", "arrowRight_icon");
    moreEffectsButton->setOnClick([this] { cyclePage(); });
    vxhud::tint(itemHolder.get(), EFFECT_TINT, EFFECT_TINT_STRENGTH);
}

bool VX_EffectsBar::useAnimations() const {
    if (animationsAllowed) return animationsAllowed();
    return stage() != nullptr;
}

// Exactly five icons give no arrow, a sixth adds it. The parent checks keep repeated calls from
// adding or removing it twice.
void VX_EffectsBar::resetPageInfo() {
    if (menuIcons.size() > PER_PAGE) {
        if (moreEffectsButton->parent() != this) addChild(moreEffectsButton);
    } else if (moreEffectsButton->parent() == this) {
        removeChild(moreEffectsButton.get());
    }
}

void VX_EffectsBar::handleDraw() {
    ZephIconPageMenu::handleDraw();
    vxhud::tint(itemHolder.get(), EFFECT_TINT, EFFECT_TINT_STRENGTH);
    moreEffectsButton->setSize(itemWidth, itemHeight);
    // With items 40 wide the arrow sits at x = 200, the sixth cell.
    moreEffectsButton->x = 5.0 * itemWidth;
    moreEffectsButton->y = 0;
    moreEffectsButton->draw();
    resetPageInfo();
}

void VX_EffectsBar::destruct() {
    if (isDestructed) return;
    removeAllItems();
    RM::destruct(moreEffectsButton);
    ZephIconPageMenu::destruct();
}
