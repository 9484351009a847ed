#pragma once

#include <string>

#include "vx/abilities/actions/VX_Spell.hpp"

// A reach probe: a spell that is never cast, only targeted silently from a square so
// that the computer player learns which units and squares a reach engages from there.
// It has no container, no cost, no effect and no sounds.
class VX_TargetingShortcut : public VX_Spell {
public:
    static constexpr int PROBE_SCHOOL = RECOVERY;
    static constexpr int PROBE_SPELL_TYPE = PLAY_AND_DISCARD;

    VX_TargetingShortcut(const std::string& name, Search search);
    // A probe answers by its own reach, whatever its primary method.
    std::string targetingShortcut() const override { return probeName_; }

private:
    std::string probeName_;
};
