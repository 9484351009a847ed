#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.hpp"

namespace platform {

// The root of the display tree: its size, the keyboard focus, and the entry
// points through which the window host (or a test) feeds input. Input is
// dispatched at once; the window host calls these in the Events phase.
class Stage : public DisplayObjectContainer {
public:
    Stage(int width = 800, int height = 480);

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Dispatches "resize" on the stage when the size changes; negative sizes become 0.
    void setSize(int width, int height);
    // Device pixels per stage unit (HiDPI windows render at 2).
    double contentScale() const { return contentScale_; }
    void setContentScale(double s);
    std::uint32_t color = 0x000000;  // background 0xRRGGBB

    // Keyboard focus: focusOut on the old object, focusIn on the new (both bubble).
    DisplayObject* focus() const { return focus_.lock().get(); }
    void setFocus(DisplayObject* object);
    // The soft keyboard: the host shows it (SDL text input) when asked.
    std::function<void(bool show)> onSoftKeyboard;
    void requestSoftKeyboard(bool show = true);
    bool softKeyboardWanted() const { return softKeyboard_; }

    // How many touch points the device reports at once (0 without a touch screen).
    int maxTouchPoints() const { return maxTouchPoints_; }
    void setMaxTouchPoints(int n) { maxTouchPoints_ = n < 0 ? 0 : n; }

    // Pointer input in stage coordinates (a mouse, or the primary touch point).
    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void wheel(double x, double y, int delta);
    // The right (3) or middle (2) mouse button, dispatched to the object under the pointer.
    static constexpr int kMiddleButton = 2;
    static constexpr int kRightButton = 3;
    void secondaryPointerDown(double x, double y, int button);
    void secondaryPointerUp(double x, double y, int button);
    // Touch points; the first finger down is the primary one and also drives
    // the pointer events above.
    void touchBegin(int id, double x, double y);
    void touchMove(int id, double x, double y);
    void touchEnd(int id, double x, double y);
    // Keys (US key codes) and typed text, to the focused object or the stage.
    void keyDown(int keyCode, std::uint32_t charCode = 0, bool ctrl = false, bool shift = false, bool alt = false);
    void keyUp(int keyCode, std::uint32_t charCode = 0, bool ctrl = false, bool shift = false, bool alt = false);
    void textInput(const std::string& utf8);

    // The pointer target under a stage point, honouring visible, masks,
    // mouseEnabled and mouseChildren; null when only the stage is there.
    DisplayObject* hitTarget(double x, double y) const;
    // Whether the pointer should show a hand (over a button-mode sprite).
    bool handCursor() const { return handCursor_; }
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }

    std::string describe() const override { return "[object Stage]"; }

    // Dragging (Sprite::startDrag and startTouchDrag); touchId -1 is the pointer.
    void beginDrag(DisplayObject& object, int touchId, bool lockCenter, std::optional<Rectangle> bounds);
    void endDrag(const DisplayObject& object, int touchId);
    // Where a touch point is now (false when it is not down).
    bool touchPosition(int id, Point& out) const;

private:
    void updateHover(DisplayObject* target);
    void dispatchMouse(DisplayObject* target, const char* type, bool bubbles, double x, double y, int delta = 0,
                       DisplayObject* related = nullptr, int button = 0);
    void dispatchTouch(DisplayObject* target, const char* type, int id, bool primary, double x, double y);

    int width_, height_;
    double contentScale_ = 1;
    std::weak_ptr<DisplayObject> focus_;
    bool softKeyboard_ = false;
    int maxTouchPoints_ = 0;
    double mouseX_ = 0, mouseY_ = 0;
    bool buttonDown_ = false;
    bool handCursor_ = false;
    std::weak_ptr<DisplayObject> pressTarget_;
    std::vector<std::weak_ptr<DisplayObject>> hoverChain_;  // target first, then its ancestors
    std::weak_ptr<DisplayObject> hoverTarget_;
    int primaryTouch_ = -1;
    struct Drag {
        std::weak_ptr<DisplayObject> object;
        int touchId;
        Point offset;  // parent-space position minus the pointer in parent space
        std::optional<Rectangle> bounds;
    };
    std::vector<Drag> drags_;
    std::map<int, Point> touches_;
    void updateDrags(int touchId, double x, double y);
};

}  // namespace platform
