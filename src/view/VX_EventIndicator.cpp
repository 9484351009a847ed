/*
 * Plays one announcement as a chain of frame timers: up to three items pop in from left to right,
 * the whole row fades, and then it closes and destroys its items. A new event first kills the
 * running timers and releases the previous items, so events replace each other rather than queue.
 * The object must be held by a shared_ptr, because the timers and the layer get their pointers
 * from shared_from_this.
 */
#include "view/VX_EventIndicator.hpp"

#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"

using namespace platform;

VX_EventIndicator::VX_EventIndicator() : VX_9Block(3, 1) {
    menuItems.resize(3);
    mouseChildren = false;
}

void VX_EventIndicator::setItemSize(double w, double h) {
    VX_9Block::setItemSize(w, h);
    // 3.6 items wide and one high: three items with a gap of 0.15 item between and at both ends.
    setSize(std::floor(3.6 * w), std::floor(h));
}

// Each item keeps its own aspect at the item width (a profile is 91/70 as high as wide,
// a touch button square); an item with no size of its own is taken as square.
void VX_EventIndicator::sizeItem(DisplayObject& item) {
    auto* clip = dynamic_cast<RDrawClip*>(&item);
    if (!clip) return;
    const double w = itemWidth;
    double aspect = 1;
    // A clip drawn at 70 by 91 becomes 100 by 130 at item width 100.
    if (clip->drawWidth() > 0 && clip->drawHeight() > 0) aspect = double(clip->drawHeight()) / clip->drawWidth();
    clip->setSize(w, std::floor(w * aspect));
    clip->draw();
}

void VX_EventIndicator::handleDraw() {
    computeGaps();
    // At item width 100 the gap is 15, so the items start at 15, 130 and 245, and the last ends at
    // 345 of 360.
    const unsigned g = unsigned(std::floor(itemWidth * 0.15));
    for (unsigned i = 0; i < menuItems.size(); ++i) {
        if (!menuItems[i]) continue;
        sizeItem(*menuItems[i]);
        menuItems[i]->x = double(g + i * (itemWidth + g));
        menuItems[i]->y = 0;
    }
    RDrawClip::handleDraw();
}

// Works from items_ rather than the slots, so an item whose timer has not yet put it in a slot is
// destroyed too. An absent target is a null entry and is skipped.
void VX_EventIndicator::releaseItems() {
    for (auto& slot : menuItems) slot.reset();
    for (auto& item : items_)
        if (item) RM::destruct(item);
    items_.clear();
}

void VX_EventIndicator::actionEvent(const std::shared_ptr<DisplayObject>& actionIcon,
                                    const std::shared_ptr<DisplayObject>& attackerProfile,
                                    const std::shared_ptr<DisplayObject>& targetProfile) {
    Animate::killProcessArray(processes_);
    releaseItems();
    items_ = {attackerProfile, actionIcon, targetProfile};
    alpha = 1;
    showing_ = true;
    if (auto layer = layer_.lock()) layer->addChild(std::static_pointer_cast<DisplayObject>(shared_from_this()));
    // The delayed callbacks hold only a weak pointer, so a pending timer does not keep the pop-up
    // alive.
    std::weak_ptr<VX_EventIndicator> weak = std::static_pointer_cast<VX_EventIndicator>(shared_from_this());
    if (attackerProfile) grow(attackerProfile, 0);
    if (actionIcon)
        processes_.push_back(Animate::onFramesElapsed(ICON_AFTER, [weak, actionIcon] {
            if (auto self = weak.lock()) self->grow(actionIcon, 1);
        }));
    if (targetProfile)
        processes_.push_back(Animate::onFramesElapsed(TARGET_AFTER, [weak, targetProfile] {
            if (auto self = weak.lock()) self->grow(targetProfile, 2);
        }));
    // Counted from the call, the attacker grows over frames 0 to 5, the icon 4 to 9 and the target
    // 7 to 12; the fade runs from 60 to 65 and ends in close().
    processes_.push_back(Animate::onFramesElapsed(eventDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->processes_.push_back(Animate::changeMyPropToOverTime(self, "alpha", 0, FADE_FRAMES, [weak] {
            if (auto me = weak.lock()) me->close();
        }));
    }));
}

// Uses the same position formula as handleDraw, so a later redraw leaves the item in place.
void VX_EventIndicator::grow(const std::shared_ptr<DisplayObject>& item, unsigned slot) {
    addMenuItemAt(item, slot);
    const unsigned g = unsigned(std::floor(itemWidth * 0.15));
    item->x = double(g + slot * (itemWidth + g));
    item->y = 0;
    item->scaleX = item->scaleY = START_SCALE;
    processes_.push_back(Animate::changeMyPropToOverTime(item, "scaleX", 1, GROW_FRAMES));
    processes_.push_back(Animate::changeMyPropToOverTime(item, "scaleY", 1, GROW_FRAMES));
}

void VX_EventIndicator::close() {
    Animate::killProcessArray(processes_);
    showing_ = false;
    removeFromParent();
    releaseItems();
}

// Timers die before the items, so none can grow an item already destroyed.
void VX_EventIndicator::destruct() {
    if (isDestructed) return;
    Animate::killProcessArray(processes_);
    releaseItems();
    VX_9Block::destruct();
}
