#pragma once

#include <memory>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "foundation/VX_9Block.hpp"

// The pop-up over the board centre that announces an action before it resolves: the
// acting unit's profile, the action's icon and, for a single unit target, the target's
// profile, each growing in turn; it fades after the event delay. It owns the items it
// is given and releases them when it closes or shows the next event.
class VX_EventIndicator : public VX_9Block {
public:
    static constexpr int eventDelay = 60;
    static constexpr int GROW_FRAMES = 5;
    static constexpr int ICON_AFTER = 4;
    static constexpr int TARGET_AFTER = 7;
    static constexpr int FADE_FRAMES = 5;
    static constexpr double START_SCALE = 0.5;

    VX_EventIndicator();

    // The engine's events layer, where the pop-up shows itself (held weakly).
    void setEventsLayer(const std::shared_ptr<platform::DisplayObjectContainer>& layer) { layer_ = layer; }
    void actionEvent(const std::shared_ptr<platform::DisplayObject>& actionIcon,
                     const std::shared_ptr<platform::DisplayObject>& attackerProfile,
                     const std::shared_ptr<platform::DisplayObject>& targetProfile = nullptr);
    // The size of the pop-up's items: s wide, each at its own aspect.
    void setItemSize(double w, double h) override;
    bool showing() const { return showing_; }
    void destruct() override;

protected:
    void sizeItem(platform::DisplayObject& item) override;
    void handleDraw() override;

private:
    void grow(const std::shared_ptr<platform::DisplayObject>& item, unsigned slot);
    void close();
    void releaseItems();
    std::weak_ptr<platform::DisplayObjectContainer> layer_;
    std::vector<std::shared_ptr<platform::DisplayObject>> items_;
    std::vector<AnimateProcessPtr> processes_;
    bool showing_ = false;
};
