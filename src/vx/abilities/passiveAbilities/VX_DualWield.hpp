#pragma once

#include <memory>

#include "vx/abilities/VX_PassiveAbility.hpp"

class VX_DualWieldPenalty;

// Two attacks a turn; the impact of the attack that uses up both in the owner's turn
// lowers the unit's defense by 2 until its owner's next turn starts.
class VX_DualWield : public VX_PassiveAbility {
public:
    static constexpr int ATTACKS_PER_TURN = 2;

    explicit VX_DualWield(VX_Unit& unit);
    bool penaltyActive() const;
    void destruct() override;

protected:
    void myEffect() override;

private:
    void onImpact();
    // Made once and used again for every penalty.
    std::shared_ptr<VX_DualWieldPenalty> penalty_;
};
