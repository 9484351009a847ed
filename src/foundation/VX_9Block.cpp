/*
 * Lays out display objects in a paged grid of numbered slots. A draw first divides the leftover
 * room into equal gaps, then places and sizes the item in each filled slot. An item added between
 * draws is placed at once with the gaps last computed. The slot index alone picks the cell, so
 * removal empties a slot without shifting the others.
 */
#include "foundation/VX_9Block.hpp"

#include <algorithm>

#include "foundation/RM.hpp"

namespace {
constexpr std::size_t kInitialSlots = 8;

// The free room shared by count + 1 gaps; never below 0 (items larger than the block).
unsigned gap(std::uint32_t size, unsigned item, unsigned count) {
    // Signed 64-bit arithmetic lets the room go negative instead of wrapping. Size 320 with 3
    // items of 90 leaves 50, and 50 / 4 gives gaps of 12; size 200 leaves -70, which ends as 0.
    long long room = (long long)size - (long long)item * count;
    long long g = room / ((long long)count + 1);
    return g > 0 ? unsigned(g) : 0u;
}
}  // namespace

VX_9Block::VX_9Block(unsigned perRow, unsigned rows) {
    if (perRow > 0) itemsPerRow = perRow;
    if (rows > 0) rowsPerPage = rows;
    menuItems.resize(kInitialSlots);
    mouseEnabled = false;
    _zDraw = true;
}

void VX_9Block::setItemSize(double w, double h) {
    unsigned nw = toPixels(w), nh = toPixels(h);
    if (nw == itemWidth && nh == itemHeight) return;
    itemWidth = nw, itemHeight = nh;
    previewDraw();
}

void VX_9Block::computeGaps() {
    spacerPixelsX = gap(myWidth, itemWidth, itemsPerRow);
    spacerPixelsY = gap(myHeight, itemHeight, rowsPerPage);
}

void VX_9Block::positionItem(platform::DisplayObject& item, unsigned i) const {
    unsigned perRow = std::max(1u, itemsPerRow), perPage = std::max(1u, itemsPerPage());
    // Both divisors are kept off zero. Later pages reuse the cells of the first: in a 3 by 3 grid
    // slot 10 gets column 1 and row (10 % 9) / 3 = 0, like slot 1.
    unsigned c = i % perRow, r = (i % perPage) / perRow;
    item.x = double(c) * (itemWidth + spacerPixelsX) + spacerPixelsX;
    item.y = double(r) * (itemHeight + spacerPixelsY) + spacerPixelsY;
}

void VX_9Block::sizeItem(platform::DisplayObject& item) {
    if (auto* d = dynamic_cast<RDrawable*>(&item)) {
        d->setSize(itemWidth, itemHeight);
        d->draw();
    }
}

void VX_9Block::addMenuItemAt(const std::shared_ptr<platform::DisplayObject>& item, unsigned slot) {
    if (!item || slot > menuItems.size()) return;
    // A slot equal to the list's size grows it by exactly one.
    if (slot == menuItems.size()) menuItems.emplace_back();
    if (auto& old = menuItems[slot]) {
        RM::removeFromDisplay(old);
        old.reset();
    }
    menuItems[slot] = item;
    positionItem(*item, slot);
    sizeItem(*item);
    addChild(item);
}

void VX_9Block::removeMenuItem(const platform::DisplayObject* item) {
    // Empty slots are skipped, so a null argument matches nothing.
    auto it = std::find_if(menuItems.begin(), menuItems.end(), [&](const auto& p) { return p && p.get() == item; });
    if (it == menuItems.end()) return;
    RM::removeFromDisplay(*it);
    it->reset();
}

void VX_9Block::removeAll() {
    for (auto& item : menuItems) {
        if (item) RM::removeFromDisplay(item);
        item.reset();
    }
}

void VX_9Block::handleDraw() {
    computeGaps();
    for (unsigned i = 0; i < menuItems.size(); ++i) {
        if (!menuItems[i]) continue;
        positionItem(*menuItems[i], i);
        sizeItem(*menuItems[i]);
    }
    RDrawClip::handleDraw();
}

void VX_9Block::destruct() {
    if (isDestructed) return;
    RM::destructArray(menuItems);
    RDrawClip::destruct();
}
