#pragma once

#include <memory>

#include "vx/VX_Modifier.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/VX_PassiveAbility.hpp"
#include "vx/gridObjects/VX_HookList.hpp"

// Two attacks a turn; using both lowers the unit's defense by 2 until its owner's
// next turn starts.
class VX_DualWield : public VX_PassiveAbility {
public:
    static constexpr int PENALTY = -2;
    static constexpr const char* PENALTY_NAME = "Dual Wield Penalty";

    explicit VX_DualWield(VX_Unit& unit) : VX_PassiveAbility(unit) { describeAs("VX_DualWield"); }
    bool penaltyActive() const { return penaltyOn_; }

protected:
    void myEffect() override;

private:
    void onImpact();
    void applyPenalty();
    void removePenalty();
    std::shared_ptr<VX_Modifier> penalty_;
    std::shared_ptr<VX_StatusEffect> effect_;
    VX_HookList<bool>::Handle removal_ = 0;
    bool penaltyOn_ = false;
    bool removalQueued_ = false;
};
