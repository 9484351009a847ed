#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/AnimateProcess.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"
#include "vx/services/VX_LogWindowApi.hpp"

// The two options of the log window: the raw source and following new entries.
class VX_LogWindowCheckBoxes : public platform::Sprite {
public:
    VX_LogWindowCheckBoxes();
    std::shared_ptr<Zeph_TouchCheckBox> viewSource;
    std::shared_ptr<Zeph_TouchCheckBox> autoScroll;
    std::shared_ptr<platform::Sprite> logCheckBoxLabels = std::make_shared<platform::Sprite>();
    static constexpr double AUTHORED_HEIGHT = 30;
};

// The scroll bar beside the log text: a track and a thumb that follow the text's scroll
// position. A drag on the thumb scrolls to its place, a press on the track pages toward
// the press, the wheel over the bar scrolls three lines a step.
class VX_LogTextScrollBar : public platform::Sprite {
public:
    static constexpr double MIN_THUMB = 16;
    static constexpr int WHEEL_LINES = 3;

    VX_LogTextScrollBar();
    void bind(const std::shared_ptr<platform::TextField>& field) { field_ = field; }
    void setSize(double width, double height);
    // Brings the thumb up to the text's scroll position (and its length).
    void update();
    bool canScroll() const;
    // The text's first shown line becomes `line` (clamped).
    void scrollTo(int line);
    void release();

    std::shared_ptr<platform::Shape> track = std::make_shared<platform::Shape>();
    std::shared_ptr<platform::Sprite> thumb = std::make_shared<platform::Sprite>();
    double barWidth() const { return width_; }
    double barHeight() const { return height_; }

private:
    int visibleLines() const;
    void drawThumb(double h, bool enabled);
    void endDrag();
    std::weak_ptr<platform::TextField> field_;
    double width_ = 12, height_ = 1, thumbHeight_ = 0;
    bool thumbShownEnabled_ = false;
    double grabOffset_ = 0;
    std::weak_ptr<platform::DisplayObject> dragStage_;
    platform::EventListenerId moveId_ = 0, upId_ = 0;
    platform::EventListenerId trackId_ = 0, thumbId_ = 0, wheelId_ = 0;
};

// The battle's log over the board: chat, game log, both, or the command log, as
// formatted text or as its source, with the elapsed game time. The battle screen sizes
// it (setSize) and places it (x, y); the log shows, hides and refreshes it.
class VX_LogWindow : public platform::Sprite, public VX_LogWindowApi {
public:
    static constexpr const char* CLASS_NAME = "vx.main.VX_LogWindow";
    static constexpr const char* ALL = "All";
    static constexpr const char* CHAT_LOG = "ChatLog";
    static constexpr const char* GAME_LOG = "GameLog";
    static constexpr const char* CMD_LOG = "CmdLog";
    static constexpr const char* REPLAY_MODE = "Replay Mode";

    VX_LogWindow();
    // Registers the class under its name, for the log to make.
    static void registerClass();
    // The clock text for whole seconds of play: "0:07:45", or past nine hours the
    // foundation's duration text.
    static std::string clockText(std::int64_t seconds);

    void attach(VX_Engine* engine, VX_Log* log) override;
    void setSize(int width, int height, int itemSize) override;
    void toggleLog() override;
    void showLog() override;
    void hideLog() override;
    void updateLog() override;
    bool isShowing() const override;
    void release() override;
    void disableAllFilters();
    void chooseView(const std::string& view);
    const std::string& selectedLog() const { return selectedLog_; }
    // The layer the window is shown in (the battle's log layer) and the log button's light.
    void setLogLayer(const std::shared_ptr<platform::DisplayObjectContainer>& layer) { logLayer_ = layer; }
    std::function<void(bool shown)> onShownChanged;
    // One clock update (the window's frame process runs it while shown).
    void updateClock();

    std::shared_ptr<platform::Shape> logPane = std::make_shared<platform::Shape>();
    std::shared_ptr<platform::Shape> topBar = std::make_shared<platform::Shape>();
    std::shared_ptr<platform::TextField> logLabel = std::make_shared<platform::TextField>();
    std::shared_ptr<platform::TextField> timeElapsed = std::make_shared<platform::TextField>();
    std::shared_ptr<VX_TouchButton> allLogButton, chatLogButton, gameLogButton, cmdLogButton, closeButton;
    std::shared_ptr<VX_LogWindowCheckBoxes> checkBoxes = std::make_shared<VX_LogWindowCheckBoxes>();
    std::shared_ptr<platform::TextField> logTextField = std::make_shared<platform::TextField>();
    std::shared_ptr<VX_LogTextScrollBar> logTextFieldScrollBar = std::make_shared<VX_LogTextScrollBar>();

private:
    std::string textOfView() const;
    void fitTitleBar(double optionsRight, double groupScale);
    // Places the close and view buttons from the right edge; the left edge of the row.
    double placeButtons(double width, double y);
    std::shared_ptr<VX_TouchButton> buttonOf(const std::string& view) const;
    VX_Engine* engine_ = nullptr;
    VX_Log* log_ = nullptr;
    std::string selectedLog_ = ALL;
    platform::TextFormat rawFormat_, logFormat_;
    AnimateProcessPtr clock_;
    std::weak_ptr<platform::DisplayObjectContainer> logLayer_;
    platform::EventListenerId viewSourceListener_ = 0;
    platform::EventListenerId autoScrollListener_ = 0;
    bool released_ = false;
};
