/*
 * Lays out one hero's figures as a card and fills them from a JSON record. The constructor creates
 * the named fields and a nested spell card; show then reaches the fields by name through set, so a
 * name has to be spelled the same in both. A second call to show overwrites every figure of the
 * first.
 */
#include "shell/prompts/statCards/VX_HeroStats.hpp"

#include "foundation/RM.hpp"
#include "platform/text/TextField.hpp"
#include "shell/account/VX_Avatar.hpp"
#include "shell/account/VX_StatFormats.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/prompts/statCards/VX_SpellsCast.hpp"
#include "view/VX_ProfilePane.hpp"
#include "vx/static/VX_StaticData.hpp"

namespace {

using F = VX_StatFormats;

// Pairs a card field with its record key, in the same order as kCaptions. The constructor reads 11
// entries from each array by index, so a change to one needs the same change in the other and in
// the loop count.
constexpr std::pair<const char*, const char*> kPlain[] = {
    {"battlesFought", "bF"}, {"battlesWon", "bW"},     {"deaths", "tD"},       {"creatureKills", "cD"},
    {"guardianKills", "gD"}, {"mageKills", "mD"},      {"diceRolled", "dR"},   {"rolledAgainst", "dRA"},
    {"damageDealt", "dD"},   {"damageTaken", "dT"},    {"abilitiesUsed", "aU"}};
constexpr const char* kCaptions[] = {"Battles fought", "Battles won",  "Deaths",        "Creature kills",
                                     "Guardian kills", "Mage kills",   "Dice rolled",   "Rolled against",
                                     "Damage dealt",   "Damage taken", "Abilities used"};
constexpr double kTop = 76, kRow = 21, kLeft = 8;

}  // namespace

VX_HeroStats::VX_HeroStats() {
    heroName = multiuser::label("", 76, 34, 300, 26, 16);
    addChild(heroName);
    // This column ends at 8 + 118 + 70 = 196, just short of the second one at 208.
    for (int i = 0; i < 11; ++i) addField(kPlain[i].first, kCaptions[i], kLeft, kTop + i * kRow, 118, 70);
    addField("battlesLost", "Battles lost", kLeft + 200, kTop, 100, 60);
    addField("totalKills", "Total kills", kLeft + 200, kTop + kRow, 100, 60);
    addField("lastPlayed", "Last played", kLeft + 200, kTop + 2 * kRow, 100, 170);
    spellsCast = std::make_shared<VX_SpellsCast>();
    spellsCast->x = kLeft + 200;
    // Row 3 stays blank to set the spells apart: they start at 76 + 4 * 21 = 160, below "Last
    // played" in row 2.
    spellsCast->y = kTop + 4 * kRow;
    addChild(spellsCast);
}

void VX_HeroStats::show(const nlohmann::json& stats) {
    vxId = F::integer(stats, "vxId");
    playerName->setText(F::text(stats, "pName") + "'s");
    const int classId = static_cast<int>(F::integer(stats, "classId"));
    // The row is null for an unknown class id, and the hero name is then empty.
    const auto* row = VX_StaticData::getHeroObjectFromClassId(classId);
    heroName->setText(row ? row->label : "");
    // The colour of the player's avatar on the hero's own portrait.
    const std::uint32_t colour = VX_Avatar::split(F::text(stats, "avatar")).second;
    profilePane->addArt(F::heroPortrait(classId), colour);
    profilePane->draw();
    // Losses and total kills are computed afterwards from the same record: bF 10 and bW 6 give 4
    // lost, and cD 3, gD 1 and mD 2 give 6 kills.
    for (const auto& [field, key] : kPlain) set(field, F::text(stats, key));
    set("battlesLost", std::to_string(F::integer(stats, "bF") - F::integer(stats, "bW")));
    set("totalKills", std::to_string(F::integer(stats, "cD") + F::integer(stats, "gD") + F::integer(stats, "mD")));
    set("lastPlayed", F::fullDate(F::integer(stats, "lP")));
    spellsCast->show(stats);
    // The spell card is filled for every class and only its visibility depends on the class, so a
    // reused card holds no figures from an earlier hero.
    spellsCast->visible = F::isMageClass(classId);
}

void VX_HeroStats::destruct() {
    RM::destruct(spellsCast);
    VX_StatCard::destruct();
}
