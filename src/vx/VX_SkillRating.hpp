#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class VX_Engine;
class VX_Player;

// The end-of-game report and the Elo arithmetic of the rating changes.
class VX_SkillRating {
public:
    VX_SkillRating() = delete;
    static nlohmann::json createEndGameReport(const VX_Engine& engine);
    // ratingKind "rating" or "gameTypeRating".
    static int calculatePlayerRatingUpdate(const VX_Player& player, const std::vector<const VX_Player*>& opponents,
                                           const std::string& ratingKind);
    static int calculateRatingUpdate(int ownRating, int opponentRating, double status);
    static double calculateStatusByPlace(int ownPlace, int opponentPlace);
    static int getKFactor(int ownRating, int opponentRating, double score);
};
