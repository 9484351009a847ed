/*
 * Lays the icons out as a grid, one page after another along one axis, on a holder sprite behind a
 * mask of one page's size. An icon's index in the list alone fixes its page, row and column, so
 * adding, removing and redrawing all use the same placement. Changing page moves the holder, not
 * the icons: it slides when animations are on and the menu is on a stage, and jumps otherwise. A
 * draw works out the spacers and the mask first, because icon positions and the slide distance are
 * read from them.
 */
#include "foundation/ZephIconPageMenu.hpp"

#include <algorithm>
#include <stdexcept>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Easing.hpp"

namespace {
// Splits the space the items leave into equal gaps, one before each item and one after the last.
// With size 320, item 90 and count 3 this is (320 - 270) / 4 = 12. The sum is signed so that items
// too large for the size give 0 instead of wrapping, and a negative count is taken as 0, which
// keeps the divisor at 1 or more.
unsigned gap(std::uint32_t size, unsigned item, long long count) {
    if (count < 0) count = 0;
    long long g = ((long long)size - (long long)item * count) / (count + 1);
    return g > 0 ? unsigned(g) : 0u;
}
}  // namespace

ZephIconPageMenu::ZephIconPageMenu() {
    _zDraw = true;
    itemHolder->mouseEnabled = false;
    mask_->mouseEnabled = false;
    addChild(itemHolder);
    addChild(mask_);
    itemHolder->setMask(mask_);
}

void ZephIconPageMenu::setAxisToSlideOn(const std::string& axis) {
    if (axis != "x" && axis != "y") throw std::invalid_argument("axisToSlideOn must be equal to \"x\" or \"y\"");
    axis_ = axis;
    dimension_ = axis == "y" ? "height" : "width";
}

void ZephIconPageMenu::setItemSize(double w, double h) {
    unsigned nw = toPixels(w), nh = toPixels(h);
    if (nw == itemWidth && nh == itemHeight) return;
    itemWidth = nw, itemHeight = nh;
    previewDraw();
}

unsigned ZephIconPageMenu::itemsPerPage() const {
    long long n = (long long)itemsPerRow * rowsPerPage;
    return n > 0 ? unsigned(n) : 0u;
}

unsigned ZephIconPageMenu::numPages() const {
    unsigned per = std::max(1u, itemsPerPage());
    // Rounds up, so a partly filled page counts: 7 icons at 6 per page give (7 + 5) / 6 = 2. An
    // empty menu has 0 pages.
    return unsigned((menuIcons.size() + per - 1) / per);
}

double ZephIconPageMenu::slideLength() const { return axis_ == "y" ? mask_->height() : mask_->width(); }

bool ZephIconPageMenu::sliding() const { return slide_ && slide_->isActive(); }

void ZephIconPageMenu::positionIcon(platform::DisplayObject& icon, unsigned i) const {
    unsigned perRow = std::max(1u, itemsPerRow), perPage = std::max(1u, itemsPerPage());
    // With 3 per row and 6 per page, index 8 gives column 2, row (8 % 6) / 3 = 0 and page 1.
    unsigned c = i % perRow, r = (i % perPage) / perRow;
    icon.x = double(c) * (itemWidth + spacerPixelsX) + spacerPixelsX;
    icon.y = double(r) * (itemHeight + spacerPixelsY) + spacerPixelsY;
    double page = double(i / perPage);
    if (axis_ == "y") icon.y += page * myHeight;
    else icon.x += page * myWidth;
}

void ZephIconPageMenu::removeAllItems() {
    for (auto& icon : menuIcons) RM::removeFromDisplay(icon);
    menuIcons.clear();
}

void ZephIconPageMenu::nextPage() { showPage(currentPage + 1); }
void ZephIconPageMenu::previousPage() { showPage(currentPage > 0 ? currentPage - 1 : 0); }

void ZephIconPageMenu::cyclePage() {
    // Compared as signed numbers: with no icons, numPages() - 1 is -1 and the menu goes to page 0,
    // where unsigned arithmetic would wrap to a huge last page.
    if ((long long)currentPage >= (long long)numPages() - 1) showPage(0);
    else showPage(currentPage + 1);
}

void ZephIconPageMenu::showPage(unsigned page) {
    if (page != currentPage) {
        // The running slide has to stop first, or two processes would write the same axis of the
        // holder.
        Animate::killProcess(slide_);
        slide_.reset();
        double target = -double(page) * slideLength();
        if (useAnimations() && stage()) {
            // Icons take no input while they move; the end of the slide turns it on again. The
            // callback holds the holder weakly, so a pending slide does not keep it alive through
            // its own callback.
            itemHolder->mouseChildren = false;
            std::weak_ptr<platform::Sprite> h = itemHolder;
            slide_ = Animate::changeMyPropToOverTime(
                itemHolder, axis_, target, int(pageTransitionTime),
                [h] {
                    if (auto p = h.lock()) p->mouseChildren = true;
                },
                platform::Easing::quadraticOut);
        } else {
            // A slide stopped above never runs its end: the icons take input again here.
            itemHolder->mouseChildren = true;
            (axis_ == "y" ? itemHolder->y : itemHolder->x) = target;
        }
        // Set when the slide starts, not when it ends, so a further nextPage() during the slide
        // counts from the page being approached.
        currentPage = page;
    }
    // Runs even when the page stays the same, since adding or removing an icon can change the
    // number of pages.
    resetPageInfo();
}

void ZephIconPageMenu::showPageOfItem(const platform::DisplayObject* icon) {
    auto it = std::find_if(menuIcons.begin(), menuIcons.end(), [&](const auto& p) { return p.get() == icon; });
    if (it == menuIcons.end()) return;
    showPage(unsigned(it - menuIcons.begin()) / std::max(1u, itemsPerPage()));
}

void ZephIconPageMenu::addMenuIcon(const std::shared_ptr<platform::DisplayObject>& icon) {
    if (!icon) return;
    menuIcons.push_back(icon);
    unsigned i = unsigned(menuIcons.size() - 1);
    // Only icons that are RDrawable are given the item size; others keep their own and are just
    // positioned.
    if (auto* d = dynamic_cast<RDrawable*>(icon.get())) {
        d->setSize(itemWidth, itemHeight);
        d->draw();
    }
    positionIcon(*icon, i);
    itemHolder->addChild(icon);
    showPage(i / std::max(1u, itemsPerPage()));
}

void ZephIconPageMenu::removeMenuIcon(const platform::DisplayObject* icon) {
    auto it = std::find_if(menuIcons.begin(), menuIcons.end(), [&](const auto& p) { return p.get() == icon; });
    if (it == menuIcons.end()) return;
    unsigned from = unsigned(it - menuIcons.begin());
    RM::removeFromDisplay(*it);
    menuIcons.erase(it);
    // Icons before the removed one keep their index and so their place; only the later ones move
    // up.
    for (unsigned i = from; i < menuIcons.size(); ++i) positionIcon(*menuIcons[i], i);
    // Leaves a page that no longer exists, and goes to the first page, not the nearest: with 13
    // icons at 6 per page, removing one while on page 2 leaves 2 pages and shows page 0.
    if (currentPage >= numPages()) cyclePage();
    resetPageInfo();
}

void ZephIconPageMenu::handleDraw() {
    // The mask is redrawn before anything else because slideLength() measures it, and the holder's
    // offset below is currentPage times that length.
    mask_->graphics().clear();
    mask_->graphics().beginFill(0x000000);
    mask_->graphics().drawRect(0, 0, myWidth, myHeight);
    mask_->graphics().endFill();
    spacerPixelsX = gap(myWidth, itemWidth, itemsPerRow);
    spacerPixelsY = gap(myHeight, itemHeight, rowsPerPage);
    for (unsigned i = 0; i < menuIcons.size(); ++i) {
        auto* d = dynamic_cast<RDrawable*>(menuIcons[i].get());
        if (d) d->setSize(itemWidth, itemHeight);
        positionIcon(*menuIcons[i], i);
        if (d) d->draw();
    }
    (axis_ == "y" ? itemHolder->y : itemHolder->x) = -double(currentPage) * slideLength();
    RDrawClip::handleDraw();
}

void ZephIconPageMenu::destruct() {
    // The slide writes to the holder, so it is stopped before the holder is destroyed.
    Animate::killProcess(slide_);
    slide_.reset();
    RM::destructArray(menuIcons);
    mask_ = RM::destruct(mask_);
    itemHolder = RM::destruct(itemHolder);
    RDrawClip::destruct();
}
