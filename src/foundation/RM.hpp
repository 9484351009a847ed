#pragma once

#include <functional>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/DisplayObject.hpp"

// The one way the program lets go of what it holds. RM::destruct runs an object's own
// destruct(), then takes a display object apart (detach, drop its content, stop its clip,
// release its children first-child-first). Releasing twice is harmless, and the memory of
// what was released is freed only at the end of the current frame, so an object released
// inside its own callback stays valid until then.
class RM {
public:
    RM() = delete;

    // Releases obj and empties the reference: `held = RM::destruct(held);` or `RM::destruct(held);`.
    template <class T>
    static std::shared_ptr<T> destruct(std::shared_ptr<T>& obj) {
        std::shared_ptr<T> keep = std::move(obj);
        obj.reset();
        release(keep);
        return nullptr;
    }
    template <class T>
    static std::shared_ptr<T> destruct(std::shared_ptr<T>&& obj) {
        std::shared_ptr<T> keep = std::move(obj);
        release(keep);
        return nullptr;
    }

    // The generic taking-apart alone, without the object's own destruct.
    static void dispose(platform::DisplayObject* obj);
    static void dispose(const std::shared_ptr<platform::DisplayObject>& obj) { dispose(obj.get()); }

    // Releases every element (nested lists in turn) and empties the list.
    template <class T>
    static void destructArray(std::vector<T>& list) {
        const size_t n = list.size();
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            if constexpr (isVector<T>::value) destructArray(list[i]);
            else destruct(list[i]);
            list[i] = T{};
        }
        list.clear();
    }

    // Detaches every child without releasing it.
    static void removeAllChildren(platform::DisplayObjectContainer* container);
    // Detaches the object from its parent without releasing it; null or parentless is left alone.
    static void removeFromDisplay(platform::DisplayObject* obj);
    static void removeFromDisplay(const std::shared_ptr<platform::DisplayObject>& obj) { removeFromDisplay(obj.get()); }
    // Stops every timeline clip in the object's tree.
    static void stopAllInClip(platform::DisplayObject* obj);

    // Asks the memory manager to collect (twice, twice to finish, once more).
    static void gc();
    // gc now and on ticks 21, 42, 63 and 84, then completeFunction on tick 105.
    static AnimateProcessPtr gcThen(std::function<void()> completeFunction);

    // Keeps obj alive until the end of the current frame.
    static void deferRelease(std::shared_ptr<const void> obj);
    // Frees what waits for the end of the frame now (tests and headless tools; the frame
    // clock's EndOfFrame phase does this every frame).
    static void flushDeferredReleases();
    static std::size_t deferredCount();

    // "[object Type]" or a display object's description, for traces.
    template <class T>
    static std::string textOf(const T& obj) {
        if constexpr (requires { obj.describe(); }) return obj.describe();
        else return "[object " + typeName(typeid(obj)) + "]";
    }

private:
    template <class T>
    struct isVector : std::false_type {};
    template <class T, class A>
    struct isVector<std::vector<T, A>> : std::true_type {};

    static std::string typeName(const std::type_info& type);
    static std::string errorText(std::exception_ptr error);
    static void traceOwnDestructFailure(const std::string& objectText, std::exception_ptr error);

    template <class T>
    static void release(const std::shared_ptr<T>& obj) {
        if (!obj) return;
        platform::DisplayObject* display = nullptr;
        if constexpr (std::is_base_of_v<platform::DisplayObject, T>) display = obj.get();
        else if constexpr (std::is_polymorphic_v<T>) display = dynamic_cast<platform::DisplayObject*>(obj.get());
        if (display && display->isReleased()) return;  // released before: nothing left to do
        deferRelease(obj);
        if (display) display->markReleased();
        if constexpr (requires { obj->destruct(); }) {
            try {
                obj->destruct();
            } catch (...) {
                traceOwnDestructFailure(textOf(*obj), std::current_exception());
            }
        }
        if (display) dispose(display);
    }
};
