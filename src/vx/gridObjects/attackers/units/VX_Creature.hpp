#pragma once

#include "vx/gridObjects/attackers/VX_Unit.hpp"

// A summoned creature; it leaves its player once its figure has gone.
class VX_Creature : public VX_Unit {
public:
    VX_Creature() { cardType = "Creature"; }
    double pointValue() const override { return 1; }
    void setPlayer(const std::shared_ptr<VX_Player>& player);
    void removedFromDisplay() override;
};
