/*
 * Turns raw pointer, wheel, touch, key and text input into events on the display tree. Pointer and
 * touch input is aimed by a hit test from front to back, while keys and text go to the focused
 * object; with no target, the stage itself receives the event. Hover chain, press target, focus
 * and drags are kept between calls as weak references, and targets are locked while events are
 * sent, because a listener may release them. The first finger down is also replayed as the mouse.
 */
#include "platform/display/Stage.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"

namespace platform {

Stage::Stage(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) { name = "stage"; }

void Stage::setSize(int width, int height) {
    width = std::max(0, width), height = std::max(0, height);
    // Compared after negative sizes were raised to 0, so Resize is sent only for a real change.
    if (width == width_ && height == height_) return;
    width_ = width, height_ = height;
    Event e(EventType::Resize);
    dispatchEvent(e);
}

void Stage::setContentScale(double s) {
    // Zero, negative, NaN and infinite scales are ignored and the previous one stays.
    if (std::isfinite(s) && s > 0) contentScale_ = s;
}

void Stage::setFocus(DisplayObject* object) {
    // An object that is off this stage can't take the focus; null, which clears it, and the stage
    // itself can.
    if (object && object != this && object->stage() != this) return;
    DisplayObject* old = focus();
    if (old == object) return;
    std::shared_ptr<DisplayObject> oldKeep = focus_.lock();
    std::shared_ptr<DisplayObject> newKeep = object ? object->weak_from_this().lock() : nullptr;
    // Changed before either event goes out, so listeners already see the new focus. Both objects
    // are held by then, as a FocusOut listener may release one of them.
    focus_ = newKeep;
    if (oldKeep) {
        FocusEvent out(EventType::FocusOut, true);
        out.relatedObject = object;
        oldKeep->dispatchEvent(out);
    }
    if (newKeep) {
        FocusEvent in(EventType::FocusIn, true);
        in.relatedObject = old;
        newKeep->dispatchEvent(in);
        // Comes after FocusIn, so a listener can still set or clear needsSoftKeyboard in time.
        if (auto* tf = dynamic_cast<TextField*>(newKeep.get()); tf && tf->needsSoftKeyboard) requestSoftKeyboard(true);
    }
}

void Stage::requestSoftKeyboard(bool show) {
    const bool was = softKeyboard_;
    softKeyboard_ = show;
    if (onSoftKeyboard) onSoftKeyboard(show);
    // Activate is sent for each request to show, even when the keyboard is already up; Deactivate
    // only when it was up before.
    if (show) {
        Event e(EventType::SoftKeyboardActivate);
        dispatchEvent(e);
    } else if (was) {
        Event e(EventType::SoftKeyboardDeactivate);
        dispatchEvent(e);
    }
}

namespace {
bool geomHit(const DisplayObject& child, double x, double y) { return child.visible && child.hitTestPoint(x, y, true); }

// Returns the deepest object that should get pointer input at this point, a container standing in
// for children that can't, or null. Children are tried from last to first, that is from the front,
// and the first conclusive hit ends the search.
DisplayObject* findTarget(DisplayObject& node, double x, double y) {
    if (!node.visible || node.isMask()) return nullptr;
    // A masked object can be hit only where its mask is hit too.
    if (auto m = node.mask(); m && !m->hitTestPoint(x, y, true)) return nullptr;
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&node)) {
        auto kids = c->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            DisplayObject& child = **it;
            if (!child.visible || child.isMask()) continue;
            if (child.isInteractive()) {
                // With mouseChildren off, a hit on an interactive child counts as a hit on this
                // container. If the container is itself disabled the search of it ends with null,
                // and the caller goes on to the siblings behind it.
                if (node.mouseChildren) {
                    if (DisplayObject* t = findTarget(child, x, y)) return t;
                } else if (geomHit(child, x, y)) {
                    return node.mouseEnabled ? &node : nullptr;
                }
            } else if (geomHit(child, x, y)) {
                // A child that is not interactive, such as a Shape, passes its hit to the
                // container. If that is disabled, the loop goes on to the children further back.
                if (node.mouseEnabled) return &node;
            }
        }
        // The container's own drawing lies beneath its children, so it is tested after them.
        if (node.mouseEnabled && node.hitContent(node.globalToLocal({x, y}), true)) return &node;
        return nullptr;
    }
    if (node.isInteractive() && node.mouseEnabled && node.hitContent(node.globalToLocal({x, y}), true)) return &node;
    return nullptr;
}
}  // namespace

DisplayObject* Stage::hitTarget(double x, double y) const {
    DisplayObject* t = findTarget(const_cast<Stage&>(*this), x, y);
    // A hit on the bare stage is reported as null; dispatchMouse and dispatchTouch turn null back
    // into the stage.
    return t == this ? nullptr : t;
}

void Stage::dispatchMouse(DisplayObject* target, const char* type, bool bubbles, double x, double y, int delta,
                          DisplayObject* related, int button) {
    DisplayObject* t = target ? target : this;
    std::shared_ptr<DisplayObject> keep = t->weak_from_this().lock();
    MouseEvent e(type, bubbles);
    // buttonDown_ is read here at the time of sending, so pointerDown and pointerUp must update it
    // before they dispatch.
    e.stageX = x, e.stageY = y, e.delta = delta, e.buttonDown = buttonDown_, e.relatedObject = related;
    e.button = button;
    t->dispatchEvent(e);
}

void Stage::dispatchTouch(DisplayObject* target, const char* type, int id, bool primary, double x, double y) {
    DisplayObject* t = target ? target : this;
    std::shared_ptr<DisplayObject> keep = t->weak_from_this().lock();
    TouchEvent e(type, true);
    e.touchPointID = id, e.isPrimaryTouchPoint = primary, e.stageX = x, e.stageY = y;
    t->dispatchEvent(e);
}

// Compares the target and its ancestors below the stage with the chain of the last call. MouseOut
// and MouseOver go to the targets themselves, RollOut and RollOver only to objects that left or
// joined the chain.
void Stage::updateHover(DisplayObject* target) {
    std::shared_ptr<DisplayObject> oldTarget = hoverTarget_.lock();
    std::vector<std::shared_ptr<DisplayObject>> oldChain;
    for (auto& w : hoverChain_)
        if (auto p = w.lock()) oldChain.push_back(p);
    std::vector<std::shared_ptr<DisplayObject>> newChain;
    for (DisplayObject* p = target; p && p != this; p = p->parent()) newChain.push_back(p->weak_from_this().lock());

    // Worked out before the early return below, because the pointer can move on or off a link
    // while staying in the same text field.
    handCursor_ = false;
    for (auto& p : newChain) {
        if (auto* s = dynamic_cast<Sprite*>(p.get()); s && s->buttonMode && s->useHandCursor) handCursor_ = true;
    }
    if (auto* tf = dynamic_cast<TextField*>(target)) {
        Point l = tf->globalToLocal({mouseX_, mouseY_});
        if (!tf->linkAt(l.x, l.y).empty()) handCursor_ = true;
    }
    if (oldTarget.get() == target) return;

    auto inChain = [](const std::vector<std::shared_ptr<DisplayObject>>& chain, const DisplayObject* o) {
        return std::any_of(chain.begin(), chain.end(), [&](const auto& p) { return p.get() == o; });
    };
    // The new state is stored before any event goes out, so a listener that causes another hover
    // update compares against it and not against the old chain.
    hoverTarget_ = target ? target->weak_from_this() : std::weak_ptr<DisplayObject>();
    hoverChain_.clear();
    for (auto& p : newChain) hoverChain_.push_back(p);

    // Moving from button A to button B inside panel P sends MouseOut and RollOut to A, then
    // MouseOver and RollOver to B. P is in both chains and gets no roll event of its own.
    if (oldTarget) dispatchMouse(oldTarget.get(), EventType::MouseOut, true, mouseX_, mouseY_, 0, target);
    for (auto& p : oldChain)
        if (!inChain(newChain, p.get())) dispatchMouse(p.get(), EventType::RollOut, false, mouseX_, mouseY_, 0, target);
    if (target) dispatchMouse(target, EventType::MouseOver, true, mouseX_, mouseY_, 0, oldTarget.get());
    // Walked in reverse so that an outer container hears RollOver before the objects inside it;
    // RollOut above runs from the inside out.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!inChain(oldChain, it->get()))
            dispatchMouse(it->get(), EventType::RollOver, false, mouseX_, mouseY_, 0, oldTarget.get());
}

void Stage::beginDrag(DisplayObject& object, int touchId, bool lockCenter, std::optional<Rectangle> bounds) {
    if (object.stage() != this) return;
    // Starting again replaces the same object's drag by the same pointer instead of adding a
    // second one.
    endDrag(object, touchId);
    // A negative id stands for the mouse pointer; drags by touch have ids from 0 and may run side
    // by side.
    if (touchId < 0)  // one pointer drag at a time
        drags_.erase(std::remove_if(drags_.begin(), drags_.end(), [](const Drag& d) { return d.touchId < 0; }), drags_.end());
    Point at{mouseX_, mouseY_};
    // A touch that is not down has no position to start from, so no drag is begun.
    if (touchId >= 0 && !touchPosition(touchId, at)) return;
    Point inParent = object.parent() ? object.parent()->globalToLocal(at) : at;
    Drag d{object.weak_from_this(), touchId, {0, 0}, bounds};
    // Keeps the grip: an object at x=100 taken at 110 gets offset -10, so with the pointer at 150
    // it stands at 140. With lockCenter the offset stays 0 and the origin sits under the pointer.
    if (!lockCenter) d.offset = {object.x - inParent.x, object.y - inParent.y};
    drags_.push_back(d);
    // Applied at once, so lockCenter and the bounds take effect without waiting for the next move.
    updateDrags(touchId, at.x, at.y);
}

void Stage::endDrag(const DisplayObject& object, int touchId) {
    drags_.erase(std::remove_if(drags_.begin(), drags_.end(),
                                [&](const Drag& d) {
                                    auto o = d.object.lock();
                                    // Entries whose object has been freed are swept out along the
                                    // way.
                                    return !o || (o.get() == &object && d.touchId == touchId);
                                }),
                 drags_.end());
}

bool Stage::touchPosition(int id, Point& out) const {
    auto it = touches_.find(id);
    if (it == touches_.end()) return false;
    out = it->second;
    return true;
}

void Stage::updateDrags(int touchId, double x, double y) {
    for (auto& d : drags_) {
        if (d.touchId != touchId) continue;
        auto o = d.object.lock();
        if (!o) continue;
        // Converted on each move, because x and y are in the parent's coordinates and the parent
        // may itself have moved or been scaled.
        Point p = o->parent() ? o->parent()->globalToLocal({x, y}) : Point{x, y};
        double nx = p.x + d.offset.x, ny = p.y + d.offset.y;
        if (d.bounds) {
            // std::clamp needs its upper limit to be no less than the lower; if right() lies left
            // of x, the object is pinned to x.
            nx = std::clamp(nx, d.bounds->x, std::max(d.bounds->x, d.bounds->right()));
            ny = std::clamp(ny, d.bounds->y, std::max(d.bounds->y, d.bounds->bottom()));
        }
        o->x = nx, o->y = ny;
    }
}

void Stage::pointerMove(double x, double y) {
    mouseX_ = x, mouseY_ = y;
    // Dragged objects move first, so the hit test below sees them in their new place.
    updateDrags(-1, x, y);
    DisplayObject* t = hitTarget(x, y);
    std::shared_ptr<DisplayObject> keep = t ? t->weak_from_this().lock() : nullptr;
    dispatchMouse(t, EventType::MouseMove, true, x, y);
    // Tested again, because a MouseMove listener may have moved, hidden or removed what was under
    // the pointer.
    updateHover(hitTarget(x, y));
}

void Stage::pointerDown(double x, double y) {
    mouseX_ = x, mouseY_ = y;
    DisplayObject* t = hitTarget(x, y);
    std::shared_ptr<DisplayObject> keep = t ? t->weak_from_this().lock() : nullptr;
    // Hover is brought up to date first, so roll events caused by this press still report the
    // button as up.
    updateHover(t);
    buttonDown_ = true;
    // A press on the bare stage is remembered as the stage itself, which lets a release there
    // count as a click.
    pressTarget_ = keep ? std::weak_ptr<DisplayObject>(keep) : weak_from_this();
    // Input fields take the focus when pressed; pressing elsewhere takes it from them.
    if (auto* tf = dynamic_cast<TextField*>(t); tf && tf->type() == TextField::Type::Input) setFocus(tf);
    else if (dynamic_cast<TextField*>(focus())) setFocus(nullptr);
    dispatchMouse(t, EventType::MouseDown, true, x, y);
}

void Stage::pointerUp(double x, double y) {
    mouseX_ = x, mouseY_ = y;
    DisplayObject* t = hitTarget(x, y);
    std::shared_ptr<DisplayObject> keep = t ? t->weak_from_this().lock() : nullptr;
    DisplayObject* upTarget = t ? t : this;
    buttonDown_ = false;
    dispatchMouse(t, EventType::MouseUp, true, x, y);
    std::shared_ptr<DisplayObject> press = pressTarget_.lock();
    // Cleared before Click or ReleaseOutside is sent, so a press made from inside a listener is
    // not wiped afterwards.
    pressTarget_.reset();
    if (press) {
        // Press and release on the same object make a Click. Pressing A and releasing over B sends
        // MouseUp to B and ReleaseOutside to A, with no Click; a pressed object that was freed
        // meanwhile gets neither.
        if (press.get() == upTarget) dispatchMouse(t, EventType::Click, true, x, y);
        else dispatchMouse(press.get(), EventType::ReleaseOutside, false, x, y);
    }
    updateHover(hitTarget(x, y));
}

void Stage::wheel(double x, double y, int delta) {
    mouseX_ = x, mouseY_ = y;
    DisplayObject* t = hitTarget(x, y);
    std::shared_ptr<DisplayObject> keep = t ? t->weak_from_this().lock() : nullptr;
    if (auto* tf = dynamic_cast<TextField*>(t); tf && tf->mouseWheelEnabled) tf->setScrollV(tf->scrollV() - delta);
    dispatchMouse(t, EventType::MouseWheel, true, x, y, delta);
}

// Other buttons leave buttonDown_, the press target and the hover chain alone, so they never lead
// to a Click.
void Stage::secondaryPointerDown(double x, double y, int button) {
    mouseX_ = x, mouseY_ = y;
    dispatchMouse(hitTarget(x, y), EventType::SecondaryMouseDown, true, x, y, 0, nullptr, button);
}

void Stage::secondaryPointerUp(double x, double y, int button) {
    mouseX_ = x, mouseY_ = y;
    dispatchMouse(hitTarget(x, y), EventType::SecondaryMouseUp, true, x, y, 0, nullptr, button);
}

void Stage::touchBegin(int id, double x, double y) {
    // Recorded before the event is sent, because a TouchBegin listener that calls startTouchDrag
    // needs beginDrag to find this position.
    touches_[id] = {x, y};
    // The finger that comes down while no other is primary acts as the mouse; further fingers send
    // touch events only.
    bool primary = primaryTouch_ < 0;
    if (primary) primaryTouch_ = id;
    DisplayObject* t = hitTarget(x, y);
    dispatchTouch(t, EventType::TouchBegin, id, primary, x, y);
    if (primary) {
        // The move comes first, so the object under the finger gets its hover events before the
        // press, as it would with a mouse.
        pointerMove(x, y);
        pointerDown(x, y);
    }
}

void Stage::touchMove(int id, double x, double y) {
    touches_[id] = {x, y};
    // As with the mouse, the drag is applied before the hit test.
    updateDrags(id, x, y);
    bool primary = id == primaryTouch_;
    dispatchTouch(hitTarget(x, y), EventType::TouchMove, id, primary, x, y);
    if (primary) pointerMove(x, y);
}

void Stage::touchEnd(int id, double x, double y) {
    // Removed first, so the lifted finger can no longer start a drag from a TouchEnd listener.
    touches_.erase(id);
    bool primary = id == primaryTouch_;
    dispatchTouch(hitTarget(x, y), EventType::TouchEnd, id, primary, x, y);
    if (primary) {
        // Freed before pointerUp, so that a touch begun from one of its listeners can become
        // primary.
        primaryTouch_ = -1;
        pointerUp(x, y);
        updateHover(nullptr);  // a lifted finger hovers over nothing
    }
}

void Stage::keyDown(int keyCode, std::uint32_t charCode, bool ctrl, bool shift, bool alt) {
    DisplayObject* t = focus() ? focus() : this;
    std::shared_ptr<DisplayObject> keep = t->weak_from_this().lock();
    KeyboardEvent e(EventType::KeyDown, true);
    e.keyCode = keyCode, e.charCode = charCode, e.ctrlKey = ctrl, e.shiftKey = shift, e.altKey = alt;
    // A key goes to one place: a listener that takes it (and stops it) keeps it from the field.
    const bool delivered = t->dispatchEvent(e);
    if (auto* tf = dynamic_cast<TextField*>(t); delivered && tf && tf->type() == TextField::Type::Input)
        tf->typeKey(keyCode);
}

// Only reports the release; fields are edited by keyDown and textInput.
void Stage::keyUp(int keyCode, std::uint32_t charCode, bool ctrl, bool shift, bool alt) {
    DisplayObject* t = focus() ? focus() : this;
    std::shared_ptr<DisplayObject> keep = t->weak_from_this().lock();
    KeyboardEvent e(EventType::KeyUp, true);
    e.keyCode = keyCode, e.charCode = charCode, e.ctrlKey = ctrl, e.shiftKey = shift, e.altKey = alt;
    t->dispatchEvent(e);
}

// Typed characters arrive here, apart from the key codes of keyDown, and follow the same rule: the
// field takes the text only if dispatchEvent returned true.
void Stage::textInput(const std::string& utf8) {
    DisplayObject* t = focus() ? focus() : this;
    std::shared_ptr<DisplayObject> keep = t->weak_from_this().lock();
    TextEvent e(EventType::TextInput, true);
    e.text = utf8;
    const bool delivered = t->dispatchEvent(e);
    if (auto* tf = dynamic_cast<TextField*>(t); delivered && tf && tf->type() == TextField::Type::Input)
        tf->typeText(utf8);
}

}  // namespace platform

namespace platform {

void Sprite::startDrag(bool lockCenter, std::optional<Rectangle> bounds) {
    // The id -1 marks a drag by the mouse pointer. Off a stage there is nothing to follow, and the
    // call does nothing.
    if (Stage* s = stage()) s->beginDrag(*this, -1, lockCenter, bounds);
}
void Sprite::stopDrag() {
    if (Stage* s = stage()) s->endDrag(*this, -1);
}
void Sprite::startTouchDrag(int touchPointID, bool lockCenter, std::optional<Rectangle> bounds) {
    // Negative ids are refused, since beginDrag would take them for the mouse pointer.
    if (Stage* s = stage(); s && touchPointID >= 0) s->beginDrag(*this, touchPointID, lockCenter, bounds);
}
void Sprite::stopTouchDrag(int touchPointID) {
    if (Stage* s = stage()) s->endDrag(*this, touchPointID);
}

}  // namespace platform
