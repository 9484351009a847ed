/*
 * Shows a bolt as a loop of prepared bitmaps instead of drawing its lines anew each frame.
 * startAnimation draws the bolt on surface_ several times, snaps each drawing into boltImages_,
 * then clears surface_ and reuses it as the turned holder of bolt_, whose bitmap a frame callback
 * changes. impact adds the sparks and sets the timer that removes the bolt. The derived spells
 * change only colours, spark class and cast sound; the colours must be set before startAnimation,
 * which fixes them in the pictures.
 */
#include "view/animations/spellAnimations/VX_LightningAnimation.hpp"

#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RDrawClip.hpp"
#include "foundation/RM.hpp"
#include "platform/display/Filters.hpp"
#include "view/animations/VX_ViewRandom.hpp"
#include "vx/gridObjects/VX_Space.hpp"

using namespace platform;

namespace {
constexpr double kLineWidth = 2;
constexpr double kGlowBlur = 8;
constexpr double kGlowStrength = 3;
constexpr double kBoltHalfWidth = 13 * VX_LightningAnimation::VARIANCE;  // every image spans the same width
constexpr double kSparkMinScale = 0.4;
constexpr double kSparkMaxScale = 1.4;
constexpr int kStraightSteps = 5;  // the bolt runs straight for its last steps
}  // namespace

VX_LightningAnimation::VX_LightningAnimation(const VX_GridObject& from, const VX_GridObject& target)
    : VX_SpellAnimation(from, target) {
    myAnimationDuration = 0;
    myIterationDelay = ITERATION_DELAY;
    spellCastSound = "Spell_cm_bolt_charge";
    surface_->name = "boltSurface";
    bolt_->name = "bolt";
    sparks_->name = "sparks";
}

int VX_LightningAnimation::jaggedSegments(double length) {
    const double steps = length / STEPS_RATIO;
    int n = 0;
    // The count rounds up: a length of 100 makes 20 steps and 15 segments, 103 makes 20.6 steps
    // and 16 segments, and 25 or less makes none.
    for (int i = 0; i < steps - kStraightSteps; ++i) ++n;
    return n;
}

void VX_LightningAnimation::startAnimation() {
    playCastSound();
    const double d = distance();
    const double steps = d / STEPS_RATIO;
    GlowFilter glow;
    glow.color = glowColor;
    glow.alpha = 1;
    glow.blurX = glow.blurY = kGlowBlur;
    glow.strength = kGlowStrength;
    glow.quality = 1;
    surface_->setFilters({glow});
    for (int image = 0; image < BOLT_IMAGES; ++image) {
        auto& g = surface_->graphics();
        g.clear();
        g.lineStyle(kLineWidth, lineColor, 1);
        double x = 0, y = 0;
        g.moveTo(0, 0);
        for (int i = 0; i < steps - kStraightSteps; ++i) {
            x += VX_ViewRandom::between(-VARIANCE, VARIANCE);
            // d / steps is STEPS_RATIO again, so each segment advances by 5 give or take 2 and the
            // bolt never turns back.
            y += d / steps + VX_ViewRandom::between(-VARIANCE, VARIANCE);
            g.lineTo(x, y);
        }
        // The closing line returns to x 0 at the full distance, so the bolt ends on the target
        // however far it wandered.
        g.lineTo(0, d);
        // With alpha 0 the rectangle is not seen; it is drawn only for its extent, 52 across and d
        // long.
        g.lineStyle(kLineWidth, lineColor, 0);
        g.drawRect(-kBoltHalfWidth, 0, 2 * kBoltHalfWidth, d);
        boltImages_.push_back(RDrawClip::snapClip(*surface_));
    }
    // The glow is wanted only while the pictures are taken; left on, the filter would also apply
    // to the bitmap placed on this surface.
    surface_->setFilters({});
    surface_->graphics().clear();
    addChild(surface_);
    if (!centreOn(userX(), userY())) return;
    // Only the surface is turned, not the animation, so the sparks can later be placed by plain x
    // and y offsets.
    surface_->setRotation(facingToTarget());
    bolt_->x = -kBoltHalfWidth;
    surface_->addChild(bolt_);
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    // With three pictures, calls 0 and 1 show the first, 2 and 3 the second, 4 and 5 the third,
    // and call 6 starts over.
    step_ = Animate::onFrame([this, weak] {
        if (!weak.lock() || boltImages_.empty()) return;
        // Each image stays two frames: a change on the first call and every second one.
        if (calls_ % 2 == 0) bolt_->setBitmapData(boltImages_[static_cast<std::size_t>(calls_ / 2) % boltImages_.size()]);
        ++calls_;
    });
}

void VX_LightningAnimation::impact() {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    processes.push_back(Animate::onFramesElapsed(BOLT_LEAVES_AFTER, [this, weak] {
        if (!weak.lock()) return;
        Animate::killProcess(step_);
        surface_->removeFromParent();
    }));
    for (int i = 0; i < SPARKS; ++i) {
        auto holder = std::make_shared<Sprite>();
        auto spark = art(sparkClass);
        spark->scaleX = spark->scaleY = VX_ViewRandom::between(kSparkMinScale, kSparkMaxScale);
        holder->addChild(spark);
        sparks_->addChild(holder);
    }
    // The sparks stand on the target's square, the bolt on the caster's.
    const double size = VX_Space::spaceSize;
    // sparks_ is a child of this animation, so the animation's own position is subtracted from the
    // target's centre.
    sparks_->x = size * (targetX() + 0.5) - x;
    sparks_->y = size * (targetY() + 0.5) - y;
    addChild(sparks_);
    explodeClip(*sparks_);
}

void VX_LightningAnimation::destruct() {
    if (isReleased()) return;
    // step_ is kept outside processes so that impact can stop it alone, and is therefore killed
    // here by hand.
    Animate::killProcess(step_);
    step_.reset();
    boltImages_.clear();
    RM::destruct(bolt_);
    RM::destruct(surface_);
    RM::destruct(sparks_);
    VX_SpellAnimation::destruct();
}

VX_DemonicLashAnimation::VX_DemonicLashAnimation(const VX_GridObject& from, const VX_GridObject& target)
    : VX_LightningAnimation(from, target) {
    lineColor = 0xFF3737;
    glowColor = 0xCC0000;
    sparkClass = "demonicSpark";
    spellCastSound = "Spell_Pwr_ft_wavesofforce_cast";
}

VX_PsychicBlastAnimation::VX_PsychicBlastAnimation(const VX_GridObject& from, const VX_GridObject& target)
    : VX_LightningAnimation(from, target) {
    lineColor = 0x66FF33;
    glowColor = 0x009900;
    sparkClass = "psychicSpark";
    spellCastSound = "Spell_nm_ripple_cast";
}
