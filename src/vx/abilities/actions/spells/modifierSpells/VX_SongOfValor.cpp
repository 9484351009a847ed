/*
 * Sets up a Strength +1 modifier that costs 1 and is aimed at visible allies. The target count of
 * 0 goes with taking them all rather than a chosen number.
 */
#include "vx/abilities/actions/spells/modifierSpells/VX_SongOfValor.hpp"

VX_SongOfValor::VX_SongOfValor() {
    myAbilityName = "Song of Valor";
    myIconClassName = "songOfValor_icon";
    myAbilityDescription = "All visible allies get Strength +1 until the start of your next turn.";
    setCost(1);
    hotKey = "S";
    attackModifier = 1;
    setEffectDuration(UNTIL_START_OF_NEXT_TURN);
    primaryTargetType = "ally";
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "lute_strum2";
}
