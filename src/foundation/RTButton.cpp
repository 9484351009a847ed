/*
 * Turns pointer events into press, release and click behaviour, leaving the looks to virtual show
 * methods. The pointer listeners are set when the button joins a stage and dropped when it leaves.
 * A press also places a release listener on the stage, because a release elsewhere never reaches
 * the button. Ids of 0 mean "not subscribed", which keeps repeated calls from subscribing twice.
 */
#include "foundation/RTButton.hpp"

using platform::Event;
namespace EventType = platform::EventType;

RTButton::RTButton() {
    tabEnabled = false;
    tabChildren = false;
    mouseChildren = false;  // pointer events always name the button itself
    addedId_ = addEventListener(EventType::AddedToStage, [this](Event& e) {
        if (e.target == this) onAdded();
    });
    removedId_ = addEventListener(EventType::RemovedFromStage, [this](Event& e) {
        if (e.target == this) onRemoved();
    });
}

RTButton::~RTButton() {
    // This listener sits on the stage and captures this, so it would outlive the button. The weak
    // pointer covers a stage that has gone first.
    if (releaseWatchId_)
        if (auto s = myStage.lock()) s->removeEventListener(releaseWatchId_);
}

void RTButton::setOnClick(RClickCallback callback) {
    onClick_ = std::move(callback);
    // Replacing one callback by another keeps the subscription, since the handler reads onClick_
    // at the time of the click.
    if (onClick_ && !clickId_) clickId_ = addEventListener(EventType::Click, [this](Event& e) { onClickFunction(e); });
    else if (!onClick_ && clickId_) removeEventListener(clickId_), clickId_ = 0;
}

void RTButton::enable() {
    _isEnabled = true;
    buttonMode = true;
    showEnabledState();
}

void RTButton::disable() {
    _isEnabled = false;
    buttonMode = false;
    showDisabledState();
}

void RTButton::onAdded() {
    // Calls the virtual methods again so that a subclass shows the look that fits the current
    // state.
    _isEnabled ? enable() : disable();
    platform::Stage* s = stage();
    myStage = s ? std::static_pointer_cast<platform::Stage>(s->weak_from_this().lock()) : nullptr;
    if (!pressId_) pressId_ = addEventListener(EventType::MouseDown, [this](Event& e) { onPressFunction(e); });
    if (!releaseId_) releaseId_ = addEventListener(EventType::MouseUp, [this](Event& e) { onReleaseFunction(e); });
    if (onClick_ && !clickId_) clickId_ = addEventListener(EventType::Click, [this](Event& e) { onClickFunction(e); });
}

void RTButton::dropPointerListeners() {
    if (releaseWatchId_)
        if (auto s = myStage.lock()) s->removeEventListener(releaseWatchId_);
    releaseWatchId_ = 0;
    // The ids go back to 0 so that onAdded() can subscribe again when the button returns to a
    // stage.
    for (auto* id : {&pressId_, &releaseId_, &clickId_}) {
        if (*id) removeEventListener(*id);
        *id = 0;
    }
}

void RTButton::onRemoved() { dropPointerListeners(); }

void RTButton::onPressFunction(Event& e) {
    e.stopPropagation();  // the holders never see a press on a button
    // A disabled button still stops the press above, but shows no down look and starts no watch.
    if (!_isEnabled) return;
    if (auto s = myStage.lock(); s && !releaseWatchId_)
        releaseWatchId_ = s->addEventListener(EventType::MouseUp, [this](Event& ev) { onReleaseOutsideFunction(ev); });
    wasPressed = true;
    showDownState();
}

void RTButton::onReleaseFunction(Event&) {
    if (_isEnabled && wasPressed) {
        wasPressed = false;
        showUpState();
    }
}

void RTButton::onReleaseOutsideFunction(Event& e) {
    if (auto s = myStage.lock(); s && releaseWatchId_) s->removeEventListener(releaseWatchId_);
    releaseWatchId_ = 0;
    // A release on the button was already handled by onReleaseFunction(), so then only the watch
    // is removed. Otherwise the press is cancelled, and the up look is shown only if enabled, so
    // that it does not replace the disabled look.
    if (e.target != this) {
        wasPressed = false;
        if (_isEnabled) showUpState();
    }
}

void RTButton::onClickFunction(Event& e) {
    e.stopPropagation();
    if (_isEnabled && onClick_) {
        RClickCallback run = onClick_;  // the callback may replace itself
        run(&e);
    }
}

void RTButton::destruct() {
    dropPointerListeners();
    // Without these two listeners, adding the button to a stage again cannot bring the pointer
    // listeners back.
    for (auto* id : {&addedId_, &removedId_}) {
        if (*id) removeEventListener(*id);
        *id = 0;
    }
    myStage.reset();
    onClick_ = nullptr;
    RDrawClip::destruct();
}
