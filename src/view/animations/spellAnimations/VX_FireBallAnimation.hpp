#pragma once

#include "view/animations/VX_SpellAnimation.hpp"

// A fireball flying from the caster's square to the target's, five frames a square of
// straight-line distance, with a trail; at the impact eight flames burst.
class VX_FireBallAnimation : public VX_SpellAnimation {
public:
    static constexpr int ITERATION_DELAY = 10;
    static constexpr int PIECES = 8;

    VX_FireBallAnimation(const VX_GridObject& from, const VX_GridObject& target);
    int animationDuration() const override;
    void startAnimation() override;
    void impact() override;
};

// The fireball's flight with ice shards, a blue trail and shard pieces.
class VX_IceShardsAnimation : public VX_FireBallAnimation {
public:
    VX_IceShardsAnimation(const VX_GridObject& from, const VX_GridObject& target);
    void impact() override;
};

// An arrow: no trail and no pieces; its shaft slides to the projectile's origin during
// the flight and the animation leaves 10 frames after the impact.
class VX_FinishingShotAnimation : public VX_SpellAnimation {
public:
    static constexpr int ITERATION_DELAY = 5;
    static constexpr int RELEASE_FRAMES = 10;

    VX_FinishingShotAnimation(const VX_GridObject& from, const VX_GridObject& target);
    int animationDuration() const override;
    void startAnimation() override;
    void impact() override;
};
