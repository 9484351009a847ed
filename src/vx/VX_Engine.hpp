#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Animate.hpp"
#include "platform/display/DisplayObject.hpp"
#include "vx/VX_EngineServices.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/services/VX_MainServices.hpp"
#include "vx/services/VX_Fields.hpp"
#include "vx/services/VX_ServerServices.hpp"
#include "vx/services/VX_Timing.hpp"
#include "vx/services/VX_TutorialServices.hpp"
#include "vx/services/VX_UnitServices.hpp"
#include "vx/services/VX_ViewPieces.hpp"
#include "vx/services/VX_ViewServices.hpp"

class VX_Log;
class VX_DiceRoller;
class VX_TurnTimer;
class VX_ManaGenerator;

// The battle engine: one per battle. It owns the board, the players, the units,
// the deck, the logs and the turn clock, and changes the battle only through the
// commands of its queue.
class VX_Engine : public platform::DisplayObjectContainer, public VX_EngineServices {
public:
    using Handler = void (*)(VX_Engine&, FlatRecord&);
    struct QueueEntry {
        Handler commandFunction = nullptr;
        std::string type;
        FlatRecord cmd;
    };
    struct Rect {
        int x, y, width, height;
    };
    static constexpr Rect SIZE_UNIT_PORTRAIT{6, 6, 110, 110};
    static constexpr Rect SIZE_ABILITY_ICON{8, 13, 56, 56};
    static constexpr Rect SIZE_EFFECT_ICON{0, 0, 39, 39};
    static constexpr int kDelayFrames = 20;
    static constexpr int kPromptFrames = 30;
    static constexpr int kTurnStartFrames = 45;

    // The running engine; null between battles.
    static VX_Engine* VXEngine;
    // The frame processes of this battle and its pieces; its release stops only these.
    const Animate::Group animateGroup = Animate::newGroup();

    // Makes the drawn battle screen at initGame; unset (headless) the view stays the null view.
    using ViewFactory = std::function<std::unique_ptr<VX_GameViewApi>(VX_Engine&)>;
    static ViewFactory& viewFactory();

    // Creates the engine for a battle (start record) or a mission (number text).
    static std::shared_ptr<VX_Engine> create(VX_MainApi* main, const FlatRecord& startRecord);
    static std::shared_ptr<VX_Engine> createMission(VX_MainApi* main, const std::string& missionNumber);
    ~VX_Engine() override;

    // Construction inputs.
    VX_MainApi* VXMain = nullptr;
    FlatRecord missionParams;
    std::string missionNumber;
    bool isMission = false;

    // Battle settings from the start command.
    std::string gameType = "ffa";
    bool isRanked = false;
    int gameObjective = 0;
    int diceEventsCode = 0;
    int mapId = 0;
    int heroSelection = 0;
    bool isPracticeGame = false;
    bool isAsync = false;
    std::string spName;

    // Clock, in milliseconds of the program clock.
    bool isClockSynced = false;
    std::int64_t timeAtClockRequest = 0;
    std::int64_t timeAtGameStart = 0;
    std::int64_t timeAtGameEnd = 0;

    // Life cycle.
    bool gameInitialized = false;
    bool gameStarted = false;
    bool gameOver = false;
    bool isPaused = false;
    bool statsRecorded = false;
    bool isLeaving = false;

    // Turn and queue state.
    std::vector<std::shared_ptr<VX_Player>> players;
    std::vector<std::shared_ptr<VX_Player>> turnOrder;
    std::vector<int> teamFinishingPlaces;
    bool waitingOnAnimation = false;
    bool actionFunctionsEnabled = false;

    // Units and selection (local to this client, except the unit ids).
    std::vector<std::shared_ptr<VX_UnitApi>> unitsInPlay;
    std::weak_ptr<VX_UnitApi> selectedUnit;
    int selectedSpell = -1;
    VX_ActionApi* activeTargetingAction = nullptr;
    std::string cardShowing;
    // What to go back to from a creature card opened by a link: the selected unit
    // or spell card, and the unit the unit panes showed.
    std::weak_ptr<VX_UnitApi> previousCardUserUnit;
    int previousCardUserSpell = -1;
    std::weak_ptr<VX_UnitApi> previousUnitCardUser;
    // The unit both unit panes (the unit card and its actions pane) show.
    std::weak_ptr<VX_UnitApi> unitCardUser;

    // Display layers, bottom to top, added by initGame.
    std::shared_ptr<platform::DisplayObjectContainer> interfaceLayer, eventsLayer, chatOverlayLayer, popupsLayer,
        logLayer, tutorialLayer;
    // The board's container, the bottom-most child of the interface layer: what pan and zoom move.
    std::shared_ptr<platform::DisplayObjectContainer> gridContainer;

    // Parts.
    std::unique_ptr<VX_TurnTimer> turnTimer;
    std::shared_ptr<VX_Grid> grid;
    std::unique_ptr<VX_Log> log;
    std::shared_ptr<VX_ManaGenerator> manaGenerator;
    std::shared_ptr<VX_DiceRoller> diceRoller;
    std::unique_ptr<VX_SpellDeck> spellDeck_;
    std::shared_ptr<VX_TutorialApi> tutorial;
    VX_ResourceBarState resourceBar;
    // The spell card and its actions pane (`spellDetailsPane`, `spellActionsPane`).
    std::shared_ptr<VX_SpellCardPiece> spellDetailsPane = VX_ViewPieces::installed().spellCard();
    std::shared_ptr<VX_SpellActionsPiece> spellActionsPane = VX_ViewPieces::installed().spellActions();
    bool endTurnButtonEnabled = false;
    bool surrenderButtonEnabled = false;
    bool lineOfSightToolOn = false;
    VX_Scheduler scheduler;

    // What the deck, the hands and the effects ask of the engine.
    VX_SpellDeck* spellDeck() override { return spellDeck_.get(); }
    const VX_SpellDeck* spellDeck() const { return spellDeck_.get(); }
    std::vector<VX_DeckPlayer*> deckPlayers() override;
    void switchView(const std::string& viewName) override { view_->switchView(viewName); }
    void spellBarAddCard(VX_DeckCard& card) override { view_->spellBarAddCard(card); }
    void spellBarRemoveCard(VX_DeckCard& card) override { view_->spellBarRemoveCard(card); }
    void spellBarRemoveAllCards() override { view_->spellBarRemoveAllCards(); }
    // The deck's two card counters, which the battle screen does not place.
    std::shared_ptr<VX_CardCounterPiece> inDeck = VX_ViewPieces::installed().inDeckCounter();
    std::shared_ptr<VX_CardCounterPiece> inPlay = VX_ViewPieces::installed().inPlayCounter();
    void setInDeckCounter(const std::string& text, std::uint32_t color) override { inDeck->setCount(text, color); }
    void setInPlayCounter(const std::string& text, std::uint32_t color) override { inPlay->setCount(text, color); }
    // The status effect whose card the spell card shows; the effect clears it when released.
    VX_StatusEffect* spellCardEffect() override { return spellCardEffect_; }
    void setSpellCardEffect(VX_StatusEffect* effect) override;
    // The rectangles the card layouts write; icons made later follow them.
    IconRect effectIconRect() override { return effectIconRect_; }
    IconRect abilityIconRect() override { return abilityIconRect_; }
    void setUnitPortraitRect(const IconRect& r) override { unitPortraitRect_ = r; }
    void setEffectIconRect(const IconRect& r) override { effectIconRect_ = r; }
    void setAbilityIconRect(const IconRect& r) override { abilityIconRect_ = r; }
    IconRect unitPortraitRect() const { return unitPortraitRect_; }

    // Services.
    VX_GameViewApi* view() const { return view_; }
    void setView(VX_GameViewApi* view) { view_ = view ? view : &nullView_; }
    VX_ServerApi* server() const;
    bool isConnected() const;

    // Controller queries with their defaults when there is no controller.
    bool useAnimations() const;
    bool runningCommandList() const;
    bool requireTargetConfirmation() const { return settingOr("requireTargetConfirmation", false); }
    bool showActionWarnings() const { return settingOr("showActionWarnings", false); }
    bool actionCostConfirmation() const { return settingOr("actionCostConfirmation", false); }
    bool playMusic() const { return settingOr("playMusic", false); }
    bool showUnitTeamMarkers() const { return settingOr("showUnitTeamMarkers", true); }
    bool isSpectator() const;
    std::string myName() const;
    bool isGameHost() const;
    std::string gameHostName() const;
    bool showDice() const;
    bool showEvents() const;
    std::int64_t timeElapsed() const;
    std::int64_t gameDuration() const;
    int gameRecordId() const;
    void setGameRecordId(int id);
    int gameStatus() const;
    void setGameStatus(int status);
    void showPrompt(const VX_PromptRequest& request);
    void hidePrompt();
    bool hasActivePrompt() const;
    void leaveGame();
    // The game view's zoom limits after each layout; the board goes back to scale 1.
    void setZoomParams(double maxScale, unsigned widthBound, unsigned heightBound);
    int maxTouchPoints() const { return view_->maxTouchPoints(); }
    void updateGameHostIndicator();
    // The game lobby's users list and its two buttons (none without the main controller).
    std::shared_ptr<Zeph_TouchList> mainUserList() const { return VXMain ? VXMain->mainUserList() : nullptr; }
    std::shared_ptr<VX_TouchButton> mainViewProfileButton() const {
        return VXMain ? VXMain->mainViewProfileButton() : nullptr;
    }
    std::shared_ptr<VX_TouchButton> mainBanButton() const { return VXMain ? VXMain->mainBanButton() : nullptr; }
    void setSurrenderButton(bool on);

    // Command queue.
    void processCommand(FlatRecord cmd, bool local = true, bool send = true);
    void addToCommandQue(FlatRecord cmd);
    void unshiftToCommandQue(const std::string& type, FlatRecord cmd);
    void processNextCommand();
    void enableActionFunctions();
    void disableActionFunctions();
    void refreshAbilityStatus();
    void pauseGame();
    void resumeGame();
    bool queueRunning() const { return queueRunning_; }
    std::size_t queueLength() const { return queue_.size(); }
    // Waits on the battle's frame clock; dropped when the battle is released.
    void afterFrames(int frames, std::function<void()> fn);
    // Proceeds at once, or after `frames` when animating.
    void proceedAfter(int frames);

    // Turn cycle and game end.
    bool isSinglePlayerGame() const;
    VX_Player* activePlayer() override { return activePlayer_.lock().get(); }
    const VX_Player* activePlayer() const { return activePlayer_.lock().get(); }
    std::string activePlayerColor() const;
    int activePlayerTeam() const;
    std::shared_ptr<VX_Player> playerTakingTurn() const;
    int turnIndex() const { return turnIndex_; }
    bool isPlayerTakingTurn(const VX_Player& player) const;
    bool isTurnController() const;
    std::vector<int> teamsAlive() const;
    std::int64_t getNextTurnId() const;
    void startTurn(bool bonus);
    void sendEndTurnCommand();
    void updateWhoseTurn();
    void endTurn();
    void checkForTeamFinishing(VX_Player& player);
    void checkForWinner();
    void saveGame();
    void sendGameStats();
    void viewLog();
    std::vector<std::string> winnerNames;  // raw names of the winners, for tools

    // Disconnect, rejoin and drop.
    void disconnectPlayer(const std::map<std::string, std::string>& roomVariables, int maxUsers);
    void sendRejoinPlayerRequest(const std::string& name);
    void sendRejoinPlayerCommand(const FlatRecord& cmd);
    int getNumConnectedPlayers() const;
    int numBots() const;
    std::vector<std::string> humanPlayersList() const;

    // Selection, cards and the unit register.
    int addToUnitsInPlay(const std::shared_ptr<VX_UnitApi>& unit);
    std::shared_ptr<VX_UnitApi> getUnitWithId(std::int64_t id) const;
    void selectUnit(const std::shared_ptr<VX_UnitApi>& unit);
    void deselectSelectedUnit();
    void selectSpell(int deckIndex);
    void deselectSelectedSpell();
    void resetTargetingSelection(bool full = true);
    void switchActivePlayerTo(const std::shared_ptr<VX_Player>& player);
    void toggleUnitTeamMarkers();
    void showCard(const std::string& name);
    void hideCard();
    void setTargetCursor() {}
    void resetCursor() {}

    // Set-up, start and release.
    void onAddedToStage();
    bool isOnStage() const { return onStage_; }
    void initGame();
    void startGame(const FlatRecord& start);
    void startTutorial(const std::string& number);
    void sendClockSyncRequest();
    void destruct() override;
    bool isDestructed() const { return destructed_; }

private:
    VX_Engine(VX_MainApi* main, bool mission);
    void construct();
    void createLayers();
    bool settingOr(const char* name, bool fallback) const;
    void endGame(bool noTeamAlive);
    void showResultPrompt(const std::string& title, const std::string& message);
    void interleaveTurnOrderByTeam();
    void runEntry(QueueEntry& entry);

    std::deque<QueueEntry> queue_;
    bool queueRunning_ = false;
    bool draining_ = false;
    bool proceedRequested_ = false;
    int turnIndex_ = 0;
    int unitIdCounter_ = 0;
    std::weak_ptr<VX_Player> activePlayer_;
    bool onStage_ = false;
    bool destructed_ = false;
    VX_GameViewApi nullView_;
    VX_GameViewApi* view_ = &nullView_;
    std::unique_ptr<VX_GameViewApi> ownedView_;
    std::string resultEndSound_;
    // The end-of-battle prompt, shown again after its "View Log".
    std::optional<VX_PromptRequest> resultPrompt_;
    VX_StatusEffect* spellCardEffect_ = nullptr;
    IconRect unitPortraitRect_{6, 6, 110, 110};
    IconRect effectIconRect_ = DEFAULT_EFFECT_ICON;
    IconRect abilityIconRect_ = DEFAULT_ABILITY_ICON;
};
