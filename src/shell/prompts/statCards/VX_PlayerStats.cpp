/*
 * Shows a player's record as a table of results by game type, followed by totals and favourites.
 * The constructor walks kTypes and kTotals to create the fields, and show walks the same tables to
 * fill them. A new row there also needs the constructor's fixed loop counts and spacing changed.
 * showGuest strips the card down to a name and an emblem; show does not make the hidden fields
 * visible again.
 */
#include "shell/prompts/statCards/VX_PlayerStats.hpp"

#include "platform/text/TextField.hpp"
#include "shell/account/VX_Avatar.hpp"
#include "shell/account/VX_StatFormats.hpp"
#include "view/VX_ProfilePane.hpp"

namespace {

using F = VX_StatFormats;

// One row of the results table: its label, four card field names, then the record keys that fill
// them. The two sets are separate because they can differ: the field unrankedWins is filled from
// the key urWins.
struct TypeRow {
    const char* label;
    const char* wins;
    const char* losses;
    const char* rating;  // null: no rating
    const char* lastPlayed;
    const char* keyWins;
    const char* keyLosses;
    // Has to be null exactly when rating is, since show tests only rating before it uses this key.
    const char* keyRating;
    const char* keyLastPlayed;
};

constexpr TypeRow kTypes[] = {
    {"Duel", "duelWins", "duelLosses", "duelRating", "duelLastPlayed", "duelWins", "duelLosses", "duelRating",
     "duelLastPlayed"},
    {"Free for all", "ffaWins", "ffaLosses", "ffaRating", "ffaLastPlayed", "ffaWins", "ffaLosses", "ffaRating",
     "ffaLastPlayed"},
    {"Team", "teamWins", "teamLosses", "teamRating", "teamLastPlayed", "teamWins", "teamLosses", "teamRating",
     "teamLastPlayed"},
    {"Unranked", "unrankedWins", "unrankedLosses", nullptr, "unrankedLastPlayed", "urWins", "urLosses", nullptr,
     "unrankedLastPlayed"},
    {"Overall", "wins", "losses", "rating", "rankLastPlayed", "wins", "losses", "rating", "rankLastPlayed"},
};

// Plain figures: the card's field and the record's key.
constexpr std::pair<const char*, const char*> kTotals[] = {
    {"valor", "valor"},          {"totalGames", "totalGames"},   {"kills", "kills"},
    {"deaths", "deaths"},        {"diceRolled", "diceRolled"},   {"damageDealt", "damageDealt"},
    {"abilitiesUsed", "abilitiesUsed"}};

constexpr double kTableTop = 76, kRow = 21, kLeft = 8;

}  // namespace

VX_PlayerStats::VX_PlayerStats() {
    // Results by game type: one row per type, one column per figure.
    for (int i = 0; i < 5; ++i) {
        const auto& t = kTypes[i];
        // Each column starts where the one before ends: the wins take 8 + 128 + 44 = 180, the
        // losses reach 242 and the rating 310. A type without a rating leaves that gap, so the
        // dates stay in line.
        const double y = kTableTop + i * kRow;
        addField(t.wins, std::string(t.label) + "  W", kLeft, y, 128, 44);
        addField(t.losses, "L", kLeft + 172, y, 18, 44);
        if (t.rating) addField(t.rating, "R", kLeft + 234, y, 18, 50);
        addField(t.lastPlayed, "Last", kLeft + 302, y, 40, 70);
    }
    // Five rows of 21 below 76, plus a gap of 8, put the totals at 189.
    const double totalsTop = kTableTop + 5 * kRow + 8;
    const char* captions[] = {"Valor", "Games", "Kills", "Deaths", "Dice rolled", "Damage dealt", "Abilities used"};
    // Fills two columns from left to right: i % 2 picks the column and i / 2 the row. Deaths, at
    // index 3, lands at x = 218 and y = 210. The captions must keep the order of kTotals.
    for (int i = 0; i < 7; ++i) addField(kTotals[i].first, captions[i], kLeft + (i % 2) * 210, totalsTop + (i / 2) * kRow);
    // Seven totals in pairs take four rows, the last one half full, so this block starts at 189 +
    // 84 = 273.
    const double moreTop = totalsTop + 4 * kRow;
    addField("lastOnline", "Last online", kLeft, moreTop, 118, 170);
    addField("totalPlayTime", "Time played", kLeft, moreTop + kRow, 118, 170);
    addField("spellsCast", "Spells cast", kLeft + 300, moreTop, 100, 70);
    addField("favoriteMagic", "Favourite school", kLeft, moreTop + 2 * kRow, 118, 170);
    addField("favoriteHero", "Favourite hero", kLeft, moreTop + 3 * kRow, 118, 170);
}

void VX_PlayerStats::show(const nlohmann::json& stats) {
    vxId = F::integer(stats, "vxId");
    playerName->setText(F::text(stats, "pName"));
    profilePane->createAvatar(VX_Avatar::safe(F::text(stats, "avatar")));
    profilePane->draw();
    for (const auto& t : kTypes) {
        set(t.wins, F::text(stats, t.keyWins));
        set(t.losses, F::text(stats, t.keyLosses));
        if (t.rating) set(t.rating, F::text(stats, t.keyRating));
        set(t.lastPlayed, F::shortDate(F::integer(stats, t.keyLastPlayed)));
    }
    for (const auto& [field, key] : kTotals) set(field, F::text(stats, key));
    set("lastOnline", F::fullDate(F::integer(stats, "lastOnline")));
    set("totalPlayTime", F::duration(F::integer(stats, "playTime")));
    // operator[] on a const nlohmann::json must not be given a missing key, so the key is tested
    // first and a null value stands in for it. The favourite hero below is read the same way.
    const nlohmann::json spells = stats.is_object() && stats.contains("spells") ? stats["spells"] : nlohmann::json();
    set("spellsCast", std::to_string(F::spellsCast(spells)));
    set("favoriteMagic", F::favoriteMagic(spells));
    set("favoriteHero", F::favoriteHero(stats.is_object() && stats.contains("favHero") ? stats["favHero"]
                                                                                       : nlohmann::json()));
}

void VX_PlayerStats::showGuest(const std::string& name) {
    // Zero is also the id of a card that has not been filled.
    vxId = 0;
    playerName->setText(name);
    profilePane->addArt(VX_ProfilePane::EMBLEM_ART, VX_ProfilePane::EMBLEM_COLOR);
    profilePane->draw();
    // The figures are hidden, not removed, so they stay in the fields map and value() still finds
    // them.
    for (auto& child : children())
        if (child != profilePane && child != playerName) child->visible = false;
}
