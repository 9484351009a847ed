#pragma once

#include <memory>

#include "vx/abilities/VX_PassiveAbility.hpp"

class VX_BullChargeAttack;

// At the end of a sprint, an enemy straight ahead is attacked with 2 + distance dice.
class VX_BullCharge : public VX_PassiveAbility {
public:
    explicit VX_BullCharge(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_BullCharge"); }

    // The enemy the next charge strikes, or empty.
    std::weak_ptr<VX_Unit> target;
    // Looks one square beyond the unit in the direction of its last step.
    std::shared_ptr<VX_Unit> getBullChargeTarget(int previousX, int previousY);
    // Ends the sprint: the charge when there is a target, otherwise as every move ends.
    void bullChargeAttack(int distance);

protected:
    void myEffect() override;

private:
    VX_BullChargeAttack* attack_ = nullptr;
};
