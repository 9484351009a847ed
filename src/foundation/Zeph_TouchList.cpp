/*
 * Draws a scrolling list or grid from an item provider, making cells just for the rows in view.
 * Setters and provider changes mark parts of the list invalid, and handleDraw() rebuilds the
 * marked parts in a fixed order: frame, label styles, scroll bar, cell bitmaps, cells. Cells that
 * scroll out go to a pool and are given new items later. A press notes the cell under the pointer,
 * and a release in the same place selects it and sends Change and then an item click. All lists
 * share one global skin and a register of live lists, through which a skin change is announced.
 */
#include "foundation/Zeph_TouchList.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Stage.hpp"

using platform::Event;
namespace EventType = platform::EventType;
using platform::ItemPtr;

Zeph_TouchListSkin Zeph_TouchList::globalSkin_;

// Raw, non-owning pointers: the constructor adds a list, and both destruct() and the destructor
// take it out, so broadcasts never reach a dead one.
std::vector<Zeph_TouchList*>& Zeph_TouchList::instances() {
    static std::vector<Zeph_TouchList*> list;
    return list;
}

Zeph_TouchList::Zeph_TouchList() : skinSource(&ownSkin_) {
    instances().push_back(this);
    // A placed list is measured unrotated; the base already took the size.
    const double rotation = this->rotation();
    setRotation(0);
    setRotation(rotation);
    dataProvider_ = std::make_shared<platform::ItemList>();
    subscribe();
    mask_ = std::make_shared<platform::Bitmap>();
    background_ = std::make_shared<platform::Bitmap>();
    rowContainer_ = std::make_shared<platform::Sprite>();
    mask_->name = "mask";
    background_->name = "background";
    rowContainer_->name = "rows";
    scrollBar_ = std::make_shared<Zeph_ScrollBar>(this, rowContainer_);
    // Clears the base's children so that the order below decides the stacking: background under
    // rows, scroll bar on top.
    removeChildren();
    addChild(mask_);
    addChild(background_);
    addChild(rowContainer_);
    addChild(scrollBar_);
    // Clips the rows to the area inside the border as they scroll.
    rowContainer_->setMask(mask_);
    cellTextStyle_ = std::make_shared<platform::StyleSheet>();
    setupSelectMode();
}

Zeph_TouchList::~Zeph_TouchList() {
    auto& list = instances();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The scroll bar and the cells were given a raw pointer to this list and can be held
    // elsewhere, so they must drop it before the list goes.
    if (scrollBar_) scrollBar_->forgetOwner();
    for (auto* cells : {&activeCells_, &pooledCells_})
        for (auto& c : *cells) c->forgetList();
    unsubscribe();
    if (auto s = releaseStage_.lock(); s && stageReleaseListener_) s->removeEventListener(stageReleaseListener_);
}

void Zeph_TouchList::destruct() {
    auto& list = instances();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Runs while the scroll bar still exists, because its touch callbacks capture this list.
    removeSelectModes();
    if (scrollBar_) {
        scrollBar_->forgetOwner();
        RM::destruct(scrollBar_);
    }
    // Must precede the reset below, as the listener is removed through the provider.
    unsubscribe();
    dataProvider_.reset();
    touchedCell_.reset();
    selectedIndex_ = -1;
    for (auto* cells : {&activeCells_, &pooledCells_}) {
        for (auto& c : *cells) RM::destruct(c);
        cells->clear();
    }
    onChange = nullptr;
    Zeph_UIComponent::destruct();
}

// ---- Items ----

void Zeph_TouchList::subscribe() {
    if (!dataProvider_) return;
    changeListener_ = dataProvider_->addChangeListener([this](const platform::ItemListChange&) { onItemsChanged(); });
}

void Zeph_TouchList::unsubscribe() {
    if (dataProvider_ && changeListener_) dataProvider_->removeChangeListener(changeListener_);
    changeListener_ = 0;
}

// Redrawing waits for the next draw; onChange is told at once, so it can run before the cells show
// the new items.
void Zeph_TouchList::onItemsChanged() {
    invalidate(Zeph_InvalidationType::DATA);
    if (onChange) onChange();
}

void Zeph_TouchList::setDataProvider(std::shared_ptr<platform::ItemList> list) {
    if (list == dataProvider_) return;
    // The old provider is released from its listener before it is replaced; a null list is
    // accepted and shows no items. The selected index is kept, and selectedItem() returns null if
    // it now lies past the end.
    unsubscribe();
    dataProvider_ = std::move(list);
    subscribe();
    invalidate(Zeph_InvalidationType::DATA, false);
    if (onChange) onChange();
}

ItemPtr Zeph_TouchList::getItemAt(int index) const {
    // Reading or adding items without a provider throws, whereas sorting and removeAll() simply
    // skip it.
    if (!dataProvider_) throw std::out_of_range("Zeph_TouchList has no item list");
    return dataProvider_->getItemAt(index);
}

void Zeph_TouchList::addItem(ItemPtr item) {
    if (!dataProvider_) throw std::out_of_range("Zeph_TouchList has no item list");
    dataProvider_->addItem(std::move(item));
}

void Zeph_TouchList::addItemAt(ItemPtr item, int index) {
    if (!dataProvider_) throw std::out_of_range("Zeph_TouchList has no item list");
    dataProvider_->addItemAt(std::move(item), index);
}

ItemPtr Zeph_TouchList::replaceItemAt(ItemPtr item, int index) {
    if (!dataProvider_) throw std::out_of_range("Zeph_TouchList has no item list");
    return dataProvider_->replaceItemAt(std::move(item), index);
}

void Zeph_TouchList::removeAll() {
    // Cleared first, so listeners told of the removal already find no selection.
    selectedIndex_ = -1;
    if (dataProvider_) dataProvider_->removeAll();
}

ItemPtr Zeph_TouchList::removeItem(const ItemPtr& item) {
    if (!dataProvider_) throw std::out_of_range("Zeph_TouchList has no item list");
    // Compared before the removal, while the selected index still points at this item.
    if (item && item == selectedItem()) selectedIndex_ = -1;
    return dataProvider_->removeItem(item);
}

ItemPtr Zeph_TouchList::removeItemAt(int index) {
    if (!dataProvider_) throw std::out_of_range("Zeph_TouchList has no item list");
    // The range test leaves the selection alone when the index is not a real row.
    if (index == selectedIndex_ && index >= 0 && index < length()) selectedIndex_ = -1;
    return dataProvider_->removeItemAt(index);
}

void Zeph_TouchList::sortItems(const platform::ItemList::Compare& compare) {
    if (dataProvider_) dataProvider_->sort(compare);
}

void Zeph_TouchList::sortItemsOn(std::string_view field, unsigned options) {
    if (dataProvider_) dataProvider_->sortOn(field, options);
}

// Compares the field's text form and returns the first match, or -1 when there is none.
int Zeph_TouchList::indexOfItemProp(const std::string& value, std::string_view field) const {
    for (int i = 0; i < length(); ++i)
        if (dataProvider_->getItemAt(i)->field(field).text() == value) return i;
    return -1;
}

std::string Zeph_TouchList::itemToLabel(const ItemPtr& item) const {
    // A label function receives every item, even a null one, and must cope with it.
    if (labelFunction) return labelFunction(item);
    return item ? item->label : std::string();
}

// ---- Selection ----

void Zeph_TouchList::setSelectedIndex(int index) {
    // Any negative index means no selection and is stored as -1. An index past the end is logged
    // and the old selection stays. No event is sent; getSelectedCell() does that for the user's
    // choices.
    if (index < 0) {
        selectedIndex_ = -1;
    } else if (dataProvider_ && index < length()) {
        selectedIndex_ = index;
    } else {
        platform::trace("WARNING: Index: " + std::to_string(index) + " on " + describe() + " with instance name " +
                        name + " is out of bounds.");
        return;
    }
    invalidate(Zeph_InvalidationType::SELECTION);
}

ItemPtr Zeph_TouchList::selectedItem() const {
    // The stored index can outlast its item when the provider shrinks, so it is checked at each
    // read.
    if (selectedIndex_ < 0 || selectedIndex_ >= length()) return nullptr;
    return dataProvider_->getItemAt(selectedIndex_);
}

void Zeph_TouchList::setSelectedItem(const ItemPtr& item) {
    setSelectedIndex(dataProvider_ && item ? dataProvider_->getItemIndex(item) : -1);
}

// ---- Scrolling and structure ----

void Zeph_TouchList::scrollToIndex(int index) {
    // Applies pending changes first, since a size or structure change moves the rows back to the
    // top and would undo the scroll.
    forceDraw();
    const double top = listBorderWidth();
    if (index < 0 || index >= length() || listColumnCount_ == 0) {
        scrollBar_->setScrollPosition(top);
        return;
    }
    // Positions are the y of the row container, so they fall as the list scrolls down. With border
    // 2, 3 columns and rows of 40, index 7 is in row 2 and gives 2 - 80 = -78.
    scrollBar_->setScrollPosition(top - std::floor(double(index) / listColumnCount_) * listRowHeight_);
}

void Zeph_TouchList::setScrollMode(std::string_view mode) {
    // An unknown mode is ignored and the current one stays.
    if (mode != Zeph_ScrollBar::SCROLL_MODE_AUTO && mode != Zeph_ScrollBar::SCROLL_MODE_TOUCH &&
        mode != Zeph_ScrollBar::SCROLL_MODE_MOUSE)
        return;
    if (mode == scrollBar_->scrollMode()) return;
    scrollBar_->setScrollMode(mode);
    // The handlers are swapped in the next handleDraw(), not here.
    invalidate(Zeph_InvalidationType::SCROLL_MODE);
}

void Zeph_TouchList::setScrollPolicyVertical(std::string_view policy) {
    if (policy == scrollPolicyVertical_) return;
    scrollPolicyVertical_ = std::string(policy);
    if (policy != Zeph_ScrollBar::SCROLL_POLICY_AUTO) invalidate(Zeph_InvalidationType::SCROLL_POLICY);
}

void Zeph_TouchList::setListRowHeight(std::uint32_t h) {
    if (h == listRowHeight_) return;
    listRowHeight_ = h;
    invalidate(Zeph_InvalidationType::STRUCTURE);
}

void Zeph_TouchList::setListColumnCount(std::uint32_t n) {
    // At least one column, as the count is used as a divisor.
    n = std::max<std::uint32_t>(1, n);
    if (n == listColumnCount_) return;
    listColumnCount_ = n;
    invalidate(Zeph_InvalidationType::STRUCTURE);
}

void Zeph_TouchList::setListColumnWidth(std::uint32_t w) {
    w = std::max<std::uint32_t>(1, w);
    if (w == listColumnWidth_) return;
    listColumnWidth_ = w;
    invalidate(Zeph_InvalidationType::STRUCTURE);
}

void Zeph_TouchList::setCellLabelMultiline(bool v) {
    if (v == cellLabelMultiline_) return;
    cellLabelMultiline_ = v;
    invalidate(Zeph_InvalidationType::CELL_FORMAT);
}

// Returns a known value unchanged and replaces an unknown one with the current setting; the two
// alignment helpers work the same way.
std::string Zeph_TouchList::adjustCellAntiAlias(const std::string& v) const {
    return v == CELL_AA_DEVICE || v == CELL_AA_ANIMATION || v == CELL_AA_READABILITY ? v : cellAntiAlias();
}

std::string Zeph_TouchList::adjustCellStyleAlignH(const std::string& v) const {
    return v == CELL_ALIGN_HLEFT || v == CELL_ALIGN_HCENTER || v == CELL_ALIGN_HRIGHT || v == CELL_ALIGN_HJUSTIFY
               ? v
               : cellStyleAlignH();
}

std::string Zeph_TouchList::adjustCellStyleAlignV(const std::string& v) const {
    return v == CELL_ALIGN_VTOP || v == CELL_ALIGN_VCENTER || v == CELL_ALIGN_VBOTTOM ? v : cellStyleAlignV();
}

// ---- Global look ----

void Zeph_TouchList::setSkinSource() {
    // The scroll bar is switched along with the list, so both draw from the same kind of skin.
    if (_useGlobalSkins) {
        scrollBar_->setUseGlobalSkins(true);
        skinSource = &globalSkin_;
    } else {
        scrollBar_->setUseGlobalSkins(false);
        skinSource = &ownSkin_;
    }
}

void Zeph_TouchList::updateGlobalSkins() {
    scrollBar_->setControlsGlobalSkin(_controlsGlobalSkin);
    if (!_controlsGlobalSkin) return;
    // The controlling list copies its own skin over the shared one, then tells the lists that use
    // it to redraw.
    globalSkin_ = ownSkin_;
    broadcastGlobalSkinChange(Zeph_InvalidationType::SKIN_CONTROLLER);
}

void Zeph_TouchList::broadcastGlobalSkinChange(std::string_view flag) {
    if (!_controlsGlobalSkin) return;
    // Works on a copy, so a list created or destroyed during the loop cannot upset the iteration.
    std::vector<Zeph_TouchList*> copy = instances();
    for (Zeph_TouchList* list : copy) {
        // Passes over this list, other controlling lists and lists that use their own skin.
        if (list == this || list->_controlsGlobalSkin || !list->_useGlobalSkins) continue;
        list->invalidate(flag);
    }
}

// ---- Draw ----

std::uint32_t Zeph_TouchList::contentHeight() const {
    // Rounds up to whole rows: 7 items in 3 columns make 3 rows, which at 40 each is 120.
    const double rows = std::ceil(double(length()) / double(std::max<std::uint32_t>(1, listColumnCount_)));
    return std::uint32_t(rows * listRowHeight_);
}

void Zeph_TouchList::handleDraw() {
    // Chosen before anything is drawn, since the colours and border used below depend on the skin.
    setSkinSource();
    if (isInvalid(Zeph_InvalidationType::SCROLL_MODE)) {
        removeSelectModes();
        setupSelectMode();
    }
    if (isInvalid(Zeph_InvalidationType::SIZE, {Zeph_InvalidationType::STRUCTURE, Zeph_InvalidationType::SKIN_CONTROLLER,
                                              Zeph_InvalidationType::SKIN_SOURCE, Zeph_InvalidationType::SKIN})) {
        // A size, structure or skin change puts the rows back at the top.
        rowContainer_->y = listBorderWidth();
        drawFrame();
    }
    if (isInvalid(Zeph_InvalidationType::SKIN_CONTROLLER,
                  {Zeph_InvalidationType::SKIN_SOURCE, Zeph_InvalidationType::CELL_TEXT_STYLE}))
        buildLabelStyles();
    const bool couldScroll = canScroll;
    // Must be settled before the bar and the cell bitmaps, because a visible bar can narrow the
    // cells. With height 364 and border 2 there is room for 360: nine rows of 40 fit, ten scroll.
    canScroll = double(contentHeight()) > double(myHeight) - 2.0 * listBorderWidth();
    const bool scrollChanged = canScroll != couldScroll;
    if (scrollChanged ||
        isInvalid(Zeph_InvalidationType::SIZE,
                  {Zeph_InvalidationType::DATA, Zeph_InvalidationType::STRUCTURE, Zeph_InvalidationType::SKIN_CONTROLLER,
                   Zeph_InvalidationType::SKIN_SOURCE, Zeph_InvalidationType::SCROLL_MODE,
                   Zeph_InvalidationType::SCROLL_POLICY, Zeph_InvalidationType::SCROLL_STRUCTURE}))
        setScrollBar();
    if (scrollChanged ||
        isInvalid(Zeph_InvalidationType::SIZE,
                  {Zeph_InvalidationType::STRUCTURE, Zeph_InvalidationType::SKIN_CONTROLLER,
                   Zeph_InvalidationType::SKIN_SOURCE, Zeph_InvalidationType::CELL_SKIN,
                   Zeph_InvalidationType::SCROLL_MODE, Zeph_InvalidationType::SCROLL_POLICY,
                   Zeph_InvalidationType::SCROLL_STRUCTURE}))
        buildStateBitmaps();
    if (isInvalid(Zeph_InvalidationType::SIZE, {Zeph_InvalidationType::DATA, Zeph_InvalidationType::SELECTION,
                                              Zeph_InvalidationType::STRUCTURE, Zeph_InvalidationType::SCROLL_POSITION}))
        drawList();
    if (scrollChanged ||
        isInvalid(Zeph_InvalidationType::SIZE,
                  {Zeph_InvalidationType::STRUCTURE, Zeph_InvalidationType::SKIN_CONTROLLER,
                   Zeph_InvalidationType::SKIN_SOURCE, Zeph_InvalidationType::CELL_FORMAT,
                   Zeph_InvalidationType::CELL_SKIN, Zeph_InvalidationType::SCROLL_MODE,
                   Zeph_InvalidationType::SCROLL_POLICY, Zeph_InvalidationType::SCROLL_STRUCTURE}))
        relayCells();
    // Comes last, after all the isInvalid() tests above.
    Zeph_UIComponent::handleDraw();
}

void Zeph_TouchList::setScrollBar() {
    const std::uint32_t b = listBorderWidth();
    scrollBar_->setZDraw(true);
    scrollBar_->scrollListHeight = contentHeight();
    double track = double(myHeight) - 2.0 * b;
    // Outside touch mode the track gives up twice its own width. With height 200, border 2 and a
    // track 20 wide, 196 - 40 = 156 is left.
    if (!scrollBar_->isTouchScrollMode()) track -= 2.0 * scrollBar_->scrollTrackWidth();
    // Clamped because a negative height cannot be converted to the unsigned type.
    scrollBar_->scrollTrackHeight = std::uint32_t(std::max(0.0, track));
    scrollBar_->update(this, int(b), myHeight, rowContainer_, listRowHeight_, scrollPolicyVertical_);
    // Places the bar against the inner edge of the right border.
    scrollBar_->x = double(myWidth) - b - scrollBar_->scrollBarWidth();
    scrollBar_->y = b;
}

void Zeph_TouchList::drawFrame() {
    const std::uint32_t b = listBorderWidth();
    // Old bitmaps are let go first, so the early return below leaves no frame of the wrong size on
    // show.
    frameBD_.reset();
    mask_->setBitmapData(nullptr);
    background_->setBitmapData(nullptr);
    rowContainer_->x = b;
    // A list not yet sized has no frame; the next size change draws it.
    if (myWidth == 0 || myHeight == 0 || myWidth > platform::BitmapData::kMaxSide ||
        myHeight > platform::BitmapData::kMaxSide)
        return;
    // The whole bitmap takes the border colour and the inside is then filled over it. The top byte
    // makes both colours opaque.
    frameBD_ = platform::BitmapData::create(int(myWidth), int(myHeight), false, 0xFF000000u | listColorBorder());
    const double innerW = double(myWidth) - 2.0 * b, innerH = double(myHeight) - 2.0 * b;
    if (innerW > 0 && innerH > 0) frameBD_->fillRect({double(b), double(b), innerW, innerH}, 0xFF000000u | listColorBG());
    background_->setBitmapData(frameBD_);
    // The mask reuses the frame bitmap, shrunk to the inner area: with width 200 and border 2 its
    // scale is 196 / 200 = 0.98.
    mask_->setBitmapData(frameBD_);
    mask_->x = b;
    mask_->y = b;
    // The division is sound because a zero width or height has already returned.
    mask_->scaleX = std::max(0.0, innerW) / myWidth;
    mask_->scaleY = std::max(0.0, innerH) / myHeight;
}

void Zeph_TouchList::buildLabelStyles() {
    const std::pair<const char*, std::uint32_t> styles[] = {{"cellTextUp", cellTextUp()},
                                                            {"cellTextUpSelected", cellTextUpSelected()},
                                                            {"cellTextDown", cellTextDown()},
                                                            {"cellTextDownSelected", cellTextDownSelected()}};
    for (const auto& [styleName, colour] : styles) {
        std::string hex = Utils::rgbToHtmlHex(colour);
        // Strips the single quotes from the converted colour, leaving the bare value for the style
        // sheet.
        hex.erase(std::remove(hex.begin(), hex.end(), '\''), hex.end());
        cellTextStyle_->setStyleProperties(styleName, {{"fontFamily", cellStyleFont()},
                                                        {"fontSize", std::to_string(cellStyleFontSize())},
                                                        {"textAlign", cellStyleAlignH()},
                                                        {"color", hex}});
    }
}

void Zeph_TouchList::buildStateBitmaps() {
    const std::uint32_t b = listBorderWidth();
    cellUpBD_.reset();
    cellUpSelectedBD_.reset();
    cellDownBD_.reset();
    cellDownSelectedBD_.reset();
    double fillWidth;
    if (listColumnCount_ <= 1) {
        const double inner = std::max(0.0, double(myWidth) - 2.0 * b);
        cellWidth_ = std::uint32_t(inner);
        fillWidth = inner;
        // In touch mode the bar lies over the rows. In the other modes a visible bar takes its
        // track width from the single column, down to 0 at worst.
        const bool barShown = canScroll || scrollPolicyVertical_ == Zeph_ScrollBar::SCROLL_POLICY_ON;
        if (!scrollBar_->isTouchScrollMode() && barShown)
            cellWidth_ = cellWidth_ > scrollTrackWidth() ? cellWidth_ - scrollTrackWidth() : 0;
    } else {
        cellWidth_ = listColumnWidth_;
        // In a grid the fill stops short of the right edge, leaving a strip of border colour
        // between columns; a single column is filled to its full width.
        fillWidth = double(listColumnWidth_) - cellBorderWidth();
    }
    // Rows without width or height cannot be drawn; a later size or structure change redraws them.
    if (cellWidth_ == 0 || listRowHeight_ == 0 || cellWidth_ > platform::BitmapData::kMaxSide ||
        listRowHeight_ > platform::BitmapData::kMaxSide)
        return;
    // Leaves the row divider at the bottom: rows of 40 with a cell border of 1 are filled for 39.
    const double fillHeight = double(listRowHeight_) - double(cellBorderWidth());
    auto make = [&](std::uint32_t colour) {
        auto bd = platform::BitmapData::create(int(cellWidth_), int(listRowHeight_), false,
                                               0xFF000000u | cellColorBorder());
        if (fillWidth > 0 && fillHeight > 0) bd->fillRect({0, 0, fillWidth, fillHeight}, 0xFF000000u | colour);
        return bd;
    };
    cellUpBD_ = make(cellColorUp());
    cellUpSelectedBD_ = make(cellColorUpSelected());
    cellDownBD_ = make(cellColorDown());
    cellDownSelectedBD_ = make(cellColorDownSelected());
}

void Zeph_TouchList::setEmptyText(const std::string& text) {
    emptyText_ = text;
    placeEmptyText();
}

bool Zeph_TouchList::showsEmptyText() const { return emptyLabel_ && emptyLabel_->visible && emptyLabel_->parent(); }

// Shows the message while there are no items and a text is set, otherwise hides it. Each
// drawList() calls this, so it follows the items.
void Zeph_TouchList::placeEmptyText() {
    const bool show = !emptyText_.empty() && length() == 0;
    if (!show) {
        if (emptyLabel_) emptyLabel_->visible = false;
        return;
    }
    // Created on first need and then kept; it ignores the mouse so that the list below still gets
    // the pointer.
    if (!emptyLabel_) {
        emptyLabel_ = std::make_shared<platform::TextField>();
        emptyLabel_->name = "emptyText";
        emptyLabel_->mouseEnabled = false;
        emptyLabel_->mouseWheelEnabled = false;
        emptyLabel_->setMultiline(true);
        emptyLabel_->setWordWrap(true);
        addChild(emptyLabel_);
    }
    platform::TextFormat f;
    f.size = std::max<std::uint32_t>(12, cellStyleFontSize() + 2);
    f.color = cellTextUp();
    f.align = "center";
    emptyLabel_->setDefaultTextFormat(f);
    const double inset = 8;
    // With a list width of 200 the text gets 184, centred between the insets; the floor of 1
    // covers a list not yet sized.
    emptyLabel_->setWidth(std::max(1.0, double(myWidth) - 2 * inset));
    emptyLabel_->setText(emptyText_);
    // The 4 extra pixels cover the text field's 2-pixel gutter above and below the text.
    emptyLabel_->setHeight(emptyLabel_->textHeight() + 4);
    emptyLabel_->x = inset;
    // Centred, or set at the top when the text is taller than the list.
    emptyLabel_->y = std::floor(std::max(0.0, (double(myHeight) - emptyLabel_->height()) / 2));
    emptyLabel_->visible = true;
}

// Fills the view with cells in three passes: find the items in view, set aside the cells that
// already show them, then walk the range and take each cell from those set aside, from the pool or
// new.
void Zeph_TouchList::drawList() {
    placeEmptyText();
    for (auto& c : activeCells_) rowContainer_->removeChild(c.get());
    // With no row height or no provider nothing can be laid out, so the cells go back to the pool.
    if (listRowHeight_ == 0 || !dataProvider_) {
        for (auto& c : activeCells_) pooledCells_.push_back(c);
        activeCells_.clear();
        return;
    }
    const int cols = int(std::max<std::uint32_t>(1, listColumnCount_));
    const double rowH = listRowHeight_;
    // The container's y goes negative while scrolling: at -130 with rows of 40, floor(3.25) = 3
    // rows have passed. At rest y is the border width, which gives 0 while it is less than a row.
    const int first = cols * int(std::floor(std::abs(rowContainer_->y) / rowH));
    // One row more than fits, for when the top and bottom rows are both partly visible. A height
    // of 200 with rows of 40 gives 5 + 1 = 6.
    const int visibleRows = int(std::ceil(double(myHeight) / rowH)) + 1;
    const int end = std::min(length(), first + visibleRows * cols);

    std::map<const platform::ListItem*, std::shared_ptr<Zeph_TouchListCell>> setAside;
    std::map<const platform::ListItem*, bool> visible;
    for (int i = first; i < end; ++i) visible[dataProvider_->getItemAt(i).get()] = true;
    for (auto& c : activeCells_) {
        const platform::ListItem* item = c->listItem().get();
        // An item keeps its cell while it stays in view, and with it the cell's current look. A
        // second cell for the same item goes to the pool.
        if (item && visible.count(item) && !setAside.count(item)) setAside[item] = c;
        else pooledCells_.push_back(c);
    }
    activeCells_.clear();

    for (int i = first; i < end; ++i) {
        const ItemPtr& item = dataProvider_->getItemAt(i);
        std::shared_ptr<Zeph_TouchListCell> cell;
        bool reused = false;
        if (auto it = setAside.find(item.get()); it != setAside.end()) {
            cell = it->second;
            // Taken out of the map, so an item listed twice gets a different cell the second time.
            setAside.erase(it);
            reused = true;
        } else if (!pooledCells_.empty()) {
            cell = pooledCells_.back();
            pooledCells_.pop_back();
        } else {
            cell = std::make_shared<Zeph_TouchListCell>(item, this, cellWidth_, listRowHeight_);
        }
        activeCells_.push_back(cell);
        rowContainer_->addChild(cell);
        cell->x = double(i % cols) * cellWidth_;
        // With 3 columns, item 7 goes to column 1 of row 2.
        cell->y = std::floor(double(i) / cols) * rowH;
        // Pooled cells still carry their former item and size. Kept cells are skipped here, since
        // relayCells() resizes them when the layout changes.
        if (!reused) {
            cell->setSize(cellWidth_, listRowHeight_);
            cell->setListItem(item);
            cell->showUpState();
        }
        // Set for kept cells too, because a selection change redraws without changing the items.
        cell->setSelected(i == selectedIndex_);
    }
    // Items that appear twice leave their second set-aside cell unused: pool it.
    for (auto& [item, cell] : setAside) pooledCells_.push_back(cell);
}

// Runs after drawList(), so it covers the cells just chosen, and it drops any pressed look.
void Zeph_TouchList::relayCells() {
    for (auto& c : activeCells_) {
        c->setSize(cellWidth_, listRowHeight_);
        c->showUpState();
        c->forceDraw();
    }
}

// Searches the cells in use, so an item scrolled out of view gives null.
std::shared_ptr<Zeph_TouchListCell> Zeph_TouchList::getItemCell(const ItemPtr& item) const {
    if (!item) return nullptr;
    for (auto& c : activeCells_)
        if (c->listItem() == item) return c;
    return nullptr;
}

// ---- Pointer ----

platform::Point Zeph_TouchList::pointerInList() const {
    const platform::Stage* s = stage();
    // Without a stage there is no pointer; a point far outside the list cannot match a row.
    if (!s) return {-1e9, -1e9};
    return globalToLocal({s->mouseX(), s->mouseY()});
}

// Numbers the slot under the pointer as if the list were not scrolled. It is compared between
// press and release, not used to find an item. At x 110, y 95 with 3 columns of 50 and rows of 40
// it gives 2 * 3 + 2 = 8.
int Zeph_TouchList::getTouchedListBGSection(platform::Point p) const {
    const double b = listBorderWidth();
    const double cols = std::max<std::uint32_t>(1, listColumnCount_);
    if (listRowHeight_ == 0 || p.x - b >= double(cellWidth_) * cols) return -1;
    const int row = int(std::floor(p.y / listRowHeight_));
    if (cols <= 1) return row;
    if (cellWidth_ == 0) return -1;
    return row * int(cols) + int(std::floor(p.x / cellWidth_));
}

int Zeph_TouchList::getTouchedCellIndex(platform::Point p) const {
    const double b = listBorderWidth();
    const double cols = std::max<std::uint32_t>(1, listColumnCount_);
    if (listRowHeight_ == 0 || p.x - b >= double(cellWidth_) * cols) return -1;
    // Here scrolling counts: with the container at y -78, a pointer at 95 becomes 173, which is
    // row 4 at a height of 40.
    const platform::Point c = rowContainer_->globalToLocal(localToGlobal(p));
    int index;
    if (cols <= 1) {
        index = int(std::floor(c.y / listRowHeight_));
    } else {
        if (c.x < 0 || cellWidth_ == 0) return -1;
        index = int(std::floor(c.y / listRowHeight_)) * int(cols) + int(std::floor(c.x / cellWidth_));
    }
    // Empty space below the last item gives -1.
    return index >= 0 && index < length() ? index : -1;
}

void Zeph_TouchList::getTouchedCell() {
    const platform::Point p = pointerInList();
    // Remembered before any early return, so that the release always has a current slot to compare
    // with.
    listBGSectionTouched_ = getTouchedListBGSection(p);
    if (touchedCell_) {
        touchedCell_->showUpState();
        touchedCell_.reset();
    }
    // While the list is still gliding, a press picks no cell and so cannot select one.
    if (scrollBar_->inertia != 0) return;
    const int index = getTouchedCellIndex(p);
    if (index >= 0) touchedCell_ = getItemCell(dataProvider_->getItemAt(index));
}

void Zeph_TouchList::getSelectedCell() {
    const platform::Point p = pointerInList();
    // The release must fall in the slot that was pressed, and the pressed cell must not have been
    // dropped by a drag.
    if (getTouchedListBGSection(p) != listBGSectionTouched_ || !touchedCell_) return;
    // Looked up from the item rather than the slot, since the provider may have changed between
    // press and release.
    const int index = dataProvider_ ? dataProvider_->getItemIndex(touchedCell_->listItem()) : -1;
    // A listener may drop the last reference to the list; this keeps it alive until the click has
    // been sent.
    std::shared_ptr<platform::DisplayObject> keep = shared_from_this();
    // Choosing the selected row again skips Change, but the item click below is still sent.
    if (index != selectedIndex_) {
        setSelectedIndex(index);
        Event change(EventType::Change, false);
        dispatchEvent(change);
    }
    touchedCell_.reset();
    const platform::Point c = rowContainer_->globalToLocal(localToGlobal(p));
    Zeph_ItemClickEvent click;
    click.click.columnIndex = listColumnCount_ <= 1 || cellWidth_ == 0 ? 0 : int(std::floor(c.x / cellWidth_));
    click.click.rowIndex = listRowHeight_ == 0 ? 0 : int(std::floor(c.y / listRowHeight_));
    // Read after Change was sent, so if a listener altered the selection the click reports the new
    // one.
    click.click.itemIndex = selectedIndex_;
    click.click.item = selectedItem();
    dispatchEvent(click);
}

void Zeph_TouchList::setupSelectMode() {
    if (scrollBar_->isTouchScrollMode()) {
        scrollBar_->onTouchDown = [this] {
            // As in getTouchedCell(), a touch on a gliding list picks nothing.
            if (scrollBar_->inertia == 0) getTouchedCell();
        };
        scrollBar_->onTouchDelay = [this] {
            // The pressed look waits for the delay callback, so a touch that turns into a drag
            // first never shows it.
            if (touchedCell_) touchedCell_->showDownState();
        };
        // Movement means scrolling, so the pressed cell is given up and the release will select
        // nothing.
        scrollBar_->onTouchMove = [this] {
            if (touchedCell_) {
                touchedCell_->showUpState();
                touchedCell_.reset();
            }
        };
        scrollBar_->onTouchUp = [this] {
            if (touchedCell_) touchedCell_->showUpState();
            if (scrollBar_->inertia == 0) getSelectedCell();
        };
        return;
    }
    // Outside touch mode the rows take presses directly, and onRowPress() adds the matching
    // release watch.
    rowPressListener_ = rowContainer_->addEventListener(EventType::MouseDown, [this](Event& e) { onRowPress(e); });
}

// Undoes both kinds of handling whatever the mode, because by the time handleDraw() calls it the
// scroll bar already reports the new one.
void Zeph_TouchList::removeSelectModes() {
    if (scrollBar_) {
        scrollBar_->onTouchDown = nullptr;
        scrollBar_->onTouchDelay = nullptr;
        scrollBar_->onTouchMove = nullptr;
        scrollBar_->onTouchUp = nullptr;
    }
    if (rowPressListener_) rowContainer_->removeEventListener(rowPressListener_);
    rowPressListener_ = 0;
    if (auto s = releaseStage_.lock(); s && stageReleaseListener_) s->removeEventListener(stageReleaseListener_);
    stageReleaseListener_ = 0;
}

void Zeph_TouchList::onRowPress(Event&) {
    getTouchedCell();
    if (touchedCell_) touchedCell_->showDownState();
    platform::Stage* s = stage();
    // A release watch still pending is reused, so that one release is not handled twice.
    if (!s || stageReleaseListener_) return;
    releaseStage_ = s->weak_from_this();
    // Watches the stage, so a release outside the rows is still noticed and clears the pressed
    // look.
    stageReleaseListener_ = s->addEventListener(EventType::MouseUp, [this](Event& e) { onRowRelease(e); });
}

void Zeph_TouchList::onRowRelease(Event&) {
    if (auto s = releaseStage_.lock(); s && stageReleaseListener_) s->removeEventListener(stageReleaseListener_);
    stageReleaseListener_ = 0;
    // Restored first, because getSelectedCell() lets go of the cell when it selects.
    if (touchedCell_) touchedCell_->showUpState();
    getSelectedCell();
}
