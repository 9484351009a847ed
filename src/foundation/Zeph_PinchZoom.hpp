#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Geometry.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"

// One tracked finger: an empty sprite on the stage that the platform drags along with
// its finger, so its position is the finger's stage position.
class Zeph_TouchPoint : public platform::Sprite {
public:
    Zeph_TouchPoint();
    int touchId = -1;
    platform::Point startPoint;
    void resetStartPoint() { startPoint = {x, y}; }
};

// Free touch points for reuse; each controller has its own.
class Zeph_TouchPointPool {
public:
    void initialize(int size, int growth);
    std::shared_ptr<Zeph_TouchPoint> getTouchPoint();
    void disposeTouchPoint(const std::shared_ptr<Zeph_TouchPoint>& point);
    std::size_t freeCount() const { return free_.size(); }
    std::size_t madeCount() const { return made_; }

private:
    std::vector<std::shared_ptr<Zeph_TouchPoint>> free_;
    int growth_ = 1;
    std::size_t made_ = 0;
};

// Pans and pinch-zooms a display object (the clip) inside its container, keeping the
// bound area from the container's origin to (widthBound, heightBound) covered. One finger
// pans, two zoom about their first midpoint. With a mouse, the wheel zooms about the
// pointer and a right- or middle-button drag pans, within the same bounds.
class Zeph_PinchZoom {
public:
    Zeph_PinchZoom(std::shared_ptr<platform::DisplayObjectContainer> container,
                   std::shared_ptr<platform::DisplayObject> clip, std::shared_ptr<platform::Stage> stage,
                   double widthBound = 0, double heightBound = 0);
    ~Zeph_PinchZoom();
    Zeph_PinchZoom(const Zeph_PinchZoom&) = delete;
    Zeph_PinchZoom& operator=(const Zeph_PinchZoom&) = delete;

    double minScale = 1;
    double maxScale = 1.4545;
    double widthBound = 0;
    double heightBound = 0;
    bool panEnabled = true;
    bool zoomEnabled = true;
    // The zoom factor of one wheel step.
    static constexpr double kWheelStep = 1.1;
    // Below this start distance between two fingers no zoom step is taken.
    static constexpr double kMinPinchDistance = 1;

    // Simultaneous touch points the device supports (0 without a touch screen).
    int maxTouchPoints() const;
    // Brings the stage point to the centre of the bound area at the scale, at once or
    // over frames; the callback runs at the end of an animated zoom only.
    void zoomToTarget(platform::Point stagePoint, platform::DisplayObject* sprite, double scale,
                      unsigned frames = 0, std::function<void()> callback = {});
    // Zooms by wheel steps about a stage point (positive steps zoom in).
    void wheelZoom(double stageX, double stageY, int steps);
    void destruct();

    std::size_t trackedPoints() const { return touchPoints_.size(); }
    const Zeph_TouchPointPool& pool() const { return pool_; }

private:
    void onTouchBegin(platform::Event& e);
    void onTouchMove(platform::Event& e);
    void onTouchEnd(platform::Event& e);
    void onMouseDown(platform::Event& e);
    void onMouseMove(platform::Event& e);
    void onMouseUp(platform::Event& e);
    void onWheel(platform::Event& e);
    void checkPositionBounds();
    double checkScaleBounds(double scale) const;
    double clipScale() const;
    void userZoom(double requested);
    void startGesture();

    std::shared_ptr<platform::DisplayObjectContainer> imageClipContainer;
    std::shared_ptr<platform::DisplayObject> imageClip;
    std::weak_ptr<platform::Stage> stage_;
    Zeph_TouchPointPool pool_;
    std::vector<std::shared_ptr<Zeph_TouchPoint>> touchPoints_;
    std::vector<AnimateProcessPtr> zoomAnimations;
    double initX = 0, initY = 0, scaleAtStart = 1;
    platform::Point globalMidPoint;
    double pointDistanceStart = 0;
    bool mousePanning_ = false;
    platform::Point mouseLast_;
    platform::EventListenerId beginId_ = 0, moveId_ = 0, endId_ = 0;
    platform::EventListenerId endAtId_ = 0, mouseMoveAtId_ = 0, mouseUpAtId_ = 0;
    platform::EventListenerId mouseDownId_ = 0, mouseMoveId_ = 0, mouseUpId_ = 0, wheelId_ = 0;
    bool destructed_ = false;
};
