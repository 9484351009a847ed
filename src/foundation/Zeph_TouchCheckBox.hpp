/*
 * Keeps a ticked state and an enabled state, each mirrored by the visibility of a part, along with
 * the listener ids needed to undo every subscription.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/display/Shape.hpp"

// A box that a tap ticks or clears.
class Zeph_TouchCheckBox : public platform::Sprite {
public:
    static constexpr double kAuthoredSide = 40;
    explicit Zeph_TouchCheckBox(double width = kAuthoredSide, double height = kAuthoredSide);
    ~Zeph_TouchCheckBox() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool selected() const { return selected_; }
    // Sends no event, unlike toggle(), so code can set the state without setting off its own
    // change handler.
    void setSelected(bool value);
    void toggle();
    void setSize(double w, double h);
    void deconstruct();

    const std::shared_ptr<platform::Sprite>& upState() const { return upState_; }
    const std::shared_ptr<platform::Sprite>& disabledState() const { return disabledState_; }
    const std::shared_ptr<platform::Sprite>& downState() const { return downState_; }
    const std::shared_ptr<platform::Sprite>& checkMark() const { return checkMark_; }

private:
    void draw();
    void listenForInput();
    void stopListeningForInput();
    void stopStageWatch();

    double width_ = 0, height_ = 0;
    bool enabled_ = true;
    bool selected_ = false;
    std::shared_ptr<platform::Sprite> upState_, disabledState_, downState_, checkMark_;
    // Being empty also means that the box is not listening for input.
    std::vector<platform::EventListenerId> inputListeners_;
    platform::EventListenerId addedListener_ = 0;
    std::weak_ptr<platform::DisplayObject> stage_;
    // Zero when no press is being watched; the id belongs to the stage held in stage_.
    platform::EventListenerId stageReleaseListener_ = 0;
};
