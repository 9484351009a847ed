#pragma once

#include <memory>
#include <string>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/Shape.hpp"
#include "view/animations/particles/VX_ExplodingParticle.hpp"
#include "view/animations/particles/VX_FlameParticle.hpp"
#include "vx/gridObjects/VX_GridObject.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

// The base of every attack-spell animation: a picture on the board's animations layer
// with a fire trail, a burst of pieces at the impact and the spell's two sounds. A started
// animation releases itself after its impact; its creator keeps no hold on it.
class VX_SpellAnimation : public platform::Sprite, public VX_SpellAnimationApi {
public:
    static constexpr int BURST_GROW_FRAMES = 15;
    static constexpr int BURST_SHRINK_FRAMES = 15;
    static constexpr double BURST_SCALE = 1.8;

    VX_SpellAnimation(const VX_GridObject& userReferencePoint, const VX_GridObject& target);
    ~VX_SpellAnimation() override;

    virtual int animationDuration() const { return myAnimationDuration; }
    virtual int iterationDelay() const { return myIterationDelay; }
    // The squares of the target and of the caster, taken at construction.
    int targetX() const { return targetX_; }
    int targetY() const { return targetY_; }
    int userX() const { return userX_; }
    int userY() const { return userY_; }
    void startAnimation() override {}
    void impact() override {}
    void destruct() override;
    bool isReleased() const { return released_; }
    int flameCount() const { return static_cast<int>(flameParticles.size()); }
    int burstCount() const { return static_cast<int>(explodingParticles.size()); }

protected:
    void playCastSound() const;
    void playHitSound() const;
    void startFire();
    void stopFire();
    // Every child of the container becomes a burst piece; the animation releases itself
    // when the last piece has gone. A container without children bursts nothing: the
    // animation releases itself at once, so that none is left behind.
    void explodeClip(platform::DisplayObjectContainer& container);
    void makeExplodeParticle(const std::shared_ptr<platform::DisplayObject>& clip);
    // Releases the animation after the frames (the arrow, the bolt's holder).
    void releaseAfter(int frames);
    // Puts the animation on the board, centred on the object's square.
    bool centreOn(int x, int y);
    // A new instance of the art by name.
    static std::shared_ptr<platform::DisplayObject> art(const std::string& name);

    std::shared_ptr<platform::DisplayObject> myProjectile;
    std::string myProjectileClass;
    std::string spellCastSound;
    std::string spellHitSound;
    int myAnimationDuration = 0;
    int myIterationDelay = 0;
    std::string fireParticleSkinClassName = "orangeFlame";
    // Board units between the squares' centres.
    double distance() const;
    // The turn that points the art from the caster toward the target.
    double facingToTarget() const;
    VX_FlameParticle::List flameParticles;
    VX_ExplodingParticle::List explodingParticles;
    std::vector<AnimateProcessPtr> processes;

private:
    // The squares; copies, as the units may leave the board meanwhile.
    int targetX_, targetY_, userX_, userY_;
    std::shared_ptr<platform::Sprite> fireContainer_;
    AnimateProcessPtr flameProcess_;
    bool released_ = false;
    bool counted_ = false;
};
