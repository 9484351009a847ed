/*
 * Keeps each object's listeners in one list, sorted by falling priority, and runs the matching
 * ones when an event is dispatched. Registration returns an id that serves as the handle for
 * removal. Entries are shared, so a dispatch under way can work from its own copy of the list and
 * still see, through the removed flag, that a listener has since been taken out.
 */
#include <algorithm>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/Events.hpp"

namespace platform {

namespace {
// One counter serves all dispatchers. It starts at 1, so 0 is free to mean that nothing was
// registered.
EventListenerId nextListenerId = 1;
}

DisplayObject* Event::targetObject() const { return dynamic_cast<DisplayObject*>(target); }
DisplayObject* Event::currentTargetObject() const { return dynamic_cast<DisplayObject*>(currentTarget); }

EventListenerId EventDispatcher::addEventListener(std::string_view type, EventListener listener, bool useCapture,
                                                  int priority) {
    if (!listener) return 0;
    auto e = std::make_shared<Entry>(Entry{nextListenerId++, std::string(type), std::move(listener), useCapture, priority});
    // Stable order: after every entry of the same or higher priority.
    auto pos = std::find_if(listeners_.begin(), listeners_.end(),
                            [&](const std::shared_ptr<Entry>& x) { return x->priority < priority; });
    // With priorities 5, 0, 0 in the list, a new 3 lands behind the 5 and a new 0 goes last.
    listeners_.insert(pos, e);
    return e->id;
}

void EventDispatcher::removeEventListener(EventListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            listeners_.erase(it);
            return;
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    // Clearing alone is not enough: a running invokeListeners may still hold these entries, and
    // only the flag makes it skip them.
    for (auto& e : listeners_) e->removed = true;
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& e) { return e->type == type; });
}

bool EventDispatcher::hasListener(EventListenerId id) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& e) { return e->id == id; });
}

void EventDispatcher::invokeListeners(Event& event, bool capturePhase) {
    event.currentTarget = this;
    // A copy: listeners may add or remove listeners while they run.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (auto& e : listeners_)
        if (e->capture == capturePhase && e->type == event.type) snapshot.push_back(e);
    for (auto& e : snapshot) {
        if (e->removed) continue;
        e->fn(event);
        if (event.immediateStopped()) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // A target set beforehand is kept. Capture listeners do not run here.
    if (!event.target) event.target = this;
    event.phase = Event::Phase::AtTarget;
    invokeListeners(event, false);
    event.currentTarget = nullptr;
    return !event.propagationStopped();
}

}  // namespace platform
