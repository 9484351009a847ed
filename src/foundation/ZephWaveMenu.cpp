/*
 * Keeps icons in one row of slots, each a seventh of the menu's width, and lifts the icon the
 * pointer enters. Resting and raised places are both computed from the icon's index and the
 * current item size, so any icon can be sent to its place again at any time. The icon list and the
 * list of roll-over listener ids run in parallel and must change together. Drawing sets the item
 * size and then repositions the icons, while centring the whole row happens when an icon is added
 * or removed.
 */
#include "foundation/ZephWaveMenu.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"

namespace EventType = platform::EventType;

ZephWaveMenu::ZephWaveMenu() {
    _zDraw = true;
    outId_ = menuIconLayer->addEventListener(EventType::MouseOut, [this](platform::Event& e) {
        // The event also arrives from objects nested inside an icon; only one whose target sits
        // directly on the layer counts as leaving the icon.
        if (e.targetObject() && e.targetObject()->parent() == menuIconLayer.get()) onMenuIconOut();
    });
    addChild(menuIconLayer);
}

ZephWaveMenu::~ZephWaveMenu() = default;

void ZephWaveMenu::setItemSize(double w, double h) {
    unsigned nw = toPixels(w), nh = toPixels(h);
    if (nw == itemWidth && nh == itemHeight) return;
    // The given size also becomes the reference whose proportions handleDraw() keeps when it
    // derives the item height from the menu width.
    origItemWidth = itemWidth = nw;
    origItemHeight = itemHeight = nh;
    previewDraw();
}

int ZephWaveMenu::indexOf(const platform::DisplayObject* icon) const {
    for (std::size_t i = 0; i < menuIcons.size(); ++i)
        if (menuIcons[i].get() == icon) return int(i);
    return -1;
}

void ZephWaveMenu::positionIcon(platform::DisplayObject& icon, int i) {
    if (auto* d = dynamic_cast<RDrawable*>(&icon)) {
        d->setSize(itemWidth, itemHeight);
        d->draw();
    }
    double restX = double(i) * itemWidth;
    // With a reference height of 70, items drawn 50 high rest at -20 and items 100 high at 30.
    double restY = double(itemHeight) - double(origItemHeight);  // signed: may be negative
    if (icon.x == restX && icon.y == restY) return;
    if (useAnimations()) {
        auto sp = icon.weak_from_this().lock();
        if (!sp) return;
        int frames = int(animationDuration);
        // Scale goes back to 1 along with the position, which undoes any growth from hovering. The
        // processes are kept so that completeAnimations() and destruct() can reach them.
        for (auto [prop, value] : {std::pair{"x", restX}, {"y", restY}, {"scaleX", 1.0}, {"scaleY", 1.0}})
            if (auto p = Animate::changeMyPropToOverTime(sp, prop, value, frames)) animations.push_back(p);
    } else {
        icon.x = restX, icon.y = restY;
        icon.scaleX = icon.scaleY = 1;
    }
}

void ZephWaveMenu::resetMenuPositions() {
    for (std::size_t i = 0; i < menuIcons.size(); ++i) positionIcon(*menuIcons[i], int(i));
}

void ZephWaveMenu::completeAnimations() {
    // Works on a copy with the member already emptied, so code run by a completing process can add
    // to the member without disturbing this loop.
    auto running = animations;
    animations.clear();
    for (auto& p : running) Animate::completeProcess(p);
}

void ZephWaveMenu::centerIcons() {
    // A 700 wide menu with three 100 wide items starts the row at (700 - 300) / 2 = 200; with
    // eight items it starts at -50, overflowing equally on both sides.
    double target = (double(myWidth) - double(itemWidth) * double(menuIcons.size())) / 2;
    if (useAnimations()) Animate::changeMyPropToOverTime(menuIconLayer, "x", target, int(animationDuration));
    else menuIconLayer->x = target;
}

void ZephWaveMenu::onMenuIconOver(platform::DisplayObject& icon) {
    // The icon raised before is sent back here too, so the change of hover does not depend on its
    // out event having come first.
    auto previous = hovered_.lock();
    if (previous && previous.get() != &icon) {
        int pi = indexOf(previous.get());
        if (pi >= 0) positionIcon(*previous, pi);
    }
    int i = indexOf(&icon);
    if (i < 0) return;
    hovered_ = icon.weak_from_this();
    const double r = selectedTransformRatio;
    double w = std::round(itemWidth * r), h = std::round(itemHeight * r);
    // Growth spreads evenly sideways and upward from the bottom edge, then the icon rises by
    // popupDistance. For a 70 x 70 item and reference, ratio 1.5, index 2 and distance 20: x =
    // trunc(-17.5 + 140) = 122 and y = 70 - 105 + 0 - 20 = -55.
    double tx = std::trunc((itemWidth - itemWidth * r) / 2 + double(i) * itemWidth);
    double ty = std::trunc(double(itemHeight) - itemHeight * r + (double(itemHeight) - double(origItemHeight)) - popupDistance);
    if (useAnimations()) {
        auto sp = icon.weak_from_this().lock();
        int frames = int(animationDuration);
        for (auto [prop, value] : {std::pair{"x", tx}, {"y", ty}, {"width", w}, {"height", h}})
            if (auto p = Animate::changeMyPropToOverTime(sp, prop, value, frames)) animations.push_back(p);
    } else {
        icon.x = tx, icon.y = ty;
        icon.scaleX = icon.scaleY = r;
    }
}

void ZephWaveMenu::onMenuIconOut() {
    auto h = hovered_.lock();
    hovered_.reset();
    if (!h) return;
    int i = indexOf(h.get());
    if (i >= 0) positionIcon(*h, i);
}

int ZephWaveMenu::addMenuIcon(const std::shared_ptr<platform::DisplayObject>& icon) {
    if (!icon) return -1;
    platform::DisplayObject* raw = icon.get();
    // The listener captures a plain pointer, since a shared one would make the icon own itself
    // through its listener. Its id is stored at the same index as the icon.
    overIds_.push_back(icon->addEventListener(EventType::RollOver, [this, raw](platform::Event&) { onMenuIconOver(*raw); }));
    menuIcons.push_back(icon);
    int i = int(menuIcons.size()) - 1;
    positionIcon(*icon, i);
    menuIconLayer->addChild(icon);
    centerIcons();
    return i;
}

void ZephWaveMenu::removeMenuIcon(const platform::DisplayObject* icon) {
    if (hovered_.lock().get() == icon) hovered_.reset();
    int i = indexOf(icon);
    if (i < 0) return;
    // Holds the icon alive while it leaves the display and the list.
    auto keep = menuIcons[std::size_t(i)];
    keep->removeEventListener(overIds_[std::size_t(i)]);
    overIds_.erase(overIds_.begin() + i);
    RM::removeFromDisplay(keep);
    menuIcons.erase(menuIcons.begin() + i);
    // Running moves are finished before new ones start, so none keeps pulling an icon towards its
    // old slot.
    completeAnimations();
    for (std::size_t k = std::size_t(i); k < menuIcons.size(); ++k) positionIcon(*menuIcons[k], int(k));
    centerIcons();
}

void ZephWaveMenu::handleDraw() {
    // Whole-number division: a width of 560 gives 80, and a 70 x 90 reference then gives a height
    // of 90 * 80 / 70 = 102. The product is taken in 64 bits so large sizes cannot overflow it.
    itemWidth = myWidth / kSlots;
    // The item shape follows the reference item; a reference of 0 keeps the height as it is.
    if (origItemWidth > 0) itemHeight = unsigned(std::uint64_t(origItemHeight) * itemWidth / origItemWidth);
    resetMenuPositions();
    RDrawClip::handleDraw();
}

void ZephWaveMenu::destruct() {
    Animate::killProcessArray(animations);
    for (std::size_t i = 0; i < menuIcons.size() && i < overIds_.size(); ++i)
        menuIcons[i]->removeEventListener(overIds_[i]);
    overIds_.clear();
    if (menuIconLayer) menuIconLayer->removeEventListener(outId_);
    auto h = hovered_.lock();
    hovered_.reset();
    // A hovered icon still in the list is destroyed with the list below; only one outside it is
    // destroyed here, so none is handled twice.
    if (h && indexOf(h.get()) < 0) RM::destruct(h);
    RM::destructArray(menuIcons);
    menuIconLayer = RM::destruct(menuIconLayer);
    RDrawClip::destruct();
}
