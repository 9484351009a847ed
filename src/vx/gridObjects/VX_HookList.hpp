#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A list of rule hooks (the attack, defeat and cast hooks of units and thaumarchs).
// Each run works on a copy taken when it starts, so a hook may remove itself or any
// other hook meanwhile and a hook added during a run waits for the next run. Hooks are
// removed through the handle their registration gave.
template <class... Args>
class VX_HookList {
public:
    using Function = std::function<void(Args...)>;
    using Handle = std::uint64_t;

    Handle add(Function fn) {
        const Handle handle = ++lastHandle_;
        entries_.push_back({handle, std::make_shared<Function>(std::move(fn))});
        return handle;
    }
    // True when the hook was still in the list.
    bool remove(Handle handle) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->handle == handle) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    bool contains(Handle handle) const {
        for (const auto& e : entries_)
            if (e.handle == handle) return true;
        return false;
    }
    void run(Args... args) const {
        const std::vector<Entry> copy = entries_;
        for (const auto& e : copy)
            if (*e.fn) (*e.fn)(args...);
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        Handle handle;
        std::shared_ptr<Function> fn;
    };
    std::vector<Entry> entries_;
    Handle lastHandle_ = 0;
};
