/*
 * Collects invalidation flags in invalidHash and turns them into draws. On a stage, invalidate
 * books one pre-render callback and later flags join it; off a stage, draw leaves an AddedToStage
 * listener that opens the gate and draws on arrival. A sized stage and an open gate lead to
 * handleDraw, which subclasses extend and whose base version clears the flags. forceDraw skips
 * both conditions.
 */
#include "foundation/Zeph_UIComponent.hpp"

#include <cmath>
#include <limits>

#include "foundation/RM.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Stage.hpp"

Zeph_UIComponent::Zeph_UIComponent() {
    // Non-virtual here on purpose: subclasses are not built yet.
    Zeph_UIComponent::init();
    Zeph_UIComponent::setDrawListener();
}

Zeph_UIComponent::~Zeph_UIComponent() = default;

std::uint32_t Zeph_UIComponent::wholePixels(double v) {
    // NaN, infinities and negative sizes become 0, and huge ones are capped, because casting a
    // double outside the target range is undefined. Fractions are cut: 99.9 gives 99.
    if (!std::isfinite(v) || v <= 0) return 0;
    if (v >= double(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

void Zeph_UIComponent::init() {
    myWidth = wholePixels(width());
    myHeight = wholePixels(height());
    scaleX = 1;
    scaleY = 1;
    invalidate();
}

void Zeph_UIComponent::setDrawListener() {
    // draw() comes here each time it finds no sized stage, so this guard keeps the listener
    // single.
    if (addedListener_) return;
    addedListener_ = addEventListener(platform::EventType::AddedToStage, [this](platform::Event&) {
        // Dropped before drawing, so that draw() can register a fresh listener if the stage still
        // has no size.
        dropDrawListener();
        if (isInvalid(Zeph_InvalidationType::ANY)) {
            _zDraw = true;
            draw();
        }
    });
}

void Zeph_UIComponent::dropDrawListener() {
    if (!addedListener_) return;
    removeEventListener(addedListener_);
    addedListener_ = 0;
}

void Zeph_UIComponent::setZDraw(bool) { _zDraw = true; }

void Zeph_UIComponent::setControlsGlobalSkin(bool value) {
    if (value == _controlsGlobalSkin) return;
    _controlsGlobalSkin = value;
    invalidate(Zeph_InvalidationType::SKIN_CONTROLLER);
    updateGlobalSkins();
}

void Zeph_UIComponent::setUseGlobalSkins(bool value) {
    if (value != _useGlobalSkins) {
        _useGlobalSkins = value;
        invalidate(Zeph_InvalidationType::SKIN_SOURCE);
    }
    // Runs even when the value is unchanged, so a repeated call still reapplies the skin source.
    setSkinSource();
}

void Zeph_UIComponent::broadcastGlobalSkinChange(std::string_view) {}

void Zeph_UIComponent::invalidate(std::string_view flag, bool deferred) {
    invalidHash.emplace(flag);
    if (deferred && stage()) {
        if (waitingForRender_) return;  // the coming draw sees this flag too
        waitingForRender_ = true;
        // The queued request holds only a weak pointer: it neither keeps the component alive nor
        // calls one that is gone.
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        platform::FrameClock::instance().requestPreRender([weak] {
            if (auto self = std::static_pointer_cast<Zeph_UIComponent>(weak.lock())) self->onPreRender();
        });
        return;
    }
    draw();
}

// The request stays marked until its draw ends, so flags raised during that draw (the
// scroll bar moving the rows) are done by it, never by a second draw in the same frame.
void Zeph_UIComponent::onPreRender() {
    draw();
    waitingForRender_ = false;
}

bool Zeph_UIComponent::isInvalid(std::string_view flag, std::initializer_list<std::string_view> others) const {
    if (flag == Zeph_InvalidationType::ANY) return !invalidHash.empty();
    if (invalidHash.contains(flag) || invalidHash.contains(Zeph_InvalidationType::ALL)) return true;
    for (std::string_view f : others)
        if (invalidHash.contains(f)) return true;
    return false;
}

void Zeph_UIComponent::draw() {
    platform::Stage* s = stage();
    if (s && s->stageWidth() > 0 && s->stageHeight() > 0) {
        dropDrawListener();
        // With the gate closed nothing is drawn and the flags stay pending for a later draw.
        if (_zDraw) handleDraw();
        return;
    }
    setDrawListener();
}

void Zeph_UIComponent::forceDraw() {
    dropDrawListener();
    _zDraw = true;
    handleDraw();
}

void Zeph_UIComponent::handleDraw() {
    // Subclasses must test their flags before calling this, since none are left afterwards.
    invalidHash.clear();
    // Snaps to whole pixels, halves upward: 10.5 becomes 11 and -2.5 becomes -2.
    x = std::floor(x + 0.5);
    y = std::floor(y + 0.5);
}

void Zeph_UIComponent::setSize(double w, double h) {
    if (w == double(myWidth) && h == double(myHeight)) return;
    myWidth = wholePixels(w);
    myHeight = wholePixels(h);
    invalidate(Zeph_InvalidationType::SIZE);
}

void Zeph_UIComponent::destruct() {
    // The listener captures a raw this, so it goes before disposal.
    dropDrawListener();
    RM::dispose(this);
}
