/*
 * Collects battle text as growing HTML strings and tells the log window and the engine's view to
 * redraw after each change. Game and command entries carry separate running numbers, while game
 * and chat text also go into the combined log. Without an engine no window is made, and the
 * strings are still kept.
 */
#include "vx/VX_Log.hpp"

#include "platform/core/Trace.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/services/VX_Text.hpp"

VX_Log::VX_Log(VX_Engine* engine) : engine_(engine) {
    if (!engine_) return;
    window_ = platform::ResourceRegistry::shared().create<VX_LogWindowApi>("vx.main.VX_LogWindow");
    if (window_) window_->attach(engine_, this);
}

void VX_Log::setSize(int width, int height, int itemSize) {
    if (window_) window_->setSize(width, height, itemSize);
}

void VX_Log::toggleLog() {
    if (window_) window_->toggleLog();
}

void VX_Log::showLog() {
    if (window_) window_->showLog();
}

void VX_Log::hideLog() {
    if (window_) window_->hideLog();
}

void VX_Log::windowHidden() {
    // The callback is moved out and cleared before it runs, so it can register a new one for the
    // next closing without losing it.
    if (auto fn = std::move(onHidden_)) {
        onHidden_ = nullptr;
        fn();
    }
}

std::string VX_Log::numbered(int number) const {
    return "<font color = '#FFCC66'><b>" + Utils::formatNumDigits(number, 3) + ": </b></font>";
}

void VX_Log::appendToGameLog(const std::string& text) {
    // The count goes up first, so the first entry is number 1.
    ++numGameLogEntries;
    std::string entry = numbered(numGameLogEntries) + text;
    gameLog += entry;
    chatGameLog += entry;
    gameLogEntries.push_back(text);
    refreshWindow();
}

void VX_Log::appendToCommandLog(const std::string& text) {
    ++numCmdLogEntries;
    // Command text comes from other clients: shown as text, it can open no markup.
    cmdLog += numbered(numCmdLogEntries) + vxtext::htmlEscape(text) + "<br>";
    refreshWindow();
}

void VX_Log::appendToChat(const std::string& text) {
    chatLog += text;
    chatGameLog += text;
    refreshWindow();
}

void VX_Log::appendToAI(const std::string& text) {
    AILog += text + "<br>";
    platform::trace(text);
    refreshWindow();
}

void VX_Log::clearAILog() {
    AILog = kOpening;
    refreshWindow();
}

void VX_Log::destruct() {
    gameLog.clear();
    chatLog.clear();
    chatGameLog.clear();
    cmdLog.clear();
    AILog.clear();
    gameLogEntries.clear();
    engine_ = nullptr;
    onHidden_ = nullptr;
    // The engine, callback and window members are already empty when the window is released, so a
    // call back into this log from there does nothing.
    if (auto w = std::move(window_)) w->release();
}

void VX_Log::refreshWindow() {
    if (window_) window_->updateLog();
    if (engine_ && engine_->view()) engine_->view()->updateLog();
}
