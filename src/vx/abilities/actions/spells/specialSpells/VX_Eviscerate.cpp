/*
 * Takes 1 life from a unit surrounding the user, with no roll. The effect goes through the life
 * setter, and the AI test keeps to the other team.
 */
#include "vx/abilities/actions/spells/specialSpells/VX_Eviscerate.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Eviscerate::VX_Eviscerate() {
    myAbilityName = "Eviscerate";
    myIconClassName = "eviscerate_icon";
    myAbilityDescription = "Target surrounding unit loses 1 life.";
    spellType = PLAY_AND_DISCARD;
    setCost(2);
    hotKey = "V";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetSurrounding(); };
    chargeSound = "Spell_cd_debuff_charge";
    castSound = "Spell_x_ba_shred_blood";
    myActionEffect = [this] {
        // Guards the index access below when no target was chosen.
        if (primaryTargetsToActOn.empty()) return;
        // A body guard takes the loss in the unit's place.
        if (auto unit = std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[0]))
            unit->setLifeRemaining(unit->lifeRemaining() - LIFE_LOST);
    };
}

bool VX_Eviscerate::makesSenseToUse(const VX_AIUnit* unit) const {
    const auto* target = dynamic_cast<const VX_Unit*>(unit);
    // Targeting can offer the user and its allies; comparing teams rules them out for the AI.
    return target && myAbilityUser && target->team != myAbilityUser->team;
}
