#pragma once

#include "vx/abilities/actions/spells/targetingShortcuts/VX_TargetingShortcut.hpp"

// The probe of the eight neighbouring squares and its own.
class VX_TS_Surrounding : public VX_TargetingShortcut {
public:
    VX_TS_Surrounding() : VX_TargetingShortcut("Surrounding", Search::Surrounding) {
        primaryTargetingMethod = [this] { targetSurrounding(); };
    }
};
