/*
 * Draws one row from a state bitmap, the item's own display object if it has one, and a label. The
 * pressed and selected flags choose bitmap and text style, and each state change ends in relabel,
 * which lays the label out again from the list's current settings. handleDraw sizes the item's
 * display object to the row. Bitmaps, style sheet and settings stay in the list, reached through a
 * pointer the cell does not own.
 */
#include "foundation/Zeph_TouchListCell.hpp"

#include <cmath>

#include "foundation/RM.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Stage.hpp"

namespace {
constexpr double kLabelGutter = 4;  // the text box is the text plus its 2-pixel gutters
constexpr double kTextTop = 2;
}  // namespace

// Size and item are set before showUpState, because relabel reads both. The bitmap is added first
// so it lies beneath the label.
Zeph_TouchListCell::Zeph_TouchListCell(platform::ItemPtr item, Zeph_TouchList* list, double width, double height)
    : list_(list) {
    label_ = std::make_shared<platform::TextField>();
    label_->name = "label";
    label_->selectable = false;
    label_->mouseEnabled = false;
    if (list_) label_->setStyleSheet(list_->cellTextStyle());
    listItem_ = std::move(item);
    stateBitmap_ = std::make_shared<platform::Bitmap>();
    addChild(stateBitmap_);
    addChild(label_);
    setSize(width, height);
    showUpState();
    setZDraw(true);
}

Zeph_TouchListCell::~Zeph_TouchListCell() = default;

const char* Zeph_TouchListCell::styleName() const {
    if (pressed_) return selected_ ? "cellTextDownSelected" : "cellTextDown";
    return selected_ ? "cellTextUpSelected" : "cellTextUp";
}

void Zeph_TouchListCell::showUpState() {
    pressed_ = false;
    if (list_) stateBitmap_->setBitmapData(selected_ ? list_->cellUpSelectedBD() : list_->cellUpBD());
    relabel();
}

void Zeph_TouchListCell::showDownState() {
    pressed_ = true;
    if (list_) stateBitmap_->setBitmapData(selected_ ? list_->cellDownSelectedBD() : list_->cellDownBD());
    relabel();
}

void Zeph_TouchListCell::setSelected(bool value) {
    if (value == selected_) return;
    selected_ = value;
    if (pressed_) showDownState();
    else showUpState();
}

// The old item's display object comes off before the item is swapped, so a reused cell does not go
// on showing it.
void Zeph_TouchListCell::setListItem(platform::ItemPtr item) {
    if (shownSource_) {
        removeChild(shownSource_.get());
        shownSource_.reset();
    }
    listItem_ = std::move(item);
    previewDraw();
    forceDraw();
}

// Places the text, not its box, against the edge. With row height 53, text height 14 and scale 1,
// top gives -2, bottom 53 - 16 = 37 and center 18.5 cut to 18.
double Zeph_TouchListCell::labelY(const std::string& alignV, double textHeight, double rowHeight, double s) {
    if (alignV == Zeph_TouchList::CELL_ALIGN_VTOP) return -kTextTop * s;
    if (alignV == Zeph_TouchList::CELL_ALIGN_VBOTTOM) return std::trunc(rowHeight - (textHeight + kTextTop) * s);
    return std::trunc((rowHeight - (textHeight + kTextTop) * s) / 2);
}

void Zeph_TouchListCell::relabel() {
    if (!list_ || !listItem_) {
        label_->setText("");
        return;
    }
    const double rowH = list_->listRowHeight();
    // A row height of 0 falls back to scale 1, which keeps the division by s below defined.
    const double s = list_->cellLabelScaling() && rowH > 0 ? rowH / Zeph_TouchList::kLabelRowHeight : 1.0;
    const double padding = double(list_->cellPaddingLeft()) + list_->cellPaddingRight();
    label_->scaleX = label_->scaleY = s;
    if (list_->cellLabelScaling()) {
        // The width is set before scaling, so it is divided by s: a 100-pixel row at scale 2
        // without padding gets 50.
        label_->setWidth(std::max(0.0, std::floor((double(myWidth) - padding) / s + 0.5)));
        label_->x = s * list_->cellPaddingLeft();
    } else {
        label_->setWidth(std::max(0.0, double(myWidth) - padding));
        label_->x = list_->cellPaddingLeft();
    }
    const bool multiline = list_->cellLabelMultiline();
    label_->setMultiline(multiline);
    label_->setWordWrap(multiline);
    label_->setAutoSize(multiline ? platform::TextField::AutoSize::Left : platform::TextField::AutoSize::None);
    if (label_->styleSheet() != list_->cellTextStyle()) label_->setStyleSheet(list_->cellTextStyle());
    const std::string style = styleName();
    label_->setHtmlText("<" + style + ">" + list_->itemToLabel(listItem_) + "</" + style + ">");
    const std::string aa = list_->cellAntiAlias();
    label_->embedFonts = aa != Zeph_TouchList::CELL_AA_DEVICE;
    label_->advancedAntiAlias = aa == Zeph_TouchList::CELL_AA_READABILITY;
    // Read after width, wrapping, style and text are set, since these decide it. A multiline label
    // sizes itself, so the height is set here just for a single line.
    const double textHeight = label_->textHeight();
    if (!multiline) label_->setHeight(textHeight + kLabelGutter);
    label_->y = labelY(list_->cellStyleAlignV(), textHeight, rowH, s);
}

void Zeph_TouchListCell::handleDraw() {
    if (listItem_ && listItem_->source) {
        if (shownSource_ && shownSource_ != listItem_->source) removeChild(shownSource_.get());
        shownSource_ = listItem_->source;
        if (auto* clip = dynamic_cast<RDrawClip*>(shownSource_.get())) {
            clip->setSize(myWidth, myHeight);
            clip->draw();
        } else if (auto* component = dynamic_cast<Zeph_UIComponent*>(shownSource_.get())) {
            component->setSize(myWidth, myHeight);
            component->draw();
        } else {
            shownSource_->setWidth(myWidth);
            shownSource_->setHeight(myHeight);
        }
        addChildAt(shownSource_, getChildIndex(label_.get()));
    }
    RDrawClip::handleDraw();
}

// Clears the list pointer so a later relabel just empties the label and does not reach a list that
// is gone.
void Zeph_TouchListCell::destruct() {
    listItem_.reset();
    list_ = nullptr;
    RDrawClip::destruct();
}
