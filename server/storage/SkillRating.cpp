/*
 * Works out rating changes pair by pair from places, and places from win flags.
 */
#include "storage/SkillRating.hpp"

#include <algorithm>

namespace server::storage::SkillRating {

std::vector<int> changes(const std::vector<Entry>& entries) {
    // Changes gather here while the ratings in the entries stay as given, so the order of the
    // pairs does not matter.
    std::vector<int> result(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].rated) continue;
        for (std::size_t j = 0; j < entries.size(); ++j) {
            if (i == j || !entries[j].rated || entries[j].team == entries[i].team) continue;
            result[i] += pairChange(entries[i].rating, entries[j].rating,
                                    statusByPlace(entries[i].place, entries[j].place));
        }
    }
    return result;
}

std::vector<int> placesFromResults(const std::vector<int>& results) {
    // Results 1, 0, 0 give places 1, 2, 2, and 0, 0 gives 0, 0.
    bool anyWinner = std::any_of(results.begin(), results.end(), [](int r) { return r == 1; });
    std::vector<int> places;
    for (int r : results) places.push_back(!anyWinner ? 0 : (r == 1 ? 1 : 2));
    return places;
}

}  // namespace server::storage::SkillRating
