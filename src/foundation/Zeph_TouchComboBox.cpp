/*
 * Keeps a closed box and a touch-list drop-down in step: the list owns the items and the selected
 * index, and the box shows the chosen label or the prompt. A click on the box toggles the list,
 * which is added to the stage, sized to its rows and then placed below, above or in the middle. A
 * choice in the list comes back as its Change event, which the box passes on before it refreshes
 * its text, and the item click closes the list. Closing, disabling and teardown each undo the
 * stage and frame listeners they find active.
 */
#include "foundation/Zeph_TouchComboBox.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/display/Stage.hpp"

using platform::Event;
namespace EventType = platform::EventType;

namespace {
constexpr std::uint32_t kBoxBorder = 0x9A9A9A;
constexpr std::uint32_t kBoxFill = 0x2A2A2A;
constexpr std::uint32_t kArrowColour = 0xCCCCCC;
constexpr std::uint32_t kPressedColour = 0xFEBC27;
constexpr double kPressedAlpha = 0.35;
constexpr double kDisabledAlpha = 0.5;
constexpr double kFieldX = 8;
// The field starts at x 8, so at the authored width it runs from 8 to 160, flush with the box's
// right edge.
constexpr double kFieldMargin = 8;  // the field is 8 pixels narrower than the box
constexpr double kFieldFontSize = 18;
constexpr double kFieldHeight = 26;
// Taken off the whole width and height; half of it is the offset, so the pressed look sits 2
// pixels in on every side.
constexpr double kPressedInset = 4;
// The box hears the drop-down's events after the callers' own listeners.
constexpr int kAfterCallers = -1;

// The border is what remains of the first filled shape once the second, inset by 2 pixels, covers
// its middle.
void drawBox(platform::Graphics& g, double w, double h) {
    g.beginFill(kBoxBorder);
    g.drawRoundRect(0, 0, w, h, 10);
    g.beginFill(kBoxFill);
    g.drawRoundRect(2, 2, w - 4, h - 4, 8);
    g.endFill();
}

std::shared_ptr<platform::Sprite> makePart(const char* name) {
    auto part = std::make_shared<platform::Sprite>();
    part->name = name;
    return part;
}
}  // namespace

// ---- Combo box ----

Zeph_TouchComboBox::Zeph_TouchComboBox(double width, double height) {
    upState_ = makePart("upState");
    drawBox(upState_->graphics(), kAuthoredWidth, kAuthoredHeight);
    auto& arrow = upState_->graphics();
    arrow.beginFill(kArrowColour);
    // A triangle pointing down, 12 wide and 8 high: x runs from 138 to 150 with its tip at 144.
    arrow.moveTo(kAuthoredWidth - 22, 16);
    arrow.lineTo(kAuthoredWidth - 10, 16);
    arrow.lineTo(kAuthoredWidth - 16, 24);
    arrow.lineTo(kAuthoredWidth - 22, 16);
    arrow.endFill();
    disabledState_ = makePart("disabledState");
    disabledState_->graphics().beginFill(0x000000, kDisabledAlpha);
    disabledState_->graphics().drawRoundRect(0, 0, kAuthoredWidth, kAuthoredHeight, 10);
    disabledState_->graphics().endFill();
    downState_ = makePart("downState");
    downState_->x = downState_->y = kPressedInset / 2;
    downState_->graphics().beginFill(kPressedColour, kPressedAlpha);
    downState_->graphics().drawRoundRect(0, 0, kAuthoredWidth - kPressedInset, kAuthoredHeight - kPressedInset, 8);
    downState_->graphics().endFill();
    comboField_ = std::make_shared<platform::TextField>();
    comboField_->name = "comboField";
    comboField_->selectable = false;
    comboField_->x = kFieldX;
    platform::TextFormat format;
    format.size = kFieldFontSize;
    format.color = 0xFFFFFF;
    comboField_->setDefaultTextFormat(format);
    comboField_->setHeight(kFieldHeight);
    addChild(upState_);
    addChild(comboField_);
    addChild(downState_);
    addChild(disabledState_);
    // As the layout places it: the authored art at the given size.
    scaleX = width / kAuthoredWidth;
    scaleY = height / kAuthoredHeight;

    // The box itself becomes the target of pointer events, not its art or its text field.
    mouseChildren = false;
    disabledState_->visible = false;
    downState_->visible = false;
    // Must follow the scaling above: init() takes the box size from width() and height() while the
    // scale still applies, then draw() lays the parts out at that size.
    init();
    draw();
}

Zeph_TouchComboBox::~Zeph_TouchComboBox() {
    // The frame clock is a shared instance that goes on running, so a pending callback is
    // withdrawn here.
    if (nextFrameListener_) platform::FrameClock::instance().removeListener(nextFrameListener_);
    if (auto items = watchedItems_.lock(); items && itemsListener_) items->removeChangeListener(itemsListener_);
    stopStageWatches();
}

void Zeph_TouchComboBox::init() {
    width_ = width();
    height_ = height();
    dropdown_ = std::make_shared<Zeph_TouchList>();
    dropdown_->name = "dropdown";
    // The list already holds the new index when this runs, so a caller's Change listener reads the
    // new selection, though the field text is refreshed only afterwards. The extra reference keeps
    // the box alive if a listener drops the last one.
    dropdownListeners_.push_back(dropdown_->addEventListener(EventType::Change, [this](Event&) {
        std::shared_ptr<platform::DisplayObject> keep = shared_from_this();
        Event change(EventType::Change, false);
        dispatchEvent(change);
        setSelectedIndex(dropdown_->selectedIndex());
    }, false, kAfterCallers));
    // Closing hangs on the item click, not on Change, because tapping the row already selected
    // raises no Change but must still close the list.
    dropdownListeners_.push_back(dropdown_->addEventListener(
        Zeph_ItemClickEvent::ITEM_CLICK, [this](Event&) { close(); }, false, kAfterCallers));
    listenToItems();
    // The drop-down is a child of the stage, not of the box, so it would stay behind when the box
    // is taken off.
    ownListeners_.push_back(addEventListener(EventType::RemovedFromStage, [this](Event&) { close(); }));
    // The size is now held in width_ and height_; leaving the scale in place would apply it twice
    // once draw() resizes the parts.
    scaleX = scaleY = 1;
    ownListeners_.push_back(addEventListener(EventType::AddedToStage, [this](Event&) {
        if (stage_.expired() && stage()) stage_ = stage()->weak_from_this();
    }));
    ownListeners_.push_back(addEventListener(EventType::MouseDown, [this](Event&) {
        if (!enabled_) return;
        downState_->visible = true;
        platform::Stage* s = stage();
        // A release watch still pending is kept, so repeated presses never stack up a second one.
        if (!s || stageReleaseListener_) return;
        stage_ = s->weak_from_this();
        // Listening on the stage clears the pressed look even when the pointer is released outside
        // the box.
        stageReleaseListener_ = s->addEventListener(EventType::MouseUp, [this](Event&) {
            downState_->visible = false;
            if (auto st = stage_.lock()) st->removeEventListener(stageReleaseListener_);
            stageReleaseListener_ = 0;
        });
    }));
    ownListeners_.push_back(addEventListener(EventType::MouseUp, [this](Event&) { downState_->visible = false; }));
    ownListeners_.push_back(addEventListener(EventType::Click, [this](Event&) {
        if (enabled_ && !open_) open();
        else close();
    }));
}

// Moves the change watch to the list's current provider. The old provider is unhooked first, and
// with no provider the id stays 0, meaning no watch.
void Zeph_TouchComboBox::listenToItems() {
    if (auto old = watchedItems_.lock(); old && itemsListener_) old->removeChangeListener(itemsListener_);
    itemsListener_ = 0;
    watchedItems_ = dropdown_->dataProvider();
    if (auto items = dropdown_->dataProvider())
        itemsListener_ = items->addChangeListener([this](const platform::ItemListChange&) { resizeDropdown(); });
}

void Zeph_TouchComboBox::setSize(double w, double h) {
    width_ = w;
    height_ = h;
    draw();
}

void Zeph_TouchComboBox::draw() {
    refreshField();
    upState_->setWidth(width_);
    upState_->setHeight(height_);
    disabledState_->setWidth(width_);
    disabledState_->setHeight(height_);
    downState_->setWidth(std::max(0.0, width_ - kPressedInset));
    downState_->setHeight(std::max(0.0, height_ - kPressedInset));
    // The text scales with the box height: a box 60 high gives 60 / 40 = 1.5.
    const double s = height_ > 0 ? height_ / kAuthoredHeight : 1;
    comboField_->scaleX = comboField_->scaleY = s;
    // In field units, times the field's own scale: the field shows the box's width less its margin.
    comboField_->setWidth(std::max(0.0, std::floor((width_ - kFieldMargin) / s + 0.5) * s));
    comboField_->y = (upState_->height() - comboField_->height()) / 2;
    // Rows take whole pixels, so a height of 40.7 gives rows of 40; the clamp keeps a negative
    // height from wrapping in the unsigned type.
    const auto rowHeight = std::uint32_t(std::max(0.0, std::trunc(height_)));
    if (dropdown_->listRowHeight() != rowHeight) dropdown_->setListRowHeight(rowHeight);
    resizeDropdown();
}

// Shows as many rows as there are items, up to rowCount_. With rows of 40, 3 items give 120 and 20
// items give 9 * 40 = 360 at the default count, plus the border on both edges.
void Zeph_TouchComboBox::resizeDropdown() {
    const double rows = std::min<double>(dropdown_->length(), rowCount_);
    dropdown_->setSize(width_, dropdown_->listRowHeight() * rows + 2.0 * dropdown_->listBorderWidth());
}

// Both texts are set as HTML, so markup characters in a label or prompt are interpreted.
void Zeph_TouchComboBox::refreshField() {
    if (selectedItem()) comboField_->setHtmlText(selectedLabel());
    else comboField_->setHtmlText(prompt_);
}

std::string Zeph_TouchComboBox::itemToLabel(const platform::ItemPtr& item) const {
    // The null test matters because the list would pass a null item on to its label function.
    return item ? dropdown_->itemToLabel(item) : std::string();
}

std::string Zeph_TouchComboBox::value() const {
    auto item = selectedItem();
    return item ? item->data.text() : std::string();
}

void Zeph_TouchComboBox::setSelectedIndex(int index) {
    // An index past the end leaves the list's selection as it was. Selecting from code raises no
    // Change event here.
    dropdown_->setSelectedIndex(index);
    refreshField();
}

void Zeph_TouchComboBox::setSelectedItem(const platform::ItemPtr& item) {
    const auto& items = dropdown_->dataProvider();
    // A null item or a missing provider clears the selection.
    setSelectedIndex(items && item ? items->getItemIndex(item) : -1);
}

void Zeph_TouchComboBox::setPrompt(const std::string& text) {
    prompt_ = text;
    // An empty prompt is stored, but the text on show stays until the next refresh.
    if (!text.empty()) refreshField();
}

void Zeph_TouchComboBox::setRowCount(std::uint32_t n) {
    if (n == rowCount_) return;
    rowCount_ = n;
    resizeDropdown();
}

void Zeph_TouchComboBox::setInitialSelection(int index) {
    // With 5 items, 4 is accepted and 5 is ignored. A negative index passes and clears the
    // selection.
    if (index > length() - 1) return;
    initialSelection_ = index;
    setSelectedIndex(index);
}

void Zeph_TouchComboBox::setDataProvider(std::shared_ptr<platform::ItemList> list) {
    if (list == dropdown_->dataProvider()) return;
    // Noted before the move below, which leaves the pointer empty.
    const bool none = !list;
    dropdown_->setDataProvider(std::move(list));
    // Has to come after the list has taken the new provider, since that is where the provider is
    // read from.
    listenToItems();
    if (!none) resizeDropdown();
}

void Zeph_TouchComboBox::removeAll() {
    dropdown_->removeAll();
    refreshField();
}

void Zeph_TouchComboBox::setEnabled(bool value) {
    enabled_ = value;
    disabledState_->visible = !value;
    if (!value) {
        downState_->visible = false;
        close();
    }
}

// ---- Open, close, place ----

void Zeph_TouchComboBox::open() {
    if (open_ || length() == 0) return;
    std::shared_ptr<platform::DisplayObject> keep = shared_from_this();
    // Sent while isOpen() is still false and before the list is measured, so a listener can still
    // change the items and have the height follow.
    Event openEvent(OPEN, false);
    dispatchEvent(openEvent);
    open_ = true;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    // The watch for outside presses starts on a later frame, so a press still being delivered
    // while the list opens cannot close it at once. The weak pointer lets the box die in the
    // meantime.
    nextFrameListener_ = platform::FrameClock::instance().addListener(platform::FrameClock::Phase::Events, [weak] {
        auto self = std::static_pointer_cast<Zeph_TouchComboBox>(weak.lock());
        if (!self) return;
        platform::FrameClock::instance().removeListener(self->nextFrameListener_);
        self->nextFrameListener_ = 0;
        auto s = self->stage_.lock();
        // The box may have been closed, or the stage lost, since the callback was queued.
        if (!self->open_ || !s || self->stagePressListener_) return;
        Zeph_TouchComboBox* box = self.get();
        self->stagePressListener_ = s->addEventListener(EventType::MouseDown, [box](Event& e) { box->onStagePress(e); });
    });
    if (stage_.expired() && stage()) stage_ = stage()->weak_from_this();
    if (auto s = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(stage_.lock())) s->addChild(dropdown_);
    // Size comes before place, because placement compares the list's height with the room on the
    // stage.
    resizeDropdown();
    placeDropdown();
    dropdown_->scrollToSelected();
}

void Zeph_TouchComboBox::close() {
    if (!open_) return;
    std::shared_ptr<platform::DisplayObject> keep = shared_from_this();
    // Listeners run while isOpen() is still true and the list is still on the stage.
    Event closeEvent(CLOSE, false);
    dispatchEvent(closeEvent);
    if (auto s = stage_.lock(); s && stagePressListener_) s->removeEventListener(stagePressListener_);
    stagePressListener_ = 0;
    // Closing before the next frame cancels the callback that would have started the press watch.
    if (nextFrameListener_) platform::FrameClock::instance().removeListener(nextFrameListener_);
    nextFrameListener_ = 0;
    open_ = false;
    if (dropdown_->hasParent()) dropdown_->removeFromParent();
}

void Zeph_TouchComboBox::onStagePress(Event& e) {
    platform::DisplayObject* target = e.targetObject();
    // A press on the box is left to its click handler; closing here would make the click that
    // follows open the list again.
    if (target && (contains(target) || dropdown_->contains(target))) return;
    close();
}

void Zeph_TouchComboBox::placeDropdown() {
    auto s = std::dynamic_pointer_cast<platform::Stage>(stage_.lock());
    if (!s) return;
    double scale = 1;
    platform::DisplayObjectContainer* parentBox = parent();
    platform::DisplayObjectContainer* grand = parentBox ? parentBox->parent() : nullptr;
    // On the stage the list loses its ancestors' scaling, so it is copied: the grandparent's if it
    // is not 1, otherwise the parent's.
    if (parentBox && grand && grand->scaleX != 1) scale = grand->scaleX;
    else if (parentBox && parentBox->scaleX != 1) scale = parentBox->scaleX;
    dropdown_->scaleX = dropdown_->scaleY = scale;
    const double stageH = s->stageHeight();
    const platform::Point p = localToGlobal({0, 0});
    dropdown_->x = p.x;
    double listH = dropdown_->listHeight();
    double y = p.y + height_ * scale;
    // Below is tried first, then above, then the middle. On a stage 600 high with the box at y
    // 300, height 40 and a list of 364, below ends at 704 and above starts at -64, so the list
    // goes to (600 - 364) / 2 = 118.
    if (y + listH * scale <= stageH) {
        dropdown_->y = y;
        return;
    }
    y = p.y - listH * scale;
    if (y >= 0) {
        dropdown_->y = y;
        return;
    }
    const double rowH = double(dropdown_->listRowHeight()) * scale;
    // Nine rows of 40 need 360; a stage of 300 holds 7.5, so the count drops to 7 and stays there
    // for later openings.
    if (rowH > 0 && rowH * rowCount_ > stageH) {
        // A stage shorter than one row still shows one: a row count of 0 would stay for good.
        rowCount_ = std::uint32_t(std::max(1.0, std::trunc(stageH / rowH)));
        resizeDropdown();
        listH = dropdown_->listHeight();
    }
    dropdown_->y = (stageH - listH * scale) / 2;
}

// ---- Release ----

void Zeph_TouchComboBox::stopStageWatches() {
    if (auto s = stage_.lock()) {
        if (stagePressListener_) s->removeEventListener(stagePressListener_);
        if (stageReleaseListener_) s->removeEventListener(stageReleaseListener_);
    }
    // The ids are cleared even if the stage is gone, as its listeners went with it.
    stagePressListener_ = stageReleaseListener_ = 0;
}

void Zeph_TouchComboBox::releaseListeners() {
    for (auto id : dropdownListeners_) dropdown_->removeEventListener(id);
    dropdownListeners_.clear();
    for (auto id : ownListeners_) removeEventListener(id);
    ownListeners_.clear();
}

void Zeph_TouchComboBox::deconstruct() {
    if (!dropdown_) return;
    // Goes first, so that nothing the list raises while it is detached and torn down reaches the
    // box.
    releaseListeners();
    if (dropdown_->hasParent()) dropdown_->removeFromParent();
    if (auto items = watchedItems_.lock(); items && itemsListener_) items->removeChangeListener(itemsListener_);
    itemsListener_ = 0;
    if (nextFrameListener_) platform::FrameClock::instance().removeListener(nextFrameListener_);
    nextFrameListener_ = 0;
    stopStageWatches();
    stage_.reset();
    dropdown_->deconstruct();
}
