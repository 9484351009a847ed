/*
 * Hooks a mage's onCastAugmentation and pushes each modifier away from zero by its sign: 2 is
 * augmented by 1, -2 by -1. An amount of 0 counts as positive.
 */
#include "vx/abilities/passiveAbilities/VX_AugmentSuperior.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

void VX_AugmentSuperior::myEffect() {
    auto* mage = dynamic_cast<VX_Mage*>(&user());
    if (!mage) return;
    mage->onCastAugmentation.add([](const std::vector<std::shared_ptr<VX_Modifier>>& modifiers) {
        for (const auto& m : modifiers)
            if (m) m->augmentModifierAmount(m->modifierAmount() >= 0 ? 1 : -1);
    });
}
