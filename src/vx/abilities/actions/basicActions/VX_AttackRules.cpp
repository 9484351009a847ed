/*
 * Holds the arithmetic and wording of an attack without touching the board. Stored rolls are
 * turned from text into numbers, compared with the number to reach and written out for the log.
 * Counting hits changes the dice it is given, and the log line expects those changed values, so it
 * has to be built after the count.
 */
#include "vx/abilities/actions/basicActions/VX_AttackRules.hpp"

#include <charconv>

#include "vx/gridObjects/VX_Attacker.hpp"

int VX_AttackRules::rollValue(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // The whole text must be a number that fits an int. "12" gives 12, while an empty text, "12a"
    // or "+5" gives 0, so a bad roll stays in the list as a die of 0 and the number of dice does
    // not change.
    if (ec != std::errc() || ptr != end) return 0;
    return v;
}

std::vector<int> VX_AttackRules::rollValues(const std::vector<std::string>& group) {
    std::vector<int> out;
    out.reserve(group.size());
    for (const auto& r : group) out.push_back(rollValue(r));
    return out;
}

// Keeps the order of groups and of dice within them: the groups 3,18 and 7 become 3,18,7.
std::vector<int> VX_AttackRules::flattenGroups(const std::vector<std::vector<std::string>>& groups) {
    std::vector<int> out;
    for (const auto& g : groups)
        for (const auto& r : g) out.push_back(rollValue(r));
    return out;
}

// Counts hits and leaves each die raised or lowered by the precision bonus, so it must run once
// per set of dice.
int VX_AttackRules::countHits(const std::string& attackType, int precisionBonus, int defense,
                              std::vector<int>& dice) {
    int hits = 0;
    for (int& die : dice) {
        // The face as rolled is kept, because the natural twenty rule looks at it and not at the
        // modified value.
        const int raw = die;
        die = raw + precisionBonus;
        // Against defense 15 with a bonus of 2, a 13 becomes 15 and hits, while a 12 becomes 14
        // and misses. A natural twenty hits even when a penalty takes it below the defense.
        // Psychic attacks ignore the defense and have no such exception.
        const bool hit = attackType == "P" ? die >= PSYCHIC_HIT_NUMBER : (die >= defense || raw == NATURAL_TWENTY);
        if (hit) ++hits;
    }
    return hits;
}

int VX_AttackRules::getNumHits(const VX_Attacker& attacker, int targetDefense, std::vector<int>& dice) {
    return countHits(attacker.attackType, attacker.precisionBonus(), targetDefense, dice);
}

// Must agree with the threshold in countHits, or the dice on screen would show another number than
// the one that decides.
int VX_AttackRules::numberToReach(const std::string& attackType, int defense) {
    return attackType == "P" ? PSYCHIC_HIT_NUMBER : defense;
}

std::string VX_AttackRules::precisionText(int precisionBonus) {
    if (precisionBonus == 0) return "";
    // Only the plus sign is added by hand, since a negative number brings its own: 2 gives "+2
    // modified" and -1 gives "-1 modified".
    return (precisionBonus > 0 ? "+" : "") + std::to_string(precisionBonus) + " modified";
}

std::string VX_AttackRules::precisionColor(int precisionBonus) {
    if (precisionBonus == 0) return "#FFFFFF";
    return precisionBonus > 0 ? "#00FF00" : "#FF0000";
}

std::string VX_AttackRules::attackLogLine(const std::string& attackerPlayerColor,
                                          const std::string& attackerPlayerName, const std::string& attackerName,
                                          const std::string& targetPlayerColor, const std::string& targetPlayerName,
                                          const std::string& targetLinkName, int precisionBonus,
                                          const std::vector<int>& modifiedDice) {
    std::string dice;
    for (std::size_t i = 0; i < modifiedDice.size(); ++i) {
        if (i) dice += ",";
        dice += std::to_string(modifiedDice[i]);
    }
    // Player colours go into the tag unquoted and so must bring their own quotes, while the dice
    // colour is quoted here. The names are inserted as they come, so markup in them becomes part
    // of the line.
    return "<font color=" + attackerPlayerColor + ">" + "<b>" + attackerPlayerName + "'s " + "</b>" + attackerName +
           "</font>" + " attacks " + "<font color=" + targetPlayerColor + ">" + "<b>" + targetPlayerName + "'s " +
           "</b>" + targetLinkName + "</font>" + " with " + precisionText(precisionBonus) + " dice roll of [" +
           "<font color=\"" + precisionColor(precisionBonus) + "\">" + dice + "</font>" + "]<br>";
}
