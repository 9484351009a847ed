#pragma once

#include "vx/abilities/actions/spells/targetingShortcuts/VX_TargetingShortcut.hpp"

// The probe of every square within eight orthogonal steps, walls stopping the search and pieces not.
class VX_TS_8Spaces : public VX_TargetingShortcut {
public:
    static constexpr int REACH_STEPS = 8;

    VX_TS_8Spaces() : VX_TargetingShortcut("8Spaces", Search::NumSpacesAway) {
        primaryTargetingMethod = [this] { targetNumSpacesAway(REACH_STEPS); };
    }
};
