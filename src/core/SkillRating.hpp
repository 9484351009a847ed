#pragma once

// The Elo rule of the rating changes, one routine for the client's end-of-game report and
// the server's own reckoning, so the two never disagree on a number.
namespace core::SkillRating {

// 1 when the own place is lower (the pair is won), 0 when higher, 0.5 when equal.
double statusByPlace(int ownPlace, int opponentPlace);
// K 32 below 2100, 24 up to and including 2400, 16 above; taken from the winner's rating
// (the opponent's when the pair is lost or drawn).
int kFactor(int ownRating, int opponentRating, double score);
// The change of one rating against one opponent; halves round upward.
int pairChange(int ownRating, int opponentRating, double status);

}  // namespace core::SkillRating
