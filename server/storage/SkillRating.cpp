#include "storage/SkillRating.hpp"

#include <algorithm>
#include <cmath>

namespace server::storage::SkillRating {

namespace {
constexpr int kLowRatingLimit = 2100;   // below: K 32
constexpr int kHighRatingLimit = 2400;  // up to and including: K 24; above: K 16
constexpr double kEloScale = 400.0;
}  // namespace

double statusByPlace(int ownPlace, int opponentPlace) {
    if (ownPlace < opponentPlace) return 1.0;
    if (ownPlace > opponentPlace) return 0.0;
    return 0.5;
}

int kFactor(int ownRating, int opponentRating, double score) {
    int reference = score >= 1.0 ? ownRating : opponentRating;
    if (reference < kLowRatingLimit) return 32;
    if (reference <= kHighRatingLimit) return 24;
    return 16;
}

int pairChange(int ownRating, int opponentRating, double status) {
    double score = status <= 0.0 ? 0.0 : (status >= 1.0 ? 1.0 : 0.5);
    double expected = 1.0 / (1.0 + std::pow(10.0, (opponentRating - ownRating) / kEloScale));
    double change = kFactor(ownRating, opponentRating, score) * (score - expected);
    return static_cast<int>(std::floor(change + 0.5));
}

std::vector<int> changes(const std::vector<Entry>& entries) {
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
    bool anyWinner = std::any_of(results.begin(), results.end(), [](int r) { return r == 1; });
    std::vector<int> places;
    for (int r : results) places.push_back(!anyWinner ? 0 : (r == 1 ? 1 : 2));
    return places;
}

}  // namespace server::storage::SkillRating
