#pragma once

#include <string>
#include <vector>

#include "foundation/FlatRecord.hpp"

class VX_Engine;

// The board changes a tutorial mission makes besides the players' own commands (parties
// that arrive, units added, scripted walks, its own defeat rules, the end of the battle).
// Each is one recorded command "tM" with its operation in "op", so the mission's command
// list replays to the same state without the mission. A command that names nothing is
// skipped with a trace, like every other.
class VX_MissionCommands {
public:
    VX_MissionCommands() = delete;

    // Runs one "tM" record; ends by asking for the next command (a walk when it has walked).
    static void run(VX_Engine& engine, FlatRecord& cmd);

    // Records for the operations, to issue through the engine's processCommand.
    struct Party {
        std::string name;
        int team = 1;
        int color = 0;
        std::vector<int> squares;  // x, y of guardian 1, mage, guardian 2
        int mageClass = -1, guardian1Class = -1, guardian2Class = -1;
        bool computer = false;  // a computer party; otherwise a passive one
        bool inTurnOrder = true;
        int badgeSlot = -1;
    };
    static FlatRecord party(const Party& p);
    static FlatRecord addUnit(int playerId, const std::string& unitClass, int x, int y, bool guardian, bool ready,
                              const std::string& animation = "");
    static FlatRecord walk(long long unitId, int x, int y, int steps);
    static FlatRecord place(long long unitId, int x, int y);
    static FlatRecord eliminate(int playerId);
    static FlatRecord resurrect(int playerId);
    static FlatRecord assign(long long unitId, int playerId);
    static FlatRecord removeFromPlay(long long unitId);
    // gameOver and isPracticeGame (-1 leaves one as it is).
    static FlatRecord flags(int gameOver, int practice);
    // A defeat rule for the player: "none", "default", "allUnits" (eliminated once every
    // unit is down), "anyHero" (the battle ends at the first hero down), "heroes" (beaten
    // when the thaumarch and every guardian are down; `end` eliminates it and ends the
    // battle then, `thaumarchStory` reports the thaumarch's fall once).
    static FlatRecord rule(int playerId, const std::string& name, bool end = false, bool thaumarchStory = false);
    static FlatRecord passUnits(long long unitId, bool on);
    // Gives the unit's Move its use again this turn.
    static FlatRecord resetMove(long long unitId);
    // Puts ("Immobilized", "Stunned") on a unit or takes it off.
    static FlatRecord effect(long long unitId, const std::string& name, bool on);
    // The turn time in seconds; `restart` starts the local player's running turn afresh.
    static FlatRecord turnTime(int seconds, bool restart);

    // The unit classes of the board as the unit registry names them.
    static std::string unitClassName(const std::string& shortName);
};
