#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Destroys the target creature.
class VX_Unsummon : public VX_PlayAndDiscard {
public:
    VX_Unsummon();
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;

protected:
    void myEffect() override;
};
