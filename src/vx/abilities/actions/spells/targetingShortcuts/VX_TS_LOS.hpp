#pragma once

#include "vx/abilities/actions/spells/targetingShortcuts/VX_TargetingShortcut.hpp"

// The probe of every square in line of sight.
class VX_TS_LOS : public VX_TargetingShortcut {
public:
    VX_TS_LOS() : VX_TargetingShortcut("LOS", Search::Visible) {
        primaryTargetingMethod = [this] { targetVisible(); };
    }
};
