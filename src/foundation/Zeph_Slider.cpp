/*
 * Turns pointer positions into a bounded, snapped value and draws the thumb and fill from that
 * value. A press starts a drag and listens on the stage, so moves and the release are still heard
 * once the pointer has left the slider. Each move goes through valueAtStageX() and place(), and
 * endDrag() takes the stage listeners off before it reports the result.
 */
#include "foundation/Zeph_Slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Events.hpp"
#include "platform/display/Stage.hpp"

using platform::Event;
using platform::MouseEvent;
namespace EventType = platform::EventType;

namespace {
constexpr double kTrackHeight = 8;

std::shared_ptr<platform::Sprite> makePart(const char* name) {
    auto part = std::make_shared<platform::Sprite>();
    part->name = name;
    return part;
}
}  // namespace

// A width below the thumb's is raised to it, so the thumb's run is never negative.
Zeph_Slider::Zeph_Slider(double width) : width_(std::max(width, kThumbWidth)) {
    track_ = makePart("track");
    fill_ = makePart("fill");
    thumb_ = makePart("thumb");
    addChild(track_);
    addChild(fill_);
    addChild(thumb_);
    mouseChildren = false;
    pressListener_ = addEventListener(EventType::MouseDown, [this](Event& e) { onPress(e); });
    draw();
}

// The stage listeners capture this, so they must go first. endDrag() would not do here: its
// shared_from_this() throws once no shared owner is left.
Zeph_Slider::~Zeph_Slider() { stopStageWatch(); }

double Zeph_Slider::clampAndSnap(double v) const {
    // Steps count from the minimum, not from zero: with minimum 5 and interval 10, 17 becomes 15.
    // Clamping comes last because rounding can overshoot: in 0 to 25 with step 10, 25 rounds to 30
    // and returns to 25.
    if (snapInterval_ > 0) v = minimum_ + std::round((v - minimum_) / snapInterval_) * snapInterval_;
    return std::clamp(v, minimum_, maximum_);
}

void Zeph_Slider::setValue(double v) {
    // A NaN would pass through the clamp, since every comparison with it is false.
    if (!std::isfinite(v)) return;
    value_ = clampAndSnap(v);
    place();
}

void Zeph_Slider::setRange(double minimum, double maximum) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    // Moving the minimum moves the snap grid, so the value is snapped again as well as clamped.
    setValue(value_);
}

void Zeph_Slider::setSnapInterval(double step) {
    snapInterval_ = std::isfinite(step) && step > 0 ? step : 0;
    setValue(value_);
}

void Zeph_Slider::setEnabled(bool on) {
    enabled_ = on;
    if (!on) endDrag();
    alpha = on ? 1.0 : 0.5;
}

void Zeph_Slider::setSize(double width) {
    width_ = std::max(width, kThumbWidth);
    draw();
}

// With width 200 and range 0 to 100, the centre runs from 12 to 188, and 50 lands at 12 + 0.5 *
// 176 = 100. An empty range puts the thumb at the left end.
double Zeph_Slider::thumbCentre(double v) const {
    const double span = maximum_ - minimum_;
    const double t = span > 0 ? (v - minimum_) / span : 0;
    return kThumbWidth / 2 + t * (width_ - kThumbWidth);
}

double Zeph_Slider::valueAtStageX(double stageX) const {
    const double local = globalToLocal({stageX, 0}).x;
    const double usable = width_ - kThumbWidth;
    // The inverse of thumbCentre(). Beyond the ends t leaves 0 to 1, and the clamp brings the
    // value back.
    const double t = usable > 0 ? (local - kThumbWidth / 2) / usable : 0;
    return clampAndSnap(minimum_ + t * (maximum_ - minimum_));
}

void Zeph_Slider::onPress(Event& e) {
    const auto* me = dynamic_cast<const MouseEvent*>(&e);
    platform::Stage* s = stage();
    if (!enabled_ || !me || !s || dragging_) return;
    dragging_ = true;
    // Taken before onMove(), so that a plain tap counts as a change; dragging_ must also be set by
    // then, or onMove() returns at once.
    valueAtPress_ = value_;
    stage_ = s->weak_from_this();
    Event press(THUMB_PRESS, false);
    dispatchEvent(press);
    onMove(e);  // a tap on the track moves the thumb there
    stageListeners_.push_back(s->addEventListener(EventType::MouseMove, [this](Event& ev) { onMove(ev); }));
    stageListeners_.push_back(s->addEventListener(EventType::MouseUp, [this](Event&) { endDrag(); }));
}

void Zeph_Slider::onMove(Event& e) {
    const auto* me = dynamic_cast<const MouseEvent*>(&e);
    if (!dragging_ || !me) return;
    const double v = valueAtStageX(me->stageX);
    // Compared after snapping, so moves within one step send nothing.
    if (v == value_) return;
    value_ = v;
    place();
    Event drag(THUMB_DRAG, false);
    dispatchEvent(drag);
}

void Zeph_Slider::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    stopStageWatch();
    // A handler may drop the last outside reference; this one keeps the slider alive for the reads
    // that follow.
    std::shared_ptr<platform::DisplayObject> keep = shared_from_this();
    Event release(THUMB_RELEASE, false);
    dispatchEvent(release);
    if (value_ != valueAtPress_) {
        Event change(EventType::Change, false);
        dispatchEvent(change);
    }
}

void Zeph_Slider::stopStageWatch() {
    // If the stage has gone, its listeners went with it and only the ids need clearing.
    if (auto s = stage_.lock())
        for (auto id : stageListeners_) s->removeEventListener(id);
    stageListeners_.clear();
}

void Zeph_Slider::place() {
    const double centre = thumbCentre(value_);
    thumb_->x = centre - kThumbWidth / 2;
    // The filled part of the track runs from its start to the thumb.
    auto& f = fill_->graphics();
    f.clear();
    f.beginFill(0xFEBC27);
    f.drawRoundRect(2, (kHeight - kTrackHeight) / 2 + 2, std::max(0.0, centre - 2), kTrackHeight - 4, 4);
    f.endFill();
}

void Zeph_Slider::draw() {
    const double trackY = (kHeight - kTrackHeight) / 2;
    auto& t = track_->graphics();
    t.clear();
    // The whole width takes the pointer, not only the thin track.
    t.beginFill(0x000000, 0.0);
    t.drawRect(0, 0, width_, kHeight);
    t.beginFill(0x9A9A9A);
    t.drawRoundRect(0, trackY, width_, kTrackHeight, kTrackHeight);
    t.beginFill(0x2A2A2A);
    t.drawRoundRect(1, trackY + 1, width_ - 2, kTrackHeight - 2, kTrackHeight - 2);
    t.endFill();
    auto& g = thumb_->graphics();
    g.clear();
    g.beginFill(0x9A9A9A);
    g.drawRoundRect(0, 0, kThumbWidth, kHeight, 8);
    g.beginFill(0xD8D8D8);
    g.drawRoundRect(2, 2, kThumbWidth - 4, kHeight - 4, 6);
    g.endFill();
    place();
}

// Ends a running drag with its usual events, then stops hearing presses. A second call finds
// nothing to do.
void Zeph_Slider::deconstruct() {
    endDrag();
    if (pressListener_) removeEventListener(pressListener_);
    pressListener_ = 0;
}
