#pragma once

#include <optional>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"

namespace platform {

// A vector drawing without children; not a pointer target itself (hits on it
// go to the nearest container above it).
class Shape : public DisplayObject {
public:
    Shape() { kind_ = NodeKind::Shape; }
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitContent(Point local, bool shapeFlag) const override;
    void clearContent() override { graphics_.clear(); }
    std::uint64_t contentSignature() const override { return contentRevision() * 1000003u + graphics_.revision(); }
    std::string describe() const override { return name.empty() ? "[object Shape]" : "[object Shape " + name + "]"; }

private:
    Graphics graphics_;
};

// A container with its own vector drawing beneath its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() { kind_ = NodeKind::Sprite; }
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    // With buttonMode and useHandCursor the pointer shows a hand over it.
    bool buttonMode = false;
    bool useHandCursor = true;

    // Makes the sprite follow the pointer (or one touch point) on its stage until
    // stopped: its origin under the pointer with lockCenter, else keeping the
    // offset it had; confined to `bounds` (in its parent's coordinates) when given.
    // One pointer drag at a time; ignored while the sprite is off a stage.
    void startDrag(bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
    void stopDrag();
    void startTouchDrag(int touchPointID, bool lockCenter = false, std::optional<Rectangle> bounds = std::nullopt);
    void stopTouchDrag(int touchPointID);

    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitContent(Point local, bool shapeFlag) const override;
    void clearContent() override { graphics_.clear(); }
    std::uint64_t contentSignature() const override { return contentRevision() * 1000003u + graphics_.revision(); }
    std::string describe() const override { return name.empty() ? "[object Sprite]" : "[object Sprite " + name + "]"; }

private:
    Graphics graphics_;
};

}  // namespace platform
