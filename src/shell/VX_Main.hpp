#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "foundation/FlatRecord.hpp"
#include "platform/core/LocalStore.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/text/TextFormat.hpp"
#include "shell/VX_SP_MapList.hpp"
#include "shell/prompts/VX_PromptParams.hpp"
#include "vx/services/VX_MainServices.hpp"
#include "vx/services/VX_ServerServices.hpp"

class VX_Engine;
class VX_GameLobby;
class VX_Prompt;
class VX_Screen;
class VX_GameScreen;
class VX_LaunchScreen;
class VX_SinglePlayerMenuScreen;
class VX_MultiuserMain;
class VX_Menu;
class RSystemCheck;
namespace platform {
class TextField;
class KeyboardEvent;
class Stage;
}

// The one controller of everything outside a running battle: the three display layers
// (screens, overlay menu, prompt), the screens, the open prompt, the local store, the
// command router, the command lists (save, resume, replay) and the start and end of
// battles. Every part reaches it through `VXMain`.
class VX_Main : public platform::DisplayObjectContainer, public VX_MainApi {
public:
    static inline VX_Main* VXMain = nullptr;

    // Texts of the program's own prompts.
    static inline const std::string kResumeTitle = "Resume Game";
    static inline const std::string kResumeMessage =
        "Would you like to continue playing your last saved game now? If you select 'No', you can resume playing "
        "through the singleplayer menu.";
    static inline const std::string kDamagedListTitle = "Damaged Game";
    static inline const std::string kDamagedSaveMessage =
        "Your saved game could not be read and has been cleared, so a new game can be started.";
    static inline const std::string kDamagedListMessage = "The game's command list is damaged and cannot be played.";
    static inline const std::string kDamagedStoreTitle = "Saved Data Reset";
    static inline const std::string kBadNameTitle = "Invalid Name";
    static inline const std::string kBadNameMessage =
        "Names may not contain any of these characters: | = ; : , &lt; &gt; &amp; \" '";
    static inline const std::string kDefaultSpName = "Vexmoor Player";
    // Frames after startMain before the splash goes and the title screen comes.
    static constexpr int kSplashFrames = 15;

    struct Options {
        // Folder of the local store; "" uses the default folder of this user.
        std::string storeDirectory;
        // Ends the program (the exit road calls it last).
        std::function<void(int code)> exit;
    };

    explicit VX_Main(Options options = {});
    ~VX_Main() override;

    // ---- screens and layers ----
    void startMain();
    void switchScreen(const std::shared_ptr<VX_Screen>& screen, bool animate = true);
    void transitionInActiveScreen(bool animate);
    void resizeScreen();
    // A screen that another part of the program brings (lobbies, account screens), held by
    // its field name: made while the splash shows, released at the start of a battle and made again
    // at its end when `releasedForBattle`, fitted to the reference box unless it
    // `laysItselfOut`.
    struct ScreenEntry {
        std::function<std::shared_ptr<VX_Screen>()> make;
        bool releasedForBattle = true;
        bool laysItselfOut = false;
        std::shared_ptr<VX_Screen> screen;
    };
    void addScreen(const std::string& field, ScreenEntry entry);
    // The screen held in the field of that name ("launchScreen", ...), or null.
    std::shared_ptr<VX_Screen> screenNamed(const std::string& field) const;
    // The field name of a screen this controller holds ("" for none).
    std::string fieldOf(const VX_Screen* screen) const;

    std::shared_ptr<platform::DisplayObjectContainer> screenLayer;
    std::shared_ptr<platform::DisplayObjectContainer> menuLayer;
    std::shared_ptr<platform::DisplayObjectContainer> promptLayer;
    std::shared_ptr<platform::Bitmap> menuDisabler;
    std::shared_ptr<platform::Bitmap> promptDisabler;
    std::shared_ptr<platform::StyleSheet> style;
    std::shared_ptr<platform::StyleSheet> styleSheet() const override { return style; }

    std::shared_ptr<VX_GameScreen> gameScreen;
    std::shared_ptr<VX_LaunchScreen> launchScreen;
    std::shared_ptr<VX_SinglePlayerMenuScreen> singlePlayerMenuScreen;
    std::shared_ptr<VX_Screen> activeScreen;
    std::shared_ptr<VX_Screen> previousScreen;

    // ---- prompts ----
    void showPrompt(const std::string& className, const std::string& title = "", const std::string& message = "",
                    const VX_PromptParams& params = {});
    void showPrompt(const VX_PromptRequest& request) override;
    void hidePrompt() override;
    bool promptShowing() const;
    // The screen shown stands on the display with its entrance over, and no screen is leaving.
    bool screenStandsStill() const;
    bool hasActivePrompt() const override { return activePrompt != nullptr; }
    std::shared_ptr<VX_Prompt> activePrompt;

    // ---- the local store ----
    platform::LocalStore mySharedObject;
    std::string spName = kDefaultSpName;
    nlohmann::json heroesList() const { return heroesList_; }
    void setHeroesList(nlohmann::json list);
    // Sets the single-player name when it holds no command separator; else shows why not.
    bool setSpName(const std::string& name);
    // The party positions the player last chose for the own slot (mage, guardians).
    std::optional<std::array<int, 3>> selectedHeroes;

    // ---- command routing and lists ----
    void addToCommandQue(const std::string& text) override;
    void receiveCommandList(const std::string& text);
    void runQuedVXEngineCommands() override;
    std::string clockSyncRequestCommand() override;
    void saveGame() override;
    bool hasCompatibleSavedGame() const;
    void resumeGame();
    void watchReplay() override;
    // The host hands a joining player or spectator the running battle: the list with one
    // disconnect-time-left command per player after the start command, sent to that user.
    std::string commandListForJoiningUser() const;
    void sendCommandList(int userId);
    // The clock command of an asynchronous game that has run `seconds`.
    static std::string getFakeClockSync(std::int64_t seconds);
    // The names of the start command's player records of the game being loaded.
    std::string getHumanPlayersList() const;
    // Keeps an asynchronous game the server sent; an empty list gives a message instead.
    // `loadAsyncGame` runs it once the game room is joined.
    void loadGame(int gId, const std::string& list, int seconds, std::int64_t ableToDrop, int lastCommand,
                  int matched = 0);
    void loadAsyncGame();
    void showTurnSubmitPrompt() override;
    void loadNextGame() override;
    void sendMatchMadeNotify() override;
    // A "MatchMake" reply offering a game that waits for an opponent: the own record takes
    // the second place of its start command, sent back as "MatchMake" with `matched` true.
    void matchGame(const nlohmann::json& gId, const std::string& list);
    static inline const std::string kExtension = "DEDedodi";
    static inline const std::string kCantLoadTitle = "Can't Load Game";
    static inline const std::string kSupportAddress = "support@vexmoor.example";
    // A lobby command that names this client's user in its current room, while connected
    // (and, with `inMenusOnly`, while no battle has started).
    bool isAddressedToMe(const FlatRecord& record, bool inMenusOnly) const;
    // Handlers of the lobby commands by type; the lobbies fill the ones they answer.
    std::map<std::string, std::function<void(FlatRecord&)>> lobbyCommandHandlers;
    const std::vector<std::string>& earlyQueue() const { return VXEngineCommands; }

    // ---- battles ----
    void startTutorial(const std::string& number) override;
    void destructMenuScreens();
    void endGame();
    // The single-player roads of the game lobby (custom battle, quick battle).
    void loadSinglePlayerMaps();
    void generateQuickBattle();
    const std::shared_ptr<VX_Engine>& engine() const { return VXEngine; }
    // The game lobby, which lives for the whole run.
    std::shared_ptr<VX_GameLobby> gameLobby() const;
    VX_SP_MapList spMapList;
    std::string screenBeforeGameStart;
    int lastMissionPlayed = 1;
    bool gameEnding = false;

    // The way out of the program: statistics and play time stored, store flushed, then
    // the exit. The overlay menu's Exit, the window's close button and SIGTERM take it.
    void exitApplication(int code = 0);

    // ---- room messages, typed text and links ----
    // A text message of the server (already safe markup), to the room's or battle's chat.
    void receiveMessage(const std::string& text, const std::string& type, const std::string& sender = "");
    // Typed chat text as sent: its angle brackets as entities.
    static std::string filterMessage(std::string_view text);
    // True when a user name holds a name kept for staff and the house ("^" ignored).
    static bool checkForReservedWords(std::string_view name);
    // True when a text holds an offensive word, spaces and punctuation ignored.
    static bool checkForDirtyWords(std::string_view text);
    // The "event:" code of a link clicked in a text of this controller's tree.
    void linkHandler(const std::string& code);
    // What the "menu" link does (the overlay menu sets it).
    std::function<void()> onMenuLink;

    // ---- settings ----
    // The overlay menu; its settings panel's controls are the settings.
    std::shared_ptr<VX_Menu> gameMenu;
    // The frame-rate counter in the top-left corner.
    void showFPS(bool on);
    // Puts the overlay menu and its blocker on the menu layer and pauses a single-player
    // battle, or takes both away and resumes it.
    void toggleMenu(bool visible);
    void toggleGameMenu() override;
    // The battle engine switches the overlay menu's Surrender button on and off.
    void setSurrenderButton(bool on) override;
    void centerMenu();
    // The scale of a prompt or menu panel of that authored size on the stage: the stage
    // height over 480 when it does not fit or the screen is small, two thirds of that above
    // 96 DPI, else 1; and never more than fits the stage.
    static double overlayScale(double width, double height, double stageW, double stageH, unsigned dpi,
                               bool smallScreen);
    // Home without Shift, key code 95 and the device's menu key toggle the overlay menu;
    // Enter without Shift confirms the open prompt.
    static constexpr int kMenuKeyCode = 95;
    static bool isMenuKey(int keyCode, bool shift);
    void keyDownHandler(platform::KeyboardEvent& e);
    // The capture side of the keys aimed at this tree's objects: menu keys, Tab, and the
    // guard that keeps keys from fields under the open menu or prompt.
    void menuKeyHandler(platform::KeyboardEvent& e);
    // Tab and Shift+Tab: the focus to the next (or previous) input field of the open prompt,
    // of the open menu, or of the active screen, in display order, round again at the end.
    void moveFocus(int step);
    // Whether input aimed at the object reaches it: anything while no menu or prompt is
    // open, else only what lies in the open prompt (or the open menu).
    bool takesInput(const platform::DisplayObject* target) const;
    // A web page, in the desktop's browser (http and https addresses only).
    void openWebPage(const std::string& url) override;
    void setSetting(const std::string& name, bool on) override;
    void saveSettings() override;
    // The memory and frame-rate counter while the setting is on.
    std::shared_ptr<RSystemCheck> fpsCounter;
    bool exiting() const { return exiting_; }

    // ---- what the engine reads and writes ----
    bool useAnimations() const override { return useAnimations_; }
    void setUseAnimations(bool on) override { useAnimations_ = on; }
    bool runningCommandList() const override { return runningCommandList_; }
    void setRunningCommandList(bool on) override { runningCommandList_ = on; }
    bool isActivated() const override { return isActivated_; }
    bool loadingAsyncGame() const override { return loadingAsyncGame_; }
    bool isResumingGame() const override { return isResumingGame_; }
    bool watchingReplay() const override { return watchingReplay_; }
    int gameRecordId() const override { return gameRecordId_; }
    void setGameRecordId(int id) override { gameRecordId_ = id; }
    int gameStatus() const override { return gameStatus_; }
    void setGameStatus(int status) override { gameStatus_ = status; }
    std::string storedSpName() const override { return spName; }
    // The logged-in member's account id (0 offline and for guests).
    std::int64_t vxId() const override;
    std::vector<int>& activeGames() override { return activeGames_; }
    std::int64_t ableToDrop() const override { return ableToDrop_; }
    void setAbleToDrop(std::int64_t id) override { ableToDrop_ = id; }
    bool isGameHost() const override;
    std::string gameHostName() const override;
    bool setting(const std::string& name) const override;
    VX_ServerApi* server() override { return mpClient.get(); }
    std::shared_ptr<Zeph_TouchList> mainUserList() const override;
    std::shared_ptr<VX_TouchButton> mainViewProfileButton() override;
    std::shared_ptr<VX_TouchButton> mainBanButton() override;
    std::string& commandList() override { return commandList_; }
    void addToStat(const std::string& name, int delta) override;
    void refreshStats() override;
    std::string appVersion() const override;
    nlohmann::json stats() const;

    // The game-server client; offline until the lobby's client replaces it.
    std::unique_ptr<VX_ServerApi> mpClient;
    void setServerClient(std::unique_ptr<VX_ServerApi> client);
    // The multiplayer screens and the client's road into this controller.
    std::unique_ptr<VX_MultiuserMain> multiuser;

    // ---- activation, focus and the soft keyboard ----
    // Frames a second while the program is in the background.
    static constexpr int standbyFrameRate = 4;
    // Frames of the soft-keyboard shift, and the room kept above the middle line.
    static constexpr int kSoftKeyboardShiftFrames = 10;
    static constexpr double kSoftKeyboardMargin = 10;
    // Into the background: muted, no music, 4 frames a second, no animations, a
    // single-player battle paused and saved.
    void deactivateHandler();
    // Back to the foreground: the reverse; the battle resumes only with the menu closed.
    void activateHandler();
    // The program is in the background while its window is minimised or hidden, and while
    // it has lost the focus to another window when the "pauseOnFocusLoss" setting is on.
    void updateActivation();
    bool windowHidden() const { return windowHidden_; }
    bool windowUnfocused() const { return windowUnfocused_; }
    // The soft keyboard's handlers; they act only where the device has an on-screen keyboard.
    void focusOutHandler(const platform::DisplayObject* newFocus);
    void softKeyboardActivate();
    void softKeyboardDeactivate();
    // Shifts the display up so that what is typed into stays above the keyboard.
    void openSoftkeyboard(platform::DisplayObject* target);
    void closeSoftKeyboard();
    // Clears the keyboard focus of an object that has left the stage.
    void checkStageFocus();
    bool softkeyboardActive = false;

    bool isActivated_ = true;
    int lastCmd = -1;
    bool matchMade = false;
    int duration = 0;
    std::string asyncGameData;

private:
    struct StageFit {
        double scale, x, y;
    };
    void openStore();
    void installLinkHandler();
    void createGameMenu();
    platform::DisplayObjectContainer* inputLayer() const;
    bool settingFromMenu(const std::string& name, bool& on) const;
    void installKeyHandlers();
    void removeKeyHandlers();
    std::weak_ptr<platform::Stage> keyStage_;
    platform::EventListenerId keyListener_ = 0;
    void installStageListeners(platform::Stage& stage);
    std::vector<platform::EventListenerId> stageListeners_;
    bool windowHidden_ = false;
    bool windowUnfocused_ = false;
    AnimateProcessPtr softKeyboardShift_;
    AnimateProcessPtr focusCheckProcess_;
    void stopSoftKeyboardShift();
    void collectInputFields(platform::DisplayObject& node, std::vector<platform::DisplayObject*>& fields) const;
    void createMenuScreens();
    // Makes the first missing screen, in the order createMenuScreens makes them; false when
    // every screen is made.
    bool createNextMenuScreen();
    void resizeActiveScreen();
    void centerPrompt();
    void closePrompt(bool giveFocusBack);
    // The keyboard focus the open prompt (and the open menu) took, given back at its close.
    std::weak_ptr<platform::DisplayObject> promptFocus_;
    std::weak_ptr<platform::DisplayObject> menuFocus_;
    // The prompt open when the key now travelling was pressed, and whether it came through a
    // field of this tree (and so passed its listeners before the stage's).
    std::weak_ptr<VX_Prompt> keyPrompt_;
    bool keyFromField_ = false;
    void sGCommand(FlatRecord& record);
    void startGame(const FlatRecord& record);
    void createGame();
    // Releases the engine now and frees it at the end of the frame: the release may
    // come from inside one of the engine's own callbacks.
    void releaseEngine();
    void routeLobbyCommand(const std::string& type, FlatRecord& record);
    // Checks a command list before anything is switched; "" when it is sound.
    static std::string checkCommandList(const std::string& text, std::vector<std::string>& entries);
    void commandListRefused(const std::string& why);
    void storeSavedGame(const std::string& list);

    Options options_;
    std::map<std::string, ScreenEntry> addedScreens_;
    std::shared_ptr<VX_Engine> VXEngine;
    nlohmann::json heroesList_;
    std::vector<std::string> quedCommandList;
    // Users who came into the room while this host's battle was still being built; they get
    // the list once it holds the start command.
    std::vector<int> usersWaitingForList_;
    std::vector<std::string> VXEngineCommands;
    std::string commandList_;
    bool useAnimations_ = true;
    bool runningCommandList_ = false;
    bool isResumingGame_ = false;
    bool watchingReplay_ = false;
    bool loadingAsyncGame_ = false;
    int gameRecordId_ = -1;
    int gameStatus_ = 0;
    std::int64_t ableToDrop_ = 0;
    std::vector<int> activeGames_;
    bool exiting_ = false;
    std::int64_t lastStatsRefreshMs_ = 0;
    // The battle screen is ours to make unless a caller installed its own view.
    bool ownsViewFactory_ = false;
    AnimateProcessPtr splashProcess_;
    AnimateProcessPtr screenMaking_;  // one screen a frame while the splash shows
    AnimateProcessPtr collectProcess_;
};
