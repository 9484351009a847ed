#pragma once

#include <functional>
#include <memory>
#include <string>

class VX_GridObject;

// One attack-spell animation as the view shows it: started when the spell's final step
// begins, told of its impact when the rules apply the hits.
class VX_SpellAnimationApi {
public:
    virtual ~VX_SpellAnimationApi() = default;
    virtual void startAnimation() {}
    virtual void impact() {}
};

// What spells need of the view's short-lived pictures, and the fixed timings the rules
// wait on. The pictures are made only while the engine animates; headless the hooks are
// empty and nothing is shown, while the timings stay the same.
class VX_SpellVisuals {
public:
    VX_SpellVisuals() = delete;

    static constexpr const char* METEOR = "VX_MeteorAnimation";
    static constexpr const char* FIRE_BALL = "VX_FireBallAnimation";
    static constexpr const char* ICE_SHARDS = "VX_IceShardsAnimation";
    static constexpr const char* BLIZZARD = "VX_BlizzardAnimation";
    static constexpr const char* LIGHTNING = "VX_LightningAnimation";
    static constexpr const char* DEMONIC_LASH = "VX_DemonicLashAnimation";
    static constexpr const char* PSYCHIC_BLAST = "VX_PsychicBlastAnimation";
    static constexpr const char* FINISHING_SHOT = "VX_FinishingShotAnimation";
    static constexpr const char* NO_ANIMATION = "VX_NoAnimation";

    static constexpr const char* AUGMENTATION_CLIP = "augmentation_Animation";

    // Spell animations made and released since the battle began; the engine zeroes them
    // when a battle is made and traces them when it is released.
    static int spellAnimationsCreated;
    static int spellAnimationsDestroyed;

    // Frames from the start of an animation of the kind to its impact, for a flight
    // between the two squares.
    static int framesToImpact(const std::string& kind, int fromX, int fromY, int toX, int toY);
    // Frames between the animations of successive targets of one spell.
    static int iterationDelay(const std::string& kind);
    // The length of a one-shot effect clip; 0 for an unknown name.
    static int effectClipLength(const std::string& clip);

    // Set by the view: makes the animation of a kind from the caster to the target, or null.
    using AnimationFactory = std::function<std::shared_ptr<VX_SpellAnimationApi>(
        const std::string& kind, const VX_GridObject& from, const VX_GridObject& target)>;
    static AnimationFactory animationFactory;
    // Set by the view: centres a one-shot effect clip on the object's square.
    using EffectClipHook = std::function<void(const std::string& clip, const VX_GridObject& at)>;
    static EffectClipHook showEffectClip;

    static std::shared_ptr<VX_SpellAnimationApi> makeAnimation(const std::string& kind,
                                                               const VX_GridObject& from,
                                                               const VX_GridObject& target);
    static void effectClip(const std::string& clip, const VX_GridObject& at);
};
