/*
 * Decides which art names count as avatar portraits. The accepted names are gathered once, from
 * the hero table, the fixed choices and the random hero, and each check is a lookup in that set.
 */
#include "vx/static/VX_AvatarArt.hpp"

#include "vx/static/VX_StaticData.hpp"

#include <set>

namespace VX_AvatarArt {

namespace {

constexpr const char* kRandomHeroPortrait = "randomHero_Profile";

const std::set<std::string>& knownPortraits() {
    // Built on the first check and kept, so later changes to the hero table are not seen. A row
    // with asset "knight" adds "knight_Profile".
    static const std::set<std::string> known = [] {
        std::set<std::string> s{kRandomHeroPortrait};
        for (const auto& row : VX_StaticData::heroTable) s.insert(row.asset + kPortraitSuffix);
        for (const auto& c : fixedChoices()) s.insert(c.data);
        return s;
    }();
    return known;
}

}  // namespace

const std::vector<Choice>& fixedChoices() {
    static const std::vector<Choice> fixed{
        {"Air Elemental", "airElemental_Profile"},     {"Earth Elemental", "earthElemental_Profile"},
        {"Fire Elemental", "fireElemental_Profile"},   {"Water Elemental", "waterElemental_Profile"},
        {"Crystal Golem", "crystalGolem_Profile"},     {"Flesh Golem", "fleshGolem_Profile"},
        {"Iron Golem", "ironGolem_Profile"},           {"Skeleton Warrior", "skeletonWarrior_Profile"}};
    return fixed;
}

// The match is exact and case-sensitive.
bool isKnownPortrait(const std::string& art) { return knownPortraits().count(art) != 0; }

}  // namespace VX_AvatarArt
