/*
 * Runs a computer player's turn as a queue of steps that each finish before the next is taken.
 * takeTurn queues a delay and startAITurn, which gathers the actions and their targeting data and
 * enters a chain of phases: energize, heal, summon, cleanse, engage, support, advance and discard.
 * A phase queues its actions, then the phase to follow, and asks for the next step, or calls the
 * following phase directly when it has nothing to do. The phases share the category lists and the
 * targeting records, so both must be gathered before a phase reads them. Engagement regathers them
 * and repeats while passes still issue commands.
 */
#include "vx/ai/VX_AITurn.hpp"

#include <algorithm>
#include <optional>

#include "foundation/Utils.hpp"
#include "core/NumberText.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_AIHost.hpp"
#include "vx/ai/VX_AIPositions.hpp"
#include "vx/ai/VX_AISort.hpp"
#include "vx/ai/VX_AIStunValues.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"

// The position in this array is the category's number everywhere: "healing" stands at 2, case 2 of
// inCategory asks isHealingAction, and categories[2] holds the result. Reordering or inserting a
// name means changing the cases and the named indices such as Healing along with it.
const std::array<const char*, VX_AITurn::CATEGORY_COUNT> VX_AITurn::ACTION_CATEGORIES = {
    "protectMage", "scry", "healing", "summon", "energize", "cleanse", "engage", "manipulation", "support"};

namespace {

std::string num(double v) {
    return platform::numberToText(v);
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Each name serves twice in getEnemyTargetingData: to ask whether an enemy has a threatening
// action that reaches this way, and to fetch the enemy's probe for it.
const char* const PROBES[] = {"TS_LOS", "TS_Surrounding", "TS_Adjacent", "TS_8Spaces"};

// Tests one category at a time, so an action that answers yes to several of these questions is
// listed in several categories.
bool inCategory(const VX_AIAction& a, int category) {
    switch (category) {
        case 0:
            return a.isProtectMageAction();
        case 1:
            return a.isScryAction();
        case 2:
            return a.isHealingAction();
        case 3:
            return a.isSummonAction();
        case 4:
            return a.isEnergizeAction();
        case 5:
            return a.isCleanseAction();
        case 6:
            return a.isEngageAction();
        case 7:
            return a.isManipulationAction();
        case 8:
            return a.isSupportAction();
        default:
            return false;
    }
}

}  // namespace

VX_AITurn::VX_AITurn(VX_AIHost& host) : host_(host) {}

// A frame wait still pending at the host holds a pointer to this object; the lowered flag tells
// its callback not to touch it.
VX_AITurn::~VX_AITurn() {
    *alive_ = false;
}

std::vector<VX_AIAction*>& VX_AITurn::categoryList(const std::string& name) {
    for (int i = 0; i < CATEGORY_COUNT; ++i)
        if (name == ACTION_CATEGORIES[static_cast<std::size_t>(i)])
            return categories[static_cast<std::size_t>(i)];
    // An unknown name still has to yield a reference. The one static list is emptied on every such
    // call, so nothing a previous caller put there is seen again.
    static std::vector<VX_AIAction*> none;
    none.clear();
    return none;
}

void VX_AITurn::think(const std::string& line) {
    host_.think(line);
}

void VX_AITurn::rule() {
    think(std::string(RULE_WIDTH, '-'));
}

void VX_AITurn::setPhase(const std::string& phase) {
    myActivePhase = phase;
    host_.phaseChanged(phase);
}

// The value is stored before the host is told, because the host receives the whole discardMods and
// must see the new value beside the unchanged summon one.
void VX_AITurn::setHealingDiscardMod(double v) {
    discardMods.healingDiscardMod = v;
    host_.discardModsChanged(discardMods);
}

void VX_AITurn::setSummonDiscardMod(double v) {
    discardMods.summonDiscardMod = v;
    host_.discardModsChanged(discardMods);
}

// ---- the turn driver ----

void VX_AITurn::beginTurn() {
    host_.clearThoughts();
    think("<font color=" + host_.playerColor() + "><b>START " + host_.playerName() + "'s TURN</b></font>");
}

// Only the delay runs from here. Its step does not itself ask for the next one, so startAITurn
// stays queued until the wait calls back.
void VX_AITurn::takeTurn() {
    addToCommandQue(buildDelayCommand());
    addToCommandQue([this] { startAITurn(); });
    processNextAICommand();
}

void VX_AITurn::endTurn() {
    think("<font color=" + host_.playerColor() + "><b>END " + host_.playerName() + "'s TURN</b></font>");
    protectFromDiscard = nullptr;
    commandQue.clear();
    commandQueIsPaused = false;
    awaitingAction_ = false;
}

// Unlike endTurn, this also drops the action lists and cuts off pending waits.
void VX_AITurn::destruct() {
    availableActions.clear();
    commandQue.clear();
    for (auto& list : categories) list.clear();
    protectFromDiscard = nullptr;
    awaitingAction_ = false;
    *alive_ = false;
    // A new flag lets the object be used again, while callbacks of the old waits keep pointing at
    // the old flag and stay dead.
    alive_ = std::make_shared<bool>(true);
}

void VX_AITurn::addToCommandQue(Step step) {
    commandQue.push_back(std::move(step));
}

// Puts a step ahead of everything already queued, for work that must happen before the next
// planned step.
void VX_AITurn::insertCommandInQue(Step step) {
    commandQue.push_front(std::move(step));
}

void VX_AITurn::startAITurn() {
    prepareTurnData();
    startAIThoughtProcess();
}

void VX_AITurn::prepareTurnData() {
    // Others have played since this player's last turn.
    ownSearches_.clear();
    // The stamp is set together with the clear, so getMyTargetingData accepts the empty memo as
    // current and fills it. Later gatherings in the turn reuse it for as long as both serials stay
    // the same.
    ownSearchesAt_ = {actionSerial_, discardSerial_};
    determineAvailableActions();
    getMyTargetingData();
    getEnemyTargetingData();
    analyzeTargetingData();
    prioritizeEnemyTargets();
}

// Steps that go on at once ask for the next step from inside their own run; the request
// is taken up by the loop here, so a chain of such steps never nests.
void VX_AITurn::processNextAICommand() {
    // A request for the next step means that whatever was being waited for is over.
    awaitingAction_ = false;
    if (draining_) {
        continueRequested_ = true;
        return;
    }
    draining_ = true;
    do {
        // Reset before the step runs, so that only a request made during this step keeps the loop
        // going. A step that waits for a callback makes none: the loop ends, and the callback
        // starts it afresh.
        continueRequested_ = false;
        runNextStep();
    } while (continueRequested_);
    draining_ = false;
}

void VX_AITurn::runNextStep() {
    if (host_.gameOver() || host_.isPracticeGame()) {
        think("GAME OVER. MY WORK IS DONE!");
        return;
    }
    // The step stays in the queue, and the flag records that the queue stopped here because of the
    // pause.
    if (host_.isPaused()) {
        commandQueIsPaused = true;
        return;
    }
    commandQueIsPaused = false;
    if (commandQue.empty()) return;
    // The step is moved out and popped before it runs, since it may itself add to the queue or
    // clear it, which would otherwise destroy the function being executed.
    Step step = std::move(commandQue.front());
    commandQue.pop_front();
    step();
}

// Resumes only if a step was actually held back. Otherwise the queue may be waiting for a delay or
// an action, and the next step would start too early.
void VX_AITurn::unpauseCommandQue() {
    if (commandQueIsPaused) processNextAICommand();
}

VX_AITurn::Step VX_AITurn::buildDelayCommand() {
    return [this] {
        think("AIActionDelayCommand: PAUSE");
        // The callback holds the flag weakly, so it does not keep it alive: after destruct or the
        // destructor the lock fails or the flag reads false, and the callback returns before using
        // this.
        std::weak_ptr<bool> alive = alive_;
        host_.waitFrames(DELAY_FRAMES, [this, alive] {
            const auto a = alive.lock();
            if (!a || !*a) return;
            think("AIActionDelayCommand: RESUME");
            processNextAICommand();
        });
    };
}

std::vector<VX_AIUnit*> VX_AITurn::liveUnits() const {
    std::vector<VX_AIUnit*> out;
    for (VX_AIUnit* u : host_.units())
        if (u && !u->isDefeated()) out.push_back(u);
    return out;
}

// The unit is looked up through the host and its pointer is not dereferenced here, so a step can
// ask about a user that was removed after the step was queued.
bool VX_AITurn::userAlive(const VX_AIAction* action, const VX_AIUnit* user) const {
    return action && user && host_.unitAlive(user);
}

// ---- available actions and their data ----

void VX_AITurn::determineAvailableActions() {
    think("DETERMINE AVAILABLE ACTIONS");
    rule();
    availableActions.clear();
    const std::vector<VX_AIUnit*> units = host_.units();
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (!units[i]) continue;
        for (VX_AIAction* a : units[i]->aiActions()) {
            if (!a) continue;
            availableActions.push_back(a);
            think(std::to_string(i) + ") " + units[i]->unitName() + ": " + a->abilityName());
        }
    }
    think("");
    categorizeAvailableActions();
}

void VX_AITurn::categorizeAvailableActions() {
    think("CATEGORIZING AVAILABLE ACTIONS");
    rule();
    std::vector<bool> usable;
    usable.reserve(availableActions.size());
    // Usability is asked once per action, not once per category; an empty answer means usable. The
    // entries run parallel to availableActions, which must not be reordered before the loops below
    // are done.
    for (VX_AIAction* a : availableActions) usable.push_back(a->canBeUsedByAI(false).empty());
    for (int c = 0; c < CATEGORY_COUNT; ++c) {
        auto& list = categories[static_cast<std::size_t>(c)];
        list.clear();
        for (std::size_t i = 0; i < availableActions.size(); ++i)
            if (usable[i] && inCategory(*availableActions[i], c)) list.push_back(availableActions[i]);
        think(upper(ACTION_CATEGORIES[static_cast<std::size_t>(c)]) +
              " ACTIONS: " + std::to_string(list.size()));
        for (VX_AIAction* a : list) {
            VX_AIUnit* u = a->abilityUser();
            think("     " + (u ? u->unitName() : std::string()) + ": " + a->abilityName());
        }
    }
    think("");
}

void VX_AITurn::getMyTargetingData() {
    think("GET MY TARGETING DATA");
    rule();
    // Modifier spells read the units' attack data, which this order computes first.
    std::stable_sort(availableActions.begin(), availableActions.end(),
                     [](VX_AIAction* a, VX_AIAction* b) { return a->actionGroup() > b->actionGroup(); });
    const auto log = [this](const std::string& line) { think(line); };
    // Nothing was used or discarded since the searches were made: the board and every unit
    // stand as they stood, and the searches would find what they found.
    const std::pair<unsigned, unsigned> now{actionSerial_, discardSerial_};
    if (!reuseUnchangedSearches || now != ownSearchesAt_) {
        ownSearches_.clear();
        ownSearchesAt_ = now;
    }
    VX_AITargeting::SearchMemo* memo = reuseUnchangedSearches ? &ownSearches_ : nullptr;
    // Nothing is used while the data is gathered: a unit's stun value stays what it was,
    // and no wall rises or falls.
    const VX_AIStunValues::Scope stunValues;
    // These scopes last until the function returns, so nothing called below may move a unit, use
    // an action or change a wall.
    const VX_Grid::StillWalls stillWalls;
    // Nor does anything move: an action that searches as a probe takes what a probe reached.
    std::optional<VX_AIAction::ProbeReachScope> sharedReach;
    // The optional lets the scope depend on the switch and still live to the end of the function;
    // a scope declared inside the if would close at once.
    if (shareProbeReachWithOwnActions) sharedReach.emplace(probeReach());
    // All units get their positions before any action is handled, because the gathering below is
    // told not to search afresh and filters these stored ones.
    for (VX_AIUnit* u : host_.units())
        if (u) u->positionEvals = VX_AIPositions::getPositionDataForUnit(*u, nullptr, log);
    for (VX_AIAction* a : availableActions) {
        VX_AIUnit* u = a->abilityUser();
        // Only the enemies' reach is read for the squares it engages.
        a->setTD(VX_AITargeting::getTargetingDataForAction(*a, false, false, log, u ? host_.unitLabel(*u) : "",
                                                          memo, false));
        // Must follow setTD, as it works on the new record. The engagement phase later picks its
        // candidates by the record's threat.
        a->tD().calculateGreatestThreat();
    }
    think("");
}

void VX_AITurn::getEnemyTargetingData() {
    think("GET ENEMY TARGETING DATA");
    rule();
    const auto log = [this](const std::string& line) { think(line); };
    // Nothing moves while the enemies are probed: their probes share what a reach found
    // from a square, in this turn or an earlier one of any player, on this board with
    // these walls.
    const VX_AIAction::ProbeReachScope sharedReach(probeReach());
    const VX_Grid::StillWalls stillWalls;
    for (VX_AIUnit* e : host_.enemyUnits()) {
        if (!e) continue;
        e->positionEvals = VX_AIPositions::getPositionDataForUnit(*e, nullptr, log);
        for (const char* name : PROBES) {
            if (!VX_AITargeting::unitHasTargetingType(*e, name, true)) continue;
            if (VX_AIAction* probe = e->probe(name))
                probe->setTD(VX_AITargeting::getReachOfProbe(*probe, true, log, host_.unitLabel(*e)));
        }
    }
    think("");
}

// One memo per thread, shared by all turns that run on it, so no locking is needed and it outlives
// a single VX_AITurn.
VX_AIAction::ProbeReachMemo& VX_AITurn::probeReach() {
    thread_local VX_AIAction::ProbeReachMemo reached;
    return reached;
}

// For each position of an action with targets, counts the unit's actions that have targets from
// that square, the action itself included. If two of the unit's actions list the square, the pass
// over one of them adds 2 to that position. The counter is added to, not reset, so this runs after
// getMyTargetingData has set new records.
void VX_AITurn::analyzeTargetingData() {
    for (VX_AIUnit* u : host_.units()) {
        if (!u) continue;
        const std::vector<VX_AIAction*> actions = u->aiActions();
        for (VX_AIAction* a : actions) {
            if (a->tD().potentialTargets.empty()) continue;
            for (const auto& p : a->tD().positionEvals)
                for (VX_AIAction* b : actions) {
                    const auto& spaces = b->tD().spacesWithTargets;
                    if (std::find(spaces.begin(), spaces.end(), p->space()) != spaces.end())
                        ++p->commonGround;
                }
        }
    }
}

void VX_AITurn::prioritizeEnemyTargets() {
    const VX_AIStunValues::Scope stunValues;
    VX_AIEstimates::prioritizeEnemyTargets(
        host_.enemyUnits(), host_.units(), [this](const VX_AIUnit& u) { return host_.unitLabel(u); },
        [this](const std::string& line) { think(line); });
}

// ---- the phases ----

void VX_AITurn::appendPhase(void (VX_AITurn::*phase)()) {
    addToCommandQue([this, phase] { (this->*phase)(); });
}

// Queues the actions by group, then by choice priority, lowest first: (2, 0), (1, 5) and (1, 2)
// run as (1, 2), (1, 5), (2, 0). The order of the list passed in does not decide the order of
// play. An empty list adds nothing, so callers need not check.
void VX_AITurn::addActionsToQue(const std::vector<VX_AIAction*>& actions) {
    if (actions.empty()) return;
    const std::vector<VX_AIAction*> sorted = VX_AISort::shuffledByKeys(
        actions,
        [](VX_AIAction* a) {
            return std::vector<double>{static_cast<double>(a->actionGroup()), a->choicePriority()};
        },
        {VX_AISort::Dir::Ascending, VX_AISort::Dir::Ascending});
    think("ACTIONS ON QUE TO BE PERFORMED: ");
    for (VX_AIAction* a : sorted) {
        const std::string head = std::to_string(a->actionGroup()) + ", " + num(a->choicePriority()) + ") ";
        if (a->isDeckCard() && !host_.isInHand(*a)) {
            think(head + a->abilityName() + " cannot be added because it is no longer in hand.");
            continue;
        }
        VX_AIUnit* u = a->abilityUser();
        think(head + (u ? u->unitName() : std::string()) + ": " + a->abilityName());
        addToCommandQue(buildActionTacticsCommand(a));
    }
    think("");
}

void VX_AITurn::startAIThoughtProcess() {
    think("### START AI THOUGHT PROCESS ###");
    setPhase("start");
    // -1 marks that no engagement pass was made this turn, so the first one is never taken for a
    // fruitless repeat.
    engagePassSerial_ = -1;
    energize();
}

void VX_AITurn::energize() {
    think("--ENERGIZE--");
    setPhase("energize");
    if (!assessHealingNeeds()) setHealingDiscardMod(VX_AICards::HEALING_DISCARD_SHIFT);
    if (host_.summonCardsInPlay() >= host_.maxSummons())
        setSummonDiscardMod(VX_AICards::SUMMON_DISCARD_SHIFT);
    addActionsToQue(categories[Energize]);
    // Queued behind the energize actions, so healing needs and resources are judged after those
    // have run. It is wrapped by hand because appendPhase takes only phases without a parameter.
    addToCommandQue([this] { healUnits(false); });
    processNextAICommand();
}

// With retry false, an empty healing list leads to scryForCards, which comes back here with retry
// true. The second visit moves on instead of scrying again, so the two cannot loop.
void VX_AITurn::healUnits(bool retry) {
    think("--HEAL UNITS--");
    setPhase("healUnits");
    if (!assessHealingNeeds()) {
        think("No allies need healing, lower priority of healing spells for discarding purposes.");
        setHealingDiscardMod(VX_AICards::HEALING_DISCARD_SHIFT);
        summonCreatures(false);
        return;
    }
    setHealingDiscardMod(0);
    auto& list = categories[Healing];
    if (!list.empty()) {
        std::stable_sort(list.begin(), list.end(), [](VX_AIAction* a, VX_AIAction* b) {
            return VX_AISort::keyBefore(a->choicePriority(), b->choicePriority(), VX_AISort::Dir::Ascending);
        });
        for (VX_AIAction* a : list) think(num(a->choicePriority()) + ") " + a->abilityName());
        addActionsToQue(pickActionsByResourcesAvailable(list));
        addToCommandQue([this] { summonCreatures(false); });
        processNextAICommand();
    } else if (!retry) {
        think("Units need healing, but there are no healing actions available.");
        scryForCards(&VX_AITurn::healUnits);
    } else {
        think("Still no healing actions available, moving on...");
        summonCreatures(false);
    }
}

void VX_AITurn::scryForCards(void (VX_AITurn::*retryPhase)(bool)) {
    think("--SCRY FOR CARDS--");
    setPhase("scryForCards");
    addActionsToQue(categories[Scry]);
    // Runs after the queued scry actions and rebuilds the categories first, so the retried phase
    // sees the actions available by then, not the lists that sent it here.
    addToCommandQue([this, retryPhase] {
        determineAvailableActions();
        (this->*retryPhase)(true);
    });
    processNextAICommand();
}

void VX_AITurn::summonCreatures(bool retry) {
    think("--SUMMON CREATURES--");
    setPhase("summonUnits");
    if (host_.summonCardsInPlay() >= host_.maxSummons()) {
        think("Max creatures summoned, lower priority of summon spells for discarding purposes.");
        setSummonDiscardMod(VX_AICards::SUMMON_DISCARD_SHIFT);
        cleanse();
        return;
    }
    setSummonDiscardMod(0);
    if (!categories[Summon].empty()) {
        addActionsToQue(categories[Summon]);
        appendPhase(&VX_AITurn::cleanse);
        processNextAICommand();
    } else if (!retry) {
        think("Max creatures not summmoned, but there are no summon actions available.");
        scryForCards(&VX_AITurn::summonCreatures);
    } else {
        think("Still no summon actions available, moving on...");
        cleanse();
    }
}

void VX_AITurn::cleanse() {
    think("--CLEANSE--");
    setPhase("cleanse");
    addActionsToQue(categories[Cleanse]);
    appendPhase(&VX_AITurn::determineEngagementStrategy);
    processNextAICommand();
}

void VX_AITurn::determineEngagementStrategy() {
    think("--DETERMINE ENGAGEMENT STRATEGY--");
    // Candidates that the resources never allow, or whose plans are all refused, would be
    // picked again and again: a pass that issued no command ends the engagement.
    if (engagePassSerial_ >= 0 && static_cast<long long>(actionSerial_) == engagePassSerial_) {
        think("Nothing was carried out in the last engagement pass, moving on...");
        supportAndProtect();
        return;
    }
    // If the serial is 7 here and still 7 when the phase comes round again, the pass achieved
    // nothing and engagement ends; at 9, another pass follows.
    engagePassSerial_ = static_cast<long long>(actionSerial_);
    // The order matters: the categories come from the first call, the threats read below from the
    // second, and the third counts over the second's records.
    determineAvailableActions();
    getMyTargetingData();
    analyzeTargetingData();
    prioritizeEnemyTargets();
    std::vector<VX_AIAction*> candidates;
    for (VX_AIAction* a : categories[Engage])
        if (a->tD().threat > 0) candidates.push_back(a);
    if (!candidates.empty())
        engageEnemies(candidates);
    else
        supportAndProtect();
}

void VX_AITurn::engageEnemies(const std::vector<VX_AIAction*>& candidates) {
    think("--ENGAGE ENEMIES--");
    setPhase("engageEnemies");
    // The best threat for the cost comes first for the choice by resources only; addActionsToQue
    // then sorts the chosen ones by group and priority.
    const std::vector<VX_AIAction*> ordered = VX_AISort::byKeys(
        candidates, [](VX_AIAction* a) { return std::vector<double>{a->tD().threatToCostRatio()}; },
        {VX_AISort::Dir::Descending});
    addActionsToQue(pickActionsByResourcesAvailable(ordered));
    appendPhase(&VX_AITurn::determineEngagementStrategy);
    processNextAICommand();
}

void VX_AITurn::supportAndProtect() {
    think("--SUPPORT AND PROTECT--");
    setPhase("protectMage");
    // Two separate calls, each sorted on its own, so the protecting actions run before the
    // supporting ones whatever their groups.
    addActionsToQue(categories[ProtectMage]);
    addActionsToQue(categories[Support]);
    appendPhase(&VX_AITurn::supportAndAdvance);
    processNextAICommand();
}

void VX_AITurn::supportAndAdvance() {
    think("--SUPPORT AND ADVANCE--");
    setPhase("supportAndAdvance");
    std::vector<Step> steps;
    // One step per unit alive now. The steps are collected first and shuffled as a whole, so the
    // units advance in random order, and discarding waits until all have had their step.
    for (VX_AIUnit* u : liveUnits()) steps.push_back(buildCautiousAdvanceCommand(u));
    for (Step& s : Utils::shuffleArray(steps)) addToCommandQue(std::move(s));
    appendPhase(&VX_AITurn::discardForBetterCards);
    processNextAICommand();
}
