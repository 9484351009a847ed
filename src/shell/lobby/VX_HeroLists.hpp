#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "vx/static/VX_StaticData.hpp"

// A party's hero lists: the mages and the guardians of a roster, each sorted by label
// with "Random" first, and the draw that resolves "Random" choices.
namespace VX_HeroLists {

using Hero = VX_StaticData::HeroObject;

// The "Random" entry, position 0 of both lists.
Hero randomEntry();
bool isRandom(const Hero& hero);

struct Lists {
    std::vector<Hero> mages, guardians;
};
// Every record of a roster (records with `classId` and `id`) whose class the hero table
// has; an empty roster gives every mage and guardian of the table.
Lists fromRoster(const nlohmann::json& roster);
// The position in `to` of the hero at `index` of `from` (lists rebuilt from another
// roster); 0, "Random", when `to` does not hold it or `index` is Random or off the list.
int followHero(const std::vector<Hero>& from, int index, const std::vector<Hero>& to);
// The roster of a list of hero records, as "updatePlayerHeroes" carries it.
nlohmann::json toRoster(const Lists& lists);

// Positions into the lists after the "Random" choices are drawn.
struct Draw {
    int mage = 0, guard1 = 0, guard2 = 0;
};
// Draws the party: position 0 (or every position in random mode) draws a hero other than
// "Random"; the two guardians differ when the list holds two. Stored positions beyond a
// list are read as "Random". None when a list holds no hero but "Random".
std::optional<Draw> drawParty(const Lists& lists, int mageIndex, int guard1Index, int guard2Index, bool randomMode);

}  // namespace VX_HeroLists
