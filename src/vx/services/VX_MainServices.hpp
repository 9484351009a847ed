#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VX_ServerApi;
class VX_TouchButton;
namespace platform {
class StyleSheet;
}
class Zeph_TouchList;

// A prompt asked of the main controller: a class name, a title and text, and its
// buttons (labels with their actions) for the choice and OK-or-cancel prompts.
struct VX_PromptRequest {
    std::string className;
    std::string title;
    std::string text;
    std::vector<std::pair<std::string, std::function<void()>>> choices;
    std::string okLabel;
    std::string cancelLabel;
    std::function<void()> cancelFunction;
    int choiceButtonWidth = 0;
    int choiceButtonHeight = 0;
};

// What the battle engine uses of the main controller. The engine also works with
// no controller at all; then its queries give their documented defaults.
class VX_MainApi {
public:
    virtual ~VX_MainApi() = default;

    // Flags and values of the controller.
    virtual bool useAnimations() const = 0;
    virtual void setUseAnimations(bool on) = 0;
    virtual bool runningCommandList() const = 0;
    virtual void setRunningCommandList(bool on) = 0;
    virtual bool isActivated() const { return true; }
    virtual bool loadingAsyncGame() const { return false; }
    virtual bool isResumingGame() const { return false; }
    virtual bool watchingReplay() const { return false; }
    virtual int gameRecordId() const = 0;
    virtual void setGameRecordId(int id) = 0;
    virtual int gameStatus() const = 0;
    virtual void setGameStatus(int status) = 0;
    virtual std::string storedSpName() const { return "Player"; }
    virtual std::int64_t vxId() const { return 0; }
    virtual std::vector<int>& activeGames() = 0;
    virtual std::int64_t ableToDrop() const { return 0; }
    virtual void setAbleToDrop(std::int64_t) {}
    virtual bool isGameHost() const { return true; }
    virtual std::string gameHostName() const { return storedSpName(); }
    // Selected state of an overlay-menu settings toggle by name.
    virtual bool setting(const std::string& name) const = 0;
    virtual VX_ServerApi* server() { return nullptr; }
    // The game lobby's users list and its "View Profile" and "Ban User" buttons, which the
    // battle screen's users view shows and presses; none without a lobby.
    virtual std::shared_ptr<Zeph_TouchList> mainUserList() const { return nullptr; }
    // The program's style sheet for its texts' links (none: the texts' own colours).
    virtual std::shared_ptr<platform::StyleSheet> styleSheet() const { return nullptr; }
    virtual std::shared_ptr<VX_TouchButton> mainViewProfileButton() { return nullptr; }
    virtual std::shared_ptr<VX_TouchButton> mainBanButton() { return nullptr; }

    // The command road.
    virtual std::string& commandList() = 0;
    // The router: lists, lobby commands, "sG", and everything for the engine.
    virtual void addToCommandQue(const std::string& text) = 0;
    virtual void runQuedVXEngineCommands() = 0;
    virtual std::string clockSyncRequestCommand() { return ""; }

    // Services.
    virtual void showPrompt(const VX_PromptRequest&) {}
    virtual void hidePrompt() {}
    virtual bool hasActivePrompt() const { return false; }
    virtual void saveGame() {}
    virtual void addToStat(const std::string& /*name*/, int /*delta*/) {}
    virtual void refreshStats() {}
    virtual void setSurrenderButton(bool) {}
    virtual void watchReplay() {}
    // The battle screen's menu button: opens or closes the program's overlay menu.
    virtual void toggleGameMenu() {}
    virtual void loadNextGame() {}
    virtual void showTurnSubmitPrompt() {}
    virtual void sendMatchMadeNotify() {}
    virtual std::string appVersion() const { return ""; }
    // A tutorial mission's road back into the shell: a new start of mission "01".."06",
    // the settings toggles it sets (and stores), and the outside browser.
    virtual void startTutorial(const std::string& /*number*/) {}
    virtual void setSetting(const std::string& /*name*/, bool /*on*/) {}
    virtual void saveSettings() {}
    virtual void openWebPage(const std::string& /*url*/) {}
};
