#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vx/ai/VX_AITarget.hpp"

class VX_AIUnit;
class VX_PositionEval;
class VX_Space;
class VX_TargetWithPositionEval;
class VX_TargetingData;

// What the computer player reads of one targeting action (an ability, a deck card or a
// shortcut probe). The real actions implement it; tests implement it with plain numbers.
// The hooks' defaults live here, so every action answers alike unless its class says otherwise.
class VX_AIAction {
public:
    using Positions = std::vector<std::shared_ptr<VX_PositionEval>>;
    using Candidates = std::vector<std::shared_ptr<VX_TargetWithPositionEval>>;

    // The computer player's classification of every action; 0 is no group.
    static constexpr int RESTORATIVE = 1;
    static constexpr int CLEANSE = 2;
    static constexpr int SCRYING = 3;
    static constexpr int ENERGIZING = 4;
    static constexpr int REVIVE = 5;
    static constexpr int HEALING = 6;
    static constexpr int DEFENSIVE_BUFF = 7;
    static constexpr int SUPPORT = 8;
    static constexpr int SUMMONING = 9;
    static constexpr int OFFENSIVE_BUFF = 10;
    static constexpr int NEGATIVE_BUFF = 11;
    static constexpr int MANIPULATION = 12;
    static constexpr int OFFENSIVE_POSITIONING = 13;
    static constexpr int STRONG_PHYSICAL_ATTACK = 14;
    static constexpr int ABILITY_BASED_ATTACK = 15;
    static constexpr int NON_STUNNING_DESTRUCTION = 16;
    static constexpr int WEAK_PHYSICAL_ATTACK = 17;
    static constexpr int STUNNING_DESTRUCTION = 18;
    static constexpr int GUARANTEED_DAMAGE = 19;
    static constexpr int DISRUPTION = 20;
    static constexpr int SACRIFICE = 21;
    static constexpr int DEFENSIVE_POSITIONING = 22;

    // Groups from the most willingly discarded to the least.
    static constexpr std::array<int, 22> DISCARD_ORDER = {22, 5,  12, 17, 8, 11, 10, 19, 3, 20, 2,
                                                          16, 15, 14, 18, 9, 7,  6,  21, 4, 1,  13};
    // The group's position in DISCARD_ORDER, -1 for a group it does not hold.
    static int discardRank(int group);

    // The names of the four reach probes every unit owns.
    static constexpr const char* TS_LOS = "TS_LOS";
    static constexpr const char* TS_SURROUNDING = "TS_Surrounding";
    static constexpr const char* TS_ADJACENT = "TS_Adjacent";
    static constexpr const char* TS_8SPACES = "TS_8Spaces";

    VX_AIAction();
    virtual ~VX_AIAction();

    virtual std::string abilityName() const = 0;
    virtual VX_AIUnit* abilityUser() const = 0;
    // Below 1 for free actions such as the basic move and attack.
    virtual int cost() const { return 0; }
    // "Mana" for deck cards, "Discard" for unit abilities paid with hand cards.
    virtual std::string costTypeName() const { return ""; }
    virtual bool isDeckCard() const { return false; }
    // An activated ability of the unit (not the move action, not a probe).
    virtual bool isUnitAbility() const { return false; }
    // The unit's basic attack.
    virtual bool isBasicAttack() const { return false; }
    // Empty when the action may be used now, else the reason.
    virtual std::string canBeUsedByAI(bool ignoreCosts) const = 0;

    // ---- group and its predicates ----
    virtual int actionGroup() const { return 0; }
    virtual bool isAttack() const;
    virtual bool isEngageAction() const;
    virtual bool isProtectMageAction() const;
    virtual bool isScryAction() const;
    virtual bool isHealingAction() const;
    virtual bool isSummonAction() const;
    virtual bool isEnergizeAction() const;
    virtual bool isCleanseAction() const;
    virtual bool isManipulationAction() const;
    virtual bool isSupportAction() const;

    // ---- the computer player's hooks ----
    // Whether using the action on that unit (or, with none, on a square) is worth it.
    virtual bool makesSenseToUse(const VX_AIUnit* /*unit*/) const { return true; }
    virtual double getEstDamage(const VX_AIUnit& /*target*/) const { return 0; }
    // The most life one use could take from the target, every die hitting (0: none).
    virtual double getMostDamage(const VX_AIUnit& /*target*/) const { return 0; }
    // The action's expected damage weighted by the target's worth, unless it says otherwise.
    virtual double getThreat(const VX_AIUnit& target) const;
    // An attack, a summon or a disruption.
    virtual bool posesThreat() const;
    // Lower is preferred: minus the threat per card for an engage action, else 0.
    virtual double choicePriority() const;
    // Lower goes first: the group's discard rank plus the player's shift for its group.
    virtual double discardPriority() const;
    // The name of the user's probe whose reach matches this action.
    virtual std::string targetingShortcut() const { return TS_8SPACES; }
    // Whether moving first could change what the action reaches.
    virtual bool makesSenseToMove() const { return true; }

    // The orders of candidates; each shuffles first so that ties fall at random.
    virtual std::vector<VX_AITarget> sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const;
    virtual std::vector<VX_AIUnit*> sortSecondaryTargets(const std::vector<VX_AIUnit*>& targets) const;
    virtual Positions sortPositions(const Positions& positions) const;
    virtual Candidates sortTargetWithPositionEvals(const Candidates& candidates) const;
    // The cheap-first order of positions that attack spells (and Teleport) use.
    static Positions sortPositionsByCostFirst(const Positions& positions);

    // ---- targeting as the computer player runs it ----
    // 0 means every target in reach.
    virtual int getPrimaryTargetCount() const { return 1; }
    virtual bool usesSecondaryTargeting() const { return false; }
    virtual int getSecondaryTargetCount() const { return 0; }
    // Whether the secondary candidates (the units among them) can differ with the square the
    // primary search ran from; false lets one search serve every square of a target.
    virtual bool secondaryUnitsDependOnPosition() const { return true; }
    // The same for one primary target and one square the primary search ran from: false
    // when that square searches alike with every other square it says false for.
    virtual bool secondaryDependsOnSquare(const VX_AITarget& /*primary*/, const VX_Space* /*from*/) const {
        return secondaryUnitsDependOnPosition();
    }
    // Runs the primary (or, with the primary targets given, the secondary) search silently
    // from the square; the results are read through aiFoundTargets and aiEngageSpaces.
    virtual void aiSelectTargets(VX_Space* /*reference*/, bool /*secondary*/ = false,
                                 const std::vector<VX_AITarget>& /*primary*/ = {}) {}
    virtual std::vector<VX_AITarget> aiFoundTargets() const { return {}; }
    // The same written into a list the caller keeps, whose room is used again.
    virtual void aiFoundTargetsInto(std::vector<VX_AITarget>& out) const { out = aiFoundTargets(); }
    virtual std::vector<VX_Space*> aiEngageSpaces() const { return {}; }
    // The same squares read in place, valid until the next search (a copy unless overridden).
    virtual const std::vector<VX_Space*>& aiEngagedInPlace() const;
    // A probe's primary search from the square read straight from the open probe-reach memo,
    // the action's own state left as it was: the targets the search would find, in its order
    // (into a list the caller keeps), and the squares it reaches (valid while the scope stays
    // open). False, with nothing read, when the memo does not hold that search.
    virtual bool aiKnownProbeReach(VX_Space* /*reference*/, std::vector<VX_AITarget>& /*found*/,
                                   const std::vector<VX_Space*>*& /*reached*/) {
        return false;
    }
    // Cards in the hand of the action's player.
    virtual int handSize() const { return 0; }
    // Squares a mover offers from the reference square, in the order offered.
    virtual std::vector<VX_Space*> offeredSquares(const VX_Space& /*reference*/) { return {}; }
    // The move action's kind, "Move" or "Sprint"; other actions ignore it.
    virtual void setMoveType(const std::string& /*type*/) {}

    // While a scope lives, a reach probe searched again from a square that a probe of the
    // same reach was searched from takes the squares that search reached. Probes reach by
    // the walls alone: the memo keeps what it learnt while the board and its walls stay
    // as they were, and nothing may move while a scope is open.
    struct ProbeReachMemo {
        // Held weakly: a board released and another made where it stood is not taken for it.
        std::weak_ptr<const void> board;
        std::vector<bool> walls;
        // Board and walls compared since the scope opened.
        bool checked = false;
        // By the probe's search and the reference square's cell.
        std::unordered_map<int, std::vector<VX_Space*>> reached;
        void clear();
    };
    class ProbeReachScope {
    public:
        explicit ProbeReachScope(ProbeReachMemo& memo);
        ~ProbeReachScope();
        ProbeReachScope(const ProbeReachScope&) = delete;
        ProbeReachScope& operator=(const ProbeReachScope&) = delete;

    private:
        ProbeReachMemo* kept_;
    };
    // The open scope's memo, none outside one.
    static ProbeReachMemo* probeReachMemo() { return openProbeReach_; }
    // While a scope lives, a silent primary search lists no engage squares: the gathering
    // that opened it reads none of them (what the search finds is the same).
    class UnreadEngageSquares {
    public:
        UnreadEngageSquares() : kept_(engageSquaresUnread_) { engageSquaresUnread_ = true; }
        ~UnreadEngageSquares() { engageSquaresUnread_ = kept_; }
        UnreadEngageSquares(const UnreadEngageSquares&) = delete;
        UnreadEngageSquares& operator=(const UnreadEngageSquares&) = delete;

    private:
        bool kept_;
    };
    static bool engageSquaresUnread() { return engageSquaresUnread_; }
    // Off: every probe searches the board again (the benchmarks compare the two).
    static inline bool shareProbeReach = true;

    VX_TargetingData& tD() { return *tD_; }
    const VX_TargetingData& tD() const { return *tD_; }
    void setTD(std::unique_ptr<VX_TargetingData> record);

protected:
    // The discard shift that the action's player (a computer player) sets for the group.
    virtual double playerDiscardShift(int /*group*/) const { return 0; }

private:
    std::unique_ptr<VX_TargetingData> tD_;
    static inline ProbeReachMemo* openProbeReach_ = nullptr;
    static inline thread_local bool engageSquaresUnread_ = false;
};
