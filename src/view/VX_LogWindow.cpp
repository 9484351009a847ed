/*
 * Shows the game's log in a window with a title bar, four view buttons, two options and a scroll
 * bar of its own. The button handlers go through chooseView, which stores the view and calls
 * updateLog; that takes the text from the attached log and puts it into the field, but does so
 * just while the window is on its layer. showLog starts a frame process that keeps the clock and
 * the scroll bar current, and hideLog stops it. Call release() before dropping the window, since
 * its listeners and the frame process hold a bare this.
 */
#include "view/VX_LogWindow.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"

using namespace platform;

namespace {
constexpr double kTopBarShare = 50.0 / 70.0;  // top bar height in item sizes
constexpr int kButtonInset = 10;              // the buttons are this much lower than the bar
constexpr double kViewButtonWidth = 1.6;      // in button heights
constexpr double kTextBelowBar = 2;
constexpr double kTextRightGap = 10;
constexpr double kTextBottomGap = 8;
constexpr double kTextScaleItem = 64;
constexpr double kCloseInset = 5;
constexpr double kButtonGap = 2;
constexpr double kCheckBoxGap = 3;
constexpr double kTitleInset = 8;
constexpr double kMinOptionsScale = 0.6;  // the options shrink no further than this
constexpr double kScrollBarMinWidth = 12;
constexpr double kScrollBarOfItem = 0.35;  // wide enough for a finger at the item size
constexpr std::uint32_t kTrackColor = 0x2A2238;
constexpr std::uint32_t kThumbColor = 0xA08CC8;
constexpr std::uint32_t kThumbIdleColor = 0x4A3E60;
constexpr double kTitleSize = 16;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kMaxClockHours = 9;
constexpr double kRawSize = 12;
constexpr double kLogTextSize = 14;
constexpr double kCheckSide = 26;

std::shared_ptr<VX_TouchButton> viewButton(const std::string& label, const std::string& name) {
    auto b = std::make_shared<VX_TouchButton>("<font size = '30'>" + label + "</font>");
    b->name = name;
    // A starting size; VX_LogWindow::setSize gives the buttons the one that fits the bar.
    b->setSize(64, 40);
    b->draw();
    return b;
}

void noTouches(TextField& f) {
    f.mouseEnabled = false;
    f.mouseWheelEnabled = false;
    f.selectable = false;
}

// Meant for 0 to 99: 7 becomes 07 and 42 stays 42. clockText passes remainders of 60 from a value
// that is not negative.
std::string twoDigits(std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

VX_LogTextScrollBar::VX_LogTextScrollBar() {
    name = "logTextFieldScrollBar";
    track->name = "track";
    thumb->name = "thumb";
    addChild(track);
    addChild(thumb);
    // A press on the bar pages toward it; the thumb's own press starts a drag instead.
    trackId_ = addEventListener(EventType::MouseDown, [this](Event& e) {
        auto field = field_.lock();
        if (!field || !canScroll()) return;
        // Comparing localY with thumb->y works because the track stays at the bar's origin,
        // unscaled.
        const double y = static_cast<MouseEvent&>(e).localY;
        // One line less than a full page, so the reader keeps a line of context: with 10 lines
        // visible a press moves by 9. A field one line high still moves by 1.
        const int page = std::max(1, visibleLines() - 1);
        scrollTo(field->scrollV() + (y < thumb->y ? -page : page));
    });
    thumbId_ = thumb->addEventListener(EventType::MouseDown, [this](Event& e) {
        auto* s = stage();
        if (!s || !canScroll()) return;
        // Without this the press would bubble up to the bar's own listener and page the text as
        // the drag begins.
        e.stopPropagation();
        // Ends a drag whose release never arrived. Otherwise its listener ids would be overwritten
        // below and the old listeners would stay on the stage.
        endDrag();
        // The distance from the thumb's top to the pointer is kept during the drag, so the thumb
        // does not jump to the pointer on the first move.
        grabOffset_ = globalToLocal({static_cast<MouseEvent&>(e).stageX, static_cast<MouseEvent&>(e).stageY}).y - thumb->y;
        auto stageShared = s->shared_from_this();
        dragStage_ = stageShared;
        // Listening on the stage rather than on the thumb lets the drag go on when the pointer
        // leaves the narrow bar.
        moveId_ = s->addEventListener(EventType::MouseMove, [this](Event& m) {
            auto field = field_.lock();
            const double room = height_ - thumbHeight_;
            // A thumb as high as the bar has nowhere to go, and room is the divisor below.
            if (!field || room <= 0) return;
            auto& me = static_cast<MouseEvent&>(m);
            const double top = std::clamp(globalToLocal({me.stageX, me.stageY}).y - grabOffset_, 0.0, room);
            // Maps the thumb's position to a line counted from 1. With room 180, a last scroll
            // line of 41 and top 45, this gives 1 + 45 / 180 * 40 = 11.
            scrollTo(1 + static_cast<int>(std::lround(top / room * (field->maxScrollV() - 1))));
        });
        upId_ = s->addEventListener(EventType::MouseUp, [this](Event&) { endDrag(); });
    });
    wheelId_ = addEventListener(EventType::MouseWheel, [this](Event& e) {
        // A positive delta moves toward earlier lines, hence the subtraction.
        if (auto field = field_.lock()) scrollTo(field->scrollV() - WHEEL_LINES * static_cast<MouseEvent&>(e).delta);
    });
}

void VX_LogTextScrollBar::setSize(double width, double height) {
    width_ = std::max(1.0, width);
    height_ = std::max(1.0, height);
    auto& g = track->graphics();
    g.clear();
    g.beginFill(kTrackColor, 1);
    g.drawRoundRect(0, 0, width_, height_, width_ / 2);
    g.endFill();
    // drawThumb compares just height and state, not width. A height that cannot occur makes it
    // draw again even if the new thumb is as high as the old one.
    thumbHeight_ = -1;  // drawn again at the next update
    update();
}

bool VX_LogTextScrollBar::canScroll() const {
    auto field = field_.lock();
    // Scroll lines count from 1, so a maximum of 1 means that the whole text fits.
    return field && field->maxScrollV() > 1;
}

int VX_LogTextScrollBar::visibleLines() const {
    auto field = field_.lock();
    return field ? std::max(1, field->bottomScrollV() - field->scrollV() + 1) : 1;
}

void VX_LogTextScrollBar::drawThumb(double h, bool enabled) {
    // update runs once a frame while the window's clock process is on, so an unchanged thumb is
    // not drawn again.
    if (h == thumbHeight_ && enabled == thumbShownEnabled_) return;
    thumbHeight_ = h;
    thumbShownEnabled_ = enabled;
    auto& g = thumb->graphics();
    g.clear();
    g.beginFill(enabled ? kThumbColor : kThumbIdleColor, 1);
    g.drawRoundRect(1, 0, std::max(1.0, width_ - 2), h, width_ / 2);
    g.endFill();
}

void VX_LogTextScrollBar::update() {
    auto field = field_.lock();
    if (!field) return;
    const int lines = field->numLines(), top = field->scrollV(), last = field->maxScrollV();
    // A text that fits gets a thumb in the idle colour that fills the whole track. Returning here
    // also keeps the division by last - 1 below away from zero.
    if (last <= 1) {
        drawThumb(height_, false);
        thumb->y = 0;
        return;
    }
    // The thumb takes the visible share of the track: 10 of 50 lines on a height of 200 give 40.
    // The lower bound is capped at height_, because std::clamp requires it not to exceed the upper
    // one.
    const double h = std::clamp(height_ * visibleLines() / std::max(1, lines), std::min(MIN_THUMB, height_), height_);
    drawThumb(std::floor(h), true);
    // The first line puts the thumb at the top and the last at the bottom. With height 200, thumb
    // 40, top 21 and last 41 it lands at 160 * 20 / 40 = 80.
    thumb->y = std::floor((height_ - thumbHeight_) * (top - 1) / double(last - 1));
}

void VX_LogTextScrollBar::scrollTo(int line) {
    auto field = field_.lock();
    if (!field) return;
    // Lines outside the range are brought to its nearest end, so the page, drag and wheel handlers
    // can pass their sums unchecked.
    field->setScrollV(std::clamp(line, 1, field->maxScrollV()));
    update();
}

// Can be called with no drag under way, as the press handler and release() do. If the stage is
// already gone there is nothing to unhook, and just the stored state is cleared.
void VX_LogTextScrollBar::endDrag() {
    if (auto s = dragStage_.lock()) {
        s->removeEventListener(moveId_);
        s->removeEventListener(upId_);
    }
    dragStage_.reset();
    moveId_ = upId_ = 0;
}

// The drag ends first, since its two listeners sit on the stage, which can outlive the bar.
void VX_LogTextScrollBar::release() {
    endDrag();
    removeEventListener(trackId_);
    thumb->removeEventListener(thumbId_);
    removeEventListener(wheelId_);
}

VX_LogWindowCheckBoxes::VX_LogWindowCheckBoxes() {
    viewSource = std::make_shared<Zeph_TouchCheckBox>(kCheckSide, kCheckSide);
    viewSource->name = "viewSource";
    autoScroll = std::make_shared<Zeph_TouchCheckBox>(kCheckSide, kCheckSide);
    autoScroll->name = "autoScroll";
    // Following is on from the start; the window adds its change listener later, so this does not
    // reach it.
    autoScroll->setSelected(true);
    logCheckBoxLabels->name = "logCheckBoxLabels";
    // The captions let presses through, so they do not take them from the boxes they are drawn
    // over.
    logCheckBoxLabels->mouseEnabled = false;
    logCheckBoxLabels->mouseChildren = false;
    auto caption = [this](const std::string& text, double x) {
        auto f = std::make_shared<TextField>();
        TextFormat fmt;
        fmt.font = "DejaVu Sans";
        fmt.size = 11;
        fmt.color = 0xFFFFFF;
        f->setDefaultTextFormat(fmt);
        f->setAutoSize(TextField::AutoSize::Left);
        f->setText(text);
        f->x = x;
        // Centring needs the height of the finished text, so this comes after the font and the
        // text are set.
        f->y = (AUTHORED_HEIGHT - f->height()) / 2;
        logCheckBoxLabels->addChild(f);
    };
    viewSource->x = 0;
    viewSource->y = (AUTHORED_HEIGHT - kCheckSide) / 2;
    caption("Source", kCheckSide + 2);
    // Positions here are in the group's own units, with the second pair starting at x 80. The
    // window fits the group to its bar by scaling it as a whole.
    autoScroll->x = 80;
    autoScroll->y = viewSource->y;
    caption("Follow", 80 + kCheckSide + 2);
    addChild(viewSource);
    addChild(autoScroll);
    addChild(logCheckBoxLabels);
}

VX_LogWindow::VX_LogWindow() {
    name = "VX_LogWindow";
    logPane->name = "logPane";
    topBar->name = "topBar";
    logLabel->name = "logLabel";
    timeElapsed->name = "timeElapsed";
    logTextField->name = "logTextField";
    checkBoxes->name = "checkBoxes";
    // The bar reads its scroll position from this field, and without one its update does nothing.
    logTextFieldScrollBar->bind(logTextField);
    TextFormat title;
    title.font = "DejaVu Sans";
    title.size = kTitleSize;
    title.bold = true;
    title.color = 0xFFCC66;
    for (auto* f : {logLabel.get(), timeElapsed.get()}) {
        f->setDefaultTextFormat(title);
        f->setAutoSize(TextField::AutoSize::Left);
        noTouches(*f);
    }
    logLabel->setText("Log ");
    timeElapsed->setText("0:00:00");
    rawFormat_.font = "Arial";
    rawFormat_.size = kRawSize;
    rawFormat_.color = 0xFFFFFF;
    rawFormat_.bold = false;
    // The log's texts ask for white on black; what they do not colour shows white here.
    logFormat_.font = "DejaVu Sans";
    logFormat_.size = kLogTextSize;
    logFormat_.color = 0xFFFFFF;
    logTextField->setMultiline(true);
    logTextField->setWordWrap(true);
    logTextField->selectable = false;
    allLogButton = viewButton("All", "allLogButton");
    chatLogButton = viewButton("Chat", "chatLogButton");
    gameLogButton = viewButton("Game", "gameLogButton");
    cmdLogButton = viewButton("Cmds", "cmdLogButton");
    closeButton = viewButton("X", "closeButton");
    // Children added later are drawn on top, so the pane and the bar's background come first and
    // the buttons last.
    for (const auto& child : std::initializer_list<std::shared_ptr<DisplayObject>>{
             logPane, topBar, logTextField, logTextFieldScrollBar, logLabel, timeElapsed, checkBoxes, cmdLogButton, gameLogButton,
             chatLogButton, allLogButton, closeButton})
        addChild(child);
    // The buttons and boxes are the window's own children: they never outlive it.
    allLogButton->setOnClick([this] { chooseView(ALL); });
    chatLogButton->setOnClick([this] { chooseView(CHAT_LOG); });
    gameLogButton->setOnClick([this] { chooseView(GAME_LOG); });
    cmdLogButton->setOnClick([this] { chooseView(CMD_LOG); });
    closeButton->setOnClick([this] { hideLog(); });
    viewSourceListener_ =
        checkBoxes->viewSource->addEventListener(EventType::Change, [this](Event&) { chooseView(selectedLog_); });
    autoScrollListener_ = checkBoxes->autoScroll->addEventListener(EventType::Change, [this](Event&) { updateLog(); });
    // Marks the All button and stores the view. The text is not filled yet, because the window is
    // on no layer; showLog does that.
    chooseView(ALL);
}

void VX_LogWindow::registerClass() {
    // Whoever creates the window by CLASS_NAME receives the interface and need not know this
    // class.
    ResourceRegistry::shared().registerClass<VX_LogWindowApi>(CLASS_NAME, [] {
        return std::static_pointer_cast<VX_LogWindowApi>(std::make_shared<VX_LogWindow>());
    });
}

// Gives 1:02:05 for 3725 seconds, and 0:00:00 for a negative time. From ten hours, 36000 seconds,
// the text comes from Utils instead.
std::string VX_LogWindow::clockText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int64_t h = seconds / kSecondsPerHour;
    if (h > kMaxClockHours) return Utils::formatTimeDuration(seconds);
    const std::int64_t m = seconds / 60 % 60;
    return std::to_string(h) + ":" + twoDigits(m) + ":" + twoDigits(seconds % 60);
}

// Either pointer may be null; the methods that use them check first. The window keeps both until
// release(), so the objects must stay alive until then.
void VX_LogWindow::attach(VX_Engine* engine, VX_Log* log) {
    engine_ = engine;
    log_ = log;
}

void VX_LogWindow::setSize(int width, int height, int itemSize) {
    const double W = std::max(1, width), H = std::max(1, height);
    // An item size of 64 gives a bar of floor(64 * 50 / 70) = 45, buttons 35 high and view buttons
    // floor(1.6 * 35) = 56 wide.
    const double barH = std::max(1.0, std::floor(itemSize * kTopBarShare));
    logPane->graphics().clear();
    logPane->graphics().beginFill(0x14101c, 0.92);
    logPane->graphics().drawRoundRect(0, 0, W, H, 10);
    topBar->graphics().clear();
    topBar->graphics().beginFill(0x3a2e4e, 1);
    topBar->graphics().drawRoundRect(0, 0, W, barH, 10);
    const double scrollW = std::max(kScrollBarMinWidth, std::floor(itemSize * kScrollBarOfItem));
    const double scrollX = W - scrollW;
    logTextFieldScrollBar->x = scrollX;
    logTextFieldScrollBar->y = barH;
    const double scale = std::max(0.01, itemSize / kTextScaleItem);
    logTextField->y = barH + kTextBelowBar;
    logTextField->x = 4;
    logTextField->scaleX = logTextField->scaleY = scale;
    // The box is set in pixels and kept in the field's own units, a whole number of them.
    logTextField->setWidth(std::max(1.0, std::round((scrollX - kTextRightGap) / scale)) * scale);
    logTextField->setHeight(std::max(1.0, std::round((H - barH - kTextBottomGap) / scale)) * scale);
    logTextFieldScrollBar->setSize(scrollW, H - barH);
    // Below an item size of 14 the buttons would have no height: keep them one pixel high.
    const double b = std::max(1.0, barH - kButtonInset);
    const double viewW = std::floor(kViewButtonWidth * b);
    for (auto* button : {allLogButton.get(), chatLogButton.get(), gameLogButton.get(), cmdLogButton.get()}) {
        button->setSize(viewW, b);
        button->draw();
    }
    closeButton->setSize(b, b);
    closeButton->draw();
    // The options are laid out for AUTHORED_HEIGHT, so this factor makes the group as high as the
    // buttons; the title and the clock share it.
    const double groupScale = b / VX_LogWindowCheckBoxes::AUTHORED_HEIGHT;
    checkBoxes->scaleX = checkBoxes->scaleY = groupScale;
    for (auto* f : {logLabel.get(), timeElapsed.get()}) {
        f->scaleX = f->scaleY = groupScale;
        f->y = (barH - f->height() * groupScale) / 2;
    }
    logLabel->x = kTitleInset;
    logLabel->visible = true;
    timeElapsed->x = logLabel->x + logLabel->width();
    const double buttonY = (barH - b) / 2;
    double right = placeButtons(W, buttonY);
    // Too little room beside the title and the clock: the view buttons narrow first, down
    // to square, so that the title and both options stay.
    const double wanted = timeElapsed->x + timeElapsed->width() + 2 * kCheckBoxGap + checkBoxes->width();
    if (wanted > right) {
        const double views = 4;
        // The shortage is split over the four view buttons. Starting from 56 wide and 35 high, a
        // lack of 40 narrows them to 46; a lack of 100 would give 31 and is held at 35.
        const double narrowed = std::max(b, std::floor(viewW - (wanted - right) / views));
        for (auto* button : {allLogButton.get(), chatLogButton.get(), gameLogButton.get(), cmdLogButton.get()}) {
            button->setSize(narrowed, b);
            button->draw();
        }
        // The narrower buttons leave gaps where they stood, so the row is packed again from the
        // right edge.
        right = placeButtons(W, buttonY);
    }
    checkBoxes->x = right - kCheckBoxGap - checkBoxes->width();
    checkBoxes->y = buttonY;
    fitTitleBar(right - kCheckBoxGap, groupScale);
    // A new width wraps the text differently, so the text, the scroll position and the bar are
    // brought up to date last.
    updateLog();
}

// Packs the buttons from the right, starting with the close button, and returns the left edge of
// the last one. At width 600, with a close button of 35 and view buttons of 56, the left edges are
// 560, 502, 444, 386 and 328, and 328 is returned.
double VX_LogWindow::placeButtons(double width, double y) {
    double right = width - kCloseInset;
    for (auto* button : {closeButton.get(), allLogButton.get(), chatLogButton.get(), gameLogButton.get(),
                         cmdLogButton.get()}) {
        right -= button->drawWidth();
        button->x = right;
        button->y = y;
        right -= kButtonGap;
    }
    return right + kButtonGap;
}

// A narrow window has no room for everything in its title bar: the options shrink into
// what is left beside the clock, then the title goes, and the options go last.
void VX_LogWindow::fitTitleBar(double optionsRight, double groupScale) {
    // A lambda rather than a value, because the clock moves left further down and its right edge
    // has to be measured again.
    auto clockRight = [this] { return timeElapsed->x + timeElapsed->width() + kCheckBoxGap; };
    // Undoes the hiding from an earlier, narrower layout; setSize has already brought back the
    // title and the full scale.
    checkBoxes->visible = true;
    if (checkBoxes->x >= clockRight()) return;
    // The width was measured at groupScale, so multiplying by room over width gives the scale that
    // just fits. At groupScale 1, a width of 160 and a room of 120 give 0.75, which is accepted; a
    // room of 80 gives 0.5, below the limit of 0.6, and the title has to go.
    const double besideTitle = groupScale * (optionsRight - clockRight()) / std::max(1.0, checkBoxes->width());
    if (besideTitle >= groupScale * kMinOptionsScale) {
        checkBoxes->scaleX = checkBoxes->scaleY = besideTitle;
        checkBoxes->x = optionsRight - checkBoxes->width();
        return;
    }
    logLabel->visible = false;
    timeElapsed->x = kTitleInset;
    // The options still have their full scale here, and the space won from the title may be enough
    // for it.
    if (checkBoxes->x >= clockRight()) return;
    const double room = optionsRight - clockRight();
    const double fitted = groupScale * room / std::max(1.0, checkBoxes->width());
    // This also catches a room below zero, where the clock alone reaches past the buttons.
    if (fitted < groupScale * kMinOptionsScale) {
        checkBoxes->visible = false;
        return;
    }
    checkBoxes->scaleX = checkBoxes->scaleY = fitted;
    checkBoxes->x = optionsRight - checkBoxes->width();
}

// An unknown name leads to the All button, matching the view that chooseView stores for it.
std::shared_ptr<VX_TouchButton> VX_LogWindow::buttonOf(const std::string& view) const {
    if (view == CHAT_LOG) return chatLogButton;
    if (view == GAME_LOG) return gameLogButton;
    if (view == CMD_LOG) return cmdLogButton;
    return allLogButton;
}

void VX_LogWindow::disableAllFilters() {
    for (auto* b : {allLogButton.get(), chatLogButton.get(), gameLogButton.get(), cmdLogButton.get()}) b->toggleOff();
}

void VX_LogWindow::chooseView(const std::string& view) {
    // Clearing the four toggles first leaves exactly one button marked, also when the same view is
    // chosen again.
    disableAllFilters();
    buttonOf(view)->toggleOn();
    selectedLog_ = view == CHAT_LOG || view == GAME_LOG || view == CMD_LOG ? view : ALL;
    updateLog();
}

std::string VX_LogWindow::textOfView() const {
    if (!log_) return "";
    // The source option changes the text itself just for the command view, which then lists the
    // engine's commands; for the other views it affects how updateLog displays the text. With no
    // engine the list is empty.
    const bool raw = checkBoxes->viewSource->selected();
    if (selectedLog_ == CHAT_LOG) return log_->chatLog;
    if (selectedLog_ == GAME_LOG) return log_->gameLog;
    if (selectedLog_ == CMD_LOG) {
        if (!raw) return log_->cmdLog;
        const std::string list = engine_ && engine_->VXMain ? engine_->VXMain->commandList() : "";
        return "<cL>" + list + "</cL>";
    }
    return log_->chatGameLog;
}

void VX_LogWindow::updateLog() {
    // A hidden window skips the work. Nothing is lost, because showLog fills the text again after
    // joining the layer.
    if (!isShowing()) return;
    const std::string text = textOfView();
    // Without following, the place the player scrolled to stays (a new text starts at its top).
    const int keptLine = logTextField->scrollV();
    if (checkBoxes->viewSource->selected()) {
        // Style sheet and format are set before the text so that they apply to it. setText then
        // shows the markup as plain characters instead of interpreting it.
        logTextField->setStyleSheet(nullptr);
        logTextField->setDefaultTextFormat(rawFormat_);
        logTextField->setText(text);
    } else {
        // The program's style sheet gives the log's links their colours.
        logTextField->setStyleSheet(engine_ && engine_->VXMain ? engine_->VXMain->styleSheet() : nullptr);
        logTextField->setDefaultTextFormat(logFormat_);
        logTextField->setHtmlText(text);
    }
    // The line was read before the text was replaced. It is capped here because the new text may
    // be shorter than the old one.
    if (checkBoxes->autoScroll->selected())
        logTextField->setScrollV(logTextField->maxScrollV());
    else
        logTextField->setScrollV(std::min(keptLine, logTextField->maxScrollV()));
    logTextFieldScrollBar->update();
}

// The answer comes from the display tree, not from a flag, so it stays right if other code takes
// the window off its layer.
bool VX_LogWindow::isShowing() const {
    auto layer = logLayer_.lock();
    return layer && parent() == layer.get();
}

void VX_LogWindow::updateClock() {
    // The wheel over the text scrolls it directly: the bar follows once a frame.
    logTextFieldScrollBar->update();
    if (!engine_) return;
    if (engine_->VXMain && engine_->VXMain->watchingReplay()) {
        // Comparing first avoids setting the same text again on every frame.
        if (timeElapsed->text() != REPLAY_MODE) timeElapsed->setText(REPLAY_MODE);
        return;
    }
    // While a command list runs the clock keeps the text it had.
    if (engine_->runningCommandList()) return;
    const std::string t = clockText(engine_->gameDuration());
    if (timeElapsed->text() != t) timeElapsed->setText(t);
}

void VX_LogWindow::showLog() {
    // A second showLog without a hide between would otherwise leave the earlier frame process
    // running beside the new one.
    Animate::killProcess(clock_);
    clock_ = Animate::onFrame([this] { updateClock(); });
    // Called before the window joins the layer, so on a first show isShowing() still says false
    // inside the callback.
    if (onShownChanged) onShownChanged(true);
    if (auto layer = logLayer_.lock()) layer->addChild(shared_from_this());
    // Catches up with whatever was logged while the window was hidden, and has to follow addChild
    // because updateLog checks for the layer.
    chooseView(selectedLog_);
}

void VX_LogWindow::hideLog() {
    Animate::killProcess(clock_);
    clock_.reset();
    if (onShownChanged) onShownChanged(false);
    RM::removeFromDisplay(this);
    // The log is told last, when the window has already left the display.
    if (log_) log_->windowHidden();
}

void VX_LogWindow::toggleLog() { isShowing() ? hideLog() : showLog(); }

void VX_LogWindow::release() {
    // Later calls do nothing, so more than one owner may release the window.
    if (released_) return;
    released_ = true;
    Animate::killProcess(clock_);
    clock_.reset();
    // These handlers capture this, so they are taken off before the window is torn down.
    checkBoxes->viewSource->removeEventListener(viewSourceListener_);
    checkBoxes->autoScroll->removeEventListener(autoScrollListener_);
    logTextFieldScrollBar->release();
    // Dropping the callback and both pointers keeps later calls from reaching objects that may
    // already be gone.
    onShownChanged = nullptr;
    engine_ = nullptr;
    log_ = nullptr;
    // Holds a reference during the teardown, since leaving the display may drop the last other
    // one. The window must therefore be owned by a shared pointer.
    auto self = shared_from_this();
    RM::destruct(self);
}
