/*
 * Takes objects apart and delays the freeing of their memory. The destruct templates keep an
 * object in the deferred list, run its own destruct and then call dispose, which detaches it and
 * sends its children back through destruct. A listener on the frame clock's EndOfFrame phase
 * empties the list, so code still running inside a released object keeps valid memory. The list is
 * one shared static without a lock, so calls must not come from several threads at once.
 */
#include "foundation/RM.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

#include "foundation/Animate.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Memory.hpp"
#include "platform/core/Trace.hpp"

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::FrameClock;

namespace {

struct Deferred {
    // Pointers to const void can hold objects of unrelated types; each shared_ptr still remembers
    // how to delete its own object.
    std::vector<std::shared_ptr<const void>> objects;
    FrameClock::ListenerId listener = 0;
};

Deferred& deferred() {
    // The frame clock is made first so that it outlives what still waits here at exit.
    static Deferred d = (FrameClock::instance(), Deferred{});
    return d;
}

constexpr int kGcInterval = 20;
constexpr int kGcIterations = 5;

}  // namespace

void RM::deferRelease(std::shared_ptr<const void> obj) {
    if (!obj) return;
    auto& d = deferred();
    d.objects.push_back(std::move(obj));
    auto& clock = FrameClock::instance();
    // One listener serves all waiting objects. It is added again if the clock no longer knows the
    // stored id, as the list would otherwise never be emptied at frame end.
    if (d.listener == 0 || !clock.hasListener(d.listener))
        d.listener = clock.addListener(FrameClock::Phase::EndOfFrame, [] { flushDeferredReleases(); });
}

void RM::flushDeferredReleases() {
    auto& d = deferred();
    // Freeing one object may release others; they are freed in the same flush, batch by batch.
    while (!d.objects.empty()) {
        std::vector<std::shared_ptr<const void>> batch;
        // The list is swapped out before anything is freed, because a destructor may call
        // deferRelease and would then change the vector while it is being cleared.
        batch.swap(d.objects);
        batch.clear();
    }
}

std::size_t RM::deferredCount() { return deferred().objects.size(); }

// Works from the outside in: detach, drop content, stop the timeline, then release the children. A
// plain display object is finished before the child loop.
void RM::dispose(DisplayObject* obj) {
    if (!obj) return;
    if (obj->hasParent()) {
        deferRelease(obj->weak_from_this().lock());  // the parent may have been its only owner
        obj->removeFromParent();
    }
    obj->clearContent();
    obj->stopTimeline();
    auto* container = dynamic_cast<DisplayObjectContainer*>(obj);
    if (!container) return;
    // A child's own release may take siblings away: stop early when none is left.
    const int count = container->numChildren();
    // The count is taken once, so children added during the releases do not prolong the loop.
    // Index 0 is always the next child, as the one before it has been removed.
    for (int i = 0; i < count && container->numChildren() > 0; ++i) {
        std::shared_ptr<DisplayObject> child = container->removeChildAt(0);
        // Failures in a child's own destruct are already caught in release; this catches what the
        // rest of its taking-apart throws, so that the siblings are still released.
        try {
            destruct(child);
        } catch (...) {
            platform::trace("RM ERROR: Could not destruct child of '" + container->describe() +
                            "'. Details: " + errorText(std::current_exception()));
        }
    }
}

void RM::removeAllChildren(DisplayObjectContainer* container) {
    if (!container) return;
    const int count = container->numChildren();
    for (int i = 0; i < count && container->numChildren() > 0; ++i)
        deferRelease(container->removeChildAt(0));  // detached, not released; alive at least until frame end
}

void RM::removeFromDisplay(DisplayObject* obj) {
    if (!obj || !obj->hasParent()) return;
    // Deferred before detaching, since the parent may hold the last reference. An object not owned
    // by a shared_ptr gives a null pointer here, which deferRelease ignores.
    deferRelease(obj->weak_from_this().lock());
    obj->removeFromParent();
}

void RM::stopAllInClip(DisplayObject* obj) {
    if (!obj) return;
    obj->stopTimeline();
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(obj))
        for (int i = 0; i < container->numChildren(); ++i) stopAllInClip(container->getChildAt(i).get());
}

void RM::gc() {
    for (int i = 0; i < 2; ++i)
        if (!platform::Memory::collect()) platform::trace("RM: full memory collection request failed");
    for (int i = 0; i < 2; ++i)
        if (!platform::Memory::collect()) platform::trace("RM: request to finish a due collection failed");
    platform::Memory::collect();  // the last request's failure is passed over
}

AnimateProcessPtr RM::gcThen(std::function<void()> completeFunction) {
    return Animate::overTimeForLoop(kGcInterval, kGcIterations, [](int) { gc(); }, std::move(completeFunction));
}

std::string RM::typeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The text is copied before the buffer is freed. If demangling fails, the raw name is used,
    // and free accepts the null pointer.
    std::string out = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return out;
}

// An exception_ptr can only be examined by throwing it again. It must not be null, so callers pass
// std::current_exception() from inside a catch block.
std::string RM::errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void RM::traceOwnDestructFailure(const std::string& objectText, std::exception_ptr error) {
    platform::trace("RM ERROR: Custom destruct function for object '" + objectText +
                    "' failed. Details: " + errorText(error));
}
