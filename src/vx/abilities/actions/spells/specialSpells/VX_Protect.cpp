/*
 * Raises a surrounding ally's defense and lowers the user's own in exchange. Two internal spells,
 * made with the action, carry the halves; the effect assigns their user and then enchants both
 * units.
 */
#include "vx/abilities/actions/spells/specialSpells/VX_Protect.hpp"

#include "vx/abilities/actions/spells/modifierSpells/VX_ProtectBane.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_ProtectBuff.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Protect::VX_Protect()
    : bane_(std::make_shared<VX_ProtectBane>()), buff_(std::make_shared<VX_ProtectBuff>()) {
    myAbilityName = "Protect";
    myIconClassName = "protect_icon";
    spellType = PLAY_AND_DISCARD;
    setCost(1);
    hotKey = "P";
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetSurrounding(); };
    chargeSound = "en_obj_logspell_charge_v2";
    myActionEffect = [this] {
        if (!myAbilityUser || primaryTargetsToActOn.empty()) return;
        auto ally = std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[0]);
        // Leaves before either half is applied, so the user pays no penalty when there is no ally
        // to protect.
        if (!ally) return;
        // Both spells learn their user before they enchant anyone.
        bane_->assignUser(myAbilityUser);
        buff_->assignUser(myAbilityUser);
        bane_->enchantUnit(*myAbilityUser);
        buff_->enchantUnit(*ally);
    };
}

std::string VX_Protect::abilityDescription() const {
    return "Target surrounding ally gets +4 Defense and " + abilityUserName() +
           " gets \u20134 Defense until the start of your next turn.";
}

bool VX_Protect::makesSenseToUse(const VX_AIUnit* unit) const {
    const auto* ally = dynamic_cast<const VX_Unit*>(unit);
    // Creatures are passed over, and the limit is exclusive: an ally at 16 defense qualifies, one
    // at 17 does not.
    return ally && ally->cardType != VX_UnitRoster::CREATURE && ally->defenseValue() < MAX_USEFUL_DEFENSE;
}

void VX_Protect::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    // Otherwise the user could receive both the bonus and the penalty.
    if (object.get() == static_cast<VX_GridObject*>(myAbilityUser)) return;
    VX_Spell::enableTargeting(object);
}
