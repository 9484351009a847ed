/*
 * Turns a finished game into the JSON end-of-game report and works out each player's rating
 * changes. createEndGameReport walks the engine's players, gathers everyone on another team as
 * opponents, and asks calculatePlayerRatingUpdate for two changes, one per rating kind. That
 * method adds up pairwise results, whose arithmetic lives in core::SkillRating. Nothing here
 * writes a rating back to a player, so each change is computed from the ratings as they stood when
 * the report was requested.
 */
#include "vx/VX_SkillRating.hpp"

#include "core/SkillRating.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_TurnTimer.hpp"

double VX_SkillRating::calculateStatusByPlace(int ownPlace, int opponentPlace) {
    return core::SkillRating::statusByPlace(ownPlace, opponentPlace);
}

int VX_SkillRating::getKFactor(int ownRating, int opponentRating, double score) {
    return core::SkillRating::kFactor(ownRating, opponentRating, score);
}

int VX_SkillRating::calculateRatingUpdate(int ownRating, int opponentRating, double status) {
    return core::SkillRating::pairChange(ownRating, opponentRating, status);
}

// The change is a sum over pairs, so a player facing three rated opponents gets three pair changes
// added together, each computed from the same unchanged own rating.
int VX_SkillRating::calculatePlayerRatingUpdate(const VX_Player& player, const std::vector<const VX_Player*>& opponents,
                                                const std::string& ratingKind) {
    // Guests have no rating to move: a guest gets 0 here, and is also left out below when it is
    // somebody's opponent.
    if (player.isGuest()) return 0;
    // Any kind other than the exact text "rating" falls through to gameTypeRating.
    auto ratingOf = [&](const VX_Player& p) { return ratingKind == "rating" ? p.rating : p.gameTypeRating; };
    int sum = 0;
    for (const VX_Player* o : opponents) {
        if (!o || o->isGuest()) continue;
        sum += calculateRatingUpdate(ratingOf(player), ratingOf(*o),
                                     calculateStatusByPlace(player.teamFinishingPlace, o->teamFinishingPlace));
    }
    return sum;
}

nlohmann::json VX_SkillRating::createEndGameReport(const VX_Engine& engine) {
    nlohmann::json playersJson = nlohmann::json::array();
    nlohmann::json heroes = nlohmann::json::array();
    for (const auto& p : engine.players) {
        // Teammates are left out by comparing team numbers, which also excludes the player itself.
        std::vector<const VX_Player*> opponents;
        for (const auto& o : engine.players)
            if (o->team != p->team) opponents.push_back(o.get());
        nlohmann::json rec;
        rec["vxId"] = p->vxId;
        rec["uId"] = p->userId;
        rec["gR"] = p->gameResult == 1 ? 1 : 0;
        rec["rU"] = engine.isRanked ? calculatePlayerRatingUpdate(*p, opponents, "rating") : 0;
        rec["gTRU"] = engine.isRanked ? calculatePlayerRatingUpdate(*p, opponents, "gameTypeRating") : 0;
        rec["bID"] = p->isBot ? 1 : 0;
        rec["vE"] = p->valor;
        playersJson.push_back(rec);
        for (const auto& h : p->getEndGameHeroStats()) {
            nlohmann::json hj;
            // The stat records hold optional text; a missing value is converted as empty text, and
            // each field goes out as a number.
            for (const auto& [k, v] : h.fields()) hj[k] = vxTextToInt(v.value_or(""));
            // Hero records of all players land in one flat list, in player order, with no player
            // id added here.
            heroes.push_back(hj);
        }
    }
    const std::string& t = engine.gameType;
    nlohmann::json report;
    report["players"] = playersJson;
    report["d"] = engine.gameDuration();
    report["v"] = engine.VXMain ? engine.VXMain->appVersion() : std::string();
    report["gT"] = t;
    // Ids are matched on the exact text: "duel" gives 2, and an unknown type gives 0.
    report["gTId"] = t == "ffa" ? 1 : t == "duel" ? 2 : t == "team" ? 3 : 0;
    report["o"] = engine.gameObjective;
    report["de"] = engine.diceEventsCode;
    report["tT"] = engine.turnTimer ? engine.turnTimer->turnTime() : 0;
    report["mId"] = engine.mapId;
    report["r"] = engine.isRanked ? 1 : 0;
    // An unranked game still sends the key, but with an empty array, so a reader can rely on it
    // being present.
    report["heroes"] = engine.isRanked ? heroes : nlohmann::json::array();
    report["gId"] = engine.gameRecordId();
    report["hS"] = engine.heroSelection;
    report["vxId"] = engine.VXMain ? engine.VXMain->vxId() : 0;
    return report;
}
