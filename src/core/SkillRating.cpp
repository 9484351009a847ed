/*
 * Turns two places into a pair result, and that result with both ratings into a whole-number Elo
 * change.
 */
#include "core/SkillRating.hpp"

#include <cmath>

namespace core::SkillRating {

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

// A win takes K from the own rating and the matching loss from the opponent's, so both sides of a
// decided pair use the same K.
int kFactor(int ownRating, int opponentRating, double score) {
    const int reference = score >= 1.0 ? ownRating : opponentRating;
    if (reference < kLowRatingLimit) return 32;
    if (reference <= kHighRatingLimit) return 24;
    return 16;
}

int pairChange(int ownRating, int opponentRating, double status) {
    const double score = status <= 0.0 ? 0.0 : (status >= 1.0 ? 1.0 : 0.5);
    const double expected = 1.0 / (1.0 + std::pow(10.0, (opponentRating - ownRating) / kEloScale));
    const double change = kFactor(ownRating, opponentRating, score) * (score - expected);
    // 1500 beating 1900 expects 1/11, so the change is 32 * 10/11 = 29.09, giving 29; a change of
    // -2.5 gives -2.
    return static_cast<int>(std::floor(change + 0.5));
}

}  // namespace core::SkillRating
