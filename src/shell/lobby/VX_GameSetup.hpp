#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FlatRecord.hpp"
#include "shell/MapItem.hpp"

// The start command of every game the lobby sets up: the team list, the start
// positions (chosen, random or dealt out by team), the repair of positions two
// players would share, and the records of the players. Everything random is drawn
// here, once, on the client that builds the command.
namespace VX_GameSetup {

// The selection of one option box: its position, label and data value.
struct OptionChoice {
    int index = 0;
    std::string label;
    std::string data;
};

// The seven options the start command reads.
struct GameOptionChoices {
    OptionChoice startZones, turnTime, diceEvents, ranked, objective, teams, heroes;
};

// What the start command takes from one populated slot, its party already drawn.
struct SlotSetup {
    int boxNumber = 1;
    std::string name;
    bool isBot = false;
    int teamIndex = 0;
    // Chosen start zone 1..8, 0 none; under chosen zones a drawn zone is written back.
    int startZone = 0;
    int colorIndex = 0;
    std::int64_t vxId = 0;
    int userId = -1;
    int mageClass = 0, guard1Class = 0, guard2Class = 0;
    std::int64_t mageHeroId = 0, guard1HeroId = 0, guard2HeroId = 0;
    // Carried for human players of a live game only.
    bool carriesUserId = false;
    // Member ratings of a live game: overall, duel, team, free for all.
    std::optional<std::int64_t> rating, duelRating, teamRating, ffaRating;
};

// Step 2: the team numbers, one per player; for chosen teams the slots' team indexes
// grouped with the larger teams first.
std::vector<int> buildTeamList(const OptionChoice& teams, const std::vector<int>& slotTeams);
// Step 3: the start position of each entry of the team list when positions are dealt out
// by team; N positions split in order among the distinct teams of the list.
std::vector<int> distributeTeamPositions(const std::vector<int>& teamList, int positions);
// Step 6: a position an earlier record already holds is moved to a free one of 0..P-1.
void repairPositions(std::vector<int>& positions, int maxPlayers);

// The start positions (0-based) and teams of the slots in slot order; zones drawn for
// slots without a chosen zone are written back into `slots`.
struct Placement {
    std::vector<int> positions, teams;
};
Placement placePlayers(std::vector<SlotSetup>& slots, const GameOptionChoices& options, const MapItem& map,
                       int maxPlayers);

// One player record of the `pS` list.
std::string playerRecord(const SlotSetup& slot, int position, int team);

// The whole start command but `gId` and `async`. Computer players are named "Computer"
// and their running number among the computer players.
FlatRecord createGameVars(std::vector<SlotSetup>& slots, const GameOptionChoices& options, const MapItem& map,
                          int maxPlayers, const std::string& version, int musicTracks);

// The fixed options a quick battle or match-making request writes over the built command.
void applyRandomMatchOptions(FlatRecord& command);

// Random order of 0..n-1, joined by ",".
std::string permutationText(int n);

}  // namespace VX_GameSetup
