/*
 * Builds a tick box from four stacked parts and flips its state on a click. A press shows
 * downState_, and a listener on the stage hides it again wherever the pointer is released. The
 * input listeners are added and removed as one set, which is how the box is enabled and disabled.
 * Sizes are given to the parts, while the box itself stays at scale 1.
 */
#include "foundation/Zeph_TouchCheckBox.hpp"

#include <algorithm>

#include "platform/display/Stage.hpp"

using platform::Event;
namespace EventType = platform::EventType;

namespace {
constexpr double kSide = Zeph_TouchCheckBox::kAuthoredSide;
// Both insets are totals for two sides: 4 gives an offset of 2 and a side of 36, and 10 gives an
// offset of 5 and a side of 30.
constexpr double kPressedInset = 4;
constexpr double kMarkInset = 10;

std::shared_ptr<platform::Sprite> makePart(const char* name) {
    auto part = std::make_shared<platform::Sprite>();
    part->name = name;
    return part;
}
}  // namespace

Zeph_TouchCheckBox::Zeph_TouchCheckBox(double width, double height) {
    upState_ = makePart("upState");
    upState_->graphics().beginFill(0x9A9A9A);
    upState_->graphics().drawRoundRect(0, 0, kSide, kSide, 8);
    upState_->graphics().beginFill(0x2A2A2A);
    upState_->graphics().drawRoundRect(2, 2, kSide - 4, kSide - 4, 6);
    upState_->graphics().endFill();
    downState_ = makePart("downState");
    downState_->x = downState_->y = kPressedInset / 2;
    downState_->graphics().beginFill(0xFEBC27, 0.35);
    downState_->graphics().drawRoundRect(0, 0, kSide - kPressedInset, kSide - kPressedInset, 6);
    downState_->graphics().endFill();
    checkMark_ = makePart("checkMark");
    checkMark_->x = checkMark_->y = kMarkInset / 2;
    // A tick in a 30 x 30 box.
    auto& g = checkMark_->graphics();
    g.beginFill(0x5FD35F);
    g.moveTo(2, 15);
    g.lineTo(7, 10);
    g.lineTo(12, 16);
    g.lineTo(24, 3);
    g.lineTo(29, 8);
    g.lineTo(12, 27);
    g.lineTo(2, 15);
    g.endFill();
    disabledState_ = makePart("disabledState");
    disabledState_->graphics().beginFill(0x000000, 0.5);
    disabledState_->graphics().drawRoundRect(0, 0, kSide, kSide, 8);
    disabledState_->graphics().endFill();
    addChild(upState_);
    addChild(checkMark_);
    addChild(downState_);
    addChild(disabledState_);
    // The scale is there only to measure the final size: a width of 80 gives scaleX 2, and width()
    // then reads 80. It returns to 1 before draw() sizes the parts, or they would be enlarged
    // twice.
    scaleX = width / kSide;  // as the layout places it
    scaleY = height / kSide;

    mouseChildren = false;
    disabledState_->visible = false;
    downState_->visible = false;
    width_ = this->width();
    height_ = this->height();
    checkMark_->visible = false;
    scaleX = scaleY = 1;
    addedListener_ = addEventListener(EventType::AddedToStage, [this](Event&) {
        // A stage already remembered is kept while it lives.
        if (stage_.expired() && stage()) stage_ = stage()->weak_from_this();
    });
    listenForInput();
    draw();
}

Zeph_TouchCheckBox::~Zeph_TouchCheckBox() { stopStageWatch(); }

void Zeph_TouchCheckBox::listenForInput() {
    // Enabling twice must not add a second set: two click listeners would toggle twice and leave
    // the box as it was.
    if (!inputListeners_.empty()) return;
    inputListeners_.push_back(addEventListener(EventType::MouseDown, [this](Event&) {
        downState_->visible = true;
        platform::Stage* s = stage();
        // Without a stage, only the box's own release listener hides the pressed look. A second
        // press before the release adds no further stage listener.
        if (!s || stageReleaseListener_) return;
        stage_ = s->weak_from_this();
        stageReleaseListener_ = s->addEventListener(EventType::MouseUp, [this](Event&) {
            stopStageWatch();
            downState_->visible = false;
        });
    }));
    inputListeners_.push_back(addEventListener(EventType::MouseUp, [this](Event&) { downState_->visible = false; }));
    inputListeners_.push_back(addEventListener(EventType::Click, [this](Event&) { toggle(); }));
}

void Zeph_TouchCheckBox::stopListeningForInput() {
    for (auto id : inputListeners_) removeEventListener(id);
    inputListeners_.clear();
}

void Zeph_TouchCheckBox::stopStageWatch() {
    // The id is cleared even if the stage has gone; otherwise the next press would take it for a
    // live listener and add none.
    if (auto s = stage_.lock(); s && stageReleaseListener_) s->removeEventListener(stageReleaseListener_);
    stageReleaseListener_ = 0;
}

void Zeph_TouchCheckBox::setEnabled(bool value) {
    enabled_ = value;
    disabledState_->visible = !value;
    if (value) {
        listenForInput();
    } else {
        stopListeningForInput();
        stopStageWatch();
        // Disabling in mid-press has just removed the listeners that would have hidden this part.
        downState_->visible = false;
    }
}

void Zeph_TouchCheckBox::setSelected(bool value) {
    selected_ = value;
    checkMark_->visible = value;
}

void Zeph_TouchCheckBox::toggle() {
    // The state changes before the event goes out, so handlers read the new value.
    setSelected(!selected_);
    // Keeps the box alive if a handler drops the last outside reference.
    std::shared_ptr<platform::DisplayObject> keep = shared_from_this();
    Event change(EventType::Change, false);
    dispatchEvent(change);
}

void Zeph_TouchCheckBox::setSize(double w, double h) {
    width_ = w;
    height_ = h;
    draw();
}

void Zeph_TouchCheckBox::draw() {
    upState_->setWidth(width_);
    upState_->setHeight(height_);
    disabledState_->setWidth(width_);
    disabledState_->setHeight(height_);
    // The parts keep fixed margins instead of scaling them: at width 80 the mark is 70 wide. The
    // lower limit of 0 stops a box narrower than its inset from getting a negative size.
    downState_->setWidth(std::max(0.0, width_ - kPressedInset));
    downState_->setHeight(std::max(0.0, height_ - kPressedInset));
    checkMark_->setWidth(std::max(0.0, width_ - kMarkInset));
    checkMark_->setHeight(std::max(0.0, height_ - kMarkInset));
}

void Zeph_TouchCheckBox::deconstruct() {
    stopListeningForInput();
    if (addedListener_) removeEventListener(addedListener_);
    addedListener_ = 0;
    stopStageWatch();
}
