/*
 * Turns finger, wheel and mouse-drag events into the position and scale of the clip. Touch-begin,
 * move, wheel and button-press listeners sit on the clip, while release and mouse-move listeners
 * sit on the stage so that a gesture can end outside it. The number of tracked points picks the
 * mode: one pans by small steps, two zoom from a snapshot taken when the second finger lands. The
 * handlers compute in the container's coordinates, and results are held to the bound area.
 * Destruction has to take the listeners off, because they capture this object.
 */
#include "foundation/Zeph_PinchZoom.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"

using platform::Event;
using platform::MouseEvent;
using platform::Point;
using platform::TouchEvent;
namespace EventType = platform::EventType;

namespace {
constexpr int kPoolSize = 2;
constexpr int kPoolGrowth = 1;
// The pinch code reads points 0 and 1, so a third finger is not tracked.
constexpr std::size_t kMaxFingers = 2;

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

Zeph_TouchPoint::Zeph_TouchPoint() {
    // The point lies right under the finger, so it takes no mouse input that is meant for the
    // clip.
    mouseEnabled = false;
    mouseChildren = false;
}

void Zeph_TouchPointPool::initialize(int size, int growth) {
    free_.clear();
    // At least 1, so that a refill of an empty list leaves something for getTouchPoint to take.
    growth_ = std::max(1, growth);
    for (int i = 0; i < size; ++i) {
        free_.push_back(std::make_shared<Zeph_TouchPoint>());
        ++made_;
    }
}

// Takes the last free point, refilling first if there is none. A reused point still has its old
// touchId and start point, so the caller must set both.
std::shared_ptr<Zeph_TouchPoint> Zeph_TouchPointPool::getTouchPoint() {
    if (free_.empty())
        for (int i = 0; i < growth_; ++i) {
            free_.push_back(std::make_shared<Zeph_TouchPoint>());
            ++made_;
        }
    auto p = free_.back();
    free_.pop_back();
    return p;
}

void Zeph_TouchPointPool::disposeTouchPoint(const std::shared_ptr<Zeph_TouchPoint>& point) {
    // Null is ignored, and so is a point already in the list: entered twice, it could be handed to
    // two fingers at once.
    if (point && std::find(free_.begin(), free_.end(), point) == free_.end()) free_.push_back(point);
}

Zeph_PinchZoom::Zeph_PinchZoom(std::shared_ptr<platform::DisplayObjectContainer> container,
                               std::shared_ptr<platform::DisplayObject> clip, std::shared_ptr<platform::Stage> stage,
                               double widthBound_, double heightBound_)
    : widthBound(widthBound_),
      heightBound(heightBound_),
      imageClipContainer(std::move(container)),
      imageClip(std::move(clip)),
      stage_(stage) {
    // Each controller keeps its own points, so a second controller never orphans the first's.
    pool_.initialize(kPoolSize, kPoolGrowth);
    beginId_ = imageClip->addEventListener(EventType::TouchBegin, [this](Event& e) { onTouchBegin(e); });
    moveId_ = imageClip->addEventListener(EventType::TouchMove, [this](Event& e) { onTouchMove(e); });
    mouseDownId_ = imageClip->addEventListener(EventType::SecondaryMouseDown, [this](Event& e) { onMouseDown(e); });
    wheelId_ = imageClip->addEventListener(EventType::MouseWheel, [this](Event& e) { onWheel(e); });
    if (stage) {
        // Capture listeners miss events whose target is the stage itself; the second
        // listener of each pair takes those, so a finger lifted anywhere is seen.
        auto onStage = [](auto handler) {
            return [handler](Event& e) {
                if (e.phase == Event::Phase::AtTarget) handler(e);
            };
        };
        endId_ = stage->addEventListener(EventType::TouchEnd, [this](Event& e) { onTouchEnd(e); }, true);
        mouseMoveId_ = stage->addEventListener(EventType::MouseMove, [this](Event& e) { onMouseMove(e); }, true);
        mouseUpId_ = stage->addEventListener(EventType::SecondaryMouseUp, [this](Event& e) { onMouseUp(e); }, true);
        endAtId_ = stage->addEventListener(EventType::TouchEnd, onStage([this](Event& e) { onTouchEnd(e); }));
        mouseMoveAtId_ = stage->addEventListener(EventType::MouseMove, onStage([this](Event& e) { onMouseMove(e); }));
        mouseUpAtId_ = stage->addEventListener(EventType::SecondaryMouseUp, onStage([this](Event& e) { onMouseUp(e); }));
    }
}

Zeph_PinchZoom::~Zeph_PinchZoom() {
    destruct();
}

int Zeph_PinchZoom::maxTouchPoints() const {
    // The stage is held weakly, so a stage that is gone, or was let go by destruct, also gives 0.
    auto s = stage_.lock();
    return s ? s->maxTouchPoints() : 0;
}

double Zeph_PinchZoom::clipScale() const {
    return (imageClip->scaleX + imageClip->scaleY) / 2;
}

double Zeph_PinchZoom::checkScaleBounds(double scale) const {
    // A NaN would pass through the clamp unchanged, so any non-finite scale becomes minScale.
    if (!std::isfinite(scale)) return minScale;
    // std::clamp needs ordered bounds, and both limits are public fields. With minScale 2 and
    // maxScale 1.5 the upper bound becomes 2, so the result is 2.
    return std::clamp(scale, minScale, std::max(minScale, maxScale));
}

void Zeph_PinchZoom::checkPositionBounds() {
    const double s = clipScale();
    const Point o = imageClipContainer->globalToLocal({0, 0});
    if (imageClip->x > o.x) imageClip->x = o.x;
    if (imageClip->y > o.y) imageClip->y = o.y;
    const Point e = imageClipContainer->globalToLocal({widthBound, heightBound});
    if (imageClip->x + widthBound * s < e.x) imageClip->x = e.x - widthBound * s;
    if (imageClip->y + heightBound * s < e.y) imageClip->y = e.y - heightBound * s;
}

// Needs two tracked points. Records the midpoint, position, scale and finger distance that
// userZoom works from, so each step is computed from the start of the pinch and rounding errors do
// not add up.
void Zeph_PinchZoom::startGesture() {
    auto& a = *touchPoints_[0];
    auto& b = *touchPoints_[1];
    globalMidPoint = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    initX = imageClip->x;
    initY = imageClip->y;
    scaleAtStart = clipScale();
    a.resetStartPoint();
    b.resetStartPoint();
    pointDistanceStart = distance({a.x, a.y}, {b.x, b.y});
}

void Zeph_PinchZoom::onTouchBegin(Event& ev) {
    auto& e = static_cast<TouchEvent&>(ev);
    auto stage = stage_.lock();
    if (!stage || destructed_) return;
    // A device that reports one touch point can pan but not pinch, and one that reports 0 tracks
    // nothing.
    if (static_cast<int>(touchPoints_.size()) >= stage->maxTouchPoints() || touchPoints_.size() >= kMaxFingers) return;
    auto p = pool_.getTouchPoint();
    p->touchId = e.touchPointID;
    p->x = e.stageX;
    p->y = e.stageY;
    // As a child of the stage, the point has its x and y in stage coordinates, which the move
    // handler reads instead of the event's.
    stage->addChild(p);
    p->startTouchDrag(e.touchPointID, true);
    touchPoints_.push_back(p);
    if (touchPoints_.size() == kMaxFingers)
        startGesture();
    else
        p->resetStartPoint();
}

void Zeph_PinchZoom::onTouchMove(Event&) {
    if (destructed_) return;
    if (touchPoints_.size() == kMaxFingers) {
        // With zooming off, two fingers do nothing; they do not fall back to panning.
        if (!zoomEnabled) return;
        auto& a = *touchPoints_[0];
        auto& b = *touchPoints_[1];
        // Movement counts in whole pixels: from 100 to 100.4 is none, to 100.6 is one. The start
        // points are reset only after a counted move, so slow movement still adds up.
        auto moved = [](const Zeph_TouchPoint& p) {
            return std::lround(p.x) != std::lround(p.startPoint.x) || std::lround(p.y) != std::lround(p.startPoint.y);
        };
        if (!moved(a) && !moved(b)) return;
        a.resetStartPoint();
        b.resetStartPoint();
        // Two fingers that came down at one point give no ratio to zoom by.
        if (pointDistanceStart < kMinPinchDistance) return;
        // Fingers that started 100 apart and are now 120 apart ask for 1.2 times the starting
        // scale.
        userZoom(scaleAtStart * (distance({a.x, a.y}, {b.x, b.y}) / pointDistanceStart));
    } else if (touchPoints_.size() == 1) {
        if (!panEnabled) return;
        auto& p = *touchPoints_[0];
        // Both ends are converted, so a scaled container still follows the finger: at container
        // scale 2, a 20 pixel drag moves the clip by 10.
        const Point from = imageClipContainer->globalToLocal(p.startPoint);
        const Point to = imageClipContainer->globalToLocal({p.x, p.y});
        imageClip->x += to.x - from.x;
        imageClip->y += to.y - from.y;
        checkPositionBounds();
        p.resetStartPoint();
    }
}

// Finds the clip's bounded position at the limit scale, then goes the matching part of the way
// there from the start. With start scale 1, limit 2 and a request of 1.5, f is 0.5, so x going
// from 0 to -200 stands at -100. Scale and position both change linearly, so a start and a target
// within the bounds keep every step between them within the bounds too.
void Zeph_PinchZoom::userZoom(double requested) {
    requested = checkScaleBounds(requested);
    if (requested == scaleAtStart) return;
    const double limit = requested < scaleAtStart ? minScale : maxScale;
    // Guards the division where maxScale lies below minScale. With minScale 2, maxScale 1 and
    // start scale 1, the request becomes 2 while the limit equals the start.
    const double f = limit == scaleAtStart ? 1 : (requested - scaleAtStart) / (limit - scaleAtStart);
    // Where the clip would stand at the limit scale, the content under the midpoint kept there.
    imageClip->x = initX;
    imageClip->y = initY;
    imageClip->scaleX = imageClip->scaleY = scaleAtStart;
    // Read after the starting pose is restored, since an earlier step of the same pinch may have
    // moved the clip.
    const Point content = imageClip->globalToLocal(globalMidPoint);
    imageClip->scaleX = imageClip->scaleY = limit;
    imageClip->x = 0;
    imageClip->y = 0;
    // With the clip at 0, this shows where scaling alone puts the content. Content at 100 lands at
    // 150 for a limit of 1.5, so a midpoint at 100 needs x = -50.
    const Point placed = imageClipContainer->globalToLocal(imageClip->localToGlobal(content));
    const Point mid = imageClipContainer->globalToLocal(globalMidPoint);
    imageClip->x = mid.x - placed.x;
    imageClip->y = mid.y - placed.y;
    checkPositionBounds();
    const double targetX = imageClip->x, targetY = imageClip->y;
    imageClip->scaleX = imageClip->scaleY = requested;
    imageClip->x = initX + (targetX - initX) * f;
    imageClip->y = initY + (targetY - initY) * f;
}

void Zeph_PinchZoom::onTouchEnd(Event& ev) {
    auto& e = static_cast<TouchEvent&>(ev);
    auto it = std::find_if(touchPoints_.begin(), touchPoints_.end(),
                           [&](const auto& p) { return p->touchId == e.touchPointID; });
    // Ends of touches that were never tracked, such as a third finger, stop here.
    if (it == touchPoints_.end()) return;
    auto p = *it;
    touchPoints_.erase(it);
    p->stopTouchDrag(p->touchId);
    p->removeFromParent();
    pool_.disposeTouchPoint(p);
    // The finger left behind goes on panning from where it is.
    for (auto& rest : touchPoints_) rest->resetStartPoint();
}

void Zeph_PinchZoom::onMouseDown(Event& ev) {
    auto& e = static_cast<MouseEvent&>(ev);
    // panEnabled is read at the press, so a change takes hold with the next drag.
    if (destructed_ || !panEnabled) return;
    mousePanning_ = true;
    mouseLast_ = {e.stageX, e.stageY};
}

void Zeph_PinchZoom::onMouseMove(Event& ev) {
    if (!mousePanning_ || destructed_) return;
    auto& e = static_cast<MouseEvent&>(ev);
    const Point from = imageClipContainer->globalToLocal(mouseLast_);
    const Point to = imageClipContainer->globalToLocal({e.stageX, e.stageY});
    imageClip->x += to.x - from.x;
    imageClip->y += to.y - from.y;
    checkPositionBounds();
    mouseLast_ = {e.stageX, e.stageY};
}

void Zeph_PinchZoom::onMouseUp(Event&) {
    mousePanning_ = false;
}

void Zeph_PinchZoom::onWheel(Event& ev) {
    auto& e = static_cast<MouseEvent&>(ev);
    wheelZoom(e.stageX, e.stageY, e.delta);
}

void Zeph_PinchZoom::wheelZoom(double stageX, double stageY, int steps) {
    if (destructed_ || !zoomEnabled || steps == 0) return;
    // Steps multiply: two give 1.21 times the scale, and minus one divides it by 1.1.
    const double scale = checkScaleBounds(clipScale() * std::pow(kWheelStep, steps));
    // Must be read before the scale changes, as it records which content lies under the pointer.
    const Point content = imageClip->globalToLocal({stageX, stageY});
    imageClip->scaleX = imageClip->scaleY = scale;
    // The content under the pointer stays under it, unless an edge of the bound area stops it.
    const Point now = imageClipContainer->globalToLocal(imageClip->localToGlobal(content));
    const Point pointer = imageClipContainer->globalToLocal({stageX, stageY});
    imageClip->x += pointer.x - now.x;
    imageClip->y += pointer.y - now.y;
    checkPositionBounds();
}

void Zeph_PinchZoom::zoomToTarget(Point p, platform::DisplayObject*, double scale, unsigned frames,
                                  std::function<void()> callback) {
    if (destructed_) return;
    // Moved to a local list first, so the loop does not depend on the member if completing a
    // process leads back into this method.
    auto running = std::move(zoomAnimations);
    zoomAnimations.clear();
    for (auto& process : running) Animate::completeProcess(process);
    scale = checkScaleBounds(scale);
    const double oldScaleX = imageClip->scaleX, oldScaleY = imageClip->scaleY;
    const double oldX = imageClip->x, oldY = imageClip->y;
    const Point c = imageClip->globalToLocal(p);
    imageClip->scaleX = imageClip->scaleY = scale;
    imageClip->x = 0;
    imageClip->y = 0;
    const Point q = imageClipContainer->globalToLocal(imageClip->localToGlobal(c));
    // For a bound width of 800 and content that scaling puts at 600, x becomes -200, which brings
    // it to the centre at 400.
    imageClip->x = widthBound / 2 - q.x;
    imageClip->y = heightBound / 2 - q.y;
    checkPositionBounds();
    if (frames == 0) return;
    const double finalX = imageClip->x, finalY = imageClip->y;
    // The final pose was found by applying it to the clip, so the old one is put back for the
    // animation to start from.
    imageClip->scaleX = oldScaleX;
    imageClip->scaleY = oldScaleY;
    imageClip->x = oldX;
    imageClip->y = oldY;
    const int n = static_cast<int>(frames);
    zoomAnimations.push_back(Animate::changeMyPropToOverTime(imageClip, "scaleX", scale, n));
    zoomAnimations.push_back(Animate::changeMyPropToOverTime(imageClip, "scaleY", scale, n));
    zoomAnimations.push_back(Animate::changeMyPropToOverTime(imageClip, "x", finalX, n));
    zoomAnimations.push_back(Animate::changeMyPropToOverTime(imageClip, "y", finalY, n));
    if (callback) zoomAnimations.push_back(Animate::onFramesElapsed(n, std::move(callback)));
}

void Zeph_PinchZoom::destruct() {
    if (destructed_) return;
    // Set before anything is taken down, so handlers do nothing from here on and the destructor's
    // own call returns at once.
    destructed_ = true;
    if (imageClip) {
        for (auto id : {beginId_, moveId_, mouseDownId_, wheelId_}) imageClip->removeEventListener(id);
    }
    if (auto stage = stage_.lock())
        for (auto id : {endId_, mouseMoveId_, mouseUpId_, endAtId_, mouseMoveAtId_, mouseUpAtId_}) stage->removeEventListener(id);
    stage_.reset();
    // Drags are stopped and the points taken off the stage, which would otherwise keep them as
    // children.
    for (auto& p : touchPoints_) {
        p->stopTouchDrag(p->touchId);
        p->removeFromParent();
        pool_.disposeTouchPoint(p);
    }
    touchPoints_.clear();
    mousePanning_ = false;
    RM::destruct(imageClipContainer);
    RM::destruct(imageClip);
}
