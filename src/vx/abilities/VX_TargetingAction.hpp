#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/VX_Ability.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_UnitServices.hpp"

class VX_ActionContainer;
class VX_Engine;
class VX_GridObject;
class VX_Space;

// Every action of the game: targeting, validation, the "uA" command it writes and how
// every client performs that command, and what the computer player reads of it (its
// groups, hooks and orders come from VX_AIAction and are overridden per class).
class VX_TargetingAction : public VX_Ability, public VX_ActionApi, public VX_AIAction {
public:
    using Targets = std::vector<std::shared_ptr<VX_GridObject>>;
    using Dice = std::vector<std::vector<std::string>>;

    static constexpr int EVENT_DELAY_FRAMES = 60;

    // The search a primary targeting method runs; it decides the action's reach probe.
    enum class Search { Unknown, Self, Any, NumMovesAway, NumSpacesAway, Surrounding, Adjacent, Visible, OnPath, Custom };

    VX_TargetingAction() = default;

    // Set-up by the containers.
    void initAction(VX_AbilityContainer* container, const std::string& actionType, const std::string& verb,
                    const std::string& costType, int index);
    void assignUser(VX_Unit* unit);
    VX_ActionContainer* actionContainer() const;
    std::string abilityUserName() const;

    std::string actionType = "Ability";
    std::string targetActionVerb = "use";
    std::string costType;
    std::string hotKey;
    int usesPerTurn = 1;
    int usesLeft = 0;
    std::function<void()> prepAction;
    bool controlsProcessingQue = false;
    bool usePulseDelay = true;
    bool useCastAnimation = true;
    std::string chargeSound;
    std::string castSound;
    std::function<void()> myActionEffect;

    std::function<void()> primaryTargetingMethod;
    // Set by a class whose primary method is its own search (Custom) or varies; left
    // Unknown, the search is learnt by running the method with every search switched off.
    Search primarySearch = Search::Unknown;
    std::string primaryTargetType = "unit";
    int primaryTargetCount = 1;
    std::function<void()> secondaryTargetingMethod;
    std::string secondaryTargetType = "unit";
    int secondaryTargetCount = 1;

    bool secondaryTargetingMode = false;
    bool isAITargeting = false;
    bool enableTargets = true;
    Targets primaryTargetsToActOn;
    Targets secondaryTargetsToActOn;
    Targets potentialTargets;
    std::vector<VX_Space*> engageSpaces;
    Dice myDiceRolls;
    // Where searches start: the user, unless a caller moves it to a square.
    std::weak_ptr<VX_GridObject> referencePoint;

    int cost() const override { return myCost; }
    void setCost(int c) { myCost = c; }
    bool isCast() const { return useCastAnimation; }
    bool usesSecondaryTargeting() const override { return static_cast<bool>(secondaryTargetingMethod); }
    const std::string& targetType() const;
    // The current set's target type; an improper one throws, as targetType() does.
    enum class TargetKind { Unit, Ally, Enemy, Space, WallBlock };
    TargetKind targetKind() const;
    int targetCount() const { return secondaryTargetingMode ? secondaryTargetCount : primaryTargetCount; }
    Targets& targetsToActOn() { return secondaryTargetingMode ? secondaryTargetsToActOn : primaryTargetsToActOn; }
    int numPotentialTargets() const { return static_cast<int>(potentialTargets.size()); }
    void setPrimaryTargets(Targets list) { primaryTargetsToActOn = std::move(list); }
    void setSecondaryTargets(Targets list) { secondaryTargetsToActOn = std::move(list); }
    void clearTargetsToActOn();

    // Runs the current set's search; silent runs show and mark nothing.
    void selectTargets(bool enable = true, bool secondary = false, bool silent = false);
    void indicatePotentialTargets(bool secondary = false) { selectTargets(false, secondary); }
    // A tap on an offered object.
    void markTarget(const std::shared_ptr<VX_GridObject>& object);
    // The player's tap on an offered target: marks it and moves the cost panel on; a tap
    // on a marked target presses the panel's confirm button.
    void targetTapped(const std::shared_ptr<VX_GridObject>& object);

    // The eight searches.
    void targetSelf();
    void targetAny();
    void targetNumMovesAway(int steps, bool mayPassUnits);
    void targetNumSpacesAway(int steps);
    void targetSurrounding();
    void targetAdjacent();
    void targetVisible();
    void targetOnPath();
    virtual void checkTarget(VX_Space& square);
    virtual void enableTargeting(const std::shared_ptr<VX_GridObject>& object);

    // Validation (empty text: usable).
    virtual std::string validateTargeting(bool ignoreTurn = false, bool ignoreCost = false);
    virtual std::string validateTargeting2();

    // ---- what the computer player reads (VX_AIAction) ----
    std::string abilityName() const override { return VX_Ability::abilityName(); }
    VX_Unit* abilityUser() const override { return myAbilityUser; }
    std::string costTypeName() const override { return costType; }
    bool isDeckCard() const override { return costType == "Mana"; }
    bool isUnitAbility() const override;
    // The container's explanation with the turn tests skipped; empty without an action container.
    std::string canBeUsedByAI(bool ignoreCost) const override;
    // The search the primary method runs (Unknown without a method).
    Search primarySearchKind() const;
    std::string targetingShortcut() const override;
    bool makesSenseToMove() const override;
    Positions sortPositions(const Positions& positions) const override;
    int getPrimaryTargetCount() const override { return primaryTargetCount; }
    int getSecondaryTargetCount() const override { return secondaryTargetCount; }
    void aiSelectTargets(VX_Space* reference, bool secondary = false,
                         const std::vector<VX_AITarget>& primary = {}) override;
    std::vector<VX_AITarget> aiFoundTargets() const override;
    void aiFoundTargetsInto(std::vector<VX_AITarget>& out) const override;
    std::vector<VX_Space*> aiEngageSpaces() const override { return engageSpaces; }
    const std::vector<VX_Space*>& aiEngagedInPlace() const override { return engageSpaces; }
    bool aiKnownProbeReach(VX_Space* reference, std::vector<VX_AITarget>& found,
                           const std::vector<VX_Space*>*& reached) override;
    int handSize() const override;
    std::vector<VX_Space*> offeredSquares(const VX_Space& reference) override;

    // Off: every offered object is looked for in the potential targets one by one (the
    // benchmarks compare the two).
    static inline bool indexOfferedTargets = true;
    // Off: a silent sight search for units runs checkTarget on every square it sees, the
    // empty ones too (the benchmarks compare the two).
    static inline bool quickSilentSight = true;
    // Off: a silent range search writes every square's path as the player's search does,
    // though nobody reads them before the next path-writing search replaces them (the
    // benchmarks compare the two).
    static inline bool reachWithoutPaths = true;

    // Uses.
    virtual void expendActionUse();
    virtual void resetAction();

    // The command.
    void useAction(const Dice* dice = nullptr);
    virtual Dice generateDiceRolls() { return {}; }
    static std::string convertTargetsArrayToString(const std::string& kind, const Targets& list);
    static std::string convertDiceToString(const Dice& dice);
    static std::string convertTargetTypeToCode(const std::string& type);
    void performAction(const std::vector<VX_Target>& primary, const std::vector<VX_Target>& secondary,
                       const std::vector<std::string>& paidCards, const Dice& dice) override;
    std::string describe() const override { return abilityName(); }
    std::string abilityLink() const;
    virtual void writeActionToLog();
    std::string failureLine() const;

    void destruct() override;

protected:
    VX_Engine* engine() const;
    double playerDiscardShift(int group) const override;
    // The effect and the cast step of a performed command.
    void showAndResolve();
    void showActionEvent(VX_Engine& e);
    void castStep();
    // The object searches measure from: the reference point, else the user.
    std::shared_ptr<VX_GridObject> referenceObject() const;
    // A range search on the board from the origin: a silent one without the squares' paths.
    template <class Check>
    void searchRange(VX_Grid& grid, const VX_GridObject& origin, int steps, bool diagonals, bool passUnits,
                     Check&& check) {
        if (isAITargeting && reachWithoutPaths)
            grid.forEachReached(origin, steps, diagonals, passUnits, check);
        else
            grid.pathTargeting(origin, steps, check, diagonals, passUnits);
    }
    int myCost = 0;
    // A reach probe, or an action that searches as one: its silent searches may be answered
    // from the open probe-reach memo.
    bool reachProbe_ = false;

private:
    // The square of an offered target answers taps while targets are chosen.
    void enableTapOn(const std::shared_ptr<VX_GridObject>& object);
    void offer(const std::shared_ptr<VX_GridObject>& object);
    // The sight searches' walk: checkTarget on every square seen from the reference.
    void checkSeenSquares(const VX_Grid& grid, const VX_GridObject& reference, bool straightOnly);
    // Whether the object is not among the potential targets yet.
    bool notOfferedYet(const VX_GridObject* object);
    // The potential targets by the cell they stand on, for the membership test once the
    // list has grown past a few (a search for squares offers a hundred); a cell that holds
    // another object than the one asked about is looked up in the list itself.
    struct OfferedCells {
        std::size_t indexed = 0;
        std::array<const VX_GridObject*, VX_Grid::NUM_CELLS> byCell{};
    };
    std::unique_ptr<OfferedCells> offeredCells_;
    // The probe-reach memo's key of a silent search from the square, -1 when the memo is
    // closed or the action is no probe.
    int probeMemoKey(const VX_Space& reference) const;
    // A probe's silent search answered from the memo when a probe of the same reach was
    // searched from the square: the squares in the order reached, and what checkTarget
    // offers on them. False when no such search was made.
    bool probeFromMemo(int key, VX_Space& reference);
    // While the primary method runs only to learn its search, every search records its
    // kind and returns at once.
    bool noteSearch(Search kind) const;
    mutable bool learningSearch_ = false;
    mutable Search learntSearch_ = Search::Unknown;
    // The reference and the target kind of the search running now, while one runs.
    struct ReferenceScope;
    const VX_GridObject* searchReference_ = nullptr;
    // False while a silent primary search runs whose engage squares nobody reads.
    bool listEngaged_ = true;
    // True while a silent search runs whose squares the probe-reach memo is to keep.
    bool feedsProbeMemo_ = false;
    TargetKind searchKind_ = TargetKind::Unit;
    bool searchSecondary_ = false;
    bool searchKindKnown_ = false;
};
