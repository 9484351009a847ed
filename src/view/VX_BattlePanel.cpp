/*
 * Draws a filled, bordered rectangle with one padded HTML text inside it. setText and setItemSize
 * return early when nothing changed; a new item size goes through previewDraw, and handleDraw
 * rebuilds the box and sets the text again at a size derived from the item width.
 */
#include "view/VX_BattlePanel.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::uint32_t kBorderColor = 0x0B0D14;
constexpr std::uint32_t kTextColor = 0xE8E4D8;
constexpr double kTextOfItem = 0.3;  // text size as a share of the item size
constexpr double kMinTextSize = 9;
constexpr double kPadding = 4;
}  // namespace

VX_BattlePanel::VX_BattlePanel(std::string panelName, std::uint32_t fill, double fillAlpha)
    : fill_(fill), fillAlpha_(fillAlpha), field_(std::make_shared<platform::TextField>()) {
    name = std::move(panelName);
    field_->setWordWrap(true);
    field_->setMultiline(true);
    field_->selectable = false;
    field_->mouseWheelEnabled = false;
    platform::TextFormat f;
    f.color = kTextColor;
    f.size = 12;
    field_->setDefaultTextFormat(f);
    addChild(field_);
    setZDraw(true);
}

void VX_BattlePanel::setText(const std::string& html) {
    if (html == html_) return;
    html_ = html;
    field_->setHtmlText(html);
}

// Negative sizes become 0 before the cast, since converting a negative double to unsigned is
// undefined. Fractions are dropped, so going from 40.2 to 40.9 does not redraw.
void VX_BattlePanel::setItemSize(double w, double h) {
    const unsigned nw = static_cast<unsigned>(std::max(0.0, w)), nh = static_cast<unsigned>(std::max(0.0, h));
    if (nw == itemWidth_ && nh == itemHeight_) return;
    itemWidth_ = nw, itemHeight_ = nh;
    previewDraw();
}

void VX_BattlePanel::handleDraw() {
    auto& g = graphics();
    g.clear();
    g.lineStyle(1, kBorderColor);
    g.beginFill(fill_, fillAlpha_);
    g.drawRect(0, 0, myWidth, myHeight);
    g.endFill();
    platform::TextFormat f = field_->defaultTextFormat();
    // An item width of 50 gives text of 15; 20 gives 6, which is raised to 9; an unset width
    // counts as 40 and gives 12.
    f.size = std::max(kMinTextSize, std::round((itemWidth_ ? itemWidth_ : 40) * kTextOfItem));
    field_->setDefaultTextFormat(f);
    field_->setHtmlText(html_);
    field_->x = kPadding;
    field_->y = kPadding;
    field_->setWidth(std::max(0.0, myWidth - 2 * kPadding));
    field_->setHeight(std::max(0.0, myHeight - 2 * kPadding));
    RDrawClip::handleDraw();
}
