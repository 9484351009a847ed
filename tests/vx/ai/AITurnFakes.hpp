/*
 * Runs a computer player's turn without an engine: the turn asks the host for units, cards and
 * squares, and its commands come back as text lines with the frame they were issued in. Time moves
 * through tick(), which fires the waits the turn has registered. A test sets the turn pointer for
 * commands to lead back into the turn; with it null they are recorded and go no further. Scripted
 * actions answer target searches from maps keyed by the reference square, and keep the last result
 * until the next search.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AIFakes.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/ai/VX_AIHost.hpp"
#include "vx/ai/VX_AITurn.hpp"
#include "vx/gridObjects/VX_Space.hpp"

// An action whose silent searches give what the test wrote down per reference square.
class ScriptedAction : public FakeAIAction {
public:
    // Keyed by square identity, so the test must use the same space objects as the board the turn
    // works on.
    std::map<const VX_Space*, std::vector<VX_AITarget>> reaches;
    std::map<const VX_Space*, std::vector<VX_Space*>> engages;
    // Secondary candidates by primary target unit.
    std::map<const VX_AIUnit*, std::vector<VX_AITarget>> secondaries;
    std::string kindOfTarget = "unit";
    std::vector<VX_Space*> offers;                                 // a mover's squares from any reference...
    std::map<const VX_Space*, std::vector<VX_Space*>> offersFrom;  // ...unless given for that one
    std::vector<VX_Space*> references;
    // Whether each primary search ran while the engage squares were left unread.
    std::vector<bool> unread;

    void aiSelectTargets(VX_Space* reference, bool secondaryMode,
                         const std::vector<VX_AITarget>& primary) override {
        // Recorded for primary and secondary searches alike, while the flag below is kept for
        // primary ones, so the two lists need not line up by index.
        references.push_back(reference);
        if (!secondaryMode) unread.push_back(VX_AIAction::engageSquaresUnread());
        // Both results are dropped first, so a reference without an entry yields nothing instead
        // of the previous square's targets.
        found_.clear();
        engaged_.clear();
        // A secondary search looks at the first primary target's unit and leaves the engage
        // squares empty.
        if (secondaryMode) {
            if (!primary.empty())
                if (auto it = secondaries.find(primary.front().unit); it != secondaries.end())
                    found_ = it->second;
            return;
        }
        if (auto it = reaches.find(reference); it != reaches.end()) found_ = it->second;
        if (auto it = engages.find(reference); it != engages.end()) engaged_ = it->second;
    }
    std::vector<VX_AITarget> aiFoundTargets() const override { return found_; }
    std::vector<VX_Space*> aiEngageSpaces() const override { return engaged_; }
    std::vector<VX_Space*> offeredSquares(const VX_Space& reference) override {
        // An entry with an empty list still counts as given: it means no squares from that
        // reference, not a fall back to the general offers.
        auto it = offersFrom.find(&reference);
        return it == offersFrom.end() ? offers : it->second;
    }

private:
    std::vector<VX_AITarget> found_;
    std::vector<VX_Space*> engaged_;
};

// A player, engine and board for one computer player's turn, all in memory. Commands
// are written down; by default the engine carries each "uA" out at once and re-opens
// input, which continues the turn.
class FakeTurnHost : public VX_AIHost {
public:
    std::vector<std::string> thoughts;
    std::vector<std::string> commands;
    std::vector<int> commandFrames;
    bool over = false;
    bool practice = false;
    bool paused = false;
    // Set to false to hold the turn after a command, as if input had not been re-opened yet.
    bool carryOut = true;
    std::vector<VX_AIUnit*> own, enemies, allies;
    std::vector<VX_AIAction*> hand, mana;
    int summons = 0;
    int maxSummon = 1;
    std::shared_ptr<VX_Grid> grid;
    std::map<const VX_AIAction*, std::string> types;
    std::function<void(VX_AIAction&, const std::vector<VX_AITarget>&)> onUse;
    std::string phase = "start";
    VX_AICards::DiscardMods mods;
    VX_AITurn* turn = nullptr;
    int frame = 0;

    // Fires the waits that have come due, one frame at a time. A wait of 3 registered at frame 5
    // is stored as 8 and runs in the tick that raises the frame to 8.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            // The list is moved out before anything runs because a callback may call waitFrames()
            // and grow it during the loop. Waits added this way, even of 0 frames, run in the next
            // tick at the earliest.
            auto due = std::move(waits_);
            waits_.clear();
            for (auto& [at, fn] : due) {
                if (at <= frame)
                    fn();
                else
                    waits_.emplace_back(at, std::move(fn));
            }
        }
    }
    bool thought(const std::string& line) const {
        return std::find(thoughts.begin(), thoughts.end(), line) != thoughts.end();
    }
    // A missing line gives the size of the list, which sorts after every real index, so check
    // thought() first when comparing positions.
    std::size_t thoughtIndex(const std::string& line) const {
        return static_cast<std::size_t>(std::find(thoughts.begin(), thoughts.end(), line) - thoughts.begin());
    }

    void think(const std::string& line) override { thoughts.push_back(line); }
    void clearThoughts() override { thoughts.clear(); }
    bool gameOver() const override { return over; }
    bool isPracticeGame() const override { return practice; }
    bool isPaused() const override { return paused; }
    std::string playerName() const override { return "Bot"; }
    std::vector<VX_AIUnit*> units() const override { return own; }
    std::vector<VX_AIUnit*> enemyUnits() const override { return enemies; }
    // With no allies listed the player counts as being alone on its side, and its own units are
    // returned.
    std::vector<VX_AIUnit*> allyUnits() const override { return allies.empty() ? own : allies; }
    std::vector<VX_AIAction*> handActions() const override { return hand; }
    std::vector<VX_AIAction*> manaActions() const override { return mana; }
    int summonCardsInPlay() const override { return summons; }
    int maxSummons() const override { return maxSummon; }
    std::string unitLabel(const VX_AIUnit& u) const override { return "Bot's " + u.unitName(); }
    std::string targetType(const VX_AIAction& a) const override {
        auto it = types.find(&a);
        return it == types.end() ? "unit" : it->second;
    }
    // Actions that are not deck cards count as available, since no list of cards could contain
    // them.
    bool isInHand(const VX_AIAction& a) const override {
        return !a.isDeckCard() || std::find(hand.begin(), hand.end(), &a) != hand.end();
    }
    void calculateMovementDistances(VX_Space* origin) override {
        if (grid && origin) grid->pathTargeting(*origin, VX_Grid::longestDistance, {}, false, true);
    }
    // Reads the path left on the square by earlier path targeting; a null square counts as length
    // 1.
    int pathLength(VX_Space* s) const override { return s ? static_cast<int>(s->pathToMe.size()) : 1; }
    bool squareOccupied(VX_Space* s) const override {
        if (!s) return false;
        for (VX_AIUnit* u : own)
            if (u->square() == s) return true;
        for (VX_AIUnit* u : enemies)
            if (u->square() == s) return true;
        return false;
    }
    void phaseChanged(const std::string& p) override { phase = p; }
    void discardModsChanged(const VX_AICards::DiscardMods& m) override { mods = m; }
    // Holds for defeated units too; a test marks defeat on the unit itself.
    bool unitAlive(const VX_AIUnit*) const override { return true; }
    void waitFrames(int frames, std::function<void()> fn) override {
        waits_.emplace_back(frame + frames, std::move(fn));
    }
    bool useAction(VX_AIAction& a, const std::vector<VX_AITarget>& primary,
                   const std::vector<VX_AIUnit*>& secondary,
                   const std::vector<VX_AIAction*>& cards) override {
        // A target prints as its unit's name or, without a unit, as its square, so a target with
        // neither cannot be used. Charge on Ogre paid with Push reads "uA Charge Ogre paying
        // Push"; a square target reads "uA Teleport (2,3)".
        std::string text = "uA " + a.abilityName();
        for (const VX_AITarget& t : primary)
            text += t.unit ? " " + t.unit->unitName()
                           : " (" + std::to_string(t.space->gX()) + "," + std::to_string(t.space->gY()) + ")";
        for (VX_AIUnit* u : secondary) text += " +" + u->unitName();
        for (VX_AIAction* c : cards) {
            text += " paying " + c->abilityName();
            // A payment may come from the hand or the mana pool, so both are tried. The cards must
            // be gone before the turn continues below, or it could plan with them again.
            remove(hand, c);
            remove(mana, c);
        }
        commands.push_back(text);
        commandFrames.push_back(frame);
        // The test's hook changes the board here, ahead of the turn's next decision.
        if (onUse) onUse(a, primary);
        // This re-enters the turn before useAction() has returned, so further commands can be
        // recorded inside this call. They still stand in the order of issue, because this one was
        // written down first.
        if (carryOut && turn) turn->processNextAICommand();
        return true;
    }
    void discard(VX_AIAction& card) override {
        commands.push_back("dS " + card.abilityName());
        commandFrames.push_back(frame);
        remove(hand, &card);
    }
    void endTurn() override {
        commands.push_back("eT");
        commandFrames.push_back(frame);
        if (turn) turn->endTurn();
    }

private:
    // Compares pointers, not names, and does nothing when the action is not in the list.
    static void remove(std::vector<VX_AIAction*>& list, VX_AIAction* a) {
        list.erase(std::remove(list.begin(), list.end(), a), list.end());
    }
    std::vector<std::pair<int, std::function<void()>>> waits_;
};
