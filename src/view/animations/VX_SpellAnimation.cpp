/*
 * Gives spell animations their common ground: the grid cells of user and target, helpers for
 * placing, aiming and sound, and two particle effects, a fire that adds a flame each frame and a
 * burst that scales pieces up and then away. Delayed steps check a weak pointer before they touch
 * the animation. It ends in destruct(), which releaseAfter() and the last piece of a burst reach
 * through RM, and which stops the fire, the pieces and the processes.
 */
#include "view/animations/VX_SpellAnimation.hpp"

#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Easing.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace platform;

VX_SpellAnimation::VX_SpellAnimation(const VX_GridObject& userReferencePoint, const VX_GridObject& target)
    : targetX_(target.gX()), targetY_(target.gY()), userX_(userReferencePoint.gX()),
      userY_(userReferencePoint.gY()) {
    ++VX_SpellVisuals::spellAnimationsCreated;
    mouseEnabled = false;
    mouseChildren = false;
}

VX_SpellAnimation::~VX_SpellAnimation() {
    // Released with its holder (the board's layer) without its own release: still counted.
    if (!counted_) ++VX_SpellVisuals::spellAnimationsDestroyed;
}

std::shared_ptr<DisplayObject> VX_SpellAnimation::art(const std::string& name) {
    return ArtLibrary::instance().create(name);
}

double VX_SpellAnimation::distance() const {
    // Grid steps become board units: 3 columns and 4 rows apart give 5 times spaceSize.
    const double dx = (targetX_ - userX_) * VX_Space::spaceSize;
    const double dy = (targetY_ - userY_) * VX_Space::spaceSize;
    return std::sqrt(dx * dx + dy * dy);
}

double VX_SpellAnimation::facingToTarget() const {
    return VX_Grid::determineFacingDirection(VX_GridObject(targetX_, targetY_), VX_GridObject(userX_, userY_));
}

bool VX_SpellAnimation::centreOn(int x, int y) {
    auto* e = VX_Engine::VXEngine;
    // False tells the caller that there is no board and the animation was not placed.
    if (!e || !e->grid) return false;
    e->grid->centerToSpace(*this, VX_GridObject(x, y), "animationsLayer");
    return true;
}

void VX_SpellAnimation::playCastSound() const {
    if (!spellCastSound.empty()) VX_SoundEffects::playSound(spellCastSound);
}

void VX_SpellAnimation::playHitSound() const {
    if (!spellHitSound.empty()) VX_SoundEffects::playSound(spellHitSound);
}

void VX_SpellAnimation::startFire() {
    // Ends a fire already burning, so two frame loops never feed the same list.
    stopFire();
    fireContainer_ = std::make_shared<Sprite>();
    fireContainer_->name = "fireContainer";
    // Index 0 keeps the flames behind the animation's other children.
    addChildAt(fireContainer_, 0);
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    flameProcess_ = Animate::onFrame([this, weak] {
        if (!weak.lock() || !fireContainer_) return;
        auto flame = art(fireParticleSkinClassName);
        VX_FlameParticle::create(flame, flameParticles);
        fireContainer_->addChild(flame);
    });
}

void VX_SpellAnimation::stopFire() {
    Animate::killProcess(flameProcess_);
    flameProcess_.reset();
    // Walks a copy, because the flames were created with this list and may take themselves out of
    // it while being destroyed.
    auto flames = flameParticles;
    for (auto& f : flames) f->destruct();
    flameParticles.clear();
    if (fireContainer_) RM::destruct(fireContainer_);
}

void VX_SpellAnimation::explodeClip(DisplayObjectContainer& container) {
    std::vector<std::shared_ptr<DisplayObject>> pieces;
    // The children are gathered before any becomes a particle, so changes to the container cannot
    // shift the indices.
    for (int i = 0; i < container.numChildren(); ++i) pieces.push_back(container.getChildAt(i));
    if (pieces.empty()) {
        // Nothing bursts, so no last piece would ever release the animation.
        auto self = shared_from_this();
        RM::destruct(self);
        return;
    }
    for (auto& p : pieces) makeExplodeParticle(p);
}

// Grows the piece to BURST_SCALE, then shrinks it to nothing and destroys it.
void VX_SpellAnimation::makeExplodeParticle(const std::shared_ptr<DisplayObject>& clip) {
    auto particle = VX_ExplodingParticle::create(clip, explodingParticles);
    std::weak_ptr<DisplayObject> weakSelf = weak_from_this();
    std::weak_ptr<VX_ExplodingParticle> weakPiece = particle;
    auto shrink = [this, weakSelf, weakPiece, clip] {
        if (!weakSelf.lock()) return;
        auto outQuad = [](double t, double b, double c, double d) { return platform::Easing::quadraticOut(t, b, c, d); };
        processes.push_back(Animate::changeMyPropToOverTime(clip, "scaleX", 0, BURST_SHRINK_FRAMES, {}, outQuad));
        processes.push_back(Animate::changeMyPropToOverTime(clip, "scaleY", 0, BURST_SHRINK_FRAMES, {}, outQuad));
        processes.push_back(Animate::onFramesElapsed(BURST_SHRINK_FRAMES, [this, weakSelf, weakPiece] {
            if (!weakSelf.lock()) return;
            if (auto piece = weakPiece.lock()) piece->destruct();
            // The list empties with the last piece, and that piece releases the whole animation.
            if (explodingParticles.empty()) {
                auto self = shared_from_this();
                RM::destruct(self);
            }
        }));
    };
    processes.push_back(Animate::changeMyPropToOverTime(clip, "scaleX", BURST_SCALE, BURST_GROW_FRAMES));
    // The shrink hangs on the vertical tween alone; on both it would start twice.
    processes.push_back(Animate::changeMyPropToOverTime(clip, "scaleY", BURST_SCALE, BURST_GROW_FRAMES, shrink));
}

void VX_SpellAnimation::releaseAfter(int frames) {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    processes.push_back(Animate::onFramesElapsed(frames, [weak] {
        if (auto self = weak.lock()) RM::destruct(self);
    }));
}

void VX_SpellAnimation::destruct() {
    // Several paths can lead here, so a second call must do nothing.
    if (released_) return;
    released_ = true;
    counted_ = true;
    ++VX_SpellVisuals::spellAnimationsDestroyed;
    // This may run inside one of its own processes: it stays valid until the frame ends.
    RM::deferRelease(weak_from_this().lock());
    if (myProjectile) RM::destruct(myProjectile);
    myProjectileClass.clear();
    stopFire();
    auto pieces = explodingParticles;
    for (auto& p : pieces) p->destruct();
    explodingParticles.clear();
    // Delayed steps still waiting, such as a releaseAfter() timer, are cancelled with the rest.
    Animate::killProcessArray(processes);
}
