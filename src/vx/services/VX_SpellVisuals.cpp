/*
 * Answers timing questions from constant tables and passes picture requests on to two replaceable
 * hooks. The two halves are independent: no timing result looks at a hook, so rules that wait on
 * these frames behave alike with or without a view. Names missing from the tables count as 0
 * frames. Hooks and counters are static, hence shared by the whole process.
 */
#include "vx/services/VX_SpellVisuals.hpp"

#include <cmath>
#include <map>

namespace {

// A fireball or ice shards flies 0.2 squares a frame, the arrow 0.6.
constexpr double kProjectileSpeed = 0.2;
constexpr double kArrowSpeed = 0.6;
constexpr int kFallingFrames = 45;

// A kind with fixedFrames of -1 needs a nonzero speed, because framesToImpact divides by it; the
// other rows leave speed at 0 since it is never read.
struct Kind {
    int fixedFrames;     // -1: the flight's length decides
    double speed;        // squares per frame of a flight
    int iterationDelay;  // frames between targets
};

const std::map<std::string, Kind>& kinds() {
    static const std::map<std::string, Kind> table = {
        {VX_SpellVisuals::METEOR, {kFallingFrames, 0, 20}},
        {VX_SpellVisuals::FIRE_BALL, {-1, kProjectileSpeed, 10}},
        {VX_SpellVisuals::ICE_SHARDS, {-1, kProjectileSpeed, 10}},
        {VX_SpellVisuals::BLIZZARD, {kFallingFrames, 0, 20}},
        {VX_SpellVisuals::LIGHTNING, {0, 0, 20}},
        {VX_SpellVisuals::DEMONIC_LASH, {0, 0, 20}},
        {VX_SpellVisuals::PSYCHIC_BLAST, {0, 0, 20}},
        {VX_SpellVisuals::FINISHING_SHOT, {-1, kArrowSpeed, 5}},
        {VX_SpellVisuals::NO_ANIMATION, {0, 0, 0}},
    };
    return table;
}

}  // namespace

int VX_SpellVisuals::spellAnimationsCreated = 0;
int VX_SpellVisuals::spellAnimationsDestroyed = 0;
VX_SpellVisuals::AnimationFactory VX_SpellVisuals::animationFactory;
VX_SpellVisuals::EffectClipHook VX_SpellVisuals::showEffectClip;

// The straight-line distance is divided by the speed and cut to whole frames: a finishing shot
// from (0,0) to (3,4) covers 5 squares, 5 / 0.6 = 8.33, so 8 frames.
int VX_SpellVisuals::framesToImpact(const std::string& kind, int fromX, int fromY, int toX, int toY) {
    auto it = kinds().find(kind);
    if (it == kinds().end()) return 0;
    // Zero is a real fixed time, meaning impact at once as for lightning, so only negative values
    // go on to the flight formula.
    if (it->second.fixedFrames >= 0) return it->second.fixedFrames;
    const double dx = toX - fromX;
    const double dy = toY - fromY;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy) / it->second.speed);
}

int VX_SpellVisuals::iterationDelay(const std::string& kind) {
    auto it = kinds().find(kind);
    return it == kinds().end() ? 0 : it->second.iterationDelay;
}

int VX_SpellVisuals::effectClipLength(const std::string& clip) {
    static const std::map<std::string, int> lengths = {{"manipulation_Flash", 31},
                                                       {"recovery_Animation", 55},
                                                       {AUGMENTATION_CLIP, 60},
                                                       {"manipulation_Animation", 60}};
    auto it = lengths.find(clip);
    return it == lengths.end() ? 0 : it->second;
}

std::shared_ptr<VX_SpellAnimationApi> VX_SpellVisuals::makeAnimation(const std::string& kind,
                                                                     const VX_GridObject& from,
                                                                     const VX_GridObject& target) {
    // Calling an empty std::function throws, so the hook is tested first. Callers must accept
    // null, which the factory may return as well.
    if (!animationFactory || kind == NO_ANIMATION) return nullptr;
    return animationFactory(kind, from, target);
}

void VX_SpellVisuals::effectClip(const std::string& clip, const VX_GridObject& at) {
    if (showEffectClip) showEffectClip(clip, at);
}
