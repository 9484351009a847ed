/*
 * Drops a projectile diagonally onto the target's square and bursts it there. startAnimation
 * centres on the target to learn the landing point, steps back from it and tweens x and y towards
 * it, with the trail running until impact. impact then replaces the projectile with small copies
 * of its art and hands them to explodeClip. The blizzard reuses the whole course and changes only
 * class names and sounds.
 */
#include "view/animations/spellAnimations/VX_MeteorAnimation.hpp"

#include "foundation/Animate.hpp"
#include "view/animations/VX_ViewRandom.hpp"

using namespace platform;

namespace {
constexpr double kPieceMinScale = 0.2;
constexpr double kPieceMaxScale = 0.4;
}  // namespace

VX_MeteorAnimation::VX_MeteorAnimation(const VX_GridObject& from, const VX_GridObject& target)
    : VX_SpellAnimation(from, target) {
    myAnimationDuration = DURATION;
    myIterationDelay = ITERATION_DELAY;
    fireParticleSkinClassName = "orangeFlame";
    myProjectileClass = "meteorChunk";
    spellCastSound = "Spell_cm_embers_cast";
    spellHitSound = "Spell_cm_embers_hit";
    myProjectile = art(myProjectileClass);
    addChild(myProjectile);
}

void VX_MeteorAnimation::startAnimation() {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    // The cast sound waits 15 frames, and is dropped if the animation no longer exists by then.
    processes.push_back(Animate::onFramesElapsed(CAST_SOUND_DELAY, [this, weak] {
        if (weak.lock()) playCastSound();
    }));
    if (!centreOn(targetX(), targetY())) return;
    scaleX = scaleY = DROP_SCALE;
    // centreOn has just set x and y to the landing point, so they are saved before the offset: an
    // endX of 700 starts the fall at 50.
    const double endX = x, endY = y;
    x -= DROP_OFFSET;
    y -= DROP_OFFSET;
    setRotation(DROP_TURN);
    auto self = shared_from_this();
    processes.push_back(Animate::changeMyPropToOverTime(self, "x", endX, animationDuration()));
    processes.push_back(Animate::changeMyPropToOverTime(self, "y", endY, animationDuration()));
    startFire();
}

void VX_MeteorAnimation::addScaledPieces() {
    for (int i = 0; i < PIECES; ++i) {
        auto holder = std::make_shared<Sprite>();
        // Taking the pieces from myProjectileClass lets the blizzard burst into shards without an
        // impact of its own.
        auto piece = art(myProjectileClass);
        holder->addChild(piece);
        holder->scaleX = holder->scaleY = VX_ViewRandom::between(kPieceMinScale, kPieceMaxScale);
        const Rectangle b = holder->getBounds(holder.get());
        // Moves the holder back by half its scaled size: 50 wide at scale 0.4 gives 10.
        holder->x -= b.width * holder->scaleX / 2;
        holder->y -= b.height * holder->scaleY / 2;
        addChild(holder);
    }
}

void VX_MeteorAnimation::impact() {
    playHitSound();
    stopFire();
    if (myProjectile) myProjectile->removeFromParent();
    myProjectile.reset();
    addScaledPieces();
    explodeClip(*this);
}

VX_BlizzardAnimation::VX_BlizzardAnimation(const VX_GridObject& from, const VX_GridObject& target)
    : VX_MeteorAnimation(from, target) {
    fireParticleSkinClassName = "blueFlame";
    myProjectileClass = "blizzardShard";
    spellCastSound = "Spell_Pwr_nm_icicleblast_cast";
    spellHitSound = "Spell_Pwr_nm_icicleblast_hit";
    if (myProjectile) myProjectile->removeFromParent();
    myProjectile = art(myProjectileClass);
    addChild(myProjectile);
}
