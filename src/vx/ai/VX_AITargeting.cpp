#include "vx/ai/VX_AITargeting.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "core/NumberText.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIPositions.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetWithPositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/gridObjects/VX_Space.hpp"

namespace {

void write(const VX_AITargeting::ThoughtLog& log, const std::string& line) {
    if (log) log(line);
}

struct TargetHash {
    std::size_t operator()(const VX_AITarget& t) const {
        const std::hash<const void*> h;
        return h(t.unit) ^ (h(t.space) << 1);
    }
};

constexpr std::size_t kTurnedDown = static_cast<std::size_t>(-1);

int boardCell(const VX_Space* s) {
    return s ? VX_Grid::cellOf(s->gX(), s->gY()) : -1;
}

// Each potential target's place in the list, for membership tests that stay cheap on long
// lists; a target found not worth it is listed with kTurnedDown. A square target search
// lists a hundred squares from each of forty positions: with indexSquareTargets the board's
// squares are told apart by their cells (a second square on a held cell, and every unit,
// by the map).
class TargetIndex {
public:
    TargetIndex() : byCell_(VX_AITargeting::indexSquareTargets) {}
    // The target's place, none when it is not listed.
    const std::size_t* find(const VX_AITarget& t) const {
        if (const int cell = squareCell(t); cell >= 0) {
            const Slot& slot = cells_[static_cast<std::size_t>(cell)];
            if (slot.square == t.space) return &slot.at;
            // An empty cell never sent a square of its own to the map.
            if (!slot.square) return nullptr;
        }
        const auto at = others_.find(t);
        return at == others_.end() ? nullptr : &at->second;
    }
    // Lists a target not listed yet.
    void add(const VX_AITarget& t, std::size_t at) {
        if (const int cell = squareCell(t); cell >= 0 && !cells_[static_cast<std::size_t>(cell)].square) {
            cells_[static_cast<std::size_t>(cell)] = {t.space, at};
            return;
        }
        others_.emplace(t, at);
    }

private:
    int squareCell(const VX_AITarget& t) const { return byCell_ && !t.unit ? boardCell(t.space) : -1; }
    struct Slot {
        const VX_Space* square = nullptr;
        std::size_t at = 0;
    };
    bool byCell_;
    std::array<Slot, VX_Grid::NUM_CELLS> cells_{};
    std::unordered_map<VX_AITarget, std::size_t, TargetHash> others_;
};

// The engage squares listed so far: a square of the board is looked up by its cell, any
// other square (or a second square on a cell) by the list itself.
class EngagedSquares {
public:
    explicit EngagedSquares(std::vector<VX_Space*>& list) : list_(list) {}
    void add(VX_Space* s) {
        const int cell = boardCell(s);
        VX_Space** slot = cell >= 0 ? &byCell_[static_cast<std::size_t>(cell)] : nullptr;
        if (slot && *slot == s) return;
        if (slot && !*slot) {
            *slot = s;
        } else if (std::find(list_.begin(), list_.end(), s) != list_.end()) {
            return;
        }
        list_.push_back(s);
    }

private:
    std::vector<VX_Space*>& list_;
    std::array<VX_Space*, VX_Grid::NUM_CELLS> byCell_{};
};

// Adds what a position's search found to the position's targets, each once and in the
// order found. A square target search finds a hundred squares from a position: past a few,
// the board's squares are told apart by their cells instead of a walk through the list.
void addTargets(VX_PositionEval& p, const std::vector<VX_AITarget>& found) {
    constexpr std::size_t kWalked = 8;
    auto& list = p.targetsForThisPosition;
    if (!VX_AITargeting::indexPositionTargets || list.size() + found.size() <= kWalked) {
        for (const VX_AITarget& t : found) p.addTargetForThisPosition(t);
        return;
    }
    std::array<VX_Space*, VX_Grid::NUM_CELLS> byCell{};
    std::vector<VX_AITarget> others;
    auto isNew = [&](const VX_AITarget& t) {
        VX_Space* s = t.space;
        if (const int cell = t.unit ? -1 : boardCell(s); cell >= 0) {
            VX_Space*& slot = byCell[static_cast<std::size_t>(cell)];
            if (slot == s) return false;
            if (!slot) {
                slot = s;
                return true;
            }
        }
        if (std::find(others.begin(), others.end(), t) != others.end()) return false;
        others.push_back(t);
        return true;
    };
    for (const VX_AITarget& t : list) isNew(t);
    for (const VX_AITarget& t : found)
        if (isNew(t)) list.push_back(t);
}

// The thought that opens a gathering; the action's user when the action can be used.
VX_AIUnit* openGathering(VX_AIAction& a, const VX_AITargeting::ThoughtLog& log,
                         const std::string& userLabel) {
    VX_AIUnit* u = a.abilityUser();
    const std::string label = !userLabel.empty() ? userLabel : u ? u->unitName() : std::string();
    write(log, "Get targeting data for " + label + " with action '" + a.abilityName() + "'");
    if (!u) return nullptr;
    const std::string reason = a.canBeUsedByAI(true);
    if (!reason.empty()) {
        write(log, "This action cannot be used because: " + reason);
        return nullptr;
    }
    return u;
}

// Adds a search's targets not yet listed to the potential targets, those worth it.
void listPotentialTargets(VX_TargetingData& record, TargetIndex& index, const std::vector<VX_AITarget>& found,
                          VX_AIAction& a, const VX_AIUnit& u, bool alliesOnly, bool askWorthOnce) {
    for (const VX_AITarget& t : found) {
        if (index.find(t)) continue;
        if (!a.makesSenseToUse(t.unit) ||
            (alliesOnly && !(t.unit && t.unit->playerTeam() == u.playerTeam()))) {
            // Whether a target is worth it reads the battle, which no search changes:
            // a target turned down once is turned down from every square.
            if (askWorthOnce) index.add(t, kTurnedDown);
            continue;
        }
        index.add(t, record.potentialTargets.size());
        record.potentialTargets.push_back(t);
    }
}

}  // namespace

const VX_AITargeting::SearchMemo::Found* VX_AITargeting::SearchMemo::OfAction::find(const VX_Space* square) const {
    if (const int cell = boardCell(square); cell >= 0 && static_cast<std::size_t>(cell) < byCell_.size()) {
        const Slot& slot = byCell_[static_cast<std::size_t>(cell)];
        if (slot.round == round_ && slot.square == square) return &slot.found;
    }
    const auto at = others_.find(square);
    return at == others_.end() ? nullptr : &at->second;
}

VX_AITargeting::SearchMemo::Found& VX_AITargeting::SearchMemo::OfAction::keep(const VX_Space* square) {
    if (const int cell = boardCell(square); flatSearchMemo && cell >= 0) {
        if (byCell_.empty()) byCell_.resize(VX_Grid::NUM_CELLS);
        Slot& slot = byCell_[static_cast<std::size_t>(cell)];
        // A second square on a held cell goes to the map.
        if (slot.round != round_) {
            slot.square = square;
            slot.round = round_;
            slot.found.targets.clear();
            slot.found.engaged.clear();
            return slot.found;
        }
    }
    Found& f = others_[square];
    f.targets.clear();
    f.engaged.clear();
    return f;
}

VX_AITargeting::SearchMemo::OfAction& VX_AITargeting::SearchMemo::of(const VX_AIAction* action) {
    OfAction& o = found_[action];
    if (o.round_ != round_) {
        o.others_.clear();
        o.round_ = round_;
    }
    return o;
}

void VX_AITargeting::SearchMemo::clear() {
    if (!flatSearchMemo) {
        found_.clear();
        return;
    }
    // A new round: what the slots hold is no longer found, and their room stays.
    ++round_;
}

std::unique_ptr<VX_TargetingData> VX_AITargeting::getTargetingDataForAction(VX_AIAction& a, bool fresh,
                                                                            bool alliesOnly,
                                                                            const ThoughtLog& log,
                                                                            const std::string& userLabel,
                                                                            SearchMemo* memo, bool engagedWanted) {
    auto record = std::make_unique<VX_TargetingData>(&a);
    VX_AIUnit* u = openGathering(a, log, userLabel);
    if (!u) return record;

    if (fresh)
        record->positionEvals = VX_AIPositions::getPositionDataForUnit(*u, &a, log);
    else if (a.makesSenseToMove())
        record->positionEvals = VX_PositionEval::filterCopyArrayofPositionEvals(u->positionEvals, a);
    else
        record->positionEvals = {std::make_shared<VX_PositionEval>(u->square())};

    const int needed = a.getPrimaryTargetCount();
    TargetIndex targetIndex;
    const bool askWorthOnce = askWorthOncePerTarget;
    const bool withEngaged = engagedWanted || !skipUnreadEngageSquares;
    std::optional<EngagedSquares> engaged;
    if (withEngaged) engaged.emplace(record->engageSpaces);
    SearchMemo::OfAction* searches = memo ? &memo->of(&a) : nullptr;
    const bool flat = flatSearchMemo;
    std::vector<VX_AITarget> searched;
    // An action on one target is chosen by its potential targets and the positions each is
    // reached from, never by a position's targets: a caller that leaves the engage squares
    // out gets positions without them, each target's positions noted as it is found.
    const bool positionTargets = !(!engagedWanted && leaveOutPositionTargets && needed == 1 && askWorthOnce);
    std::vector<VX_TargetingData::Positions> reachedFrom;
    std::vector<std::size_t> lastPosition;
    auto noteReachedFrom = [&](const std::vector<VX_AITarget>& found, std::size_t j) {
        reachedFrom.resize(record->potentialTargets.size());
        lastPosition.resize(record->potentialTargets.size(), record->positionEvals.size());
        for (const VX_AITarget& t : found) {
            const std::size_t* at = targetIndex.find(t);
            if (!at || *at == kTurnedDown || lastPosition[*at] == j) continue;
            lastPosition[*at] = j;
            reachedFrom[*at].push_back(record->positionEvals[j]);
        }
    };
    for (std::size_t j = 0; j < record->positionEvals.size(); ++j) {
        const auto& p = record->positionEvals[j];
        if (!p->space()) continue;
        const SearchMemo::Found* known = searches ? searches->find(p->space()) : nullptr;
        // Kept in the memo, a search is written straight into its slot.
        SearchMemo::Found* slot = !known && searches && flat ? &searches->keep(p->space()) : nullptr;
        std::vector<VX_AITarget>& into = slot ? slot->targets : searched;
        if (!known) {
            std::optional<VX_AIAction::UnreadEngageSquares> unread;
            if (!withEngaged && searchWithoutUnreadSquares) unread.emplace();
            a.aiSelectTargets(p->space());
            if (flat)
                a.aiFoundTargetsInto(into);
            else
                into = a.aiFoundTargets();
        }
        const std::vector<VX_AITarget>& found = known ? known->targets : into;
        if (static_cast<int>(found.size()) >= needed) {
            record->spacesWithTargets.push_back(p->space());
            if (positionTargets) addTargets(*p, found);
            listPotentialTargets(*record, targetIndex, found, a, *u, alliesOnly, askWorthOnce);
            if (!positionTargets) noteReachedFrom(found, j);
        }
        if (known) {
            if (!engaged) continue;
            if (known->engagedKept) {
                for (VX_Space* s : known->engaged) engaged->add(s);
                continue;
            }
            // Kept without its squares: the search is made again for them alone.
            a.aiSelectTargets(p->space());
            for (VX_Space* s : a.aiEngagedInPlace()) engaged->add(s);
            continue;
        }
        const std::vector<VX_Space*>& reached = a.aiEngagedInPlace();
        if (engaged)
            for (VX_Space* s : reached) engaged->add(s);
        if (slot) {
            slot->engagedKept = withEngaged;
            if (withEngaged) slot->engaged.assign(reached.begin(), reached.end());
        } else if (searches) {
            SearchMemo::Found& kept = searches->keep(p->space());
            kept.targets = std::move(searched);
            kept.engagedKept = withEngaged;
            if (withEngaged) kept.engaged = reached;
            searched = {};
        }
    }

    // The positions each target is reached from, in the positions' order.
    if (positionTargets)
        for (std::size_t j = 0; j < record->positionEvals.size(); ++j)
            noteReachedFrom(record->positionEvals[j]->targetsForThisPosition, j);
    reachedFrom.resize(record->potentialTargets.size());

    // The threat and the choice read the candidates of an action that takes every secondary
    // target, and the lists by position of any other: a caller that reads no more (one that
    // leaves the engage squares out) gets only the one its action's count reads.
    const bool trimmed = !engagedWanted && leaveOutUnreadCandidates;
    const bool keepCandidates = !trimmed || a.getSecondaryTargetCount() == 0;
    const bool keepByPosition = !trimmed || a.getSecondaryTargetCount() != 0;
    std::vector<VX_AITarget> secondaryFound;
    for (std::size_t i = 0; i < record->potentialTargets.size(); ++i) {
        const VX_AITarget& t = record->potentialTargets[i];
        VX_TargetingData::Positions from = std::move(reachedFrom[i]);
        std::vector<std::vector<VX_AIUnit*>> candidates;
        if (a.usesSecondaryTargeting()) {
            // Positions that search alike (all of them, for a search counted from the
            // target's square alone) share one search.
            bool alikeSearched = false;
            std::vector<VX_AIUnit*> alike;
            std::vector<VX_AIUnit*> units;
            for (const auto& p : from) {
                const bool shared = shareSecondarySearch && !a.secondaryDependsOnSquare(t, p->space());
                if (shared && alikeSearched) {
                    units = alike;
                } else {
                    a.aiSelectTargets(p->space(), true, {t});
                    units.clear();
                    if (trimmed)
                        a.aiFoundTargetsInto(secondaryFound);
                    else
                        secondaryFound = a.aiFoundTargets();
                    for (const VX_AITarget& s : secondaryFound)
                        if (s.unit) units.push_back(s.unit);
                    if (shared) {
                        alike = units;
                        alikeSearched = true;
                    }
                }
                if (keepByPosition) candidates.push_back(units);
                if (!keepCandidates) continue;
                auto c = std::make_shared<VX_TargetWithPositionEval>(u, t.unit, p);
                c->secondaryTargets = units;
                record->targetWithPositionEvals.push_back(std::move(c));
            }
            if (keepByPosition) record->secondaryTargets.push_back(std::move(candidates));
        }
        record->positionsForTargets.push_back(std::move(from));
    }
    return record;
}

std::unique_ptr<VX_TargetingData> VX_AITargeting::getReachOfProbe(VX_AIAction& a, bool alliesOnly,
                                                                   const ThoughtLog& log,
                                                                   const std::string& userLabel) {
    if (!gatherProbeReachOnly) return getTargetingDataForAction(a, false, alliesOnly, log, userLabel);
    auto record = std::make_unique<VX_TargetingData>(&a);
    VX_AIUnit* u = openGathering(a, log, userLabel);
    if (!u) return record;
    // The squares of the positions the full data would search from, in their order.
    std::vector<VX_Space*> squares;
    if (a.makesSenseToMove()) {
        squares.reserve(u->positionEvals.size());
        for (const auto& e : u->positionEvals)
            if (e && VX_PositionEval::isAffordable(*e, a)) squares.push_back(e->space());
    } else {
        squares.push_back(u->square());
    }
    const int needed = a.getPrimaryTargetCount();
    TargetIndex targetIndex;
    const bool askWorthOnce = askWorthOncePerTarget;
    EngagedSquares engaged(record->engageSpaces);
    const bool inPlace = readProbeMemoInPlace;
    // The last search runs through the probe, which then holds what it held before.
    std::size_t last = squares.size();
    while (last > 0 && !squares[last - 1]) --last;
    std::vector<VX_AITarget> found;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        VX_Space* square = squares[i];
        if (!square) continue;
        const std::vector<VX_Space*>* reached = nullptr;
        if (!inPlace || i + 1 == last || !a.aiKnownProbeReach(square, found, reached)) {
            a.aiSelectTargets(square);
            if (inPlace)
                a.aiFoundTargetsInto(found);
            else
                found = a.aiFoundTargets();
            reached = &a.aiEngagedInPlace();
        }
        if (static_cast<int>(found.size()) >= needed)
            listPotentialTargets(*record, targetIndex, found, a, *u, alliesOnly, askWorthOnce);
        for (VX_Space* s : *reached) engaged.add(s);
    }
    return record;
}

void VX_AITargeting::calculateSpaceTargetTacticalData(VX_TargetingData& r, const Placement& placement,
                                                      const ThoughtLog& log) {
    VX_AIAction* a = r.action;
    VX_AIUnit* u = a ? a->abilityUser() : nullptr;
    if (!u) return;
    // What the action would place on a square is the user's own side's: the enemies stay as they are.
    VX_AIPositions::SpaceRisk risk(*u);
    for (std::size_t i = 0; i < r.potentialTargets.size(); ++i) {
        VX_Space* square = r.potentialTargets[i].space;
        if (!square || r.potentialTargets[i].unit) return;
        double threat = 0;
        if (placement && placement(*a, square, threat)) square->actionThreat = threat;
        double cheapest = std::numeric_limits<double>::infinity();
        if (i < r.positionsForTargets.size())
            for (const auto& p : r.positionsForTargets[i])
                cheapest = std::min<double>(cheapest, p->positionCost());
        square->positionCost = cheapest == std::numeric_limits<double>::infinity() ? 0 : cheapest;
        square->risk = risk.on(square);
        write(log, "(" + std::to_string(square->gX()) + ", " + std::to_string(square->gY()) +
                       ") risk: " + platform::numberToText(square->risk));
    }
}

void VX_AITargeting::calculateUnitTargetTacticalData(VX_TargetingData& r) {
    VX_AIUnit* u = r.action ? r.action->abilityUser() : nullptr;
    if (!u) return;
    const std::vector<VX_AIUnit*> own = u->playerUnits();
    for (const VX_AITarget& t : r.potentialTargets) {
        if (!t.unit) return;
        t.unit->isMine = std::find(own.begin(), own.end(), t.unit) != own.end() ? 1 : 0;
    }
}

void VX_AITargeting::scoreTargets(VX_TargetingData& r, const std::string& type, const Placement& placement,
                                  const ThoughtLog& log) {
    if (type == "space")
        calculateSpaceTargetTacticalData(r, placement, log);
    else if (type == "unit" || type == "ally" || type == "enemy")
        calculateUnitTargetTacticalData(r);
}

VX_AITargeting::Choice VX_AITargeting::chooseTargets(const VX_AIAction& a, const VX_TargetingData& d) {
    using Positions = VX_TargetingData::Positions;
    Choice c;
    const int n = a.getPrimaryTargetCount();
    if (n == 0) {
        const Positions order = a.sortPositions(d.positionEvals);
        if (!order.empty()) {
            c.position = order.front();
            c.targets = c.position->targetsForThisPosition;
        }
        return c;
    }
    if (a.usesSecondaryTargeting() && a.getSecondaryTargetCount() == 0) {
        const auto order = a.sortTargetWithPositionEvals(d.targetWithPositionEvals);
        // A candidate whose splash could defeat its own side's thaumarch is never taken.
        const auto taken = std::find_if(order.begin(), order.end(), [](const auto& x) {
            return x && !std::isinf(x->allyActionThreat);
        });
        if (taken != order.end() && (*taken)->primaryTarget) {
            const auto& best = *taken;
            c.targets = {VX_AITarget::of(best->primaryTarget)};
            c.position = best->positionEval;
            c.secondary = best->secondaryTargets;
        }
        return c;
    }
    const std::vector<VX_AITarget> order = a.sortPrimaryTargets(d.potentialTargets);
    const auto first = order.empty() ? d.potentialTargets.end()
                                     : std::find(d.potentialTargets.begin(), d.potentialTargets.end(), order[0]);
    if (first == d.potentialTargets.end()) return c;
    const auto i = static_cast<std::size_t>(first - d.potentialTargets.begin());
    const Positions from = i < d.positionsForTargets.size() ? a.sortPositions(d.positionsForTargets[i]) : Positions{};
    if (from.empty()) return c;
    c.position = from.front();
    c.targets = {order[0]};
    if (n > 1) {
        const std::vector<VX_AITarget> here = a.sortPrimaryTargets(c.position->targetsForThisPosition);
        c.targets.assign(here.begin(), here.begin() + std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(here.size())));
    }
    if (a.usesSecondaryTargeting() && !c.targets.empty()) {
        const auto ti = std::find(d.potentialTargets.begin(), d.potentialTargets.end(), c.targets[0]);
        const auto k = static_cast<std::size_t>(ti - d.potentialTargets.begin());
        if (k < d.secondaryTargets.size() && k < d.positionsForTargets.size()) {
            const auto& ps = d.positionsForTargets[k];
            const auto j = static_cast<std::size_t>(std::find(ps.begin(), ps.end(), c.position) - ps.begin());
            if (j < d.secondaryTargets[k].size()) {
                const auto sorted = a.sortSecondaryTargets(d.secondaryTargets[k][j]);
                if (!sorted.empty()) c.secondary = {sorted.front()};
            }
        }
    }
    return c;
}

bool VX_AITargeting::unitHasTargetingType(const VX_AIUnit& unit, const std::string& shortcut,
                                          bool threatsOnly) {
    for (VX_AIAction* a : unit.aiActions())
        if (a && a->targetingShortcut() == shortcut && (!threatsOnly || a->posesThreat())) return true;
    return false;
}
