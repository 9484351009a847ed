/*
 * Draws a scroll bar and moves a list's content with it, by touch with inertia or by mouse with
 * arrows, track, thumb and wheel. A draw picks the skin and, when size, mode or looks changed,
 * rebuilds images and listeners for the current mode. Most input moves the content's y first,
 * clamps it and then places the thumb from it; dragging the thumb works the other way round.
 * Positions run downwards from the top value to a lower, usually negative, bottom value. The owner
 * is a plain pointer, so it must be dropped through forgetOwner before it dies.
 */
#include "foundation/Zeph_ScrollBar.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/RM.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Stage.hpp"

using platform::BitmapData;
using platform::Event;
namespace EventType = platform::EventType;
using platform::MouseEvent;

namespace {
constexpr const char* kDeactivate = "deactivate";
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr int kBevelAlpha = 127;
constexpr int kRepeatDelayTicks = 10;
// The part of a row that a held arrow scrolls per tick: a row of 50 gives 7.5, cut to 7.
constexpr double kRepeatStepOfRow = 0.15;
// Coasting keeps 98% of its speed per tick above kFastSpeed and 92% below, and stops at
// kRestSpeed. A speed of 30 drops to 29.4, and one of 10 to 9.2.
constexpr double kFastFriction = 0.98;
constexpr double kSlowFriction = 0.92;
constexpr double kFastSpeed = 25;
constexpr double kRestSpeed = 4;
constexpr int kHoldTicks = 4;
// Alpha is capped at 1, so counting down from 30 tenths shows the thumb solid for 20 ticks and
// then fades it over the last 10.
constexpr int kDragOpacityTenths = 30;

// Blends rgb at alpha (0..255) over one pixel of an opaque bitmap.
void blendPixel(BitmapData& bd, int x, int y, std::uint32_t rgb, int alpha) {
    if (x < 0 || y < 0 || x >= bd.width() || y >= bd.height()) return;
    std::uint32_t under = bd.getPixel32(x, y);
    // Mixes one colour channel, with 127 added to round to the nearest value. White at alpha 127
    // over 100 gives (255*127 + 100*128 + 127) / 255 = 177.
    auto mix = [&](int shift) {
        int a = int((rgb >> shift) & 0xFF), b = int((under >> shift) & 0xFF);
        return std::uint32_t((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    };
    bd.setPixel32(x, y, (under & 0xFF000000u) | mix(16) | mix(8) | mix(0));
}

// Rounds halves upwards for negative values too: 4.5 gives 5 and -2.5 gives -2.
int halfUp(double v) { return int(std::floor(v + 0.5)); }
}  // namespace

Zeph_ScrollBarSkin Zeph_ScrollBar::globalSkin_;

std::vector<Zeph_ScrollBar*>& Zeph_ScrollBar::instances() {
    // Built at the first call, so it exists even for a bar made during static initialization. It
    // holds plain pointers, so a bar must leave the list before it dies.
    static std::vector<Zeph_ScrollBar*> list;
    return list;
}

Zeph_ScrollBar::Zeph_ScrollBar(Zeph_TouchList* owner, std::shared_ptr<platform::DisplayObject> target)
    : skinSource(&ownSkin_) {
    instances().push_back(this);
    removeChildren();
    track_ = std::make_shared<platform::Sprite>();
    upArrow_ = std::make_shared<platform::Sprite>();
    downArrow_ = std::make_shared<platform::Sprite>();
    thumb_ = std::make_shared<platform::Sprite>();
    track_->name = "track";
    upArrow_->name = "upArrow";
    downArrow_->name = "downArrow";
    thumb_->name = "thumb";
    // Looks change by giving these bitmaps other data, so the sprites and the listeners on them
    // stay in place.
    trackBitmap_ = std::make_shared<platform::Bitmap>();
    upBitmap_ = std::make_shared<platform::Bitmap>();
    downBitmap_ = std::make_shared<platform::Bitmap>();
    thumbBitmap_ = std::make_shared<platform::Bitmap>();
    track_->addChild(trackBitmap_);
    upArrow_->addChild(upBitmap_);
    downArrow_->addChild(downBitmap_);
    thumb_->addChild(thumbBitmap_);
    // Later children are drawn on top, so the thumb comes after the track.
    addChild(track_);
    addChild(upArrow_);
    addChild(downArrow_);
    addChild(thumb_);
    owner_ = owner;
    target_ = target;
    addEventListener(EventType::AddedToStage, [this](Event&) { rememberStage(); });
}

Zeph_ScrollBar::~Zeph_ScrollBar() {
    auto& list = instances();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Listeners on the owner and the stage capture this bar and would outlive it.
    removeAllListeners();
}

void Zeph_ScrollBar::rememberStage() {
    // Keeps the first stage for as long as it lives, so the mode can still be decided while the
    // bar is off the stage.
    if (stage_.expired() && stage()) stage_ = stage()->weak_from_this();
}

platform::DisplayObject* Zeph_ScrollBar::owner() const { return owner_; }

void Zeph_ScrollBar::forgetOwner() {
    // Has to come before the pointer is cleared, as removal reaches the owner through it.
    removeAllListeners();
    owner_ = nullptr;
}

void Zeph_ScrollBar::destruct() {
    // Out of the list first, so skin broadcasts no longer reach this bar. The destructor repeats
    // the removal, which then finds nothing.
    auto& list = instances();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    removeAllListeners();
    stage_.reset();
    Zeph_UIComponent::destruct();
}

// ---- Skins ----

void Zeph_ScrollBar::setSkinSource() { skinSource = _useGlobalSkins ? &globalSkin_ : &ownSkin_; }

void Zeph_ScrollBar::updateGlobalSkins() {
    if (!_controlsGlobalSkin) return;
    // Copies the whole skin, while the single setters below write one field of the shared skin.
    globalSkin_ = ownSkin_;
    broadcastGlobalSkinChange(Zeph_InvalidationType::SKIN_CONTROLLER);
}

void Zeph_ScrollBar::broadcastGlobalSkinChange(std::string_view flag) {
    if (!_controlsGlobalSkin) return;
    // Loops over a copy, so a change to the list during an invalidate call does not break the
    // iteration.
    std::vector<Zeph_ScrollBar*> copy = instances();
    for (Zeph_ScrollBar* bar : copy) {
        // Bars that control the global skin, or do not use it, keep their own look.
        if (bar == this || bar->_controlsGlobalSkin || !bar->_useGlobalSkins) continue;
        bar->skinSource = &globalSkin_;
        bar->invalidate(flag);
    }
}

void Zeph_ScrollBar::setSkinColor(std::uint32_t Zeph_ScrollBarSkin::*field, std::uint32_t value) {
    // Drops the top byte, so 0xFF336699 is stored as 0x336699. The drawing code puts in the opaque
    // alpha itself.
    value &= 0xFFFFFF;
    if (skinSource->*field == value) return;
    ownSkin_.*field = value;
    invalidate(Zeph_InvalidationType::SKIN);
    if (_controlsGlobalSkin) {
        globalSkin_.*field = value;
        broadcastGlobalSkinChange(Zeph_InvalidationType::SKIN);
    }
}

void Zeph_ScrollBar::setScrollTrackWidth(std::uint32_t w) {
    if (skinSource->scrollTrackWidth == w) return;
    ownSkin_.scrollTrackWidth = w;
    invalidate(Zeph_InvalidationType::SCROLL_STRUCTURE);
    // The owner gets the same flag, since the width of the bar concerns its layout as well.
    if (owner_) owner_->invalidate(Zeph_InvalidationType::SCROLL_STRUCTURE);
    if (_controlsGlobalSkin) {
        globalSkin_.scrollTrackWidth = w;
        if (owner_) owner_->broadcastGlobalSkinChange(Zeph_InvalidationType::SCROLL_STRUCTURE);
        broadcastGlobalSkinChange(Zeph_InvalidationType::SCROLL_STRUCTURE);
    }
}

// ---- Mode and geometry ----

int Zeph_ScrollBar::scrollBarWidth() const {
    return isTouchScrollMode() ? kTouchBarWidth : int(scrollTrackWidth());
}

bool Zeph_ScrollBar::isTouchScrollMode() const {
    if (scrollMode_ == SCROLL_MODE_TOUCH) return true;
    if (scrollMode_ != SCROLL_MODE_AUTO) return false;
    const platform::Stage* s = stage();
    if (!s) {
        auto remembered = stage_.lock();
        s = dynamic_cast<const platform::Stage*>(remembered.get());
    }
    // In auto mode a stage that reports 2 or more touch points gives touch mode; 1, or no known
    // stage, gives mouse mode.
    return s && s->maxTouchPoints() > 1;
}

void Zeph_ScrollBar::setScrollMode(std::string_view mode) {
    // An unknown mode is ignored and the current one stays.
    if (mode != SCROLL_MODE_AUTO && mode != SCROLL_MODE_TOUCH && mode != SCROLL_MODE_MOUSE) return;
    if (mode == scrollMode_) return;
    scrollMode_ = std::string(mode);
    invalidate(Zeph_InvalidationType::SCROLL_MODE);
}

// The lowest y the content may take. A visible height of 400 with content of 1000 and a top of 0
// gives -600. The sum is done in double because the visible height comes in unsigned and would
// wrap below zero.
int Zeph_ScrollBar::maxScrollPosition() const {
    return int(std::trunc(double(listHeight_) - scrollListHeight - double(minScrollPosition_)));
}

void Zeph_ScrollBar::update(Zeph_TouchList* owner, int topPosition, std::uint32_t listHeight,
                            std::shared_ptr<platform::DisplayObject> target, std::uint32_t rowSize,
                            std::string policy) {
    if (owner != owner_) removeAllListeners();  // listeners stand on the old owner
    owner_ = owner;
    minScrollPosition_ = topPosition;
    listHeight_ = listHeight;
    target_ = target;
    scrollRowSize_ = rowSize;
    policy_ = std::move(policy);
    // The size flag makes the next draw rebuild the listeners, which puts those removed above onto
    // the new owner.
    invalidate(Zeph_InvalidationType::SIZE, false);
}

double Zeph_ScrollBar::contentY() const {
    auto t = target_.lock();
    return t ? t->y : 0;
}

void Zeph_ScrollBar::setContentY(double y) {
    if (auto t = target_.lock()) t->y = y;
}

// Gives the pointer in the bar's own coordinates, so events from the owner and the stage can be
// compared. An event without a pointer gives 0.
double Zeph_ScrollBar::pointerY(const Event& e) const {
    const auto* me = dynamic_cast<const MouseEvent*>(&e);
    if (!me) return 0;
    return std::trunc(globalToLocal({me->stageX, me->stageY}).y);
}

// Takes any value: with a range from 0 to -600, 50 becomes 0 and -900 becomes -600.
void Zeph_ScrollBar::setScrollPosition(double y) {
    setContentY(y);
    fixListBounds();
}

void Zeph_ScrollBar::fixListBounds() {
    auto t = target_.lock();
    if (!t) return;
    t->y = std::trunc(t->y);
    const int top = minScrollPosition_, bottom = maxScrollPosition();
    // The bottom normally lies below the top in value. If it does not, the content fits and is
    // pinned to the top.
    if (bottom >= top) {
        t->y = top;
        // Hitting an end also stops coasting, so the next tick can start the fade.
        inertia = 0;
    } else if (t->y > top) {
        t->y = top;
        inertia = 0;
    } else if (t->y < bottom) {
        t->y = bottom;
        inertia = 0;
    }
    adjustScrollBarToList();
}

// Places the thumb by the scrolled share of the range. With a track of 200 and a thumb of 50 there
// are 150 pixels of travel, so content at -300 of -600 puts the thumb 75 below the track's top.
void Zeph_ScrollBar::adjustScrollBarToList() {
    if (!canScroll_) return;
    const double range = double(maxScrollPosition()) - minScrollPosition_;
    const double travel = double(scrollTrackHeight) - thumbHeight_;
    // A thumb as long as its track or longer, or nothing to scroll, stays at the track's top.
    if (range == 0 || travel <= 0) thumb_->y = track_->y;
    else thumb_->y = track_->y + travel * (contentY() - minScrollPosition_) / range;
    if (owner_) owner_->invalidate(Zeph_InvalidationType::SCROLL_POSITION);
}

// The reverse of adjustScrollBarToList: a thumb 75 down a travel of 150 sets the content to -300.
// It does not clamp, as the drag handler has already kept the thumb within the track.
void Zeph_ScrollBar::adjustListToScrollBar() {
    if (!canScroll_) return;
    const double travel = double(scrollTrackHeight) - thumbHeight_;
    if (travel > 0)
        setContentY((thumb_->y - track_->y) / travel * (double(maxScrollPosition()) - minScrollPosition_) +
                    minScrollPosition_);
    if (owner_) owner_->invalidate(Zeph_InvalidationType::SCROLL_POSITION);
}

void Zeph_ScrollBar::showThumbOpacity() { thumb_->alpha = std::min(1.0, thumbAlphaTenths_ / 10.0); }

// ---- Draw ----

void Zeph_ScrollBar::handleDraw() {
    // First, because the sizes and colours read below come from the chosen skin.
    setSkinSource();
    canScroll_ = target_.expired() ? true : (owner_ ? owner_->canScroll : true);
    const std::uint32_t w = scrollTrackWidth();
    // Listeners and track images are rebuilt for these flags alone, so a plain scroll redraw does
    // not break off a press or drag. The thumb is built anew on every draw.
    if (isInvalid(Zeph_InvalidationType::SIZE,
                  {Zeph_InvalidationType::SKIN_CONTROLLER, Zeph_InvalidationType::SKIN,
                   Zeph_InvalidationType::SCROLL_MODE, Zeph_InvalidationType::SCROLL_STRUCTURE})) {
        // Old listeners go before new ones are added, or each event would be handled twice. This
        // also ends a running press, drag or flick.
        removeAllListeners();
        releaseBitmaps();
        if (isTouchScrollMode()) {
            addTouchListeners();
            track_->y = 0;
        } else {
            addMouseListeners();
            // Leaves a square of the bar's width above the track for the up arrow.
            track_->y = w;
            // A list that cannot scroll shows no track or arrows unless the policy keeps them on,
            // because the images were released above.
            if (canScroll_ || policy_ == SCROLL_POLICY_ON) buildMouseLooks();
        }
    }
    releaseThumbBitmaps();
    if (canScroll_) {
        double ratio = scrollListHeight > 0 ? double(listHeight_) / scrollListHeight : 1.0;
        // The thumb takes the visible share of the track: 400 of 1000 on a track of 200 gives 80,
        // less twice the top offset.
        double h = std::trunc(ratio * double(scrollTrackHeight) - 2.0 * minScrollPosition_);
        // Limited before the cast, since turning a double that is out of range into an int is
        // undefined. The minimum height keeps the thumb usable for very long lists.
        thumbHeight_ = std::max(kMinThumbHeight, std::isfinite(h) ? int(std::clamp(h, -1e9, 1e9)) : kMinThumbHeight);
        buildThumb();
        if (auto t = target_.lock()) {
            t->y = std::trunc(t->y);
            const int top = minScrollPosition_, bottom = maxScrollPosition();
            if (t->y > top) t->y = top, inertia = 0;
            if (t->y < bottom) t->y = bottom, inertia = 0;
            adjustScrollBarToList();
        } else {
            thumb_->y = w;
        }
    } else {
        // Touch presses are still reported to the owner's callbacks, but no move listener is
        // added, so the content stays at the top.
        dragAllowed_ = false;
        removeMouseListeners();
        setContentY(minScrollPosition_);
    }
    Zeph_UIComponent::handleDraw();
}

void Zeph_ScrollBar::releaseBitmaps() {
    trackBD_.reset();
    for (auto& b : upBD_) b.reset();
    for (auto& b : downBD_) b.reset();
    // The display bitmaps hold the images too, so they must let go as well.
    trackBitmap_->setBitmapData(nullptr);
    upBitmap_->setBitmapData(nullptr);
    downBitmap_->setBitmapData(nullptr);
    releaseThumbBitmaps();
}

void Zeph_ScrollBar::releaseThumbBitmaps() {
    for (auto& b : thumbBD_) b.reset();
    thumbBitmap_->setBitmapData(nullptr);
}

// Makes a plate with light top and left edges and dark right and bottom edges. Sizes below 1 are
// raised to 1 and then read back from the bitmap.
std::shared_ptr<BitmapData> Zeph_ScrollBar::bevelledRect(int w, int h, std::uint32_t rgb) {
    auto bd = BitmapData::create(std::max(1, w), std::max(1, h), false, kOpaque | (rgb & 0xFFFFFF));
    w = bd->width(), h = bd->height();
    for (int x = 0; x < w; ++x) blendPixel(*bd, x, 0, 0xFFFFFF, kBevelAlpha);
    // The loop ranges share out the corners, so on a plate at least 2 pixels wide and high no edge
    // pixel is blended twice.
    for (int y = 1; y < h; ++y) blendPixel(*bd, 0, y, 0xFFFFFF, kBevelAlpha);
    for (int y = 1; y < h; ++y) blendPixel(*bd, w - 1, y, 0x000000, kBevelAlpha);
    for (int x = 1; x < w - 1; ++x) blendPixel(*bd, x, h - 1, 0x000000, kBevelAlpha);
    return bd;
}

// Draws a centred triangle on a transparent square. For w = 15 the base is 9 and the height 6,
// starting at x = 3; the up arrow has its base at y = 11 and its tip at 5, the down arrow the
// reverse.
std::shared_ptr<BitmapData> Zeph_ScrollBar::arrowImage(int w, std::uint32_t rgb, bool up) {
    w = std::max(1, w);
    const int base = int(0.6 * w), height = int(0.4 * w);
    const double bx = halfUp((w - base) / 2.0);
    const double baseY = up ? halfUp((w + height) / 2.0) : halfUp((w - height) / 2.0);
    const double apexY = up ? baseY - height : baseY + height;
    platform::Shape shape;
    shape.graphics().beginFill(rgb & 0xFFFFFF, 1);
    shape.graphics().moveTo(bx, baseY);
    shape.graphics().lineTo(bx + base, baseY);
    shape.graphics().lineTo(bx + base / 2.0, apexY);
    shape.graphics().lineTo(bx, baseY);
    shape.graphics().endFill();
    auto bd = BitmapData::create(w, w, true, 0);
    bd->draw(shape, {}, nullptr, true);
    return bd;
}

void Zeph_ScrollBar::buildMouseLooks() {
    const int w = int(scrollTrackWidth());
    // The looks are fetched by the number of their Look value, so this order must match that enum,
    // here and in buildThumb.
    const std::uint32_t colours[4] = {scrollColorUp(), scrollColorOver(), scrollColorDown(), scrollColorDisabled()};
    auto upImage = arrowImage(w, scrollColorArrows(), true);
    auto downImage = arrowImage(w, scrollColorArrows(), false);
    for (int i = 0; i < 4; ++i) {
        upBD_[i] = bevelledRect(w, w, colours[i]);
        // Copied with alpha merging, so the plate shows around the arrow.
        upBD_[i]->copyPixels(*upImage, upImage->rect(), {0, 0}, true);
        downBD_[i] = bevelledRect(w, w, colours[i]);
        downBD_[i]->copyPixels(*downImage, downImage->rect(), {0, 0}, true);
    }
    upBitmap_->setBitmapData(upBD_[0]);
    downBitmap_->setBitmapData(downBD_[0]);
    upArrow_->y = 0;
    // Uses the track's y, which handleDraw has to set before this call. With a width of 15 and a
    // track of 200 the arrow sits at 215.
    downArrow_->y = track_->y + scrollTrackHeight;
    trackBD_ = bevelledRect(w, int(scrollTrackHeight), scrollColorTrack());
    trackBitmap_->setBitmapData(trackBD_);
}

void Zeph_ScrollBar::buildThumb() {
    if (isTouchScrollMode()) {
        platform::Shape shape;
        shape.graphics().beginFill(scrollColorUp(), 1);
        shape.graphics().drawRoundRect(0, 0, kTouchBarWidth, thumbHeight_, kTouchBarWidth, kTouchBarWidth);
        shape.graphics().endFill();
        // Touch mode has a single image; the other looks stay empty and showThumbLook skips them.
        thumbBD_[0] = BitmapData::create(kTouchBarWidth, thumbHeight_, true, 0);
        thumbBD_[0]->draw(shape, {}, nullptr, true);
        thumbBitmap_->setBitmapData(thumbBD_[0]);
        showThumbOpacity();
        return;
    }
    const int w = int(scrollTrackWidth());
    const std::uint32_t colours[4] = {scrollColorUp(), scrollColorOver(), scrollColorDown(), scrollColorDisabled()};
    const int stripe = int(0.4 * w), sx = int((w - stripe) / 2.0), c = int(thumbHeight_ / 2.0);
    for (int i = 0; i < 4; ++i) {
        thumbBD_[i] = bevelledRect(w, thumbHeight_, colours[i]);
        for (int row : {c - 3, c - 1, c + 1, c + 3})
            thumbBD_[i]->fillRect({double(sx), double(row), double(stripe), 1.0}, kOpaque | scrollColorArrows());
    }
    // A redraw during a drag keeps the pressed look, which comes before the hover look.
    showThumbLook(thumbDown_ ? Look::Down : overThumb_ ? Look::Over : Look::Up);
}

void Zeph_ScrollBar::showThumbLook(Look look) {
    if (auto& bd = thumbBD_[int(look)]) thumbBitmap_->setBitmapData(bd);
}

void Zeph_ScrollBar::showArrowLook(bool up, Look look) {
    auto& looks = up ? upBD_ : downBD_;
    if (looks[int(look)]) (up ? upBitmap_ : downBitmap_)->setBitmapData(looks[int(look)]);
}

// ---- Listeners ----

void Zeph_ScrollBar::listenOn(platform::DisplayObject* target, ListenerList& into, const char* type,
                              platform::EventListener fn) {
    if (!target) return;
    // The target is stored weakly with the listener's id, so removal can skip one that has died.
    // It must be owned by a shared_ptr for the weak pointer to work.
    into.emplace_back(target->weak_from_this(), target->addEventListener(type, std::move(fn)));
}

void Zeph_ScrollBar::removeListeners(ListenerList& list) {
    for (auto& [weak, id] : list)
        if (auto t = weak.lock()) t->removeEventListener(id);
    list.clear();
}

void Zeph_ScrollBar::removeAllListeners() {
    removeTouchListeners();
    removeMouseListeners();
}

void Zeph_ScrollBar::addTouchListeners() {
    dragAllowed_ = true;
    // Created stopped; a press starts it. It then serves the hold delay, the coasting and the
    // fade.
    touchTimer_ = std::make_unique<platform::Timer>(kTouchTickMs, [this] { onTouchTick(); });
    if (owner_) pressListener_ = owner_->addEventListener(EventType::MouseDown, [this](Event& e) { onTouchPress(e); });
}

void Zeph_ScrollBar::removeTouchListeners() {
    removeListeners(pressListeners_);
    if (pressListener_ && owner_) owner_->removeEventListener(pressListener_);
    pressListener_ = 0;
    pressed_ = false;
    touchTimer_.reset();
    inertia = 0;  // a stopped flick must not read as coasting at the next press
}

// Swaps the owner's press listener for move and release listeners, which endPress swaps back. The
// stage listeners catch a release outside the owner or a deactivation.
void Zeph_ScrollBar::onTouchPress(Event& e) {
    e.stopPropagation();
    if (onTouchDown) onTouchDown();
    pressed_ = true;
    pressY_ = lastY_ = int(pointerY(e));
    lastDelta_ = 0;
    holdCounter_ = kHoldTicks;
    inertia = 0;
    moved_ = false;
    rememberStage();
    auto s = stageShared();
    listenOn(s.get(), pressListeners_, EventType::MouseUp, [this](Event& ev) { onReleaseOutside(ev); });
    listenOn(s.get(), pressListeners_, kDeactivate, [this](Event& ev) { onReleaseOutside(ev); });
    if (owner_) {
        owner_->removeEventListener(pressListener_);
        pressListener_ = 0;
        if (dragAllowed_) listenOn(owner_, pressListeners_, EventType::MouseMove, [this](Event& ev) { onTouchMoveEvent(ev); });
        listenOn(owner_, pressListeners_, EventType::MouseUp, [this](Event& ev) { onTouchRelease(ev); });
    }
    if (touchTimer_) touchTimer_->start();
}

void Zeph_ScrollBar::onTouchMoveEvent(Event& e) {
    e.stopPropagation();
    const int py = int(pointerY(e));
    lastDelta_ = py - lastY_;
    lastY_ = py;
    // Measured from the press point, so a shaky tap does not scroll. With a minDelta of 6 and a
    // press at 100, a move to 104 is ignored and a next one to 108 scrolls by 4, the last step
    // alone.
    if (std::abs(py - pressY_) > minDelta) {
        moved_ = true;
        thumbAlphaTenths_ = kDragOpacityTenths;
        showThumbOpacity();
        setContentY(contentY() + lastDelta_);
        fixListBounds();
        if (onTouchMove) onTouchMove();
    } else {
        // Without this, a release back near the press point would start a flick.
        lastDelta_ = 0;
    }
}

void Zeph_ScrollBar::onTouchRelease(Event& e) {
    // Keeps the release from going on to the stage, whose listener would treat it as one outside
    // and cancel the flick.
    e.stopPropagation();
    endPress();
}

void Zeph_ScrollBar::onReleaseOutside(Event& e) {
    e.stopImmediatePropagation();
    // A release outside the owner, or a deactivation, ends the press without coasting.
    lastDelta_ = 0;
    endPress();
}

void Zeph_ScrollBar::endPress() {
    removeListeners(pressListeners_);
    // The check on the id keeps a second press listener from being added.
    if (owner_ && !pressListener_)
        pressListener_ = owner_->addEventListener(EventType::MouseDown, [this](Event& ev) { onTouchPress(ev); });
    pressed_ = false;
    // The last move in pixels becomes the coasting speed per tick. It is set before the callback,
    // which can therefore read it.
    inertia = lastDelta_;
    if (onTouchUp) onTouchUp();
}

// Runs in three stages: counting the hold while pressed, then coasting, then fading the thumb
// until the timer stops itself.
void Zeph_ScrollBar::onTouchTick() {
    if (pressed_) {
        // The counter reaches 0 once per press, at the fourth tick, so onTouchDelay runs at most
        // once, and not after a drag has begun.
        if (!moved_ && holdCounter_ > 0 && --holdCounter_ == 0 && onTouchDelay) onTouchDelay();
        return;
    }
    const double speed = std::abs(inertia);
    if (speed > kRestSpeed) {
        setContentY(contentY() + inertia);
        inertia *= speed > kFastSpeed ? kFastFriction : kSlowFriction;
        // Clamping clears the inertia at either end of the range.
        fixListBounds();
        return;
    }
    inertia = 0;
    thumbAlphaTenths_ = std::max(0, thumbAlphaTenths_ - 1);
    showThumbOpacity();
    if (thumbAlphaTenths_ == 0 && touchTimer_) touchTimer_->stop();
}

void Zeph_ScrollBar::addMouseListeners() {
    // Without an owner or a live target the arrows, track, thumb and wheel stay without listeners.
    if (!owner_ || target_.expired()) return;
    wheelListener_ = owner_->addEventListener(EventType::MouseWheel, [this](Event& e) { onWheel(e); });
    // Full opacity, as an earlier touch mode may have left the thumb faded.
    thumbAlphaTenths_ = 10;
    showThumbOpacity();
    arrowTimer_ = std::make_unique<platform::Timer>(kArrowTickMs, [this] { onArrowTick(); });
    for (bool up : {true, false}) {
        platform::DisplayObject* arrow = up ? upArrow_.get() : downArrow_.get();
        listenOn(arrow, mouseListeners_, EventType::MouseUp, [this, up](Event& e) { onArrowRelease(up, e); });
        listenOn(arrow, mouseListeners_, EventType::RollOver, [this, up](Event&) { showArrowLook(up, Look::Over); });
        listenOn(arrow, mouseListeners_, EventType::MouseDown, [this, up](Event&) { onArrowPress(up); });
        listenOn(arrow, mouseListeners_, EventType::RollOut, [this, up](Event&) { onArrowOut(up); });
    }
    listenOn(track_.get(), mouseListeners_, EventType::MouseDown, [this](Event& e) { onTrackPress(e); });
    listenOn(thumb_.get(), mouseListeners_, EventType::MouseDown, [this](Event& e) { onThumbPress(e); });
    listenOn(thumb_.get(), mouseListeners_, EventType::RollOver, [this](Event&) {
        overThumb_ = true;
        // During a drag the pointer may leave and come back, so the pressed look stays and only
        // the hover flag changes.
        if (!thumbDown_) showThumbLook(Look::Over);
    });
    listenOn(thumb_.get(), mouseListeners_, EventType::RollOut, [this](Event&) {
        overThumb_ = false;
        if (!thumbDown_) showThumbLook(Look::Up);
    });
}

void Zeph_ScrollBar::removeMouseListeners() {
    if (wheelListener_ && owner_) owner_->removeEventListener(wheelListener_);
    wheelListener_ = 0;
    removeListeners(mouseListeners_);
    removeListeners(dragListeners_);
    // Cleared together with the drag's stage listeners, whose release would otherwise have done
    // it.
    thumbDown_ = false;
    arrowTimer_.reset();
}

void Zeph_ScrollBar::onWheel(Event& e) {
    if (!canScroll_) return;
    const auto* me = dynamic_cast<const MouseEvent*>(&e);
    // Just the sign of the delta counts, so each wheel event scrolls one row. A positive delta
    // raises y, which goes towards the top of the list.
    const int direction = me && me->delta < 0 ? -1 : 1;
    setContentY(contentY() + double(scrollRowSize_) * direction);
    fixListBounds();
}

// Moves nothing yet: a short click scrolls one row on release, and a longer hold repeats from the
// timer.
void Zeph_ScrollBar::onArrowPress(bool up) {
    if (!canScroll_) return;
    repeatDirection_ = up ? 1 : -1;
    showArrowLook(up, Look::Down);
    repeatCounter_ = kRepeatDelayTicks;
    if (arrowTimer_) arrowTimer_->start();
}

void Zeph_ScrollBar::onArrowTick() {
    // The first ten ticks count down and the eleventh makes the first repeat step.
    if (repeatCounter_ > 0) {
        --repeatCounter_;
        return;
    }
    setContentY(contentY() + int(scrollRowSize_ * kRepeatStepOfRow) * repeatDirection_);
    fixListBounds();
}

void Zeph_ScrollBar::onArrowRelease(bool up, Event& e) {
    if (!canScroll_) return;
    platform::Sprite& arrow = up ? *upArrow_ : *downArrow_;
    const auto* me = dynamic_cast<const MouseEvent*>(&e);
    bool inside = false;
    if (me) {
        auto p = arrow.globalToLocal({me->stageX, me->stageY});
        const double w = scrollTrackWidth();
        inside = p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= w;
    }
    showArrowLook(up, inside ? Look::Over : Look::Up);
    // Read before the stop below. The timer is still running only if the press began on an arrow
    // and the pointer has not left it since.
    const bool wasRunning = arrowTimer_ && arrowTimer_->running();
    if (arrowTimer_) arrowTimer_->stop();
    // A counter above 0 means the repeat had not begun, so this was a click and earns its one row.
    if (wasRunning && repeatCounter_ > 0) {
        setContentY(contentY() + double(scrollRowSize_) * repeatDirection_);
        fixListBounds();
    }
}

void Zeph_ScrollBar::onArrowOut(bool up) {
    // Stopping here also makes a later release count as no click.
    if (arrowTimer_) arrowTimer_->stop();
    showArrowLook(up, Look::Up);
}

void Zeph_ScrollBar::onTrackPress(Event& e) {
    if (!canScroll_ || scrollTrackHeight == 0) return;
    const auto* me = dynamic_cast<const MouseEvent*>(&e);
    if (!me) return;
    const double within = track_->globalToLocal({me->stageX, me->stageY}).y;
    // Jumps to the pressed share of the range: 100 down a track of 200, with a bottom of -600,
    // gives -300.
    setContentY(within / double(scrollTrackHeight) * maxScrollPosition());
    fixListBounds();
}

void Zeph_ScrollBar::onThumbPress(Event& e) {
    if (!canScroll_) return;
    const auto* me = dynamic_cast<const MouseEvent*>(&e);
    if (!me) return;
    thumbDown_ = true;
    showThumbLook(Look::Down);
    // Keeps the grabbed spot under the pointer. With the thumb at 40 and a press at 52 the offset
    // is 12, so a pointer at 90 puts the thumb at 78.
    grabOffset_ = globalToLocal({me->stageX, me->stageY}).y - thumb_->y;
    rememberStage();
    auto s = stageShared();
    // On the stage, so the drag goes on when the pointer leaves the narrow thumb.
    listenOn(s.get(), dragListeners_, EventType::MouseMove, [this](Event& ev) { onThumbDragMove(ev); });
    listenOn(s.get(), dragListeners_, EventType::MouseUp, [this](Event&) { endThumbDrag(); });
    listenOn(s.get(), dragListeners_, kDeactivate, [this](Event&) { endThumbDrag(); });
}

void Zeph_ScrollBar::onThumbDragMove(Event& e) {
    const auto* me = dynamic_cast<const MouseEvent*>(&e);
    if (!me) return;
    const double low = track_->y;
    // Never below low, as std::clamp needs ordered bounds and a thumb can be longer than its
    // track. A track at 15 of height 200 with a thumb of 50 allows 15 to 165.
    const double high = std::max(low, track_->y + double(scrollTrackHeight) - thumbHeight_);
    thumb_->y = std::clamp(globalToLocal({me->stageX, me->stageY}).y - grabOffset_, low, high);
    adjustListToScrollBar();
}

void Zeph_ScrollBar::endThumbDrag() {
    thumbDown_ = false;
    // The hover flag was kept up to date during the drag, so the right look comes back.
    showThumbLook(overThumb_ ? Look::Over : Look::Up);
    // Removing inside the stage's own dispatch is safe: the dispatcher skips removed entries.
    removeListeners(dragListeners_);
}
