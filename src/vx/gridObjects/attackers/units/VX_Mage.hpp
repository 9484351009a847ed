#pragma once

#include "vx/gridObjects/attackers/VX_Unit.hpp"

class VX_SpellAttacker;

// A thaumarch: school discounts, spells-cast counters and cast hooks. Its defeat
// eliminates its player under the assassination objective.
class VX_Mage : public VX_Unit {
public:
    static constexpr int ASSASSINATION_OBJECTIVE = 2;

    VX_Mage();
    double pointValue() const override { return 9; }

    int augmentationDiscount = 0;
    int destructionDiscount = 0;
    int manipulationDiscount = 0;
    int recoveryDiscount = 0;
    int summonDiscount = 0;

    VX_HookList<const std::vector<std::shared_ptr<VX_Unit>>&> onCastSummon;
    VX_HookList<const std::vector<VX_SpellAttacker*>&> onCastDestruction;
    VX_HookList<> onCastManipulation;
    VX_HookList<const std::vector<std::shared_ptr<VX_Modifier>>&> onCastAugmentation;

protected:
    void defeated() override;
    void onDestruct() override;
};
