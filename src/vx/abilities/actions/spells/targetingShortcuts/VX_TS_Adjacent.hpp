#pragma once

#include "vx/abilities/actions/spells/targetingShortcuts/VX_TargetingShortcut.hpp"

// The probe of the four orthogonal neighbours and its own square.
class VX_TS_Adjacent : public VX_TargetingShortcut {
public:
    VX_TS_Adjacent() : VX_TargetingShortcut("Adjacent", Search::Adjacent) {
        primaryTargetingMethod = [this] { targetAdjacent(); };
    }
};
