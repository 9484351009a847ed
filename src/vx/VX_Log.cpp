#include "vx/VX_Log.hpp"

#include "platform/core/Trace.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/services/VX_Text.hpp"

VX_Log::VX_Log(VX_Engine* engine) : engine_(engine) {}

std::string VX_Log::numbered(int number) const {
    return "<font color = '#FFCC66'><b>" + Utils::formatNumDigits(number, 3) + ": </b></font>";
}

void VX_Log::appendToGameLog(const std::string& text) {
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
}

void VX_Log::refreshWindow() {
    if (engine_ && engine_->view()) engine_->view()->updateLog();
}
