/*
 * Supplies the default judgements of a computer-player action, nearly all of them derived from the
 * number actionGroup returns. The group decides which predicates hold, which keys rank the primary
 * targets and how readily the card is given up. Each sort hook turns a candidate into a list of
 * numbers with one direction per number and hands both to VX_AISort. The scope and memo code
 * shares probe results through one static pointer, so scopes have to close in the reverse order of
 * opening.
 */
#include "vx/ai/VX_AIAction.hpp"

#include <cmath>
#include <limits>

#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_AISort.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetWithPositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/gridObjects/VX_Space.hpp"

namespace {

using Dir = VX_AISort::Dir;
// Marks a missing key. Zero would not do, since it is a real threat or cost and would rank among
// the others.
constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// The numbers a target order reads; a key the target does not have sorts last.
enum class Key {
    TargetingPriority,
    ActionThreat,
    UnitThreat,
    PointValue,
    HealingNeeds,
    IsMine,
    PositionCost,
    Risk
};

// The unit is looked at first, so a target that carries both a unit and a space is judged by its
// unit alone. Position cost and risk exist only for spaces, the other keys except action threat
// only for units.
double keyOf(const VX_AITarget& t, Key k) {
    if (t.unit) {
        switch (k) {
            case Key::TargetingPriority:
                return t.unit->targetingPriority;
            case Key::ActionThreat:
                return t.unit->actionThreat;
            case Key::UnitThreat:
                return t.unit->unitThreat;
            case Key::PointValue:
                return t.unit->pointValue();
            case Key::HealingNeeds:
                return t.unit->healingNeeds();
            // The flag becomes 1 or 0, so a descending order puts own units ahead of others.
            case Key::IsMine:
                return t.unit->isMine;
            default:
                return NONE;
        }
    }
    if (t.space) {
        switch (k) {
            case Key::ActionThreat:
                return t.space->actionThreat;
            case Key::PositionCost:
                return t.space->positionCost;
            case Key::Risk:
                return t.space->risk;
            default:
                return NONE;
        }
    }
    return NONE;
}

// The two lists run in parallel: the direction at an index belongs to the key at that index, so
// they must have equal length.
struct TargetOrder {
    std::vector<Key> keys;
    std::vector<Dir> dirs;
};

// Later keys only break ties of earlier ones. For a disruption, targets with action threats 3, 3
// and 1 leave the last one last whatever its point value, and the first two are split by unit
// threat. The attack test comes before the switch, so a class that overrides isAttack gets the
// attack order whatever its group.
TargetOrder primaryOrderFor(const VX_AIAction& a) {
    if (a.isAttack()) return {{Key::TargetingPriority}, {Dir::Descending}};
    switch (a.actionGroup()) {
        case VX_AIAction::OFFENSIVE_BUFF:
        case VX_AIAction::NEGATIVE_BUFF:
            return {{Key::ActionThreat}, {Dir::Descending}};
        case VX_AIAction::DISRUPTION:
            return {{Key::ActionThreat, Key::UnitThreat, Key::PointValue},
                    {Dir::Descending, Dir::Descending, Dir::Descending}};
        case VX_AIAction::HEALING:
            return {{Key::HealingNeeds}, {Dir::Descending}};
        case VX_AIAction::SUMMONING:
        case VX_AIAction::REVIVE:
            return {{Key::ActionThreat, Key::PositionCost, Key::Risk},
                    {Dir::Descending, Dir::Ascending, Dir::Ascending}};
        case VX_AIAction::RESTORATIVE:
        case VX_AIAction::DEFENSIVE_BUFF:
        case VX_AIAction::SUPPORT:
            return {{Key::PointValue, Key::IsMine}, {Dir::Descending, Dir::Descending}};
        case VX_AIAction::DEFENSIVE_POSITIONING:
            return {{Key::PositionCost}, {Dir::Ascending}};
        // No keys at all: the targets keep just the random order of the shuffle.
        default:
            return {};
    }
}

bool inGroups(int g, std::initializer_list<int> groups) {
    for (int x : groups)
        if (x == g) return true;
    return false;
}

}  // namespace

VX_AIAction::VX_AIAction() : tD_(std::make_unique<VX_TargetingData>(this)) {}

VX_AIAction::~VX_AIAction() = default;

const std::vector<VX_Space*>& VX_AIAction::aiEngagedInPlace() const {
    // One list per thread serves every action that uses this default, so the next such call on the
    // thread, even on another action, overwrites what the returned reference shows.
    thread_local std::vector<VX_Space*> kept;
    kept = aiEngageSpaces();
    return kept;
}

// The stored squares are raw pointers found on one board with one set of walls, so they have to go
// together with the board and walls they were learnt from.
void VX_AIAction::ProbeReachMemo::clear() {
    board.reset();
    walls.clear();
    checked = false;
    reached.clear();
}

VX_AIAction::ProbeReachScope::ProbeReachScope(ProbeReachMemo& memo) : kept_(openProbeReach_) {
    // Forces one new comparison of board and walls in this scope, since either may have changed
    // since the memo was last used.
    memo.checked = false;
    if (shareProbeReach) openProbeReach_ = &memo;
}

// Puts back the memo that was open before, so a nested scope ends without closing the outer one.
VX_AIAction::ProbeReachScope::~ProbeReachScope() { openProbeReach_ = kept_; }

void VX_AIAction::setTD(std::unique_ptr<VX_TargetingData> record) {
    // A null record is replaced by a new one, because tD() dereferences the pointer unchecked.
    tD_ = record ? std::move(record) : std::make_unique<VX_TargetingData>(this);
}

int VX_AIAction::discardRank(int group) {
    for (std::size_t i = 0; i < DISCARD_ORDER.size(); ++i)
        if (DISCARD_ORDER[i] == group) return static_cast<int>(i);
    return -1;
}

bool VX_AIAction::isAttack() const {
    const int g = actionGroup();
    // Relies on the attack groups being numbered without a gap, 14 to 19. A new group numbered
    // inside that range would count as an attack; DISRUPTION, at 20, falls just outside.
    return g >= STRONG_PHYSICAL_ATTACK && g <= GUARANTEED_DAMAGE;
}

bool VX_AIAction::isEngageAction() const {
    return isAttack() || inGroups(actionGroup(), {OFFENSIVE_BUFF, NEGATIVE_BUFF, DISRUPTION});
}

bool VX_AIAction::isProtectMageAction() const {
    return inGroups(actionGroup(), {RESTORATIVE, DEFENSIVE_BUFF});
}
bool VX_AIAction::isScryAction() const {
    return actionGroup() == SCRYING;
}
bool VX_AIAction::isHealingAction() const {
    // RESTORATIVE also counts as protecting the mage, so the predicates overlap and the order in
    // which a caller asks them matters.
    return inGroups(actionGroup(), {RESTORATIVE, REVIVE, HEALING, SACRIFICE});
}
bool VX_AIAction::isSummonAction() const {
    return actionGroup() == SUMMONING;
}
bool VX_AIAction::isEnergizeAction() const {
    return actionGroup() == ENERGIZING;
}
bool VX_AIAction::isCleanseAction() const {
    return actionGroup() == CLEANSE;
}
bool VX_AIAction::isManipulationAction() const {
    return actionGroup() == MANIPULATION;
}
bool VX_AIAction::isSupportAction() const {
    return actionGroup() == SUPPORT;
}

double VX_AIAction::getThreat(const VX_AIUnit& target) const {
    return VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(getEstDamage(target), target);
}

bool VX_AIAction::posesThreat() const {
    return isAttack() || inGroups(actionGroup(), {SUMMONING, DISRUPTION});
}

double VX_AIAction::choicePriority() const {
    // The sign is turned because lower is preferred: a ratio of 2.5 gives -2.5 and goes before a
    // ratio of 1, which gives -1. Other actions stay at 0, behind any engage action with a
    // positive ratio.
    return isEngageAction() ? -tD().threatToCostRatio() : 0;
}

double VX_AIAction::discardPriority() const {
    const int g = actionGroup();
    // A group outside the discard order has rank -1, so without a shift it goes even before rank
    // 0.
    return discardRank(g) + playerDiscardShift(g);
}

std::vector<VX_AITarget> VX_AIAction::sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const {
    const TargetOrder order = primaryOrderFor(*this);
    return VX_AISort::shuffledByKeys(
        targets,
        [&order](const VX_AITarget& t) {
            std::vector<double> keys;
            for (Key k : order.keys) keys.push_back(keyOf(t, k));
            return keys;
        },
        order.dirs);
}

std::vector<VX_AIUnit*> VX_AIAction::sortSecondaryTargets(const std::vector<VX_AIUnit*>& targets) const {
    return Utils::shuffleArray(targets);
}

VX_AIAction::Positions VX_AIAction::sortPositions(const Positions& positions) const {
    // With a count of 0 everything in reach is hit, so the square alone settles the result, and
    // what it achieves (healing or threat) leads the order. Otherwise the target is chosen
    // separately and the shared ground of the square leads.
    if (getPrimaryTargetCount() == 0) {
        const bool healing = actionGroup() == HEALING;
        return VX_AISort::shuffledByKeys(
            positions,
            [healing](const std::shared_ptr<VX_PositionEval>& p) {
                // An empty entry still has to give one value per direction, five here and four in
                // the other orders.
                if (!p) return std::vector<double>(5, NONE);
                return std::vector<double>{
                    healing ? p->healingNeeds() : p->actionThreat, static_cast<double>(p->positionCost()),
                    static_cast<double>(p->commonGround), static_cast<double>(p->conflicts), p->risk};
            },
            {Dir::Descending, Dir::Ascending, Dir::Descending, Dir::Ascending, Dir::Ascending});
    }
    return VX_AISort::shuffledByKeys(positions,
                                     [](const std::shared_ptr<VX_PositionEval>& p) {
                                         if (!p) return std::vector<double>(4, NONE);
                                         return std::vector<double>{static_cast<double>(p->commonGround),
                                                                    static_cast<double>(p->conflicts),
                                                                    static_cast<double>(p->positionCost()),
                                                                    p->risk};
                                     },
                                     {Dir::Descending, Dir::Ascending, Dir::Ascending, Dir::Ascending});
}

// Cost and risk come before common ground here, so a cheap square wins even when a dearer one
// shares more ground.
VX_AIAction::Positions VX_AIAction::sortPositionsByCostFirst(const Positions& positions) {
    return VX_AISort::shuffledByKeys(positions,
                                     [](const std::shared_ptr<VX_PositionEval>& p) {
                                         if (!p) return std::vector<double>(4, NONE);
                                         return std::vector<double>{static_cast<double>(p->positionCost()),
                                                                    p->risk,
                                                                    static_cast<double>(p->commonGround),
                                                                    static_cast<double>(p->conflicts)};
                                     },
                                     {Dir::Ascending, Dir::Ascending, Dir::Descending, Dir::Ascending});
}

// Ranks target and square as a pair: the threat ratio decides first, and risk, cost and conflicts
// matter only between pairs with equal ratios.
VX_AIAction::Candidates VX_AIAction::sortTargetWithPositionEvals(const Candidates& candidates) const {
    return VX_AISort::shuffledByKeys(candidates,
                                     [](const std::shared_ptr<VX_TargetWithPositionEval>& c) {
                                         if (!c) return std::vector<double>(4, NONE);
                                         return std::vector<double>{c->enemyToAllyThreatRatio(), c->risk(),
                                                                    static_cast<double>(c->positionCost()),
                                                                    static_cast<double>(c->conflicts())};
                                     },
                                     {Dir::Descending, Dir::Ascending, Dir::Ascending, Dir::Ascending});
}
