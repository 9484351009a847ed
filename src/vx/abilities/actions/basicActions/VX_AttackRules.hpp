#pragma once

#include <string>
#include <vector>

class VX_Attacker;

// The arithmetic of every attack of the game: reading the carried dice, counting hits
// and writing the attack's log line. It draws nothing and reads no clock.
class VX_AttackRules {
public:
    VX_AttackRules() = delete;

    // Attack type "P" hits on this number, whatever the defense.
    static constexpr int PSYCHIC_HIT_NUMBER = 13;
    static constexpr int NATURAL_TWENTY = 20;

    // One roll of a command's dice text; anything that is not a whole number reads 0,
    // so damaged text can only miss.
    static int rollValue(const std::string& text);
    // The rolls of one group; the attack forced by Taunt passes every group, each one roll.
    static std::vector<int> rollValues(const std::vector<std::string>& group);
    static std::vector<int> flattenGroups(const std::vector<std::vector<std::string>>& groups);

    // The number of hits. Each die becomes die + precision. "P": a hit at 13 or more,
    // no natural-20 rule. Other types: a hit at the defense or more, or a natural 20.
    static int countHits(const std::string& attackType, int precisionBonus, int defense, std::vector<int>& dice);
    static int getNumHits(const VX_Attacker& attacker, int targetDefense, std::vector<int>& dice);
    // The number the dice display shows to reach.
    static int numberToReach(const std::string& attackType, int defense);

    // "" and "#FFFFFF" for 0; "+N modified" and "#00FF00" above; "-N modified" and "#FF0000" below.
    static std::string precisionText(int precisionBonus);
    static std::string precisionColor(int precisionBonus);
    // The attack line: attacker head (colour, name, attacker's name), target head, the
    // precision text and the modified dice in the precision colour.
    static std::string attackLogLine(const std::string& attackerPlayerColor, const std::string& attackerPlayerName,
                                     const std::string& attackerName, const std::string& targetPlayerColor,
                                     const std::string& targetPlayerName, const std::string& targetLinkName,
                                     int precisionBonus, const std::vector<int>& modifiedDice);
};
