#pragma once

#include <string>
#include <vector>

#include "foundation/FlatRecord.hpp"
#include "shell/MapItem.hpp"

// Builds the start command ("sG") of an offline battle: the parties, their start
// positions, the turn, deck and music orders, drawn from the seeded random source.
namespace VX_StartCommand {

inline constexpr int kMageClasses[] = {1, 2, 3, 4};
inline constexpr int kGuardianClasses[] = {5, 6, 7, 8, 9, 10, 11, 12, 13};

struct Party {
    std::string name;
    bool isBot = true;
    // Class ids of the mage and the two guardians; 0 draws one at random.
    int mage = 0, guardian1 = 0, guardian2 = 0;
};

struct Options {
    int turnTime = 0;
    int diceAndEvents = 1;
    int objective = 1;
    int heroSelection = 0;
    bool ranked = false;
};

// The start record for the parties on the map; each party takes a different start
// position of the map, at random. Parties beyond the map's positions are left out.
FlatRecord build(std::vector<Party> parties, const MapItem& map, const Options& options);

}  // namespace VX_StartCommand
