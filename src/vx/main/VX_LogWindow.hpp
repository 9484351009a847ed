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

private:
    std::string textOfView() const;
    std::shared_ptr<VX_TouchButton> buttonOf(const std::string& view) const;
    VX_Engine* engine_ = nullptr;
    VX_Log* log_ = nullptr;
    std::string selectedLog_ = ALL;
    platform::TextFormat rawFormat_;
    AnimateProcessPtr clock_;
    std::weak_ptr<platform::DisplayObjectContainer> logLayer_;
    platform::EventListenerId viewSourceListener_ = 0;
    platform::EventListenerId autoScrollListener_ = 0;
    bool released_ = false;
};
