/*
 * Finds what an action may target, collects the choice, sends it as a "uA" command and carries
 * such a command out. selectTargets runs the action's targeting method, whose searches pass
 * squares to checkTarget, which hands fitting objects to offer. For a human this marks the board
 * and arms taps; for the computer player it only fills potentialTargets and engageSpaces.
 * useAction writes the chosen targets into a record, and performAction later drops targets that
 * are gone, pays the cards and runs the effect. Primary and secondary targeting share this path
 * and differ by secondaryTargetingMode.
 */
#include "vx/abilities/VX_TargetingAction.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <stdexcept>

#include "foundation/FlatRecord.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_LayoutCache.hpp"
#include "vx/VX_Player.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/static/VX_SoundEffects.hpp"
#include "vx/services/VX_BoardMarks.hpp"
#include "vx/services/VX_ViewPieces.hpp"

namespace {

bool isUnitType(const std::string& t) { return t == "unit" || t == "ally" || t == "enemy"; }

}  // namespace

VX_Engine* VX_TargetingAction::engine() const { return VX_Engine::VXEngine; }

void VX_TargetingAction::initAction(VX_AbilityContainer* container, const std::string& type, const std::string& verb,
                                    const std::string& payWith, int index) {
    myAbilityContainer = container;
    actionType = type;
    targetActionVerb = verb;
    costType = payWith;
    myAbilityIndex = index;
}

void VX_TargetingAction::assignUser(VX_Unit* unit) {
    myAbilityUser = unit;
    // Without a reference point the searches measure from the user, so a point left from an
    // earlier user must not stay.
    referencePoint.reset();
}

VX_ActionContainer* VX_TargetingAction::actionContainer() const {
    return dynamic_cast<VX_ActionContainer*>(myAbilityContainer);
}

std::string VX_TargetingAction::abilityUserName() const {
    return myAbilityUser ? myAbilityUser->unitName() : std::string("You");
}

const std::string& VX_TargetingAction::targetType() const {
    // Called for its check alone: a type string that is none of the five known ones throws
    // std::logic_error before it is handed out.
    targetKind();
    return secondaryTargetingMode ? secondaryTargetType : primaryTargetType;
}

VX_TargetingAction::TargetKind VX_TargetingAction::targetKind() const {
    const std::string& t = secondaryTargetingMode ? secondaryTargetType : primaryTargetType;
    if (t == "unit") return TargetKind::Unit;
    if (t == "ally") return TargetKind::Ally;
    if (t == "enemy") return TargetKind::Enemy;
    if (t == "space") return TargetKind::Space;
    if (t == "wallBlock") return TargetKind::WallBlock;
    throw std::logic_error("ERROR: Action \"" + abilityName() + "\" had an improper target selection type \"" + t +
                           "\".");
}

void VX_TargetingAction::clearTargetsToActOn() {
    primaryTargetsToActOn.clear();
    secondaryTargetsToActOn.clear();
}

std::shared_ptr<VX_GridObject> VX_TargetingAction::referenceObject() const {
    // A set reference point wins over the user. It is held weakly, so once its object is gone the
    // search measures from the user again, and with neither the result is null and the searches do
    // nothing.
    if (auto r = referencePoint.lock()) return r;
    if (!myAbilityUser) return nullptr;
    return std::static_pointer_cast<VX_GridObject>(myAbilityUser->weak_from_this().lock());
}

// ---- targeting ----

// The reference of a search stays the same for all its squares: the search names it for
// checkTarget, and the one of an enclosing search comes back when it ends.
struct VX_TargetingAction::ReferenceScope {
    ReferenceScope(VX_TargetingAction& action, const VX_GridObject* reference)
        : action_(action),
          keptReference_(action.searchReference_),
          keptKind_(action.searchKind_),
          keptSecondary_(action.searchSecondary_),
          keptKindKnown_(action.searchKindKnown_) {
        // A plain pointer, so the object must outlive the scope. The searches see to that by
        // holding the shared reference in a local declared before the scope.
        action_.searchReference_ = reference;
        // Makes checkTarget read the target kind anew for this search, as the kind kept from an
        // enclosing search may be another one.
        action_.searchKindKnown_ = false;
    }
    ~ReferenceScope() {
        action_.searchReference_ = keptReference_;
        action_.searchKind_ = keptKind_;
        action_.searchSecondary_ = keptSecondary_;
        action_.searchKindKnown_ = keptKindKnown_;
    }
    ReferenceScope(const ReferenceScope&) = delete;
    ReferenceScope& operator=(const ReferenceScope&) = delete;

private:
    VX_TargetingAction& action_;
    const VX_GridObject* keptReference_;
    TargetKind keptKind_;
    bool keptSecondary_;
    bool keptKindKnown_;
};

// Starts one round of targeting from empty lists. The flags are set before the targeting method
// runs because its searches, checkTarget and offer read them on the way. A silent round leaves the
// board's marks and the active action alone, so the computer player can weigh actions without
// anything showing.
void VX_TargetingAction::selectTargets(bool enable, bool secondary, bool silent) {
    isAITargeting = silent;
    engageSpaces.clear();
    // A search the probe-reach memo keeps lists its squares: they are the reach it keeps.
    listEngaged_ = feedsProbeMemo_ || !(silent && !secondary && VX_AIAction::engageSquaresUnread());
    secondaryTargetingMode = secondary;
    auto* e = engine();
    if (!silent && e && e->grid) {
        if (secondary) e->grid->disableTools();
        e->grid->darken();
        if (myAbilityUser) e->grid->markSpace(true, myAbilityUser->x, myAbilityUser->y);
        // In the second round the primary targets already chosen are marked again, after darken.
        for (const auto& t : primaryTargetsToActOn)
            if (t) e->grid->markSpace(true, t->gX(), t->gY());
        // While targets are being picked, a tap on a unit must not run the unit's own selection,
        // so it gets a function that does nothing.
        for (auto& u : e->unitsInPlay)
            if (auto* unit = dynamic_cast<VX_Unit*>(u.get())) unit->selectFunction = [] {};
        // The tap callbacks made by enableTapOn compare themselves with this and do nothing once
        // another action has taken over.
        e->activeTargetingAction = this;
    }
    targetsToActOn().clear();
    potentialTargets.clear();
    enableTargets = enable;
    const auto& method = secondary ? secondaryTargetingMethod : primaryTargetingMethod;
    // The method runs its searches at once, so potentialTargets is complete when it returns.
    // Without a method the round simply finds nothing.
    if (method) method();
    if (!silent && e && e->grid) e->grid->toggleSpaceLayer(true);
}

void VX_TargetingAction::offer(const std::shared_ptr<VX_GridObject>& object) {
    if (!object || learningSearch_) return;
    if (!isAITargeting) {
        if (targetCount() > 0 && dynamic_cast<VX_Unit*>(object.get()))
            VX_BoardMarks::targetMark(*object, VX_BoardMarks::Mark::PotentialUnit);
        // A count of 0 means there is nothing to choose: whatever the search offers is a target at
        // once. With a positive count the object is only made tappable, and only if the caller
        // enabled targets.
        if (targetCount() <= 0)
            markTarget(object);
        else if (enableTargets)
            enableTapOn(object);
    }
    if (notOfferedYet(object.get())) potentialTargets.push_back(object);
}

// Tells whether an object is missing from potentialTargets. Short lists are walked; from 8 entries
// on, a table by cell answers most cases without a walk. A true answer also counts the object as
// indexed, so the caller has to push it right after, or the count and the list drift apart.
bool VX_TargetingAction::notOfferedYet(const VX_GridObject* object) {
    constexpr std::size_t kWalked = 8;
    auto inList = [this, object] {
        return std::find_if(potentialTargets.begin(), potentialTargets.end(),
                            [object](const auto& t) { return t.get() == object; }) != potentialTargets.end();
    };
    if (!indexOfferedTargets || potentialTargets.size() < kWalked) {
        // The walk does not keep the table up to date, so the next use has to build it from the
        // start.
        if (offeredCells_) offeredCells_->indexed = 0;
        return !inList();
    }
    if (!offeredCells_) offeredCells_ = std::make_unique<OfferedCells>();
    OfferedCells& cells = *offeredCells_;
    // Only offer adds to the list: a shorter list than the one indexed was emptied since.
    if (cells.indexed > potentialTargets.size()) cells.indexed = 0;
    if (cells.indexed == 0) cells.byCell.fill(nullptr);
    auto slotOf = [&cells](const VX_GridObject* o) -> const VX_GridObject** {
        if (!o || !VX_Grid::isOnBoard(o->gX(), o->gY())) return nullptr;
        return &cells.byCell[VX_Grid::cellIndex(o->gX(), o->gY())];
    };
    // Catches up with entries pushed during the walked phase. With 8 listed and none indexed, this
    // takes the count to 8, and accepting a new object takes it to 9, the list's size after the
    // push. A cell keeps the first object found on it.
    for (; cells.indexed < potentialTargets.size(); ++cells.indexed)
        if (const VX_GridObject** slot = slotOf(potentialTargets[cells.indexed].get()); slot && !*slot)
            *slot = potentialTargets[cells.indexed].get();
    const VX_GridObject** slot = slotOf(object);
    if (slot && *slot == object) return false;
    // Every listed object on the board has its cell filled, by itself or by another object, so an
    // empty cell proves that this one is new.
    if (slot && !*slot) {
        *slot = object;
        ++cells.indexed;
        return true;
    }
    // The cell is held by another object, such as a unit on the square being offered, or the
    // object is off the board. The table cannot tell then, so the list is walked.
    if (inList()) return false;
    ++cells.indexed;
    return true;
}

void VX_TargetingAction::enableTapOn(const std::shared_ptr<VX_GridObject>& object) {
    auto* e = engine();
    // Taps are taken by the square, also when the target is the unit standing on it.
    VX_Space* square = e && e->grid ? e->grid->getSpace(object->gX(), object->gY()) : nullptr;
    if (!square) return;
    // Held weakly, so a callback left on a square does not keep a removed unit alive.
    std::weak_ptr<VX_GridObject> weak = object;
    square->enableSelection([this, e, weak] {
        // Only while this action still has its marks on the board.
        if (e->activeTargetingAction != static_cast<VX_ActionApi*>(this)) return;
        if (auto target = weak.lock()) targetTapped(target);
    });
}

void VX_TargetingAction::targetTapped(const std::shared_ptr<VX_GridObject>& object) {
    auto* e = engine();
    VX_ManaGenerator* panel = e ? e->manaGenerator.get() : nullptr;
    auto& list = targetsToActOn();
    // Tapping a target that is already chosen confirms the choice, the same as pressing the
    // confirm button.
    if (std::find(list.begin(), list.end(), object) != list.end()) {
        if (panel) panel->confirmButton.click();
        return;
    }
    markTarget(object);
    if (e->grid) e->grid->markSpace(true, object->gX(), object->gY());
    VX_TargetingApi* shown = panel ? panel->actionContainerToUse.action : nullptr;
    if (!shown) return;
    // With a count of 2, the first tap leaves one target in the list and the panel asks for more;
    // the second fills the list and the panel asks to confirm.
    if (static_cast<int>(list.size()) >= targetCount())
        panel->confirmTargets(*shown);
    else
        panel->selectTargets(*shown);
}

void VX_TargetingAction::enableTargeting(const std::shared_ptr<VX_GridObject>& object) { offer(object); }

void VX_TargetingAction::markTarget(const std::shared_ptr<VX_GridObject>& object) {
    auto& list = targetsToActOn();
    if (std::find(list.begin(), list.end(), object) != list.end()) return;
    list.push_back(object);
    // One target too many pushes out the oldest: with a count of 1, choosing A and then B leaves
    // B. A count of 0 sets no limit, so nothing is dropped.
    if (targetCount() != 0 && static_cast<int>(list.size()) > targetCount()) list.erase(list.begin());
    if (isAITargeting) return;
    std::vector<const VX_GridObject*> chosen;
    for (const auto& t : list)
        if (t) chosen.push_back(t.get());
    VX_BoardMarks::confirmedTargets(chosen, secondaryTargetingMode);
}

void VX_TargetingAction::checkTarget(VX_Space& square) {
    auto* e = engine();
    if (learningSearch_ || !e || !e->grid) return;
    // Runs for every square of every search the computer player weighs: the kind is read
    // once, and the shared references are taken only where a target is offered.
    TargetKind kind = searchKind_;
    // Reuses the kind only inside a search that named its reference, and only while the targeting
    // mode is the same. Without a named reference, as in targetAny, the kind is read for each
    // square.
    if (!searchReference_ || !searchKindKnown_ || searchSecondary_ != secondaryTargetingMode) {
        kind = targetKind();
        if (searchReference_) {
            searchKind_ = kind;
            searchSecondary_ = secondaryTargetingMode;
            searchKindKnown_ = true;
        }
    }
    const std::shared_ptr<VX_GridObject>& cell = e->grid->gamePieceAt(square.gX(), square.gY());
    const bool unitKind = kind == TargetKind::Unit || kind == TargetKind::Ally || kind == TargetKind::Enemy;
    // Most squares of a silent search for a unit are empty: such a square, unless it is the
    // one searched from (where the user is offered), is only noted as reached.
    if (unitKind && isAITargeting && !cell && searchReference_ &&
        (searchReference_->gX() != square.gX() || searchReference_->gY() != square.gY())) {
        if (listEngaged_) engageSpaces.push_back(&square);
        return;
    }
    VX_Unit* pieceUnit = cell ? cell->asUnit() : nullptr;
    std::shared_ptr<VX_GridObject> heldReference;
    const VX_GridObject* reference = searchReference_;
    if (!reference) {
        heldReference = referenceObject();
        reference = heldReference.get();
    }
    // The reference square may be one where the user does not stand, when the computer player
    // tries out a position. The branches below use this to treat the user as if it stood there.
    const bool isReferenceSquare = reference && reference->gX() == square.gX() && reference->gY() == square.gY();
    auto user = [this] {
        return myAbilityUser ? std::static_pointer_cast<VX_GridObject>(myAbilityUser->weak_from_this().lock())
                             : nullptr;
    };
    if (unitKind) {
        if (isAITargeting) {
            if (listEngaged_) engageSpaces.push_back(&square);
        } else {
            e->grid->markSpace(true, square.gX(), square.gY());
        }
    }
    // The user is skipped on its real square when the search is measured from elsewhere, and
    // offered on the reference square instead. Otherwise a trial from another square could count
    // the user as a unit it left behind.
    if (kind == TargetKind::Unit) {
        if (pieceUnit && (pieceUnit != myAbilityUser || reference == user().get())) {
            const auto piece = cell;
            enableTargeting(piece);
        } else if (isReferenceSquare) {
            if (auto userShared = user()) enableTargeting(userShared);
        }
    } else if (kind == TargetKind::Ally) {
        // The user has its own team, so it counts as its own ally here.
        if (pieceUnit && myAbilityUser && pieceUnit->team == myAbilityUser->team) {
            const auto piece = cell;
            enableTargeting(piece);
        } else if (isReferenceSquare) {
            if (auto userShared = user()) enableTargeting(userShared);
        }
    } else if (kind == TargetKind::Enemy) {
        // Has no branch for the reference square, since the user can never be its own enemy.
        if (pieceUnit && myAbilityUser && pieceUnit->team != myAbilityUser->team) {
            const auto piece = cell;
            enableTargeting(piece);
        }
    } else if (kind == TargetKind::Space) {
        // The user's own square counts as free when the search is measured from another one,
        // because the user would have left it by then. The reference square itself is not offered,
        // as the user would be standing on it.
        const bool userHere = myAbilityUser && myAbilityUser->x == square.gX() && myAbilityUser->y == square.gY();
        const bool empty = !cell && !square.hasGateway && !isReferenceSquare;
        if (empty || (userHere && !isReferenceSquare)) {
            if (!isAITargeting) e->grid->markSpace(true, square.gX(), square.gY());
            enableTargeting(std::static_pointer_cast<VX_GridObject>(square.weak_from_this().lock()));
        }
    } else if (kind == TargetKind::WallBlock) {
        if ((cell && cell->occupied() == -1) || square.removeImprison) {
            if (!isAITargeting) e->grid->markSpace(true, square.gX(), square.gY());
            // The square is offered and not the piece on it, since the command names such targets
            // by their coordinates.
            enableTargeting(std::static_pointer_cast<VX_GridObject>(square.weak_from_this().lock()));
        }
    }
}

void VX_TargetingAction::targetSelf() {
    if (noteSearch(Search::Self) || !myAbilityUser) return;
    enableTargeting(std::static_pointer_cast<VX_GridObject>(myAbilityUser->weak_from_this().lock()));
}

void VX_TargetingAction::targetAny() {
    if (noteSearch(Search::Any)) return;
    auto* e = engine();
    if (!e || !e->grid) return;
    // Sets no ReferenceScope, so checkTarget works out the reference square by square.
    for (int x = 0; x < VX_Grid::gridWidth; ++x)
        for (int y = 0; y < VX_Grid::gridHeight; ++y)
            if (auto* s = e->grid->getSpace(x, y)) checkTarget(*s);
}

void VX_TargetingAction::targetNumMovesAway(int steps, bool mayPassUnits) {
    if (noteSearch(Search::NumMovesAway)) return;
    auto* e = engine();
    auto ref = referenceObject();
    if (!e || !e->grid || !ref) return;
    const ReferenceScope scope(*this, ref.get());
    searchRange(*e->grid, *ref, steps, false, mayPassUnits, [this](VX_Space& s) { checkTarget(s); });
}

void VX_TargetingAction::targetNumSpacesAway(int steps) {
    // Has to come before the call below, which would otherwise note the search as NumMovesAway. In
    // a learning pass this returns first, so the right kind is kept.
    if (noteSearch(Search::NumSpacesAway)) return;
    targetNumMovesAway(steps, true);
}

void VX_TargetingAction::targetSurrounding() {
    if (noteSearch(Search::Surrounding)) return;
    auto* e = engine();
    auto ref = referenceObject();
    if (!e || !e->grid || !ref) return;
    const ReferenceScope scope(*this, ref.get());
    // Differs from targetAdjacent only in the fourth argument; both search a single step and let
    // units be passed.
    searchRange(*e->grid, *ref, 1, true, true, [this](VX_Space& s) { checkTarget(s); });
}

void VX_TargetingAction::targetAdjacent() {
    if (noteSearch(Search::Adjacent)) return;
    auto* e = engine();
    auto ref = referenceObject();
    if (!e || !e->grid || !ref) return;
    const ReferenceScope scope(*this, ref.get());
    searchRange(*e->grid, *ref, 1, false, true, [this](VX_Space& s) { checkTarget(s); });
}

void VX_TargetingAction::targetVisible() {
    if (noteSearch(Search::Visible)) return;
    auto* e = engine();
    auto ref = referenceObject();
    if (!e || !e->grid || !ref) return;
    const ReferenceScope scope(*this, ref.get());
    checkSeenSquares(*e->grid, *ref, false);
}

void VX_TargetingAction::targetOnPath() {
    if (noteSearch(Search::OnPath)) return;
    auto* e = engine();
    auto ref = referenceObject();
    if (!e || !e->grid || !ref) return;
    const ReferenceScope scope(*this, ref.get());
    checkSeenSquares(*e->grid, *ref, true);
}

// Hands the seen squares to checkTarget, with shortcuts for silent unit searches. Each path has to
// offer the same targets in the same order as the plain walk, since a shortcut is only meant to
// save time.
void VX_TargetingAction::checkSeenSquares(const VX_Grid& grid, const VX_GridObject& reference, bool straightOnly) {
    // The shortcuts leave out marking, so they serve silent searches only, and they use the
    // reference's cell index, so it must be on the board.
    if (!isAITargeting || !quickSilentSight || !VX_Grid::isOnBoard(reference.gX(), reference.gY())) {
        grid.forEachSeen(reference, straightOnly, [this](VX_Space& s) { checkTarget(s); });
        return;
    }
    const TargetKind kind = targetKind();
    // The other kinds can have an empty or walled square as the target itself, so no square may be
    // skipped for them.
    if (kind != TargetKind::Unit && kind != TargetKind::Ally && kind != TargetKind::Enemy) {
        grid.forEachSeen(reference, straightOnly, [this](VX_Space& s) { checkTarget(s); });
        return;
    }
    // A silent search for units sees a hundred squares, most of them empty: an empty one
    // other than the square searched from is only an engage square, as checkTarget has it.
    const int rx = reference.gX();
    const int ry = reference.gY();
    if (straightOnly) {
        grid.forEachSeen(reference, true, [this, &grid, rx, ry](VX_Space& s) {
            if (!grid.gamePieceAt(s.gX(), s.gY()) && (s.gX() != rx || s.gY() != ry)) {
                if (listEngaged_) engageSpaces.push_back(&s);
                return;
            }
            checkTarget(s);
        });
        return;
    }
    if (!listEngaged_) {
        // Without the engage squares only the seen squares with a piece, and the one searched
        // from, are taken, in the seen list's order (column by column).
        std::bitset<VX_Grid::NUM_CELLS> pieces = grid.occupiedCells();
        // Set before the mask with the seen cells, so the square searched from is taken only if it
        // is among them.
        pieces.set(VX_Grid::cellIndex(rx, ry));
        pieces &= grid.seenCellsFrom(rx, ry);
        for (int x = 0; x < VX_Grid::gridWidth; ++x)
            for (int y = 0; y < VX_Grid::gridHeight; ++y)
                if (pieces[VX_Grid::cellIndex(x, y)]) checkTarget(*grid.getSpace(x, y));
        return;
    }
    // The seen squares are copied a run at a time, up to each square with a piece and the
    // one searched from, which checkTarget takes.
    const std::vector<VX_Space*>& seen = grid.seenSquaresFrom(rx, ry);
    std::bitset<VX_Grid::NUM_CELLS> taken = grid.occupiedCells();
    taken.set(VX_Grid::cellIndex(rx, ry));
    std::size_t run = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        VX_Space* s = seen[i];
        if (!taken[VX_Grid::cellIndex(s->gX(), s->gY())]) continue;
        // With six seen squares and a piece on index 3, squares 0 to 2 are copied here,
        // checkTarget adds square 3 itself, and the copy after the loop adds 4 and 5. The list
        // thus ends up in the seen order with no square twice.
        engageSpaces.insert(engageSpaces.end(), seen.begin() + static_cast<std::ptrdiff_t>(run),
                            seen.begin() + static_cast<std::ptrdiff_t>(i));
        checkTarget(*s);
        run = i + 1;
    }
    engageSpaces.insert(engageSpaces.end(), seen.begin() + static_cast<std::ptrdiff_t>(run), seen.end());
}

// ---- validation ----

std::string VX_TargetingAction::validateTargeting(bool ignoreTurn, bool) {
    auto* e = engine();
    // This comes first because the later checks read the user. The result is the first reason
    // found, or an empty text when the action is allowed; ignoreTurn leaves out the two turn
    // checks and nothing else.
    if (!myAbilityUser || !myAbilityUser->inPlay) return "This unit is no longer in play.";
    if (!ignoreTurn && e && e->activePlayer() != player()) return "You cannot perform actions with another players' units.";
    if (myAbilityUser->isDefeated()) return "Defeated units cannot perform actions.";
    if (e && e->runningCommandList()) return "You cannot perform actions in replay mode.";
    if (e && e->gameOver) return "The game is over.";
    if (!ignoreTurn && e) {
        const VX_Player* local = e->activePlayer();
        auto taking = e->playerTakingTurn();
        if (!local || taking.get() != local) return "You cannot perform actions during another player's turn.";
    }
    return "";
}

std::string VX_TargetingAction::validateTargeting2() {
    auto* e = engine();
    if (myAbilityUser && myAbilityUser->hasEffect("Stunned") && myAbilityUser->canBeStunned())
        return "You cannot perform actions while stunned.";
    // A unit that cannot be stunned passes the check above, but with the effect on it a cast is
    // still refused here.
    if (useCastAnimation && myAbilityUser && myAbilityUser->hasEffect("Stunned"))
        return "You cannot cast spells or use special actions while stunned.";
    if (e && !e->actionFunctionsEnabled) return "Waiting for action to complete...";
    if (e && e->isPaused) return "The game is paused.";
    return "";
}

// ---- what the computer player reads ----

bool VX_TargetingAction::noteSearch(Search kind) const {
    // Returns true in a learning pass, which makes the calling search stop before it reads the
    // board.
    if (!learningSearch_) return false;
    // Only the first search of a method is kept, so a method that runs several is known by its
    // first.
    if (learntSearch_ == Search::Unknown) learntSearch_ = kind;
    return true;
}

VX_TargetingAction::Search VX_TargetingAction::primarySearchKind() const {
    if (primarySearch != Search::Unknown || !primaryTargetingMethod) return primarySearch;
    // Runs the real targeting method as a dry run: the searches note their kind and return, and
    // offer and checkTarget do nothing while the flag is up. The answer is not stored, so an
    // action that sets primarySearch itself saves this run.
    learningSearch_ = true;
    learntSearch_ = Search::Unknown;
    primaryTargetingMethod();
    learningSearch_ = false;
    // A method that runs none of the searches is a search of its own.
    return learntSearch_ == Search::Unknown ? Search::Custom : learntSearch_;
}

std::string VX_TargetingAction::targetingShortcut() const {
    switch (primarySearchKind()) {
    case Search::Visible:
    case Search::OnPath:
    case Search::Self:
    case Search::Any: return TS_LOS;
    case Search::Surrounding: return TS_SURROUNDING;
    case Search::Adjacent: return TS_ADJACENT;
    default: return TS_8SPACES;
    }
}

bool VX_TargetingAction::makesSenseToMove() const {
    // These two searches do not measure a distance or a line of sight, so moving first would bring
    // no target nearer.
    const Search s = primarySearchKind();
    return s != Search::Self && s != Search::Any;
}

bool VX_TargetingAction::isUnitAbility() const { return dynamic_cast<VX_UnitAction*>(myAbilityContainer) != nullptr; }

std::string VX_TargetingAction::canBeUsedByAI(bool ignoreCost) const {
    VX_ActionContainer* c = actionContainer();
    // An empty text means usable, and an action held by something other than an action container
    // has nothing here to forbid it.
    if (!c) return "";
    // A unit whose player is not taking the turn is judged as it will stand at its own next
    // turn, when its use counts come back: an attack spent last turn still threatens.
    const VX_Player* p = player();
    const auto* e = engine();
    if (!p || !e || e->isPlayerTakingTurn(*p) || usesLeft >= usesPerTurn) return c->getDisabledExplanation(true, ignoreCost);
    // The container reads the live use count, so the count is filled up for the length of the
    // question and put back before returning. With 1 use per turn and 0 left, the question is
    // asked with 1 and the action holds 0 again after it.
    auto& self = const_cast<VX_TargetingAction&>(*this);
    const int spent = usesLeft;
    self.usesLeft = usesPerTurn;
    std::string why = c->getDisabledExplanation(true, ignoreCost);
    self.usesLeft = spent;
    return why;
}

VX_AIAction::Positions VX_TargetingAction::sortPositions(const Positions& positions) const {
    if (getPrimaryTargetCount() != 0 && isAttackSpell()) return sortPositionsByCostFirst(positions);
    return VX_AIAction::sortPositions(positions);
}

double VX_TargetingAction::playerDiscardShift(int group) const {
    // The shifts belong to the computer player, so for a human player, or none, there is no shift.
    const auto* ai = dynamic_cast<const VX_AI_Player*>(player());
    if (!ai) return 0;
    if (group == HEALING || group == SACRIFICE) return ai->healingDiscardMod;
    if (group == SUMMONING) return ai->summonDiscardMod;
    return 0;
}

int VX_TargetingAction::handSize() const {
    const VX_Player* p = player();
    return p ? p->cardCount() : 0;
}

namespace {

// What the reach probes reached from each square, by cells, for a layout of walls: the reach
// depends on the walls alone, so a board with the same layout (the next battle on a map)
// takes it up when its memo starts.
struct LayoutReach {
    // Keyed by what probeMemoKey returns. Cells are kept as numbers and not as square pointers,
    // because the squares belong to one board and this store is used across boards. A cell index
    // has to fit into one byte.
    std::unordered_map<int, std::vector<std::uint8_t>> reached;
};

struct LayoutStore {
    VX_LayoutCache<std::vector<bool>, LayoutReach> layouts;
    // The layout the open memo adds to, and that memo.
    LayoutReach* current = nullptr;
    // Compared by address before anything is added, so that a different memo does not write into
    // this layout.
    const VX_AIAction::ProbeReachMemo* memo = nullptr;
};

LayoutStore& layoutStore() {
    // One store for each thread, so searches running on different threads share no entry and need
    // no lock.
    thread_local LayoutStore store;
    return store;
}

LayoutReach& layoutFor(const std::vector<bool>& walls) { return layoutStore().layouts.entryFor(walls); }

// What checkTarget offers of a unit target on squares a probe reached, measured from a square:
// every unit but the user where it stands now, and the user on the reference square.
template <class OfferUnit, class OfferUser>
void offerReachedUnits(const VX_Grid& grid, const std::vector<VX_Space*>& squares, const VX_Space* reference,
                       const VX_Unit* user, OfferUnit&& offerUnit, OfferUser&& offerUser) {
    // Mirrors the unit branch of checkTarget and must change together with it. The units are read
    // from the board as it stands now, since only the reached squares are remembered, not who
    // stood on them.
    for (VX_Space* s : squares) {
        const std::shared_ptr<VX_GridObject>& cell = grid.gamePieceAt(s->gX(), s->gY());
        VX_Unit* unit = cell ? cell->asUnit() : nullptr;
        if (unit && unit != user)
            offerUnit(cell, unit);
        else if (s == reference)
            offerUser();
    }
}

}  // namespace

// Gives the memo key for a search from this square, or -1 when the memo must not be used. The
// reference has to be the very square object of the engine's grid, not just one with the same
// coordinates. The first call after the memo's checked flag is down also makes sure its contents
// fit the present board and walls.
int VX_TargetingAction::probeMemoKey(const VX_Space& reference) const {
    auto* e = engine();
    VX_AIAction::ProbeReachMemo* memo = VX_AIAction::probeReachMemo();
    const int x = reference.gX();
    const int y = reference.gY();
    if (!reachProbe_ || !memo || !myAbilityUser || !e || !e->grid || e->grid->getSpace(x, y) != &reference)
        return -1;
    if (!memo->checked) {
        // What was reached on another board, or before a wall rose or fell, is forgotten.
        const VX_Grid& grid = *e->grid;
        std::vector<bool> walls(VX_Grid::NUM_CELLS);
        for (int cx = 0; cx < VX_Grid::gridWidth; ++cx)
            for (int cy = 0; cy < VX_Grid::gridHeight; ++cy)
                if (const VX_Space* s = grid.getSpace(cx, cy); s && s->isWallBlock)
                    walls[VX_Grid::cellIndex(cx, cy)] = true;
        // The board is held weakly, so a board that is gone gives null and never matches the
        // present one.
        if (memo->board.lock().get() != static_cast<const void*>(&grid) || memo->walls != walls) {
            memo->reached.clear();
            memo->board = e->grid;
            memo->walls = std::move(walls);
            LayoutStore& store = layoutStore();
            // Unhooked before the new layout is looked up, so with keeping per layout switched off
            // nothing is added to the old one.
            store.current = nullptr;
            store.memo = nullptr;
            if (VX_AITargeting::keepProbeReachPerLayout) {
                LayoutReach& layout = layoutFor(memo->walls);
                // Turns the stored numbers back into squares of this board. This relies on cells
                // being counted column by column: with 11 rows, cell 25 is column 2, row 3.
                for (const auto& [key, cells] : layout.reached) {
                    auto& squares = memo->reached[key];
                    squares.reserve(cells.size());
                    for (const std::uint8_t c : cells)
                        squares.push_back(grid.getSpace(c / VX_Grid::gridHeight, c % VX_Grid::gridHeight));
                }
                store.current = &layout;
                store.memo = memo;
            }
        }
        memo->checked = true;
    }
    // A cell index is below NUM_CELLS, so two kinds of search cannot share a key. With 143 cells,
    // kind number 2 from cell 25 gives 2 * 143 + 25 = 311.
    return static_cast<int>(primarySearchKind()) * VX_Grid::NUM_CELLS +
           static_cast<int>(VX_Grid::cellIndex(x, y));
}

// Rebuilds the outcome of a silent primary search from remembered squares, without searching. It
// sets the same flags and lists that selectTargets would, because callers read those afterwards.
// The key must be a valid one from probeMemoKey, as the memo is used here without a test for null.
bool VX_TargetingAction::probeFromMemo(int key, VX_Space& reference) {
    const auto& memo = VX_AIAction::probeReachMemo()->reached;
    const auto found = memo.find(key);
    if (found == memo.end()) return false;
    clearTargetsToActOn();
    isAITargeting = true;
    secondaryTargetingMode = false;
    potentialTargets.clear();
    engageSpaces = found->second;
    offerReachedUnits(
        *engine()->grid, engageSpaces, &reference, myAbilityUser,
        [this](const std::shared_ptr<VX_GridObject>& cell, VX_Unit*) { offer(cell); },
        [this] { offer(std::static_pointer_cast<VX_GridObject>(myAbilityUser->weak_from_this().lock())); });
    return true;
}

// Answers the same question as probeFromMemo but leaves the action's own lists alone. On false,
// neither output has been written.
bool VX_TargetingAction::aiKnownProbeReach(VX_Space* reference, std::vector<VX_AITarget>& found,
                                           const std::vector<VX_Space*>*& reached) {
    const int key = reference ? probeMemoKey(*reference) : -1;
    if (key < 0) return false;
    const auto& memo = VX_AIAction::probeReachMemo()->reached;
    const auto at = memo.find(key);
    if (at == memo.end()) return false;
    // What probeFromMemo offers and aiFoundTargetsInto then lists, each object once.
    found.clear();
    auto add = [&found](VX_Unit* u) {
        const VX_AITarget t = VX_AITarget::of(static_cast<VX_AIUnit*>(u));
        if (std::find(found.begin(), found.end(), t) == found.end()) found.push_back(t);
    };
    offerReachedUnits(
        *engine()->grid, at->second, reference, myAbilityUser,
        [&add](const std::shared_ptr<VX_GridObject>&, VX_Unit* unit) { add(unit); },
        [this, &add] {
            if (!myAbilityUser->weak_from_this().expired()) add(myAbilityUser);
        });
    // Points into the memo and is no copy, so it holds only as long as that entry stays there.
    reached = &at->second;
    return true;
}

// Runs a silent search as if the user stood on the given square; with null it measures from the
// reference already set, or the user. Secondary searches bypass the memo, because what they reach
// can depend on the primary targets passed in. The results stay in potentialTargets and
// engageSpaces until the next search.
void VX_TargetingAction::aiSelectTargets(VX_Space* reference, bool secondary, const std::vector<VX_AITarget>& primary) {
    const int memoKey = !secondary && reference ? probeMemoKey(*reference) : -1;
    if (memoKey >= 0 && probeFromMemo(memoKey, *reference)) return;
    const auto keptReference = referencePoint;
    clearTargetsToActOn();
    if (reference) referencePoint = std::static_pointer_cast<VX_GridObject>(reference->weak_from_this().lock());
    if (secondary) {
        // The targets are gathered in a local list first and moved in after clearTargetsToActOn
        // has emptied both lists, so the secondary method finds just the primaries of this trial.
        Targets chosen;
        for (const VX_AITarget& t : primary) {
            VX_GridObject* o = t.unit ? dynamic_cast<VX_GridObject*>(t.unit) : static_cast<VX_GridObject*>(t.space);
            if (o) chosen.push_back(std::static_pointer_cast<VX_GridObject>(o->weak_from_this().lock()));
        }
        primaryTargetsToActOn = std::move(chosen);
    }
    // Makes selectTargets list the engage squares even when nobody else reads them, as they are
    // what gets remembered. It is lowered right after, so ordinary searches can leave the list
    // out.
    feedsProbeMemo_ = memoKey >= 0;
    selectTargets(false, secondary, true);
    feedsProbeMemo_ = false;
    // A later human targeting measures from the user again.
    referencePoint = keptReference;
    secondaryTargetingMode = false;
    if (memoKey >= 0) {
        VX_AIAction::ProbeReachMemo* memo = VX_AIAction::probeReachMemo();
        const bool added = memo->reached.emplace(memoKey, engageSpaces).second;
        LayoutStore& store = layoutStore();
        // The per-layout store takes the reach only if the key was new and the store is hooked to
        // this same memo.
        if (added && store.current && store.memo == memo) {
            std::vector<std::uint8_t> cells;
            cells.reserve(engageSpaces.size());
            for (const VX_Space* s : engageSpaces)
                cells.push_back(static_cast<std::uint8_t>(VX_Grid::cellIndex(s->gX(), s->gY())));
            store.current->reached.emplace(memoKey, std::move(cells));
        }
    }
}

std::vector<VX_AITarget> VX_TargetingAction::aiFoundTargets() const {
    std::vector<VX_AITarget> out;
    aiFoundTargetsInto(out);
    return out;
}

void VX_TargetingAction::aiFoundTargetsInto(std::vector<VX_AITarget>& out) const {
    out.clear();
    out.reserve(potentialTargets.size());
    for (const auto& t : potentialTargets) {
        if (!t) continue;
        if (auto* u = t->asUnit()) out.push_back(VX_AITarget::of(static_cast<VX_AIUnit*>(u)));
        else if (auto* sq = t->asSpace()) out.push_back(VX_AITarget::of(sq));
    }
}

std::vector<VX_Space*> VX_TargetingAction::offeredSquares(const VX_Space& reference) {
    auto* e = engine();
    // The given square is looked up again by its coordinates, so the search runs on a square of
    // the engine's own grid.
    VX_Space* from = e && e->grid ? e->grid->getSpace(reference.gX(), reference.gY()) : nullptr;
    if (!from) return {};
    // This is a full search, so it replaces the potential targets and engage squares of the one
    // before.
    aiSelectTargets(from);
    std::vector<VX_Space*> out;
    for (const auto& t : potentialTargets)
        if (auto* sq = dynamic_cast<VX_Space*>(t.get())) out.push_back(sq);
    return out;
}

// ---- uses ----

void VX_TargetingAction::expendActionUse() {
    --usesLeft;
    if (auto* c = actionContainer()) c->refreshAbility();
}

void VX_TargetingAction::resetAction() { usesLeft = usesPerTurn; }

// ---- the command ----

std::string VX_TargetingAction::convertTargetTypeToCode(const std::string& type) {
    // Unit, ally and enemy are all "u", targets named by unit id; space and wallBlock are "s",
    // named by coordinates.
    return isUnitType(type) ? "u" : "s";
}

std::string VX_TargetingAction::convertTargetsArrayToString(const std::string& kind, const Targets& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        const auto& t = list[i];
        // The comma has been written by now, so a missing target leaves an empty place and the
        // ones after it keep their position. Units 4 and 7 give "4,7", and squares (3, 5) and (6,
        // 2) give "3;5,6;2".
        if (!t) continue;
        if (kind == "u") {
            auto* u = dynamic_cast<VX_Unit*>(t.get());
            out += std::to_string(u ? u->unitId : 0);
        } else {
            out += std::to_string(t->gX()) + ";" + std::to_string(t->gY());
        }
    }
    return out;
}

std::string VX_TargetingAction::convertDiceToString(const Dice& dice) {
    std::string out;
    for (std::size_t g = 0; g < dice.size(); ++g) {
        if (g) out += ";";
        // Rolls are parted by commas and groups by semicolons, so a group of 3 and 5 followed by a
        // group of 6 gives "3,5;6".
        for (std::size_t r = 0; r < dice[g].size(); ++r) out += (r ? "," : "") + dice[g][r];
    }
    return out;
}

// Packs the present choice into a command and hands it to the engine. Nothing is paid or resolved
// here; that is left to performAction.
void VX_TargetingAction::useAction(const Dice* given) {
    auto* e = engine();
    if (!e || !myAbilityUser) return;
    FlatRecord cmd;
    if (e->log) cmd.set("lC", e->log->cmdIndex());
    cmd.set("gId", e->gameRecordId());
    cmd.set("cT", "uA");
    cmd.set("uId", myAbilityUser->unitId);
    cmd.set("aT", actionType.substr(0, 1));
    cmd.set("i", myAbilityIndex);
    cmd.set("pTT", convertTargetTypeToCode(primaryTargetType));
    cmd.set("pT", convertTargetsArrayToString(convertTargetTypeToCode(primaryTargetType), primaryTargetsToActOn));
    if (!secondaryTargetsToActOn.empty()) {
        cmd.set("sTT", convertTargetTypeToCode(secondaryTargetType));
        cmd.set("sT",
                convertTargetsArrayToString(convertTargetTypeToCode(secondaryTargetType), secondaryTargetsToActOn));
    }
    if (e->manaGenerator && !e->manaGenerator->cardsMarkedForDiscard.empty())
        cmd.set("cD", e->manaGenerator->markedCardsText());
    // The dice are rolled even when some are given, because an empty result is how an action says
    // that it uses none. Given dice replace the rolled ones and are ignored by an action without
    // dice.
    Dice dice = generateDiceRolls();
    if (!dice.empty()) cmd.set("dR", convertDiceToString(given ? *given : dice));
    // Comes after the record is filled, since the targets and the marked cards are read from the
    // selection that this resets.
    e->resetTargetingSelection(!isAITargeting);
    e->processCommand(std::move(cmd));
}

std::string VX_TargetingAction::abilityLink() const {
    // The letter tells the two kinds of link apart: a spell at index 3 links to "event:s3", and
    // ability 3 of unit 12 to "event:a12_3".
    if (targetActionVerb == "Cast")
        return "<u><a href='event:s" + std::to_string(myAbilityIndex) + "'>" + abilityName() + "</a></u>";
    const int id = myAbilityUser ? myAbilityUser->unitId : 0;
    return "<u><a href='event:a" + std::to_string(id) + "_" + std::to_string(myAbilityIndex) + "'>" + abilityName() +
           "</a></u>";
}

std::string VX_TargetingAction::failureLine() const {
    const VX_Player* p = player();
    const std::string c = p ? p->playerColor : "'#FFFFFF'";
    const std::string n = p ? p->nameHtml() : "";
    return "<font color=" + c + ">" + "<b>" + n + "'s" + "</b>" + "</font> " + abilityLink() +
           " fails because required targets were removed from play.<br>";
}

void VX_TargetingAction::writeActionToLog() {
    auto* e = engine();
    if (!e || !e->log || !myAbilityUser) return;
    const VX_Player* p = player();
    std::string verb = targetActionVerb;
    // The verb is put in lower case and gets an "s" below, so "Cast" reads "casts". The unsigned
    // char parameter matters, as tolower is undefined for negative values.
    std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char ch) { return std::tolower(ch); });
    std::string line = "<font color=" + (p ? p->playerColor : std::string("'#FFFFFF'")) + ">" + "<b>" +
                       (p ? p->nameHtml() : std::string()) + "'s " + "</b>" + myAbilityUser->unitLinkName() +
                       "</font> " + verb + "s " + abilityLink();
    // Only an action with exactly one primary target names it; with more, the line ends after the
    // ability.
    if (primaryTargetCount == 1 && !primaryTargetsToActOn.empty() && primaryTargetsToActOn[0]) {
        const auto& first = primaryTargetsToActOn[0];
        if (auto* u = dynamic_cast<VX_Unit*>(first.get())) {
            const VX_Player* tp = u->ownerPlayer();
            line += " on <font color=" + (tp ? tp->playerColor : std::string("'#FFFFFF'")) + "><b>" +
                    (tp ? tp->nameHtml() : std::string()) + "'s </b>" + u->unitLinkName() + "</font>";
        } else {
            line += " on (" + std::to_string(first->gX()) + ", " + std::to_string(first->gY()) + ")";
        }
    }
    e->log->appendToGameLog(line + "<br>");
}

// Carries out a command: checks the targets, pays the cards, then shows and resolves the action.
// It works from the targets it is given and not from what was last picked on this client, so the
// lists are overwritten on the way.
void VX_TargetingAction::performAction(const std::vector<VX_Target>& primary, const std::vector<VX_Target>& secondary,
                                       const std::vector<std::string>& paidCards, const Dice& dice) {
    auto* e = engine();
    if (!e) return;
    // A unit may have been defeated while the command waited in the queue, so targets are checked
    // again now. Squares are looked up by coordinates, and those not on the grid are dropped.
    auto prune = [e](const std::vector<VX_Target>& list) {
        Targets out;
        for (const auto& t : list) {
            if (t.isSpace) {
                if (!e->grid) continue;
                auto* s = e->grid->getSpace(t.x, t.y);
                if (s) out.push_back(std::static_pointer_cast<VX_GridObject>(s->weak_from_this().lock()));
            } else if (auto* u = dynamic_cast<VX_Unit*>(t.unit.get()); u && !u->isDefeated()) {
                out.push_back(std::static_pointer_cast<VX_GridObject>(u->weak_from_this().lock()));
            }
        }
        return out;
    };
    Targets p = prune(primary);
    Targets s = prune(secondary);
    // An action that needs 2 targets and has 1 left fails as a whole. A count of 0 sets no
    // minimum, so such an action goes on even with an empty list.
    const bool tooFewPrimary = primaryTargetCount > 0 && static_cast<int>(p.size()) < primaryTargetCount;
    const bool tooFewSecondary = usesSecondaryTargeting() && secondaryTargetCount > 0 &&
                                 static_cast<int>(s.size()) < secondaryTargetCount;
    if (tooFewPrimary || tooFewSecondary) {
        if (e->log) e->log->appendToGameLog(failureLine());
        // A failed action still has to free the controls and start the next command, or the queue
        // would stand still. It returns before the discard below, so the cards are not spent.
        e->enableActionFunctions();
        e->processNextCommand();
        return;
    }
    auto self = myAbilityUser ? std::static_pointer_cast<VX_Unit>(myAbilityUser->weak_from_this().lock()) : nullptr;
    for (const auto* list : {&p, &s})
        for (const auto& t : *list)
            if (auto* u = dynamic_cast<VX_Unit*>(t.get())) u->lastTargeter = self;
    // Blocks further actions until this one has resolved; validateTargeting2 answers with a
    // waiting message in the meantime.
    e->disableActionFunctions();
    primaryTargetsToActOn = p;
    secondaryTargetsToActOn = s;
    myDiceRolls = dice;
    if (auto* deck = e->spellDeck()) {
        for (const auto& c : paidCards) {
            const int index = std::atoi(c.c_str());
            if (auto card = deck->getSpellAt(index)) card->discardMe();
        }
    }
    // After the discards, so the pool is counted without the cards just paid.
    if (VX_Player* owner = player()) owner->refreshCardPool();
    if (useCastAnimation) writeActionToLog();
    // Runs before the pop-up and the effect, when the targets and dice are already in place.
    if (prepAction) prepAction();
    if (e->showEvents() && usePulseDelay && e->useAnimations()) {
        // The event pop-up and the targets' highlights stand for the wait.
        showActionEvent(*e);
        // The callback runs some frames later and holds a bare pointer to this action. The user is
        // taken as the sign that the action still stands: if the unit is gone, nothing is
        // resolved.
        std::weak_ptr<platform::DisplayObject> weakUser =
            myAbilityUser ? myAbilityUser->weak_from_this() : std::weak_ptr<platform::DisplayObject>();
        std::vector<const VX_GridObject*> marked;
        for (const auto& t : p)
            if (t) marked.push_back(t.get());
        VX_BoardMarks::highlight(marked);
        e->afterFrames(EVENT_DELAY_FRAMES, [this, weakUser] {
            // Done before the test, so the highlights go away even when the user is gone.
            VX_BoardMarks::stopHighlights();
            if (weakUser.lock()) showAndResolve();
        });
        return;
    }
    showAndResolve();
}

// The pop-up announcing the action: a new button of its container, the actor's profile
// (strength for an attack) and, for a single unit target other than the actor, its life.
void VX_TargetingAction::showActionEvent(VX_Engine& e) {
    std::shared_ptr<platform::DisplayObject> icon;
    if (auto* card = dynamic_cast<VX_SpellAction*>(myAbilityContainer); card && card->spell())
        icon = VX_ViewPieces::installed().spellButton(iconClassName(), card->spell()->tintColor());
    else
        icon = std::make_shared<VX_TouchButton>("", iconClassName());
    std::shared_ptr<platform::DisplayObject> actor, target;
    if (myAbilityUser) actor = myAbilityUser->createActionProfile(dynamic_cast<VX_Attack*>(this) ? "strength" : "life");
    const std::size_t count = primaryTargetsToActOn.size() + secondaryTargetsToActOn.size();
    if (count == 1 && !primaryTargetsToActOn.empty())
        if (auto* u = dynamic_cast<VX_Unit*>(primaryTargetsToActOn[0].get()); u && u != myAbilityUser)
            target = u->createActionProfile("life");
    e.view()->showActionEvent(icon, actor, target);
}

void VX_TargetingAction::showAndResolve() {
    // Without a cast animation the effect runs at once, and nothing here moves the queue on, so
    // that is left to the effect.
    if (!useCastAnimation) {
        if (myActionEffect) myActionEffect();
        return;
    }
    // The pair stays at -1 when there is no primary target, and the figure is handed it as it is.
    int tx = -1;
    int ty = -1;
    if (!primaryTargetsToActOn.empty() && primaryTargetsToActOn[0]) {
        tx = primaryTargetsToActOn[0]->gX();
        ty = primaryTargetsToActOn[0]->gY();
    }
    // Copied before the cast starts, so the callback goes by the value of this moment even if the
    // member changes while the figure moves.
    const bool controls = controlsProcessingQue;
    if (!myAbilityUser) return;
    myAbilityUser->figure().cast(tx, ty, chargeSound, [this, controls] {
        // The effect has to come before the next command starts, or that command would run on a
        // board without its result. An action with controlsProcessingQue set moves the queue on by
        // itself.
        castStep();
        if (!controls)
            if (auto* e = engine()) {
                e->enableActionFunctions();
                e->processNextCommand();
            }
    });
}

void VX_TargetingAction::castStep() {
    if (myActionEffect) myActionEffect();
    auto* e = engine();
    if (!castSound.empty() && e && e->useAnimations()) VX_SoundEffects::playSound(castSound);
}

// Drops the stored functions and the shared pointers to targets, so a finished action keeps no
// unit or square alive and a function that captured the action cannot be started from it again.
// The base class is torn down last.
void VX_TargetingAction::destruct() {
    prepAction = nullptr;
    primaryTargetingMethod = nullptr;
    secondaryTargetingMethod = nullptr;
    myActionEffect = nullptr;
    primaryTargetsToActOn.clear();
    secondaryTargetsToActOn.clear();
    potentialTargets.clear();
    engageSpaces.clear();
    myDiceRolls.clear();
    referencePoint.reset();
    VX_Ability::destruct();
}
