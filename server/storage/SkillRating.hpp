#pragma once

#include <vector>

#include "core/SkillRating.hpp"

namespace server::storage {

// The Elo rule of the end-of-game report, worked out on the server from the players' places.
namespace SkillRating {

struct Entry {
    int team = 0;
    int place = 0;       // 1 for the winning team; 0 for everybody when all died
    bool rated = false;  // a member; guests and computer players neither gain nor count
    int rating = 1000;
};

// The pair arithmetic is the core's, the same the client reports with.
using core::SkillRating::kFactor;
using core::SkillRating::pairChange;
using core::SkillRating::statusByPlace;
// The change of every entry against all rated entries of other teams.
std::vector<int> changes(const std::vector<Entry>& entries);
// Places from the reported results: the winners 1, everyone else 2; all 0 when nobody won.
std::vector<int> placesFromResults(const std::vector<int>& results);

}  // namespace SkillRating

}  // namespace server::storage
