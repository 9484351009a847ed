/*
 * Ties a touch list to the bar that scrolls it, holding the geometry, look and input state the two
 * share. The list hands over its position, height, row size and policy through update(). Pointer
 * input then arrives through one of two listener sets, touch or mouse, and each set has its own
 * timer and its own state fields. The list hears of presses through four callbacks. Look values
 * are read through one pointer, skinSource, so a bar can follow the class-wide skin or its own.
 * Listener ids are kept beside weak references to their targets so that they can be taken off
 * again.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Zeph_UIComponent.hpp"
#include "platform/core/Timer.hpp"
#include "platform/display/Bitmap.hpp"

class Zeph_TouchList;

// The seven look values of a scroll bar (colours 0xRRGGBB).
struct Zeph_ScrollBarSkin {
    std::uint32_t scrollColorUp = 0xCCCCCC;
    std::uint32_t scrollColorOver = 0xEFEFEF;
    std::uint32_t scrollColorDown = 0xFFFFFF;
    std::uint32_t scrollColorDisabled = 0x666666;
    std::uint32_t scrollColorArrows = 0x666666;
    std::uint32_t scrollColorTrack = 0x666666;
    std::uint32_t scrollTrackWidth = 15;
    // Compares all seven fields in order of declaration; a field added to the struct joins the
    // comparison without further work.
    bool operator==(const Zeph_ScrollBarSkin&) const = default;
};

// The vertical scroll bar of a touch list. Touch mode turns drags anywhere on the list
// into flick scrolling with inertia and hands the list its press signals; mouse mode is
// a classic bar with arrows, track, thumb and the wheel.
class Zeph_ScrollBar : public Zeph_UIComponent {
public:
    static constexpr const char* SCROLL_MODE_TOUCH = "touch";
    static constexpr const char* SCROLL_MODE_MOUSE = "mouse";
    // Has the same text as SCROLL_POLICY_AUTO, so the string alone does not tell a mode from a
    // policy; keep the two in their own variables.
    static constexpr const char* SCROLL_MODE_AUTO = "auto";
    static constexpr const char* SCROLL_POLICY_AUTO = "auto";
    static constexpr const char* SCROLL_POLICY_ON = "on";
    static constexpr const char* SCROLL_POLICY_OFF = "off";
    // A drag must pass this many pixels from the press point before it scrolls.
    static constexpr int minDelta = 40;
    // Inertia is counted per tick, so this period sets the real speed: an inertia of 10 at 15 ms a
    // tick is about 667 pixels a second. Changing it changes how fast the same inertia moves the
    // list.
    static constexpr std::int64_t kTouchTickMs = 15;
    static constexpr std::int64_t kArrowTickMs = 10;
    static constexpr int kMinThumbHeight = 15;
    static constexpr int kTouchBarWidth = 5;

    // Both arguments may be left out, and update() can supply them later. The bar owns neither:
    // the owner is held as a plain pointer and the target as a weak reference, so the caller must
    // keep the target alive.
    Zeph_ScrollBar(Zeph_TouchList* owner = nullptr, std::shared_ptr<platform::DisplayObject> target = nullptr);
    ~Zeph_ScrollBar() override;

    void destruct() override;
    void broadcastGlobalSkinChange(std::string_view flag) override;

    // Stores what the owner gives and draws at once.
    void update(Zeph_TouchList* owner, int topPosition, std::uint32_t listHeight,
                std::shared_ptr<platform::DisplayObject> target, std::uint32_t rowSize, std::string policy);

    double scrollListHeight = 0;
    std::uint32_t scrollTrackHeight = 70;
    // Flick speed in pixels per touch tick; positive shows earlier rows.
    double inertia = 0;

    // The four callbacks start empty. Calling an empty std::function throws, so each needs a test
    // before it is called.
    std::function<void()> onTouchDown;
    std::function<void()> onTouchMove;
    std::function<void()> onTouchUp;
    std::function<void()> onTouchDelay;

    int scrollBarWidth() const;
    bool isTouchScrollMode() const;
    const std::string& scrollMode() const { return scrollMode_; }
    void setScrollMode(std::string_view mode);
    void setScrollPosition(double y);

    int minScrollPosition() const { return minScrollPosition_; }
    int maxScrollPosition() const;
    std::uint32_t scrollRowSize() const { return scrollRowSize_; }
    bool canScroll() const { return canScroll_; }
    int thumbHeight() const { return thumbHeight_; }
    // The thumb's opacity value (not clamped at 1; above 1 shows fully opaque).
    double thumbOpacity() const { return thumbAlphaTenths_ / 10.0; }
    // The timer pointer may be null, which counts as not running.
    bool touchTimerRunning() const { return touchTimer_ && touchTimer_->running(); }
    // A press in progress counts as listening even while pressListener_ is 0, so the answer does
    // not drop to false in the middle of a drag.
    bool touchListening() const { return pressListener_ != 0 || pressed_; }
    // Judged by the wheel listener alone, so that listener has to come and go together with the
    // ones on the parts for this to be true of the whole mouse mode.
    bool mouseListening() const { return wheelListener_ != 0; }

    // The parts, bottom to top.
    const std::shared_ptr<platform::Sprite>& track() const { return track_; }
    const std::shared_ptr<platform::Sprite>& upArrow() const { return upArrow_; }
    const std::shared_ptr<platform::Sprite>& downArrow() const { return downArrow_; }
    const std::shared_ptr<platform::Sprite>& thumb() const { return thumb_; }

    // Look values in effect.
    std::uint32_t scrollColorUp() const { return skinSource->scrollColorUp; }
    std::uint32_t scrollColorOver() const { return skinSource->scrollColorOver; }
    std::uint32_t scrollColorDown() const { return skinSource->scrollColorDown; }
    std::uint32_t scrollColorDisabled() const { return skinSource->scrollColorDisabled; }
    std::uint32_t scrollColorArrows() const { return skinSource->scrollColorArrows; }
    std::uint32_t scrollColorTrack() const { return skinSource->scrollColorTrack; }
    std::uint32_t scrollTrackWidth() const { return skinSource->scrollTrackWidth; }
    // The colour setters name their field by a pointer to member, so one function handles them all
    // and a change of behaviour is made in one place.
    void setScrollColorUp(std::uint32_t c) { setSkinColor(&Zeph_ScrollBarSkin::scrollColorUp, c); }
    void setScrollColorOver(std::uint32_t c) { setSkinColor(&Zeph_ScrollBarSkin::scrollColorOver, c); }
    void setScrollColorDown(std::uint32_t c) { setSkinColor(&Zeph_ScrollBarSkin::scrollColorDown, c); }
    void setScrollColorDisabled(std::uint32_t c) { setSkinColor(&Zeph_ScrollBarSkin::scrollColorDisabled, c); }
    void setScrollColorArrows(std::uint32_t c) { setSkinColor(&Zeph_ScrollBarSkin::scrollColorArrows, c); }
    void setScrollColorTrack(std::uint32_t c) { setSkinColor(&Zeph_ScrollBarSkin::scrollColorTrack, c); }
    void setScrollTrackWidth(std::uint32_t w);

    // Not owned and without an initial value here: it must point at a living skin before any look
    // getter runs, because they all read through it unchecked.
    const Zeph_ScrollBarSkin* skinSource;
    const Zeph_ScrollBarSkin& ownSkin() const { return ownSkin_; }
    // Gives a writable reference to the single shared skin. Its address never changes, so a bar
    // whose skinSource points at it reads new values at once, though pictures already drawn do not
    // change by that alone.
    static Zeph_ScrollBarSkin& globalSkin() { return globalSkin_; }
    // Back to the built-in class-wide look (tests, and a fresh start).
    static void resetGlobalSkin() { globalSkin_ = Zeph_ScrollBarSkin{}; }
    static std::size_t instanceCount() { return instances().size(); }

    // The owner is going away without a release: forget it and stop every timer.
    void forgetOwner();

    // Drawn looks, also for tests: a bevelled rectangle and an arrow image.
    static std::shared_ptr<platform::BitmapData> bevelledRect(int w, int h, std::uint32_t rgb);
    static std::shared_ptr<platform::BitmapData> arrowImage(int w, std::uint32_t rgb, bool up);

protected:
    void updateGlobalSkins() override;
    void setSkinSource() override;
    void handleDraw() override;

private:
    // Four looks, matching the four slots of thumbBD_, upBD_ and downBD_. A further look means
    // larger arrays too.
    enum class Look { Up, Over, Down, Disabled };
    using ListenerList = std::vector<std::pair<std::weak_ptr<platform::DisplayObject>, platform::EventListenerId>>;
    // Holds plain pointers, so an entry is valid only while its bar lives; a bar must be out of
    // the list before its memory goes.
    static std::vector<Zeph_ScrollBar*>& instances();
    static Zeph_ScrollBarSkin globalSkin_;

    void setSkinColor(std::uint32_t Zeph_ScrollBarSkin::*field, std::uint32_t value);
    double contentY() const;
    void setContentY(double y);
    double pointerY(const platform::Event& e) const;
    void fixListBounds();
    void adjustScrollBarToList();
    void adjustListToScrollBar();
    void showThumbOpacity();

    void removeAllListeners();
    void addTouchListeners();
    void removeTouchListeners();
    void onTouchPress(platform::Event& e);
    void onTouchMoveEvent(platform::Event& e);
    void onTouchRelease(platform::Event& e);
    void onReleaseOutside(platform::Event& e);
    void endPress();
    void onTouchTick();

    void addMouseListeners();
    void removeMouseListeners();
    void onWheel(platform::Event& e);
    void onArrowPress(bool up);
    void onArrowRelease(bool up, platform::Event& e);
    void onArrowOut(bool up);
    void onArrowTick();
    void onTrackPress(platform::Event& e);
    void onThumbPress(platform::Event& e);
    void onThumbDragMove(platform::Event& e);
    void endThumbDrag();
    void showArrowLook(bool up, Look look);
    void showThumbLook(Look look);

    void releaseBitmaps();
    void releaseThumbBitmaps();
    void buildMouseLooks();
    void buildThumb();
    void rememberStage();
    platform::DisplayObject* owner() const;
    std::shared_ptr<platform::DisplayObject> stageShared() const { return stage_.lock(); }
    // Each entry in the list pairs a weak reference to the target with the id of its listener. An
    // id means something only to the object that gave it, and the weak reference shows whether
    // that object still exists.
    static void listenOn(platform::DisplayObject* target, ListenerList& into, const char* type,
                         platform::EventListener fn);
    static void removeListeners(ListenerList& list);

    // A plain pointer cannot tell that the list has been destroyed, which is why forgetOwner() has
    // to be called before that happens.
    Zeph_TouchList* owner_ = nullptr;
    std::weak_ptr<platform::DisplayObject> target_;
    // Held apart from the display tree, so the stage can still be reached for removing listeners
    // after the bar has left it, without keeping the stage alive.
    std::weak_ptr<platform::DisplayObject> stage_;
    int minScrollPosition_ = 0;
    std::uint32_t listHeight_ = 0;
    std::uint32_t scrollRowSize_ = 0;
    std::string policy_ = SCROLL_POLICY_AUTO;
    std::string scrollMode_ = SCROLL_MODE_AUTO;
    bool canScroll_ = false;
    int thumbHeight_ = 0;
    Zeph_ScrollBarSkin ownSkin_;

    // Touch state.
    bool pressed_ = false;
    int pressY_ = 0, lastY_ = 0, lastDelta_ = 0;
    bool moved_ = false;
    int holdCounter_ = 0;
    bool dragAllowed_ = false;
    // Opacity in whole tenths: 10 gives 1.0, and 25 gives 2.5, which still shows fully opaque.
    // Integers count exactly, where repeated steps of 0.1 in a double would drift.
    int thumbAlphaTenths_ = 10;
    std::unique_ptr<platform::Timer> touchTimer_;
    // Zero stands for no listener, as it does for wheelListener_.
    platform::EventListenerId pressListener_ = 0;
    ListenerList pressListeners_;  // stage release and deactivation, owner move and release

    // Mouse state.
    std::unique_ptr<platform::Timer> arrowTimer_;
    int repeatCounter_ = 10;
    int repeatDirection_ = 1;
    bool overThumb_ = false;
    bool thumbDown_ = false;
    double grabOffset_ = 0;
    platform::EventListenerId wheelListener_ = 0;
    ListenerList mouseListeners_;  // on the parts
    ListenerList dragListeners_;   // on the stage during a thumb drag

    std::shared_ptr<platform::Sprite> track_, upArrow_, downArrow_, thumb_;
    std::shared_ptr<platform::Bitmap> trackBitmap_, upBitmap_, downBitmap_, thumbBitmap_;
    // The track has a single picture, while the thumb and both arrows have one for each look.
    std::shared_ptr<platform::BitmapData> trackBD_;
    std::shared_ptr<platform::BitmapData> thumbBD_[4];
    std::shared_ptr<platform::BitmapData> upBD_[4];
    std::shared_ptr<platform::BitmapData> downBD_[4];
};
