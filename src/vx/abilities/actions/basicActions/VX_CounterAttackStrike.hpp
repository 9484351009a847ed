#pragma once

#include "vx/abilities/actions/basicActions/VX_Attack.hpp"

// The strike back of the Counter Attack passive: an ordinary attack of its user,
// addressed through the passive's index.
class VX_CounterAttackStrike : public VX_Attack {};
