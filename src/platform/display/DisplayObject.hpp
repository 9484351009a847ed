#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PropertyTarget.hpp"
#include "platform/display/ColorTransform.hpp"

namespace platform {

class DisplayObjectContainer;

// A node of the 2-D display tree. Holders own nodes through std::shared_ptr
// (a container owns its children); everything else refers to a node weakly.
class DisplayObject : public PropertyTarget, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    ~DisplayObject() override = default;

    // Transform and appearance.
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double alpha = 1;
    bool visible = true;
    std::string name;
    ColorTransform colorTransform;

    // Rotation in degrees; any value may be written, it reads back in (-180, 180].
    double rotation() const { return rotation_; }
    void setRotation(double degrees);

    // The parent, or null when detached.
    DisplayObjectContainer* parent() const { return parent_; }
    std::shared_ptr<DisplayObjectContainer> parentShared() const;
    bool hasParent() const { return parent_ != nullptr; }
    // Detaches this node from its parent (it stays alive while someone owns it).
    void removeFromParent();

    // Set by the release convention once this node has been taken apart.
    bool isReleased() const { return released_; }
    void markReleased() { released_ = true; }

    // Drops what this kind of node draws or holds (vector drawing, text,
    // pixel data; a clip stops). Children are not touched. Safe to call twice.
    virtual void clearContent() {}

    // The node's own release (RM::destruct calls it first): subclasses that hold parts,
    // listeners or frame processes override it and end with their base's destruct.
    virtual void destruct() {}

    // Timeline clips stop or play; every other node ignores these.
    virtual void stopTimeline() {}
    virtual void playTimeline() {}

    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;

    // A short text naming the node, for developer traces.
    virtual std::string describe() const;

private:
    friend class DisplayObjectContainer;
    DisplayObjectContainer* parent_ = nullptr;
    double rotation_ = 0;
    bool released_ = false;
};

// A node that holds child nodes, drawn in index order (the last on top).
class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    // Adds on top; a child that already has a parent moves here.
    void addChild(const std::shared_ptr<DisplayObject>& child);
    // Inserts at index (clamped to 0..numChildren).
    void addChildAt(const std::shared_ptr<DisplayObject>& child, int index);
    // Returns the removed child, or null when it is not a child of this container.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);

    int numChildren() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    int getChildIndex(const DisplayObject* child) const;  // -1 when absent
    bool contains(const DisplayObject* node) const;         // itself or any descendant
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    std::string describe() const override;

protected:
    // Hooks for subclasses (the stage's added/removed notices).
    virtual void childAdded(DisplayObject&) {}
    virtual void childRemoved(DisplayObject&) {}

private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

}  // namespace platform
