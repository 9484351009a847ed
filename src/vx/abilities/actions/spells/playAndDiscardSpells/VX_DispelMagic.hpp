#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Removes every status effect, positive and negative, from the target unit.
class VX_DispelMagic : public VX_PlayAndDiscard {
public:
    VX_DispelMagic();
    // Freeing allies counts among the computer player's healing, whatever its group.
    bool isHealingAction() const override { return true; }
    // A boosted enemy in the computer player's "cleanse" phase, a hampered ally that the
    // cleansing leaves standing in its other phases, either for any other player.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    std::vector<VX_AITarget> sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const override;
    static bool isBoostedEnemy(const VX_Unit& unit, int casterTeam);
    static bool isHamperedAlly(const VX_Unit& unit, int casterTeam);

protected:
    void myEffect() override;
};
