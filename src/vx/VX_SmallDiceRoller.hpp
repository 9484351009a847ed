#pragma once

#include "vx/VX_LargeDiceRoller.hpp"

// The 7-slot dice set, for rolls of up to 6 dice.
class VX_SmallDiceRoller : public VX_LargeDiceRoller {
public:
    VX_SmallDiceRoller() : VX_LargeDiceRoller(7, 280, 180, "VX_SmallDiceSet") {}
};
