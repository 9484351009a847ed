/*
 * Gives the owner's creatures their bonus in two passes. Running the effect covers those already
 * in the owner's unit list; for a mage it also hooks onCastSummon, so creatures placed by later
 * summons pass through the same applyBonus. The hook holds a raw pointer to this ability, which
 * must outlive it.
 */
#include "vx/abilities/passiveAbilities/VX_SummonMastery.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_SummonMastery::myEffect() {
    VX_Unit* self = &user();
    if (auto* mage = dynamic_cast<VX_Mage*>(self)) {
        mage->onCastSummon.add([this](const std::vector<std::shared_ptr<VX_Unit>>& placed) {
            for (const auto& u : placed)
                if (u && u->cardType == VX_UnitRoster::CREATURE) applyBonus(*u);
        });
    }
    if (auto p = self->owner.lock()) {
        // A copy is walked, so changes to the player's list cannot disturb the loop.
        const auto units = p->units;
        for (const auto& u : units)
            if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && unit->cardType == VX_UnitRoster::CREATURE)
                applyBonus(*unit);
    }
}

void VX_SummonMastery::applyBonus(VX_Unit& creature) {
    creature.addAttackModifier(std::make_shared<VX_Modifier>("Summon Mastery", 1));
    creature.addDefenseModifier(std::make_shared<VX_Modifier>("Summon Mastery", 1));
    if (auto* e = VX_Engine::VXEngine)
        creature.addEffect(std::make_shared<VX_StatusEffect>(*e, "summonMastery_icon", "Summon Mastery", abilityDescription()));
}
