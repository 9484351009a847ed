/*
 * Builds the two hero lists of a party from a roster and turns the selected positions into
 * concrete heroes. Both lists share one convention: position 0 is "Random" and real heroes start
 * at 1. fromRoster sets this up and the other functions depend on it: followHero carries a
 * selection over to a rebuilt list, drawParty replaces the zeros, and toRoster leaves the "Random"
 * entries out again.
 */
#include "shell/lobby/VX_HeroLists.hpp"

#include <algorithm>
#include <cmath>

#include "platform/net/ServerFields.hpp"
#include "platform/core/Random.hpp"

namespace VX_HeroLists {

namespace {

// floor(uniform x n) + 1: a position 1..n of a list whose position 0 is "Random".
int draw(int n) { return static_cast<int>(std::floor(platform::Random::uniform() * n)) + 1; }

// An index off the list becomes 0, not the nearest end: 12 in a list of 10 reads as "Random".
int clampIndex(int index, std::size_t size) { return index < 0 || index >= static_cast<int>(size) ? 0 : index; }

}  // namespace

Hero randomEntry() {
    Hero h;
    h.label = "Random";
    h.asset = "randomHero";
    h.definition = "random";
    return h;
}

// The missing class is checked too, so a real hero with that label would not count as the random
// entry.
bool isRandom(const Hero& hero) { return hero.label == "Random" && !hero.classId; }

// Only an empty roster or one that is no array falls back to the table. If each record of a filled
// roster is skipped, the lists hold just "Random" and drawParty returns none.
Lists fromRoster(const nlohmann::json& roster) {
    std::vector<Hero> heroes;
    if (roster.is_array() && !roster.empty()) {
        for (const auto& record : roster) {
            if (!record.is_object()) continue;
            const auto classId = platform::intValue<int>(record.value("classId", nlohmann::json()));
            if (!classId) continue;
            const auto* row = VX_StaticData::getHeroObjectFromClassId(*classId);
            if (!row) continue;  // a class the table does not have
            Hero h = VX_StaticData::getHeroObjectCopy(*row);
            // The id belongs to the roster's record; the table row only describes the class.
            h.id = platform::intValue<int>(record.value("id", nlohmann::json()));
            heroes.push_back(std::move(h));
        }
    } else {
        for (const auto& row : VX_StaticData::heroTable) heroes.push_back(VX_StaticData::getHeroObjectCopy(row));
    }
    Lists lists;
    for (auto& h : heroes) {
        if (h.type == "Mage") lists.mages.push_back(h);
        else if (h.type == "Guardian") lists.guardians.push_back(h);
    }
    auto byLabel = [](const Hero& a, const Hero& b) { return a.label < b.label; };
    std::stable_sort(lists.mages.begin(), lists.mages.end(), byLabel);
    std::stable_sort(lists.guardians.begin(), lists.guardians.end(), byLabel);
    // Inserted after sorting, since the sort would move "Random" in among the other labels.
    lists.mages.insert(lists.mages.begin(), randomEntry());
    lists.guardians.insert(lists.guardians.begin(), randomEntry());
    return lists;
}

int followHero(const std::vector<Hero>& from, int index, const std::vector<Hero>& to) {
    if (index <= 0 || index >= static_cast<int>(from.size())) return 0;
    // Heroes are matched by asset, because a changed roster shifts the sorted positions.
    const std::string& asset = from[static_cast<std::size_t>(index)].asset;
    for (std::size_t i = 1; i < to.size(); ++i)
        if (to[i].asset == asset) return static_cast<int>(i);
    return 0;
}

nlohmann::json toRoster(const Lists& lists) {
    nlohmann::json roster = nlohmann::json::array();
    for (const auto* list : {&lists.mages, &lists.guardians})
        for (const auto& h : *list) {
            if (isRandom(h) || !h.classId) continue;
            nlohmann::json r{{"classId", *h.classId}};
            // The key is left out when the hero has no id, which fromRoster reads back as no id.
            if (h.id) r["id"] = *h.id;
            roster.push_back(r);
        }
    return roster;
}

std::optional<Draw> drawParty(const Lists& lists, int mageIndex, int guard1Index, int guard2Index, bool randomMode) {
    const int M = static_cast<int>(lists.mages.size());
    const int G = static_cast<int>(lists.guardians.size());
    // Only "Random" in a list: there is no hero to draw.
    if (M < 2 || G < 2) return std::nullopt;
    mageIndex = clampIndex(mageIndex, lists.mages.size());
    guard1Index = clampIndex(guard1Index, lists.guardians.size());
    guard2Index = clampIndex(guard2Index, lists.guardians.size());
    Draw d;
    // With five entries this draws 1..4, so never position 0.
    d.mage = mageIndex == 0 || randomMode ? draw(M - 1) : mageIndex;
    const bool g1Random = guard1Index == 0 || randomMode;
    const bool g2Random = guard2Index == 0 || randomMode;
    if (G == 2) {
        // One guardian: both guardians are that guardian.
        d.guard1 = g1Random ? 1 : guard1Index;
        d.guard2 = g2Random ? 1 : guard2Index;
        return d;
    }
    if (g1Random) {
        // Guardian 2 has no stored choice and is drawn afterwards around this one, so any guardian
        // will do.
        if (guard2Index == 0) {
            d.guard1 = draw(G - 1);
        } else {
            // Draws from one guardian fewer and lets the last stand in for the one to avoid. With
            // G = 5 and guardian 2 at 2, the draw is 1..3 and a 2 becomes 4, so 1, 3 and 4 are
            // equally likely without drawing again.
            d.guard1 = draw(G - 2);
            if (d.guard1 == guard2Index) d.guard1 = G - 1;
        }
    } else {
        d.guard1 = guard1Index;
    }
    if (g2Random) {
        // The same replacement, now around guardian 1, which must be settled by this point.
        d.guard2 = draw(G - 2);
        if (d.guard2 == d.guard1) d.guard2 = G - 1;
    } else {
        d.guard2 = guard2Index;
    }
    return d;
}

}  // namespace VX_HeroLists
