/*
 * Sets up a spell that adds to one ally's attack dice results rather than to its Strength.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_Inspire.hpp"

VX_Inspire::VX_Inspire() {
    myAbilityName = "Inspire";
    myIconClassName = "inspire_icon";
    myAbilityDescription =
        "Add 4 to target ally’s attack dice until the start of your next turn. Inspire does not apply to "
        "spells or abilities.";
    setCost(1);
    hotKey = "I";
    // effectText words this amount as a sentence with the carrier's name, unlike the other three.
    precisionBonusModifier = 4;
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "lute_strum";
}
