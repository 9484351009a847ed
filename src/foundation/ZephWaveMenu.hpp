/*
 * Subclasses can replace the layout, centring and hover steps, which all work on the protected
 * icon list and layer, while the hover record and listener ids stay private to keep them in step
 * with that list.
 */
#pragma once

#include <memory>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "foundation/RDrawClip.hpp"

// One row of icons in seven equal slots, centred as a group; the icon under
// the pointer rises (and may grow).
class ZephWaveMenu : public RDrawClip {
public:
    ZephWaveMenu();
    ~ZephWaveMenu() override;

    static constexpr unsigned kSlots = 7;
    // In frames; the fraction is dropped when a move starts.
    double animationDuration = 7;
    // At 1 the hovered icon only rises; above 1 it also grows.
    double selectedTransformRatio = 1;
    double popupDistance = 20;
    // The reference item: its proportions set the drawn height, and resting y is the drawn height
    // minus this height.
    unsigned origItemWidth = 70, origItemHeight = 70;
    unsigned itemWidth = 0, itemHeight = 0;

    virtual void setItemSize(double w, double h);
    virtual bool useAnimations() const { return _useAnimations; }
    // Returns the icon's index.
    virtual int addMenuIcon(const std::shared_ptr<platform::DisplayObject>& icon);
    virtual void removeMenuIcon(const platform::DisplayObject* icon);
    void destruct() override;

    const std::vector<std::shared_ptr<platform::DisplayObject>>& icons() const { return menuIcons; }
    const std::shared_ptr<platform::Sprite>& iconLayer() const { return menuIconLayer; }
    // Null when nothing is hovered or the icon is gone. The pointer is borrowed and gives no
    // ownership.
    platform::DisplayObject* hoveredIcon() const { return hovered_.lock().get(); }

protected:
    virtual void resetMenuPositions();
    virtual void completeAnimations();
    virtual void centerIcons();
    virtual void onMenuIconOut();
    virtual void onMenuIconOver(platform::DisplayObject& icon);
    void handleDraw() override;
    void positionIcon(platform::DisplayObject& icon, int index);
    int indexOf(const platform::DisplayObject* icon) const;

    bool _useAnimations = true;
    std::shared_ptr<platform::Sprite> menuIconLayer = std::make_shared<platform::Sprite>();
    std::vector<AnimateProcessPtr> animations;
    std::vector<std::shared_ptr<platform::DisplayObject>> menuIcons;

private:
    // Weak, so being hovered does not keep a removed icon alive.
    std::weak_ptr<platform::DisplayObject> hovered_;
    std::vector<platform::EventListenerId> overIds_;  // per icon, in icon order
    platform::EventListenerId outId_ = 0;
};
