#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AICards.hpp"
#include "vx/ai/VX_AITarget.hpp"
#include "vx/ai/VX_AITargeting.hpp"

class VX_AIAction;
class VX_AIHost;
class VX_AIUnit;
class VX_PositionEval;

// One computer player's turn: its queue of steps, the phases it works through, the
// planning of each action and the cautious advance, the card payments and discards.
// It acts only through its host's "uA", "dS" and "eT".
class VX_AITurn {
public:
    using Step = std::function<void()>;
    using Positions = std::vector<std::shared_ptr<VX_PositionEval>>;

    static constexpr int DELAY_FRAMES = 20;
    // How often a use step that got no answer looks whether the engine has moved on without it.
    static constexpr int STALL_CHECK_FRAMES = 40;
    static constexpr int RULE_WIDTH = 82;
    static constexpr int CATEGORY_COUNT = 9;
    static const std::array<const char*, CATEGORY_COUNT> ACTION_CATEGORIES;
    // Off: the cautious advance searches the board from each of its positions to learn how
    // far each lies from its goal (the benchmarks compare the two).
    static inline bool measureFromGoal = true;
    // Off: an engagement pass searches every own action again even when nothing was done
    // since the planning start searched them (the benchmarks compare the two).
    static inline bool reuseUnchangedSearches = true;
    // Off: planning an action searches it again from every square even when nothing was
    // done since the last engagement pass or planning start searched it.
    static inline bool reuseSearchesWhilePlanning = true;
    // Off: the own actions that search as a reach probe does (Seeker Missile) search the
    // board from every square; on, they share the probes' memo of what a reach found.
    static inline bool shareProbeReachWithOwnActions = true;

    explicit VX_AITurn(VX_AIHost& host);
    ~VX_AITurn();
    VX_AITurn(const VX_AITurn&) = delete;
    VX_AITurn& operator=(const VX_AITurn&) = delete;

    // The turn driver.
    // The thought log's start line; every client.
    void beginTurn();
    // On the turn controller: the initial pause, then the planning start.
    void takeTurn();
    // Every client: the end line; the queue is emptied.
    void endTurn();
    // The planning start; also what "rAI" runs for a turn rebuilt from a command list.
    void startAITurn();
    // The planning start's judgement of the board, without acting: available actions and
    // their categories, own and enemy targeting data, common ground and target priorities.
    void prepareTurnData();
    void processNextAICommand();
    void unpauseCommandQue();
    void addToCommandQue(Step step);
    void insertCommandInQue(Step step);
    // Empties everything (the player's release).
    void destruct();

    const std::string& activePhase() const { return myActivePhase; }
    bool commandQueIsPaused = false;
    VX_AICards::DiscardMods discardMods;
    VX_AIAction* protectFromDiscard = nullptr;
    std::vector<VX_AIAction*> availableActions;
    // The available actions that may be used now, by category, in ACTION_CATEGORIES order.
    std::array<std::vector<VX_AIAction*>, CATEGORY_COUNT> categories;
    std::vector<VX_AIAction*>& categoryList(const std::string& name);
    std::size_t queuedSteps() const { return commandQue.size(); }
    // The actions that the mana and cards at hand allow, in the given order.
    std::vector<VX_AIAction*> pickActionsByResourcesAvailable(const std::vector<VX_AIAction*>& actions);

private:
    enum Category { ProtectMage, Scry, Healing, Summon, Energize, Cleanse, Engage, Manipulation, Support };

    void think(const std::string& line);
    void rule();
    void setPhase(const std::string& phase);
    void setHealingDiscardMod(double v);
    void setSummonDiscardMod(double v);
    void runNextStep();
    bool userAlive(const VX_AIAction* action, const VX_AIUnit* user) const;
    std::vector<VX_AIUnit*> liveUnits() const;

    // Available actions and their data.
    void determineAvailableActions();
    void categorizeAvailableActions();
    void getMyTargetingData();
    void getEnemyTargetingData();
    void analyzeTargetingData();
    void prioritizeEnemyTargets();

    // The phases.
    void startAIThoughtProcess();
    void energize();
    void healUnits(bool retry);
    void scryForCards(void (VX_AITurn::*retryPhase)(bool));
    void summonCreatures(bool retry);
    void cleanse();
    void determineEngagementStrategy();
    void engageEnemies(const std::vector<VX_AIAction*>& candidates);
    void supportAndProtect();
    void supportAndAdvance();
    void discardForBetterCards();
    void endThoughtProcess();
    void addActionsToQue(const std::vector<VX_AIAction*>& actions);
    void appendPhase(void (VX_AITurn::*phase)());

    // Planning.
    Step buildActionTacticsCommand(VX_AIAction* action);
    Step buildCautiousAdvanceCommand(VX_AIUnit* unit);
    Step buildUseActionCommand(VX_AIAction* action, std::vector<VX_AITarget> primary,
                               std::vector<VX_AIUnit*> secondary);
    Step buildDelayCommand();
    void planActionTactic(VX_AIAction& action);
    void moveToStrategicPosition(VX_AIAction& advance, const Positions& positions);
    void useAction(VX_AIAction* action, const VX_AIUnit* user, const std::vector<VX_AITarget>& primary,
                   const std::vector<VX_AIUnit*>& secondary);
    void watchForStall(unsigned serial);

    // Cards.
    bool assessHealingNeeds();

    // What the reach probes found from squares, one memo a thread for every computer player.
    static VX_AIAction::ProbeReachMemo& probeReach();

    VX_AIHost& host_;
    std::string myActivePhase = "start";
    std::deque<Step> commandQue;
    bool draining_ = false;
    bool continueRequested_ = false;
    // A use step waits for the engine to re-open input; the serial tells its waits apart.
    bool awaitingAction_ = false;
    unsigned actionSerial_ = 0;
    unsigned discardSerial_ = 0;
    // The own actions' primary searches since the last command, with the serials they were made at.
    VX_AITargeting::SearchMemo ownSearches_;
    std::pair<unsigned, unsigned> ownSearchesAt_{0, 0};
    // The serial at the start of the last engagement pass; a pass that issued nothing ends the loop.
    long long engagePassSerial_ = -1;
    // Lets frame waits that outlive the turn's owner end quietly.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
