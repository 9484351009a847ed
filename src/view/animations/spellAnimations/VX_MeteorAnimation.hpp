#pragma once

#include "view/animations/VX_SpellAnimation.hpp"

// A meteor falling from the upper left onto the target's square, with a fire trail; at
// the impact its chunks burst.
class VX_MeteorAnimation : public VX_SpellAnimation {
public:
    static constexpr int DURATION = 45;
    static constexpr int ITERATION_DELAY = 20;
    static constexpr int CAST_SOUND_DELAY = 15;
    static constexpr double DROP_OFFSET = 650;
    static constexpr double DROP_SCALE = 1.5;
    static constexpr double DROP_TURN = -45;
    static constexpr int PIECES = 8;

    VX_MeteorAnimation(const VX_GridObject& from, const VX_GridObject& target);
    void startAnimation() override;
    void impact() override;

protected:
    // The pieces of the drop and ice-shard families: holders of one small piece each.
    void addScaledPieces();
};

// The meteor's drop with ice shards and a blue trail.
class VX_BlizzardAnimation : public VX_MeteorAnimation {
public:
    VX_BlizzardAnimation(const VX_GridObject& from, const VX_GridObject& target);
};
