#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "foundation/RDrawClip.hpp"
#include "platform/display/Stage.hpp"

// The click callback of a button: made from a callable taking nothing or the
// click notice; called directly by holders with no argument.
class RClickCallback {
public:
    RClickCallback() = default;
    RClickCallback(std::nullptr_t) {}
    template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, RClickCallback> &&
                                            !std::is_same_v<std::decay_t<F>, std::nullptr_t>,
                                        int> = 0>
    RClickCallback(F f) {
        if constexpr (std::is_invocable_v<F&>) {
            fn_ = [f = std::move(f)](platform::Event*) mutable { f(); };
        } else {
            // A callback may take the click notice and nothing more.
            static_assert(std::is_invocable_v<F&, platform::Event&>,
                          "a click callback may not have more than 1 parameter, and that parameter is "
                          "reserved for the event object");
            fn_ = [f = std::move(f)](platform::Event* e) mutable {
                platform::Event none("click");
                f(e ? *e : none);
            };
        }
    }
    void operator()(platform::Event* e = nullptr) const {
        if (fn_) fn_(e);
    }
    explicit operator bool() const { return bool(fn_); }

private:
    std::function<void(platform::Event*)> fn_;
};

// The behaviour of a touch button (press and release looks, enable and disable,
// a click callback) with no art of its own.
class RTButton : public RDrawClip {
public:
    RTButton();
    ~RTButton() override;

    const RClickCallback& onClick() const { return onClick_; }
    // Setting a callback subscribes to clicks at once; an empty one unsubscribes.
    void setOnClick(RClickCallback callback);
    bool isEnabled() const { return _isEnabled; }
    void setIsEnabled(bool on) { on ? enable() : disable(); }
    virtual void enable();
    virtual void disable();
    void destruct() override;
    bool pressed() const { return wasPressed; }

protected:
    virtual void showEnabledState() { showUpState(); }
    virtual void showDisabledState() {}
    virtual void showUpState() {}
    virtual void showDownState() {}

    void onPressFunction(platform::Event& e);
    void onReleaseFunction(platform::Event& e);
    void onReleaseOutsideFunction(platform::Event& e);
    void onClickFunction(platform::Event& e);

    bool _isEnabled = true;
    bool wasPressed = false;
    std::weak_ptr<platform::Stage> myStage;

private:
    void onAdded();
    void onRemoved();
    void dropPointerListeners();
    RClickCallback onClick_;
    platform::EventListenerId addedId_ = 0, removedId_ = 0, pressId_ = 0, releaseId_ = 0, clickId_ = 0;
    platform::EventListenerId releaseWatchId_ = 0;
};
