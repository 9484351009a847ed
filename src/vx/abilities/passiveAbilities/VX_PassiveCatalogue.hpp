#pragma once

#include <string>
#include <vector>

// The fixed data of the 23 passive abilities: name, icon, valor requirement and card
// text. The text is built from the unit's name and pronouns or the owner's name.
class VX_PassiveCatalogue {
public:
    VX_PassiveCatalogue() = delete;

    struct Entry {
        std::string className;  // "VX_BullCharge"
        std::string abilityName;
        std::string iconClassName;
        int requiredValor = 0;
        // The card text with {name}, {pronoun}, {possessive} and {owner} standing for
        // the unit's name, "he"/"she"/"it", "his"/"her"/"its" and the owner's name.
        std::string descriptionTemplate;
    };

    static const std::vector<Entry>& entries();
    static const Entry* find(const std::string& className);
    // The card text of a passive class for that unit; empty for an unknown class.
    static std::string describe(const std::string& className, const std::string& unitName,
                                const std::string& pronoun, const std::string& possessive,
                                const std::string& ownerName);
};
