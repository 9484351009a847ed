/*
 * Holds the fixed table of passive abilities and turns a row's template into card text. entries
 * owns the table, find looks up a row by class name, and describe fills the keys in a copy of that
 * row's template. The table is const once built, so pointers from find stay valid while the
 * program runs. A key in a template must be spelled exactly as in describe, or it stays in the
 * text as it is.
 */
#include "vx/abilities/passiveAbilities/VX_PassiveCatalogue.hpp"

namespace {

// Replaces each occurrence in place. The key must not be empty, since an empty key matches at
// every position and the loop would not end.
void replaceAll(std::string& text, const std::string& key, const std::string& value) {
    // The search resumes behind the inserted value, so a value that contains the key is not
    // expanded again. In "{name} hits {name}" with "Orc", the first match is at 0, the next search
    // starts at 3 and finds the second key at 9.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

}  // namespace

const std::vector<VX_PassiveCatalogue::Entry>& VX_PassiveCatalogue::entries() {
    // Built at the first call and kept from then on, so it is ready even for a caller that runs
    // during static initialization. Each row fills Entry by position: class name, ability name,
    // icon, required valor, template. A new field in the middle of Entry would shift the values of
    // every row.
    static const std::vector<Entry> table = {
        {"VX_BullCharge", "Bull Charge", "bullCharge_icon", 0,
         "If {name} is facing an enemy at the end of {possessive} sprint, roll attack dice equal to 2 plus the "
         "distance {pronoun} sprinted against them."},
        {"VX_Sage", "Sage", "sage_icon", 0, "{owner} can cast Manipulation spells for 1 less mana."},
        {"VX_ArcaneInsight", "Arcane Insight", "arcaneInsight_icon", 10,
         "{owner} draws a card each time {name} casts a Manipulation spell."},
        {"VX_DestructionAura", "Destruction Aura", "auraOfDestruction_icon", 0,
         "{owner}'s Destruction spell attacks get Strength +1."},
        {"VX_NaturesWrath", "Nature's Wrath", "naturesWraith_icon", 15,
         "Units damaged by {name}'s Destruction spells lose 1 additional life."},
        {"VX_ArmyOfDarkness", "Army of Darkness", "armyOfDarkness_icon", 0,
         "{owner} can have unlimited Summon spells in play."},
        {"VX_SummonMastery", "Summon Mastery", "summonMastery_icon", 15,
         "{owner}'s creatures get Strength +1, Defense +1."},
        {"VX_AugmentSuperior", "Augment Superior", "augmenteSuperior_icon", 10,
         "{owner}'s Augmentation spell modifiers get +1 absolute value."},
        {"VX_Relentless", "Relentless", "relentless_icon", 0,
         "{name} cannot be immobilized and may move and attack while stunned."},
        {"VX_Frenzy", "Frenzy", "frenzy_icon", 0, "Each time {name} defeats a unit, {pronoun} may attack again."},
        {"VX_DualWield", "Dual Wield", "dualWield_icon", 0,
         "{name} may attack twice per turn, but gets Defense -2 until the start of your next turn if {pronoun} "
         "does."},
        {"VX_CounterAttack", "Counter Attack", "counterAttack_icon", 0,
         "{name} immediately attacks any enemy who melee attacks {possessive} and fails to hit."},
        {"VX_BowAndArrow", "Bow and Arrow", "bowAndArrow_icon", 0, "{name} can attack any visible unit."},
        {"VX_CriticalStrike", "Critical Strike", "criticalStrike_icon", 0,
         "If at least one of {name}\u2019s attack dice hits, {possessive} opponent loses exactly 3 life."},
        {"VX_FireShield", "Fire Shield", "fireShield_icon", 0, "Units that melee attack {name} lose 1 life."},
        {"VX_ShortAttack", "Short Attack", "shortAttack_icon", 0, "{name} can only attack units on adjacent spaces."},
        {"VX_StunningBlow", "Stunning Blow", "stunningBlow_icon", 0, "Units hit by {name}'s attack are stunned."},
        {"VX_StaggeringBlow", "Staggering Blow", "staggeringBlow_icon", 0,
         "Units hit by {name}'s attack are immobilized."},
        {"VX_GiverOfLife", "Giver of Life", "giverOfLife_icon", 0,
         "If {name} is defeated or removed from play, {possessive} player\u2019s units each recover 1 lost life."},
        {"VX_Ethereal", "Ethereal", "ethereal_icon", 0, "{name} can move through units."},
        {"VX_Unique", "Unique", "unique_icon", 0,
         "A player can only control one {name} at a time.  If a new {name} is summoned, the old one is removed."},
        {"VX_BodyGuard", "Body Guard", "bodyGuard_icon", 0,
         "Any damage that would be taken by {name}'s Thaumarch is taken by {name} instead."},
        {"VX_CrushingBlow", "Crushing Blow", "crushingBlow_icon", 0,
         "Units damaged by {name}'s attack lose 1 additional life."},
    };
    return table;
}

// Compares the whole class name, case included, and returns the first match, so a second row with
// the same name would never be found.
const VX_PassiveCatalogue::Entry* VX_PassiveCatalogue::find(const std::string& className) {
    // Taken by reference: the returned address must be that of the table's row, not of a loop
    // copy.
    for (const auto& e : entries())
        if (e.className == className) return &e;
    return nullptr;
}

// For "VX_Frenzy" with the name "Orc" and the pronoun "he" the result is "Each time Orc defeats a
// unit, he may attack again." The possessive and the owner's name go unused there, as the template
// has no key for them. Words are inserted as given, without a change of case.
std::string VX_PassiveCatalogue::describe(const std::string& className, const std::string& unitName,
                                          const std::string& pronoun, const std::string& possessive,
                                          const std::string& ownerName) {
    // The row is shared by all callers; only the copy below is edited, so the template keeps its
    // keys for the next call.
    const Entry* e = find(className);
    if (!e) return "";
    // The owner's name goes in last, so a player's text is never scanned for keys.
    std::string text = e->descriptionTemplate;
    // The unit's name goes in first, so it must not contain any of the three later keys, which the
    // following calls would fill in.
    replaceAll(text, "{name}", unitName);
    replaceAll(text, "{pronoun}", pronoun);
    replaceAll(text, "{possessive}", possessive);
    replaceAll(text, "{owner}", ownerName);
    return text;
}
