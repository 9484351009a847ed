// The planning of one action, the cautious advance, the resource pick, the card
// payments and the discards of VX_AITurn.
#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "core/NumberText.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIHost.hpp"
#include "vx/ai/VX_AIPositions.hpp"
#include "vx/ai/VX_AISort.hpp"
#include "vx/ai/VX_AITargeting.hpp"
#include "vx/ai/VX_AITurn.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/ai/VX_TargetWithPositionEval.hpp"
#include "vx/ai/VX_TargetingData.hpp"
#include "vx/gridObjects/VX_Space.hpp"

namespace {

// Used as the distance of a candidate square whose path length is 1 or less. As a divisor it makes
// the ratio tiny: a priority of 50 gives 0.05.
constexpr int UNREACHABLE_DISTANCE = 1000;

// The cast to unsigned char is needed because std::toupper is undefined for the negative values a
// signed char can hold.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A null square gives "none", so log lines can pass a square without testing it first.
std::string coords(const VX_Space* s, const char* sep) {
    return s ? std::to_string(s->gX()) + sep + std::to_string(s->gY()) : std::string("none");
}

}  // namespace

// ---- the steps ----

VX_AITurn::Step VX_AITurn::buildActionTacticsCommand(VX_AIAction* action) {
    // The user is read now, while the action surely exists. When the step runs, the check on this
    // saved pointer comes before anything reads the action.
    VX_AIUnit* user = action->abilityUser();
    return [this, action, user] {
        // A unit released since the step was queued takes its actions with it.
        if (user && !host_.unitAlive(user)) {
            think("The user of a queued action has left the board.");
            think("");
            processNextAICommand();
            return;
        }
        planActionTactic(*action);
    };
}

VX_AITurn::Step VX_AITurn::buildCautiousAdvanceCommand(VX_AIUnit* unit) {
    return [this, unit] {
        // unitAlive comes first because the two tests after it read the unit itself. A step with
        // nothing to do must still call processNextAICommand, or the queue would stop here.
        if (!host_.unitAlive(unit) || unit->isDefeated() || !unit->advanceAction) {
            processNextAICommand();
            return;
        }
        VX_AIAction& advance = *unit->advanceAction;
        // Declared outside the block so that the positions outlive it, while the StillWalls scope
        // ends as soon as the search is done.
        std::unique_ptr<VX_TargetingData> data;
        {
            const VX_Grid::StillWalls stillWalls;
            data = VX_AITargeting::getTargetingDataForAction(
                advance, true, false, [this](const std::string& l) { think(l); }, host_.unitLabel(*unit), nullptr,
                false);
        }
        moveToStrategicPosition(advance, data->positionEvals);
    };
}

VX_AITurn::Step VX_AITurn::buildUseActionCommand(VX_AIAction* action, std::vector<VX_AITarget> primary,
                                                 std::vector<VX_AIUnit*> secondary) {
    VX_AIUnit* user = action->abilityUser();
    // The closure owns its lists, since the planning method that built them has returned by the
    // time the queue reaches this step.
    return [this, action, user, primary = std::move(primary), secondary = std::move(secondary)] {
        useAction(action, user, primary, secondary);
    };
}

// Pays for the action, then hands it to the host. Each early exit moves the queue on itself; after
// an accepted use the queue waits for the engine's answer, with watchForStall as the fallback.
void VX_AITurn::useAction(VX_AIAction* action, const VX_AIUnit* user, const std::vector<VX_AITarget>& primary,
                          const std::vector<VX_AIUnit*>& secondary) {
    if (!userAlive(action, user)) {
        think("The unit of a planned action has left the board.");
        processNextAICommand();
        return;
    }
    // Earlier steps of the same chain may have spent what this one needed: it is not issued.
    const VX_AICards::Payment pay =
        VX_AICards::payActionCost(*action, host_.manaActions(), host_.handActions(), protectFromDiscard,
                                  &discardMods, [this](const std::string& l) { think(l); });
    if (!pay.paidInFull) {
        think("Not enough left to pay for " + action->abilityName() + "; it is not used.");
        processNextAICommand();
        return;
    }
    // Serial and flag are set before the host is called, so an answer that arrives during the call
    // finds a waiting step. The raised serial also stops planActionTactic from reusing searches
    // recorded under the old one.
    const unsigned serial = ++actionSerial_;
    awaitingAction_ = true;
    if (!host_.useAction(*action, primary, secondary, pay.marked)) {
        think(action->abilityName() + " could not be used.");
        processNextAICommand();
        return;
    }
    // The host may have answered within the call, or a later step may have been issued already.
    // Watching then could move the queue on a second time.
    if (awaitingAction_ && serial == actionSerial_) watchForStall(serial);
}

// A command refused by the rules without re-opening input sends no continuation: once
// the engine has settled with the step still waiting, the chain goes on by itself.
void VX_AITurn::watchForStall(unsigned serial) {
    if (host_.engineSettled()) {
        think("The action was not carried out; going on.");
        processNextAICommand();
        return;
    }
    // The wait holds only a weak pointer, so it does not prolong the life of the flag that tells
    // whether the turn still exists.
    std::weak_ptr<bool> alive = alive_;
    host_.waitFrames(STALL_CHECK_FRAMES, [this, alive, serial] {
        const auto a = alive.lock();
        // The alive tests must come first, because the others read members of the turn. The serial
        // ends outdated watches: one started for action 7 stops once action 8 has been issued.
        if (!a || !*a || !awaitingAction_ || serial != actionSerial_) return;
        watchForStall(serial);
    });
}

// ---- one action ----

void VX_AITurn::planActionTactic(VX_AIAction& a) {
    // Cleared at the start so that an early exit below does not leave the card of the previously
    // planned action protected.
    protectFromDiscard = nullptr;
    VX_AIUnit* u = a.abilityUser();
    // An action may wait in the queue while earlier steps pay with cards, so a deck card is looked
    // up in the hand again before it is planned.
    if (!u || (a.isDeckCard() && !host_.isInHand(a))) {
        think(upper(a.abilityName()));
        rule();
        think(upper(a.abilityName()) + " has no action user.  I probably discarded this action.");
        think("");
        processNextAICommand();
        return;
    }
    think(upper(u->unitName()) + " - " + upper(a.abilityName()));
    rule();
    // The answer is the reason against using the action; an empty string means that it can be
    // used.
    const std::string reason = a.canBeUsedByAI(false);
    if (!reason.empty()) {
        think("I can't " + lower(host_.targetActionVerb(a)) + " " + a.abilityName() + " because: " + reason);
        think("");
        processNextAICommand();
        return;
    }
    const auto log = [this](const std::string& l) { think(l); };
    // Nothing was used or discarded since the own actions were last searched: the searches
    // from the squares they were made from would find what they found.
    const bool unchanged =
        reuseUnchangedSearches && reuseSearchesWhilePlanning && ownSearchesAt_ == std::make_pair(actionSerial_, discardSerial_);
    std::unique_ptr<VX_TargetingData> d;
    {
        const VX_Grid::StillWalls stillWalls;
        // The optional opens the shared memo's scope only when the switch is on, yet keeps it open
        // until the end of the block and so for the whole search.
        std::optional<VX_AIAction::ProbeReachScope> sharedReach;
        if (shareProbeReachWithOwnActions) sharedReach.emplace(probeReach());
        // The recorded searches are passed only while both serials still match. Searches made at
        // (4, 1) serve until the next use makes it (5, 1) or the next discard makes it (4, 2).
        d = VX_AITargeting::getTargetingDataForAction(a, true, false, log, host_.unitLabel(*u),
                                                      unchanged ? &ownSearches_ : nullptr, false);
    }
    d->calculateGreatestThreat();
    if (d->potentialTargets.empty()) {
        think("There are no targets for " + a.abilityName());
        think("");
        processNextAICommand();
        return;
    }
    // The card is still in hand while the moves queued before it are paid for. useAction passes
    // this pointer to payActionCost so that those moves do not spend it.
    if (a.isDeckCard()) protectFromDiscard = &a;
    // The positions of this search are new records. Common ground is carried over by square from
    // those the action already holds, before risks and scores are worked out.
    VX_PositionEval::mergeEvalData(a.tD().positionEvals, d->positionEvals);
    VX_AIPositions::getPositionRisksForUnit(d->positionEvals, *u);
    VX_AITargeting::scoreTargets(
        *d, host_.targetType(a),
        [this](VX_AIAction& x, VX_Space* s, double& t) { return host_.simulatePlacement(x, s, t); }, log);
    const VX_AITargeting::Choice choice = VX_AITargeting::chooseTargets(a, *d);
    // These three refer into choice, which lives until the method returns; buildUseActionCommand
    // takes its lists by value, so the queued steps do not depend on it.
    const std::shared_ptr<VX_PositionEval>& p = choice.position;
    const std::vector<VX_AITarget>& targets = choice.targets;
    const std::vector<VX_AIUnit*>& secondary = choice.secondary;
    if (!p || !p->space()) {
        think("There are no targets for " + a.abilityName());
        think("");
        processNextAICommand();
        return;
    }

    std::vector<Step> steps;
    if (p->space() != u->square()) {
        think("I am moving to " + coords(p->space(), ", ") + " to use " + a.abilityName());
        for (const auto& s : p->actionsToGetHere)
            steps.push_back(buildUseActionCommand(s.action, {VX_AITarget::of(s.square)}, {}));
    } else {
        think("There is no need to move; I can use " + a.abilityName() + " from my current position.");
    }
    // The use comes after all movement steps, since the targets were chosen for the new square,
    // and the delay follows it.
    steps.push_back(buildUseActionCommand(&a, targets, secondary));
    steps.push_back(buildDelayCommand());
    // Steps are inserted last to first so that they run first to last ahead of the rest of the
    // queue. With two moves the delay goes in first, then the use, the second move and the first
    // move, which processNextAICommand then starts.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) insertCommandInQue(std::move(*it));
    think("");
    processNextAICommand();
}

// ---- the cautious advance ----

void VX_AITurn::moveToStrategicPosition(VX_AIAction& a, const Positions& l) {
    // An advance holds back no card, so its steps may pay with the whole hand.
    protectFromDiscard = nullptr;
    VX_AIUnit* u = a.abilityUser();
    if (!u) {
        processNextAICommand();
        return;
    }
    think("MOVE TO STRATEGIC POSITION - " + upper(u->unitName()));
    rule();
    think("Move " + u->unitName() + " to the most strategic position to use " + a.abilityName());
    // A single position is taken to be the square the unit already stands on.
    if (l.size() <= 1) {
        think("There are no new positions I can move to this turn.");
        think("");
        processNextAICommand();
        return;
    }
    const std::vector<VX_AIUnit*> enemies = host_.enemyUnits();
    if (enemies.empty()) {
        think("There are no enemy units left on the board, so I have nothing to do.");
        think("");
        processNextAICommand();
        return;
    }

    Positions candidates;
    // Each square's candidate, by the square's cell (the first made for it, as a walk
    // through the list finds it); a square off the board is looked for in the list.
    std::array<VX_PositionEval*, VX_Grid::NUM_CELLS> byCell{};
    for (VX_AIUnit* x : enemies) {
        if (!x || !x->square()) continue;
        // aiEngageSpaces takes no argument, so the action must first be aimed at this enemy's
        // square.
        a.aiSelectTargets(x->square());
        for (VX_Space* q : a.aiEngageSpaces()) {
            // Occupied squares are dropped except the unit's own, which has to remain so that the
            // unit can find it is already where it wants to be.
            if (host_.squareOccupied(q) && q != u->square()) continue;
            const int cell = q ? VX_Grid::cellOf(q->gX(), q->gY()) : -1;
            VX_PositionEval** slot = cell >= 0 ? &byCell[static_cast<std::size_t>(cell)] : nullptr;
            VX_PositionEval* c = nullptr;
            // An empty slot proves the square is new, because the first candidate of a cell fills
            // it. The list is searched only when the square has no cell or another square object
            // took the slot.
            if (slot && *slot && (*slot)->space() == q)
                c = *slot;
            else if (!slot || *slot)
                c = VX_PositionEval::getEvalOfSpaceFrom(q, candidates).get();
            if (!c) {
                candidates.push_back(std::make_shared<VX_PositionEval>(q));
                c = candidates.back().get();
                if (slot && !*slot) *slot = c;
            }
            // Enemies that can be engaged from the same square share one candidate, which is later
            // rated by the highest priority among them.
            c->addTargetForThisPosition(VX_AITarget::of(x));
        }
    }
    // pathLength answers for the start square given last, so this call must precede the loop.
    host_.calculateMovementDistances(u->square());
    for (const auto& c : candidates) {
        const int length = host_.pathLength(c->space());
        c->distance = length <= 1 ? UNREACHABLE_DISTANCE : length;
    }
    // Stays null when no enemy yields a square to engage from; the unit then stays where it is.
    VX_Space* g = nullptr;
    if (!candidates.empty()) {
        // The goal is the square with the most priority per step: priority 60 at distance 6 gives
        // 10 and beats priority 80 at distance 10, which gives 8.
        const Positions order =
            VX_AISort::shuffledByKeys(candidates,
                                      [](const std::shared_ptr<VX_PositionEval>& c) {
                                          return std::vector<double>{c->priorityToDistanceRatio()};
                                      },
                                      {VX_AISort::Dir::Descending});
        g = order.front()->space();
        think("Desired Engage Space: " + coords(g, ", "));
    }

    if (!g) {
        think(
            "I tried finding closest path through unit obstacles; there must be a magical wall blocking my "
            "path.");
    } else if (g == u->square()) {
        think("I'm already on my desired space, so I will stay in my current position.");
    } else {
        think(
            "My desired space is further away than I can reach this turn, so I will move to the best space I "
            "can.");
        // Steps are counted over the walls alone, alike both ways: one search from the goal
        // measures every position (a position without a square keeps the search from each).
        const bool fromGoal = measureFromGoal &&
                              std::all_of(l.begin(), l.end(), [](const auto& p) { return p && p->space(); });
        // Both branches overwrite each position's distance with its path length to the goal. With
        // 40 positions the first needs one search and the second 40.
        if (fromGoal) {
            host_.calculateMovementDistances(g);
            for (const auto& p : l) p->distance = host_.pathLength(p->space());
        } else {
            for (const auto& p : l) {
                host_.calculateMovementDistances(p->space());
                p->distance = host_.pathLength(g);
            }
        }
        // The searches above started from other squares, so the unit's own must be the start again
        // before its present distance to the goal is read.
        host_.calculateMovementDistances(u->square());
        const int current = host_.pathLength(g);
        Positions closer;
        // Only a real gain counts: with the unit 9 away, a position at 8 is kept and one at 9 is
        // dropped, which avoids paying for a sideways move.
        for (const auto& p : l)
            if (p->distance < current) closer.push_back(p);
        if (closer.empty()) {
            think("I can't move any closer to desired space this turn.");
            processNextAICommand();
            return;
        }
        VX_AIPositions::getPositionRisksForUnit(closer, *u);
        // Risk decides and distance only settles ties: risk 2 at distance 7 is preferred to risk 3
        // at distance 4.
        const Positions order = VX_AISort::shuffledByKeys(
            closer,
            [](const std::shared_ptr<VX_PositionEval>& p) {
                return std::vector<double>{p->risk, static_cast<double>(p->distance)};
            },
            {VX_AISort::Dir::Ascending, VX_AISort::Dir::Ascending});
        const auto& z = order.front();
        think("Designated Space: " + coords(z->space(), ","));
        if (z->space() != u->square()) {
            think("Command unit to move to designated space.");
            // Only the movement is queued, again last step first. The advance action itself served
            // to find the squares and is not used.
            const auto& steps = z->actionsToGetHere;
            for (auto it = steps.rbegin(); it != steps.rend(); ++it)
                insertCommandInQue(buildUseActionCommand(it->action, {VX_AITarget::of(it->square)}, {}));
        } else {
            think("Unit is already standing on the designated space.");
        }
    }
    think("");
    processNextAICommand();
}

// ---- resources ----

std::vector<VX_AIAction*> VX_AITurn::pickActionsByResourcesAvailable(
    const std::vector<VX_AIAction*>& actions) {
    think("PICK ACTIONS BY RESOURCES AVAILABLE");
    think("Mana Left: " + std::to_string(host_.manaCount()));
    think("Cards Left: " + std::to_string(host_.cardCount()));
    // The budget is spent in the given order, and an action that does not fit is passed over
    // without ending the pick. With 5 mana, costs 3, 4 and 2 yield the first and the third.
    int mana = host_.manaCount();
    int cards = host_.cardCount();
    // Lowest discard priority first, so the cards held back below are those that would be given up
    // soonest.
    const std::vector<VX_AIAction*> hand = VX_AISort::byKeys(
        host_.handActions(),
        [this](VX_AIAction* a) {
            return std::vector<double>{VX_AICards::discardPriority(a->actionGroup(), &discardMods)};
        },
        {VX_AISort::Dir::Ascending});
    // Cards set aside to pay for picked discard actions. They block only mana actions that come
    // later in the list; earlier picks stay.
    std::set<const VX_AIAction*> reserved;
    std::size_t k = 0;
    std::vector<VX_AIAction*> picks;
    for (VX_AIAction* x : actions) {
        const int cost = x->cost();
        const std::string type = x->costTypeName();
        if (cost >= 1 && type == "Discard") {
            if (cards - cost >= 0) {
                picks.push_back(x);
                cards -= cost;
                // One card is held back per such action, whatever its cost.
                if (k < hand.size()) reserved.insert(hand[k]);
                // Counts past the end of the hand too, which the size test above allows for.
                ++k;
            }
        } else if (cost >= 1 && type == "Mana") {
            if (mana - cost >= 0 && !reserved.count(x)) {
                picks.push_back(x);
                mana -= cost;
            }
        } else if (cost == 0 && type == "Mana") {
            // A free action costs no mana, but its card may already be set aside as payment for
            // another.
            if (!reserved.count(x)) picks.push_back(x);
        } else {
            // Takes whatever has another cost type, as well as discard actions that cost nothing.
            picks.push_back(x);
        }
    }
    think("Actions I Picked: ");
    for (std::size_t i = 0; i < picks.size(); ++i) think(std::to_string(i) + ") " + picks[i]->abilityName());
    think("");
    return picks;
}

// ---- cards ----

bool VX_AITurn::assessHealingNeeds() {
    // The choice is passed to the host before returning; the caller learns only whether someone
    // needs help.
    const VX_AICards::HealChoice choice = VX_AICards::assessHealingNeeds(host_.allyUnits(), host_.units());
    host_.applyHealChoice(choice);
    return choice.needsHelp;
}

void VX_AITurn::discardForBetterCards() {
    // Each discard must have been carried out before the next card is chosen, which the
    // engine does at once only while its queue is idle: a busy engine is given a frame.
    if (!host_.engineIdle()) {
        // The step puts itself back in the queue before waiting, so that processNextAICommand
        // finds it again one frame later.
        insertCommandInQue([this] { discardForBetterCards(); });
        std::weak_ptr<bool> alive = alive_;
        host_.waitFrames(1, [this, alive] {
            if (const auto a = alive.lock(); a && *a) processNextAICommand();
        });
        return;
    }
    think("--DISCARD FOR BETTER CARDS--");
    setPhase("discard");
    // Mana counts toward the hand limit along with cards: 6 cards and 4 mana against a limit of 8
    // would give 2. A result of zero or less skips the loop.
    const int n = host_.cardCount() + host_.manaCount() - VX_AICards::MAX_HAND_SIZE;
    think("numCardsToDiscard: " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
        // Read anew in each round, because the previous discard changed the hand.
        const std::vector<VX_AIAction*> hand = host_.handActions();
        if (hand.empty()) break;
        // Only the card first in line is tested. If its priority is above the threshold, it is
        // kept and the round passes without a discard, so fewer than n cards may go.
        VX_AIAction* first = VX_AICards::sortForDiscard(hand, &discardMods).front();
        if (!(VX_AICards::discardPriority(first->actionGroup(), &discardMods) <=
              VX_AICards::DISCARD_THRESHOLD))
            continue;
        think("Discard " + first->abilityName());
        // Marks the recorded own searches as outdated, since they were made with this card in
        // hand.
        ++discardSerial_;
        host_.discard(*first);
    }
    endThoughtProcess();
}

// The phase is set before the host ends the turn, so that anything endTurn sets off already sees
// "end".
void VX_AITurn::endThoughtProcess() {
    think("##END AI THOUGHT PROCESS##");
    setPhase("end");
    host_.endTurn();
}
