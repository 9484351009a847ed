#pragma once

#include <memory>

#include "vx/abilities/actions/VX_Spell.hpp"

class VX_ProtectBane;
class VX_ProtectBuff;

// The Warrior's action: a surrounding ally gets +4 defense and the Warrior -4, both until
// the start of the Warrior's owner's next turn. The two internal spells live as long as
// the action and keep the effects of its latest use.
class VX_Protect : public VX_Spell {
public:
    static constexpr int MAX_USEFUL_DEFENSE = 17;
    static constexpr double CHOICE_PRIORITY = 2;

    VX_Protect();
    std::string abilityDescription() const override;
    int actionGroup() const override { return DEFENSIVE_BUFF; }
    // An ally that is no creature and whose defense is below 17.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double choicePriority() const override { return CHOICE_PRIORITY; }
    // The Warrior itself is not offered.
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;

private:
    std::shared_ptr<VX_ProtectBane> bane_;
    std::shared_ptr<VX_ProtectBuff> buff_;
};
