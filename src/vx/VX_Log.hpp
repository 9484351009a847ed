#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/services/VX_LogWindowApi.hpp"

class VX_Engine;

// The battle's readable logs: the numbered game log, chat, the two combined, the
// numbered command log and the computer player's thoughts. Texts only grow.
class VX_Log {
public:
    static constexpr const char* kOpening = "<body bgcolor=\"#000000\" text=\"#FFFFFF\">";
    explicit VX_Log(VX_Engine* engine = nullptr);

    void appendToGameLog(const std::string& text);
    void appendToCommandLog(const std::string& text);
    void appendToChat(const std::string& text);
    void appendToAI(const std::string& text);
    void clearAILog();
    int cmdIndex() const { return numCmdLogEntries; }
    void destruct();

    // The log window is the view's, made by its class name; headless there is none.
    void setSize(int width, int height, int itemSize);
    void toggleLog();
    void showLog();
    void hideLog();
    const std::shared_ptr<VX_LogWindowApi>& window() const { return window_; }
    // Runs once, the next time the window is closed (however it is closed).
    void whenWindowHidden(std::function<void()> fn) { onHidden_ = std::move(fn); }
    // The window tells its log that it was closed.
    void windowHidden();

    std::string gameLog = kOpening;
    std::string chatLog = kOpening;
    std::string chatGameLog = kOpening;
    std::string cmdLog = kOpening;
    std::string AILog = kOpening;
    int numGameLogEntries = 0;
    int numCmdLogEntries = 0;
    // Each game-log entry's text as written (without its number), for tools.
    std::vector<std::string> gameLogEntries;

private:
    std::string numbered(int number) const;
    void refreshWindow();
    VX_Engine* engine_;
    std::shared_ptr<VX_LogWindowApi> window_;
    std::function<void()> onHidden_;
};
