#pragma once

#include <memory>
#include <vector>

#include "platform/display/Shape.hpp"

// A horizontal slider: a track and a thumb. A tap on the track moves the thumb there; a
// press anywhere on it drags the thumb while the pointer moves. While dragging it sends
// "thumbDrag" at every move that changes the value; on release (and on a tap) it sends
// "change" when the value differs from the one at the press. Setting the value from
// code sends nothing.
class Zeph_Slider : public platform::Sprite {
public:
    static constexpr const char* THUMB_DRAG = "thumbDrag";
    static constexpr const char* THUMB_PRESS = "thumbPress";
    static constexpr const char* THUMB_RELEASE = "thumbRelease";
    static constexpr double kThumbWidth = 24;
    static constexpr double kHeight = 30;

    explicit Zeph_Slider(double width = 200);
    ~Zeph_Slider() override;

    double value() const { return value_; }
    // Clamped to the bounds and snapped to the interval; a value that is no number is ignored.
    void setValue(double v);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // Bounds in either order; the value is clamped into them.
    void setRange(double minimum, double maximum);
    double snapInterval() const { return snapInterval_; }
    void setSnapInterval(double step);  // 0 or less: no snapping
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool dragging() const { return dragging_; }
    void setSize(double width);
    // Settings panels turn this off: a slider never takes the keyboard focus there.
    bool focusEnabled = true;

    const std::shared_ptr<platform::Sprite>& track() const { return track_; }
    const std::shared_ptr<platform::Sprite>& thumb() const { return thumb_; }
    // The thumb's centre for a value, in the slider's coordinates.
    double thumbCentre(double v) const;
    void deconstruct();

private:
    double clampAndSnap(double v) const;
    double valueAtStageX(double stageX) const;
    void onPress(platform::Event& e);
    void onMove(platform::Event& e);
    void endDrag();
    void place();
    void draw();
    void stopStageWatch();

    double width_;
    double minimum_ = 0, maximum_ = 100, snapInterval_ = 1;
    double value_ = 0;
    double valueAtPress_ = 0;
    bool enabled_ = true;
    bool dragging_ = false;
    std::shared_ptr<platform::Sprite> track_, fill_, thumb_;
    platform::EventListenerId pressListener_ = 0;
    std::weak_ptr<platform::DisplayObject> stage_;
    std::vector<platform::EventListenerId> stageListeners_;
};
