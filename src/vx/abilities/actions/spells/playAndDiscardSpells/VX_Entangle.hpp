/*
 * Declares a mass immobilize with a damage estimate by which the computer player can rate targets.
 */
#pragma once

#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

// Immobilizes every visible enemy.
class VX_Entangle : public VX_PlayAndDiscard {
public:
    VX_Entangle();
    double getEstDamage(const VX_AIUnit& target) const override;

protected:
    void myEffect() override;
};
