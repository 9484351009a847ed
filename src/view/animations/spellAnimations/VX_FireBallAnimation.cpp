/*
 * Runs three spells whose projectile travels from the user's square to the target's. The
 * constructors choose art, sounds and delays; startAnimation plays the cast sound, centres and
 * turns the animation and moves it with one tween for x and one for y. The flight time comes from
 * animationDuration, so the tweens last exactly as long as the duration reported to callers. At
 * the impact the fireball and the ice shards replace the projectile with pieces and burst, while
 * the arrow only waits for its release.
 */
#include "view/animations/spellAnimations/VX_FireBallAnimation.hpp"

#include "foundation/Animate.hpp"
#include "view/animations/VX_ViewRandom.hpp"
#include "vx/gridObjects/VX_Space.hpp"

using namespace platform;

namespace {
constexpr double kPieceMinScale = 0.2;
constexpr double kPieceMaxScale = 0.4;
}  // namespace

VX_FireBallAnimation::VX_FireBallAnimation(const VX_GridObject& from, const VX_GridObject& target)
    : VX_SpellAnimation(from, target) {
    myIterationDelay = ITERATION_DELAY;
    fireParticleSkinClassName = "bigOrangeFlame";
    myProjectileClass = "fireBall";
    spellCastSound = "Spell_Pwr_cm_corrosiveeruption_hit";
    spellHitSound = "Spell_x_proc_fire_wave";
    myProjectile = art(myProjectileClass);
    addChild(myProjectile);
}

int VX_FireBallAnimation::animationDuration() const {
    return VX_SpellVisuals::framesToImpact(VX_SpellVisuals::FIRE_BALL, userX(), userY(), targetX(), targetY());
}

void VX_FireBallAnimation::startAnimation() {
    playCastSound();
    // If centring fails there is no flight and no trail, though the cast sound has already been
    // played.
    if (!centreOn(userX(), userY())) return;
    setRotation(facingToTarget());
    auto self = shared_from_this();
    const double size = VX_Space::spaceSize;
    // The added half aims at the middle of the square: a target at x 3 is reached at 3.5 times
    // spaceSize.
    processes.push_back(Animate::changeMyPropToOverTime(self, "x", size * (targetX() + 0.5), animationDuration()));
    processes.push_back(Animate::changeMyPropToOverTime(self, "y", size * (targetY() + 0.5), animationDuration()));
    startFire();
}

void VX_FireBallAnimation::impact() {
    playHitSound();
    stopFire();
    // explodeClip is given the whole animation, so the projectile is taken off first and does not
    // stand among the pieces.
    if (myProjectile) myProjectile->removeFromParent();
    myProjectile.reset();
    for (int i = 0; i < PIECES; ++i) addChild(art(fireParticleSkinClassName));
    explodeClip(*this);
}

VX_IceShardsAnimation::VX_IceShardsAnimation(const VX_GridObject& from, const VX_GridObject& target)
    : VX_FireBallAnimation(from, target) {
    fireParticleSkinClassName = "blueFlame";
    myProjectileClass = "iceShards";
    spellCastSound = "Spell_Pwr_nm_icicleblast_cast";
    spellHitSound = "Spell_Pwr_nm_icicleblast_hit";
    // The base constructor has already added the fireball's art under its own class name, so it is
    // swapped here for the shards.
    if (myProjectile) myProjectile->removeFromParent();
    myProjectile = art(myProjectileClass);
    addChild(myProjectile);
}

void VX_IceShardsAnimation::impact() {
    playHitSound();
    stopFire();
    if (myProjectile) myProjectile->removeFromParent();
    myProjectile.reset();
    for (int i = 0; i < PIECES; ++i) {
        auto holder = std::make_shared<Sprite>();
        holder->addChild(art("blizzardShard"));
        holder->scaleX = holder->scaleY = VX_ViewRandom::between(kPieceMinScale, kPieceMaxScale);
        // These bounds are in the holder's own space and leave out its scale, which is why the
        // size is multiplied by it below: a piece 40 wide at scale 0.3 moves left by 6.
        const Rectangle b = holder->getBounds(holder.get());
        holder->x -= b.width * holder->scaleX / 2;
        holder->y -= b.height * holder->scaleY / 2;
        addChild(holder);
    }
    explodeClip(*this);
}

VX_FinishingShotAnimation::VX_FinishingShotAnimation(const VX_GridObject& from, const VX_GridObject& target)
    : VX_SpellAnimation(from, target) {
    myIterationDelay = ITERATION_DELAY;
    myProjectileClass = "finishingShotArrow";
    spellCastSound = "s_en_amb_arrows3";
    spellHitSound = "Knife_Stab_SmlFlesh";
    myProjectile = art(myProjectileClass);
    addChild(myProjectile);
}

int VX_FinishingShotAnimation::animationDuration() const {
    return VX_SpellVisuals::framesToImpact(VX_SpellVisuals::FINISHING_SHOT, userX(), userY(), targetX(), targetY());
}

void VX_FinishingShotAnimation::startAnimation() {
    playCastSound();
    if (!centreOn(userX(), userY())) return;
    setRotation(facingToTarget());
    auto self = shared_from_this();
    const double size = VX_Space::spaceSize;
    const int frames = animationDuration();
    processes.push_back(Animate::changeMyPropToOverTime(self, "x", size * (targetX() + 0.5), frames));
    processes.push_back(Animate::changeMyPropToOverTime(self, "y", size * (targetY() + 0.5), frames));
    // The slide applies only to art that is a container with a child named "arrow"; other art
    // simply flies.
    if (auto* holder = dynamic_cast<DisplayObjectContainer*>(myProjectile.get()))
        if (auto arrow = holder->getChildByName("arrow")) {
            processes.push_back(Animate::changeMyPropToOverTime(arrow, "x", 0, frames));
            processes.push_back(Animate::changeMyPropToOverTime(arrow, "y", 0, frames));
        }
}

void VX_FinishingShotAnimation::impact() {
    playHitSound();
    // No burst follows this impact, so the release is put on a timer instead.
    releaseAfter(RELEASE_FRAMES);
}
