/*
 * Builds a table from a header sprite and a touch list, using the same column shares to place the
 * titles and the cells under them. Each item carries its ready-made row sprite in its source, made
 * before the item goes to the list. Cell positions and fonts are fixed when a row is made, so a
 * change of columns, size, row height or font rebuilds the rows from their items. The list keeps
 * the items and the selection, and the grid sends the list's taps on as its own event.
 */
#include "foundation/Zeph_DataGrid.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/RM.hpp"

using platform::TextField;

namespace {

constexpr std::uint32_t kHeaderBack = 0x2A2438, kHeaderText = 0xE0B050, kCellText = 0xFFFFFF;
// The cells' text is white, so the selected row is marked by a dark band it stays readable on.
constexpr std::uint32_t kSelectedBack = 0x5B4A9A, kSelectedPressedBack = 0x7A5FC0;
constexpr double kPad = 4;

std::shared_ptr<TextField> cellField(double size, std::uint32_t color, bool bold) {
    auto t = std::make_shared<TextField>();
    platform::TextFormat f;
    f.size = size;
    f.color = color;
    f.bold = bold;
    t->setDefaultTextFormat(f);
    t->mouseEnabled = false;
    t->mouseWheelEnabled = false;
    return t;
}

}  // namespace

Zeph_DataGrid::Zeph_DataGrid() {
    header_ = std::make_shared<platform::Sprite>();
    header_->mouseEnabled = header_->mouseChildren = false;
    headerBack_ = std::make_shared<platform::Shape>();
    header_->addChild(headerBack_);
    list_ = std::make_shared<Zeph_TouchList>();
    list_->tabEnabled = false;
    list_->setRowHeight(rowHeight_);
    list_->setUseGlobalSkins(false);
    list_->setCellColorUpSelected(kSelectedBack);
    list_->setCellColorDownSelected(kSelectedPressedBack);
    addChild(header_);
    addChild(list_);
    // The grid is what its holders listen to: pass the list's taps on.
    clickListener_ = list_->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK, [this](platform::Event& e) {
        // A new event carries the click data on; the list's own event object is not dispatched a
        // second time.
        Zeph_ItemClickEvent forwarded;
        forwarded.click = static_cast<Zeph_ItemClickEvent&>(e).click;
        dispatchEvent(forwarded);
    });
    initAtReferenceSize();
}

Zeph_DataGrid::~Zeph_DataGrid() = default;

void Zeph_DataGrid::addColumn(const std::string& header, const std::string& field, double share) {
    // Each share is clamped by itself and the total is not checked: shares of 0.5, 0.3 and 0.2
    // fill the width, and a total above 1 runs past the right edge.
    columns_.push_back({header, field, std::clamp(share, 0.0, 1.0)});
    auto f = cellField(fontSize_, kHeaderText, true);
    f->setText(header);
    headerFields_.push_back(f);
    header_->addChild(f);
    needsRedraw = true;
    layoutHeader();
    rebuildRows();
}

void Zeph_DataGrid::removeAllColumns() {
    for (auto& f : headerFields_) RM::destruct(f);
    headerFields_.clear();
    columns_.clear();
    layoutHeader();
    rebuildRows();
}

void Zeph_DataGrid::addRow(platform::ItemPtr item) {
    if (!item) return;
    // The row is made while the item is still held here; the next line moves the pointer away.
    item->source = makeRow(*item);
    list_->addItem(std::move(item));
}

void Zeph_DataGrid::removeAll() {
    list_->removeAll();
    list_->setSelectedIndex(-1);
}

std::string Zeph_DataGrid::cellText(int row, int column) const {
    if (row < 0 || row >= list_->length()) return "";
    // Reads the item's field through the column, not the drawn text field, so the row's sprite is
    // not needed.
    const auto item = list_->getItemAt(row);
    if (!item || column < 0 || column >= static_cast<int>(columns_.size())) return "";
    return item->field(columns_[static_cast<std::size_t>(column)].field).text();
}

platform::ItemPtr Zeph_DataGrid::rowAt(int index) const {
    return index >= 0 && index < list_->length() ? list_->getItemAt(index) : nullptr;
}

std::vector<std::string> Zeph_DataGrid::headerTexts() const {
    std::vector<std::string> out;
    for (const auto& c : columns_) out.push_back(c.header);
    return out;
}

void Zeph_DataGrid::setSelectedIndex(int index) {
    const int n = list_->length();
    // With 5 rows, 9 selects row 4 and -3 selects nothing; the empty case is tested first because
    // n - 1 would be -1 there.
    list_->setSelectedIndex(n == 0 || index < 0 ? -1 : std::min(index, n - 1));
}

void Zeph_DataGrid::setEmptyText(const std::string& text) { list_->setEmptyText(text); }

bool Zeph_DataGrid::showsEmptyText() const { return list_->showsEmptyText(); }

void Zeph_DataGrid::setSize(double w, double h) {
    RDrawClip::setSize(w, h);
    if (needsRedraw) {
        // The header goes first: it sizes the list, and makeRow() then reads the list's cell
        // width. The rows must follow because their cells hold fixed widths.
        layoutHeader();
        rebuildRows();
    }
}

void Zeph_DataGrid::setRowHeight(std::uint32_t h) {
    // At least 1, so a height of 0 never reaches the list.
    rowHeight_ = std::max<std::uint32_t>(h, 1);
    list_->setRowHeight(rowHeight_);
    rebuildRows();
}

void Zeph_DataGrid::setFontSize(double size) {
    fontSize_ = size;
    // Twice the font size, rounded up: 14 gives 28 and 13.2 gives 27.
    headerHeight_ = std::ceil(size * 2);
    for (auto& f : headerFields_) {
        // Starts from the field's present format so that the title colour and bold survive the
        // change of size.
        platform::TextFormat fmt = f->defaultTextFormat();
        fmt.size = size;
        f->setDefaultTextFormat(fmt);
    }
    layoutHeader();
    rebuildRows();
}

void Zeph_DataGrid::layoutHeader() {
    const double W = myWidth;
    headerBack_->graphics().clear();
    headerBack_->graphics().beginFill(kHeaderBack, 1);
    headerBack_->graphics().drawRect(0, 0, W, headerHeight_);
    headerBack_->graphics().endFill();
    double x = 0;
    for (std::size_t i = 0; i < headerFields_.size() && i < columns_.size(); ++i) {
        const double w = columns_[i].share * W;
        auto& f = headerFields_[i];
        f->x = x + kPad;
        // Centres a line taken as 1.4 times the font size: at size 14 in a header of 28 this is
        // (28 - 19.6) / 2 = 4.2.
        f->y = (headerHeight_ - fontSize_ * 1.4) / 2;
        // The padding comes off both sides: a share of 0.25 in a 400 wide grid gives a field of
        // 100 - 8 = 92. Very narrow columns stop at 1, so the width never turns negative.
        f->setWidth(std::max(1.0, w - 2 * kPad));
        f->setHeight(fontSize_ * 1.5);
        x += w;
    }
    list_->y = headerHeight_;
    // The list gets what the header leaves, and at least 1 when the grid is shorter than its
    // header.
    list_->setSize(W, std::max(1.0, static_cast<double>(myHeight) - headerHeight_));
}

std::shared_ptr<platform::DisplayObject> Zeph_DataGrid::makeRow(const platform::ListItem& item) const {
    auto row = std::make_shared<platform::Sprite>();
    // The row and its cells take no mouse input, so a tap is left to the list.
    row->mouseEnabled = row->mouseChildren = false;
    // Falls back to the grid's own width as long as the list reports no cell width.
    const double W = list_->cellWidth() > 0 ? list_->cellWidth() : myWidth;
    double x = 0;
    for (const Column& c : columns_) {
        const double w = c.share * W;
        auto f = cellField(fontSize_, kCellText, false);
        f->setText(item.field(c.field).text());
        f->x = x + kPad;
        f->y = (rowHeight_ - fontSize_ * 1.4) / 2;
        f->setWidth(std::max(1.0, w - 2 * kPad));
        f->setHeight(fontSize_ * 1.5);
        row->addChild(f);
        x += w;
    }
    return row;
}

void Zeph_DataGrid::rebuildRows() {
    if (!list_->dataProvider()) return;
    // Selection and items are both copied before removeAll() empties the list. The same item
    // objects go back in the same order with new sprites, so the saved index still names the same
    // row and pointers held by callers stay good.
    const int selected = list_->selectedIndex();
    std::vector<platform::ItemPtr> items = list_->dataProvider()->items();
    list_->removeAll();
    for (auto& item : items) {
        item->source = makeRow(*item);
        list_->addItem(item);
    }
    setSelectedIndex(selected);
}

void Zeph_DataGrid::handleDraw() {
    // Sizes and places the list before it is drawn, so it draws at the grid's current size.
    layoutHeader();
    list_->draw();
    RDrawClip::handleDraw();
}

void Zeph_DataGrid::destruct() {
    // The listener captures this grid, so it is taken off while the list still exists; the id is
    // then zeroed so it is not removed twice.
    if (clickListener_) list_->removeEventListener(clickListener_);
    clickListener_ = 0;
    for (auto& f : headerFields_) RM::destruct(f);
    headerFields_.clear();
    RM::destruct(list_);
    RDrawClip::destruct();
}
