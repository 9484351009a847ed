#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vx/ai/VX_AICards.hpp"
#include "vx/ai/VX_AITarget.hpp"

class VX_AIAction;
class VX_AIUnit;
class VX_Space;

// What the computer player's turn needs of its player, the engine and the board: what
// it reads to plan, and the three ways it acts ("uA", "dS", "eT"). The real player
// implements it over the engine; tests implement it over fakes.
class VX_AIHost {
public:
    virtual ~VX_AIHost() = default;

    // The thought log.
    virtual void think(const std::string& line) = 0;
    virtual void clearThoughts() {}

    // The battle.
    virtual bool gameOver() const = 0;
    virtual bool isPracticeGame() const = 0;
    virtual bool isPaused() const = 0;
    // Whether the engine has finished what was issued: its queue idle, input open, no animation awaited.
    virtual bool engineSettled() const { return true; }
    // Whether a command issued now is carried out at once (the engine's queue is idle).
    virtual bool engineIdle() const { return true; }

    // The player.
    virtual std::string playerName() const = 0;
    // HTML colour text for a font tag.
    virtual std::string playerColor() const { return "'#FFFFFF'"; }
    // The player's own units in the order they joined, defeated heroes included.
    virtual std::vector<VX_AIUnit*> units() const = 0;
    // Units in play of another team, not defeated, in the engine's order.
    virtual std::vector<VX_AIUnit*> enemyUnits() const = 0;
    // The units of every player on this player's team, defeated ones included.
    virtual std::vector<VX_AIUnit*> allyUnits() const = 0;
    // The actions of the cards in hand, in hand order, and of the mana pool, in the order drawn.
    virtual std::vector<VX_AIAction*> handActions() const = 0;
    virtual std::vector<VX_AIAction*> manaActions() const = 0;
    virtual int cardCount() const { return static_cast<int>(handActions().size()); }
    virtual int manaCount() const { return static_cast<int>(manaActions().size()); }
    virtual int summonCardsInPlay() const { return 0; }
    virtual int maxSummons() const { return 1; }
    // "<player>'s <unit>" for the thought log.
    virtual std::string unitLabel(const VX_AIUnit& unit) const = 0;

    // What the planner reads of an action beyond its hooks.
    virtual std::string targetActionVerb(const VX_AIAction& /*action*/) const { return "use"; }
    // "unit", "space", "ally", "enemy" or "wallBlock".
    virtual std::string targetType(const VX_AIAction& /*action*/) const { return "unit"; }
    // A deck card still in this player's hand (other actions: true).
    virtual bool isInHand(const VX_AIAction& action) const = 0;

    // The board: afterwards pathLength(square) counts the squares of the shortest orthogonal
    // path from the origin, both ends included (the origin 2, an unreached square 1).
    virtual void calculateMovementDistances(VX_Space* origin) = 0;
    virtual int pathLength(VX_Space* square) const = 0;
    // Whether the square holds a piece (a wall, a start zone or a unit).
    virtual bool squareOccupied(VX_Space* square) const = 0;

    // What the actions read of the computer player: its phase and its discard shifts.
    virtual void phaseChanged(const std::string& /*phase*/) {}
    virtual void discardModsChanged(const VX_AICards::DiscardMods& /*mods*/) {}
    // Whether the unit still exists (pointer comparison only: a released unit is never read).
    virtual bool unitAlive(const VX_AIUnit* unit) const = 0;

    // The heal choice statics of the healing spells.
    virtual void applyHealChoice(const VX_AICards::HealChoice& /*choice*/) {}
    // The threat of what the action would place on the square (a summoned creature or a
    // revived hero), judged by its attack from there; false when the action places nothing.
    virtual bool simulatePlacement(VX_AIAction& /*action*/, VX_Space* /*square*/, double& /*threat*/) {
        return false;
    }

    // Acting.
    virtual void waitFrames(int frames, std::function<void()> fn) = 0;
    // Marks the cards, sets the targets and issues "uA"; false when nothing could be issued.
    virtual bool useAction(VX_AIAction& action, const std::vector<VX_AITarget>& primary,
                           const std::vector<VX_AIUnit*>& secondary,
                           const std::vector<VX_AIAction*>& cards) = 0;
    // Issues "dS" for the card and lets the engine carry it out.
    virtual void discard(VX_AIAction& card) = 0;
    // Issues "eT".
    virtual void endTurn() = 0;
};
