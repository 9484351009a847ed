#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DisplayObject;
class EventDispatcher;

// Names of the events the platform dispatches.
namespace EventType {
inline constexpr const char* AddedToStage = "addedToStage";
inline constexpr const char* RemovedFromStage = "removedFromStage";
inline constexpr const char* Added = "added";
inline constexpr const char* Removed = "removed";
inline constexpr const char* MouseDown = "mouseDown";
inline constexpr const char* MouseUp = "mouseUp";
inline constexpr const char* Click = "click";
inline constexpr const char* ReleaseOutside = "releaseOutside";
inline constexpr const char* MouseMove = "mouseMove";
inline constexpr const char* MouseOver = "mouseOver";  // bubbles
inline constexpr const char* MouseOut = "mouseOut";    // bubbles
inline constexpr const char* RollOver = "rollOver";    // to each object entered, no bubbling
inline constexpr const char* RollOut = "rollOut";      // to each object left, no bubbling
inline constexpr const char* MouseWheel = "mouseWheel";
// The right or middle mouse button (MouseEvent::button says which); they make no clicks.
inline constexpr const char* SecondaryMouseDown = "secondaryMouseDown";
inline constexpr const char* SecondaryMouseUp = "secondaryMouseUp";
inline constexpr const char* TouchBegin = "touchBegin";
inline constexpr const char* TouchMove = "touchMove";
inline constexpr const char* TouchEnd = "touchEnd";
inline constexpr const char* KeyDown = "keyDown";
inline constexpr const char* KeyUp = "keyUp";
inline constexpr const char* TextInput = "textInput";
inline constexpr const char* Change = "change";
inline constexpr const char* Link = "link";
inline constexpr const char* FocusIn = "focusIn";
inline constexpr const char* FocusOut = "focusOut";
inline constexpr const char* SoftKeyboardActivate = "softKeyboardActivate";
inline constexpr const char* SoftKeyboardDeactivate = "softKeyboardDeactivate";
// The window's life, dispatched on the stage: it took or lost the input focus (another
// window came to the front), and it was minimised or hidden, or shown or restored again.
inline constexpr const char* Activate = "activate";
inline constexpr const char* Deactivate = "deactivate";
inline constexpr const char* WindowHidden = "windowHidden";
inline constexpr const char* WindowShown = "windowShown";
inline constexpr const char* Resize = "resize";
}  // namespace EventType

class Event {
public:
    enum class Phase { None, Capturing, AtTarget, Bubbling };

    explicit Event(std::string type, bool bubbles = false) : type(std::move(type)), bubbles(bubbles) {}
    virtual ~Event() = default;

    std::string type;
    bool bubbles = false;
    // Set by dispatch.
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;
    Phase phase = Phase::None;

    // Stops after the listeners of the current object.
    void stopPropagation() { stopped_ = true; }
    // Stops at once, even the remaining listeners of the current object.
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    bool propagationStopped() const { return stopped_; }
    bool immediateStopped() const { return stoppedNow_; }

    // The target as a display object (null for other dispatchers).
    DisplayObject* targetObject() const;
    DisplayObject* currentTargetObject() const;

private:
    friend class EventDispatcher;
    bool stopped_ = false;
    bool stoppedNow_ = false;
};

// Pointer events from a mouse, or from the primary touch point.
class MouseEvent : public Event {
public:
    using Event::Event;
    double stageX = 0, stageY = 0;  // stage coordinates
    double localX = 0, localY = 0;  // in the current target's coordinates (set per listener)
    int delta = 0;                  // wheel steps, positive away from the user
    int button = 0;                 // secondary events: 2 middle, 3 right
    bool buttonDown = false;
    bool ctrlKey = false, shiftKey = false, altKey = false;
    DisplayObject* relatedObject = nullptr;  // over/out: the object on the other side
};

class TouchEvent : public Event {
public:
    using Event::Event;
    int touchPointID = 0;
    bool isPrimaryTouchPoint = false;
    double stageX = 0, stageY = 0;
    double localX = 0, localY = 0;
};

// Key codes are the US key codes (65 'A', 13 Enter, 27 Esc, 112 F1, ...).
class KeyboardEvent : public Event {
public:
    using Event::Event;
    int keyCode = 0;
    std::uint32_t charCode = 0;  // Unicode of the typed character, 0 for none
    bool ctrlKey = false, shiftKey = false, altKey = false;
};

// Text typed (textInput) or a link clicked (link: the text after "event:").
class TextEvent : public Event {
public:
    using Event::Event;
    std::string text;
};

class FocusEvent : public Event {
public:
    using Event::Event;
    DisplayObject* relatedObject = nullptr;
};

using EventListenerId = std::uint64_t;
using EventListener = std::function<void(Event&)>;

// Holds listeners by event type; display objects add capture and bubble phases
// on top. Listeners are removed through the id their registration gave.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Higher priority runs first; equal priorities in order of addition.
    EventListenerId addEventListener(std::string_view type, EventListener listener, bool useCapture = false,
                                     int priority = 0);
    // Removing an unknown or already removed id is harmless.
    void removeEventListener(EventListenerId id);
    void removeAllEventListeners();
    bool hasEventListener(std::string_view type) const;
    bool hasListener(EventListenerId id) const;

    // Dispatches on this object (and, for display objects, along its ancestors).
    // Returns false when propagation was stopped.
    virtual bool dispatchEvent(Event& event);

    // Runs this object's own listeners of one phase; used by dispatch.
    void invokeListeners(Event& event, bool capturePhase);

private:
    struct Entry {
        EventListenerId id;
        std::string type;
        EventListener fn;
        bool capture;
        int priority;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> listeners_;
};

// Removes a listener when it goes out of scope or is reset.
class ScopedListener {
public:
    ScopedListener() = default;
    ScopedListener(std::weak_ptr<EventDispatcher> owner, EventListenerId id) : owner_(std::move(owner)), id_(id) {}
    ScopedListener(ScopedListener&& o) noexcept : owner_(std::move(o.owner_)), id_(o.id_) { o.id_ = 0; }
    ScopedListener& operator=(ScopedListener&& o) noexcept {
        if (this != &o) {
            reset();
            owner_ = std::move(o.owner_);
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    ~ScopedListener() { reset(); }
    void reset() {
        if (auto p = owner_.lock(); p && id_) p->removeEventListener(id_);
        owner_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !owner_.expired(); }

private:
    std::weak_ptr<EventDispatcher> owner_;
    EventListenerId id_ = 0;
};

}  // namespace platform
