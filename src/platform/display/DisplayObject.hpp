#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PropertyTarget.hpp"
#include "platform/display/ColorTransform.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Filters.hpp"
#include "platform/display/Geometry.hpp"

namespace platform {

class DisplayObjectContainer;
class Stage;

// What the renderer keeps per node between frames (cached bitmaps, layouts).
class RenderCacheBase {
public:
    virtual ~RenderCacheBase() = default;
};

// What a node is, for the renderer's walk (which asks it of every node of every frame and
// found asking through dynamic_cast a measurable part of a frame). Subclasses of these kinds
// outside the display layer keep the kind of the class they derive from.
enum class NodeKind : std::uint8_t { Plain, Container, Sprite, Shape, Bitmap, TextField };

// A node of the 2-D display tree. Holders own nodes through std::shared_ptr
// (a container owns its children); everything else refers to a node weakly.
class DisplayObject : public PropertyTarget, public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    ~DisplayObject() override;

    // Transform and appearance. The renderer notices changes of these fields by itself.
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double alpha = 1;
    bool visible = true;
    std::string name;
    // Colour transform (the tints); identity by default. The renderer notices changes.
    ColorTransform colorTransform;

    // Pointer input: whether this object can be the target of pointer events,
    // and whether its children can (when false, hits on children target this).
    bool mouseEnabled = true;
    bool mouseChildren = true;
    // Included in keyboard tab focus.
    bool tabEnabled = true;
    bool tabChildren = true;

    // Rotation in degrees; any value may be written, it reads back in (-180, 180].
    double rotation() const { return rotation_; }
    void setRotation(double degrees);

    // Width and height of the bounds in the parent's coordinates; setting one
    // scales the object (ignored while its unscaled size on that axis is 0).
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    // The transform from this object's coordinates to its parent's. Inline for the renderer's
    // walk, which asks it of every node: made out of line, the matrix came back through memory.
    Matrix localMatrix() const {
        if (shear_ == 0 && rotation_ == 0) return {scaleX, 0, 0, scaleY, x, y};
        return turnedMatrix();
    }
    // Takes x, y, scale and rotation (and any shear) from a matrix.
    void setMatrix(const Matrix& m);
    // The transform from this object's coordinates to the root's (the stage's).
    Matrix concatenatedMatrix() const;

    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Bounds in the coordinates of `targetSpace` (null: this object's own).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    // What this object draws itself, in its own coordinates (children excluded).
    virtual Rectangle contentBounds() const { return {}; }
    // Whether a stage point hits what this object draws (shapeFlag false: its bounds).
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = true) const;
    // Local-point hit on this object's own content (children excluded).
    virtual bool hitContent(Point local, bool shapeFlag) const;
    // Objects that can be the target of pointer and key events (containers, text fields).
    virtual bool isInteractive() const { return false; }

    // Filters, applied in order to a cached bitmap of the object.
    const std::vector<Filter>& filters() const { return filters_; }
    void setFilters(std::vector<Filter> filters);
    // A shape or bitmap (anywhere in the tree) whose drawn area clips this object.
    // The mask itself is not drawn and takes no pointer input while it masks.
    std::shared_ptr<DisplayObject> mask() const { return mask_.lock(); }
    void setMask(const std::shared_ptr<DisplayObject>& m);
    bool isMask() const { return maskUsers_ > 0; }
    // Keep a cached bitmap of the object (redrawn only when it changes).
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool on);

    // The parent, or null when detached.
    DisplayObjectContainer* parent() const { return parent_; }
    std::shared_ptr<DisplayObjectContainer> parentShared() const;
    bool hasParent() const { return parent_ != nullptr; }
    // Detaches this node from its parent (it stays alive while someone owns it).
    void removeFromParent();
    // The stage this object stands on, or null.
    Stage* stage() const;
    // The root of the tree this object is in (itself when detached).
    const DisplayObject* root() const;

    // Set by the release convention once this node has been taken apart.
    bool isReleased() const { return released_; }
    void markReleased() { released_ = true; }

    // Drops what this kind of node draws or holds (vector drawing, text,
    // pixel data; a clip stops). Children are not touched. Safe to call twice.
    virtual void clearContent() {}
    // The node's own release (RM::destruct calls it first): subclasses that hold parts,
    // listeners or frame processes override it and end with their base's destruct.
    virtual void destruct() {}

    // Timeline clips stop or play; other objects ignore it.
    virtual void stopTimeline() {}
    virtual void playTimeline() {}

    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;

    // Dispatches with capture, target and bubble phases along the ancestors.
    bool dispatchEvent(Event& event) override;

    // A short text naming the node, for developer traces.
    virtual std::string describe() const;

    // For the renderer: a number that changes whenever what this node draws
    // itself changes (not its transform or children).
    std::uint64_t contentRevision() const { return contentRevision_; }
    // Like contentRevision, folding in what subclasses hold (drawing, pixels, text).
    virtual std::uint64_t contentSignature() const { return contentRevision_; }
    RenderCacheBase* renderCache() const { return renderCache_.get(); }
    void setRenderCache(std::unique_ptr<RenderCacheBase> cache) const { renderCache_ = std::move(cache); }
    double shear() const { return shear_; }
    // A number no other node of this run carries (memory may be reused, this is not).
    std::uint64_t serial() const { return serial_; }
    NodeKind kind() const { return kind_; }
    bool isContainer() const { return kind_ == NodeKind::Container || kind_ == NodeKind::Sprite; }
    // For the renderer: the device pixels this node (with its children) covers in the
    // frame being drawn, and how that frame draws it (its device matrix, its alpha, and
    // whether as one picture), valid while `pass` is that frame's pass number.
    struct RenderArea {
        enum class Drawn : std::uint8_t { Content, Cached, Group };
        std::uint64_t pass = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Matrix matrix;
        double alpha = 1;
        Drawn drawn = Drawn::Content;
    };
    RenderArea& renderArea() const { return renderArea_; }

protected:
    // Subclasses call this whenever their drawn content changes.
    void markContentChanged();
    // Set by the constructors of the kinds above.
    NodeKind kind_ = NodeKind::Plain;

private:
    friend class DisplayObjectContainer;
    // localMatrix with a rotation or shear.
    Matrix turnedMatrix() const;
    DisplayObjectContainer* parent_ = nullptr;
    double rotation_ = 0;
    double shear_ = 0;
    bool released_ = false;
    bool cacheAsBitmap_ = false;
    int maskUsers_ = 0;
    std::vector<Filter> filters_;
    std::weak_ptr<DisplayObject> mask_;
    std::uint64_t contentRevision_ = 0;
    mutable std::unique_ptr<RenderCacheBase> renderCache_;
    std::uint64_t serial_;
    mutable RenderArea renderArea_;
};

// A node that holds child nodes, drawn in index order (the last on top).
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() { kind_ = NodeKind::Container; }
    ~DisplayObjectContainer() override;

    // Adds on top; a child that already has a parent moves here.
    void addChild(const std::shared_ptr<DisplayObject>& child);
    // Inserts at index (clamped to 0..numChildren).
    void addChildAt(const std::shared_ptr<DisplayObject>& child, int index);
    // Returns the removed child, or null when it is not a child of this container.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();
    // Moves a child to an index (clamped); nothing when it is not a child.
    void setChildIndex(const DisplayObject* child, int index);

    int numChildren() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    int getChildIndex(const DisplayObject* child) const;  // -1 when absent
    bool contains(const DisplayObject* node) const;         // itself or any descendant
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool isInteractive() const override { return true; }
    std::string describe() const override;

protected:
    // Hooks for subclasses (the stage's added/removed notices).
    virtual void childAdded(DisplayObject&) {}
    virtual void childRemoved(DisplayObject&) {}

private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// Sends addedToStage / removedFromStage to a node and all its descendants.
void broadcastStageEvent(DisplayObject& node, const char* type);

}  // namespace platform
