/*
 * Shows dice results that have already been decided and lights up the ones that hit. rollDice
 * clears the previous roll, picks the small or the large set by the number of results and fades it
 * in; the end of that fade starts the dice one by one, and a later timer makes the hits glow. The
 * hide is timed from the start of the roll, not from the glow. The frame timers are kept in
 * processes_, so a new roll or destruct can stop what is pending. generateDiceResults makes
 * results but stores none.
 */
#include "vx/VX_DiceRoller.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Animate.hpp"
#include "foundation/RDrawClip.hpp"
#include "platform/text/TextField.hpp"
#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Random.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

constexpr int kSmallDelayBase = 50;
constexpr int kLargeDelayBase = 80;
constexpr int kDelayPerDie = 10;
constexpr int kHideLead = 6;
constexpr int kGlowBase = 24;
constexpr double kScaledDown = 0.8;
constexpr std::uint32_t kPositive = 0x00FF00;
constexpr std::uint32_t kNegative = 0xFF0000;
constexpr std::uint32_t kNeutral = 0xFFFFFF;
constexpr int kNaturalTwenty = 20;

int drawInRange(unsigned low, unsigned high) {
    // Both ends are included: for 1 to 20 the span is 20, and a uniform() of 0.5 gives floor(10) +
    // 1 = 11. Working in double keeps the unsigned bounds from wrapping in the subtraction.
    const double span = 1.0 + static_cast<double>(high) - static_cast<double>(low);
    return static_cast<int>(std::floor(platform::Random::uniform() * span)) + static_cast<int>(low);
}

// A portrait's drawn height, centred on the roller's height.
double profileHeight(const platform::DisplayObject& profile) {
    if (auto* clip = dynamic_cast<const RDrawClip*>(&profile); clip && clip->drawHeight() > 0) return clip->drawHeight();
    return profile.height();
}

std::vector<int> numbersUpTo(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
}

}  // namespace

// selected_ and currentSlots_ are initialised from small_, so small_ must stay declared before
// them in the class.
VX_DiceRoller::VX_DiceRoller()
    : small_(std::make_shared<VX_SmallDiceRoller>()),
      large_(std::make_shared<VX_LargeDiceRoller>()),
      selected_(small_),
      currentSlots_(numbersUpTo(small_->numDice())),
      scaler_(std::make_shared<platform::DisplayObjectContainer>()) {
    name = "diceRoller";
    mouseEnabled = false;
    mouseChildren = false;
    addChild(scaler_);
}

std::vector<int> VX_DiceRoller::generateDiceResults(int count) const {
    std::vector<int> out;
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    // The fixed dice come first and have their own range: with count 5 and numFixedDice 2, two are
    // drawn from it and three from the ordinary range.
    const int fixed = std::min(count, static_cast<int>(numFixedDice));
    for (int i = 0; i < fixed; ++i) out.push_back(drawInRange(minFixedRollResult, maxFixedRollResult));
    for (int i = fixed; i < count; ++i) out.push_back(drawInRange(minRollResult, maxRollResult));
    return out;
}

int VX_DiceRoller::diceDelayFor(int numResults) {
    const int base = numResults <= SMALL_SET_MAX_RESULTS ? kSmallDelayBase : kLargeDelayBase;
    return base + kDelayPerDie * numResults;
}

void VX_DiceRoller::track(const AnimateProcessPtr& process) {
    if (process) processes_.push_back(process);
}

void VX_DiceRoller::rollDice(const std::vector<int>& results, int targetDefense, int precisionBonus,
                             std::shared_ptr<platform::DisplayObject> leftProfile,
                             std::shared_ptr<platform::DisplayObject> rightProfile, bool naturalTwentyHits) {
    // Stops the previous roll's timers before anything else, or its pending hide or glow would act
    // on the new dice.
    Animate::killProcessArray(processes_);
    RM::removeFromDisplay(small_);
    RM::removeFromDisplay(large_);
    resetDice();

    targetDefense_ = targetDefense;
    precisionBonus_ = precisionBonus;
    naturalTwentyHits_ = naturalTwentyHits;
    RM::destruct(leftProfile_);
    RM::destruct(rightProfile_);
    leftProfile_ = std::move(leftProfile);
    rightProfile_ = std::move(rightProfile);
    if (leftProfile_) addChildAt(leftProfile_, 0);
    if (rightProfile_) addChild(rightProfile_);

    const int n = static_cast<int>(results.size());
    if (n <= SMALL_SET_MAX_RESULTS) {
        selected_ = small_;
    } else {
        selected_ = large_;
    }
    currentSlots_ = numbersUpTo(selected_->numDice());
    diceDelay_ = diceDelayFor(n);

    // Needed a second time because resetDice works on selected_ and currentSlots_: the first call
    // cleared the old set, this one clears the set just chosen.
    resetDice();
    results_ = results;
    shownSlots_.clear();
    scaler_->addChild(selected_);

    showDiceRoller();
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    // If 4 results fit the small set, the delay is 50 + 10 * 4 = 90 and the hide starts 84 frames
    // after this call, fade-in included.
    track(Animate::onFramesElapsed(diceDelay_ - kHideLead, [this, weak] {
        if (weak.lock()) hideDiceRoller();
    }));
}

void VX_DiceRoller::showDiceRoller() {
    scaler_->scaleX = kScaledDown;
    scaler_->scaleY = kScaledDown;
    scaler_->alpha = 0;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    track(Animate::changeMyPropToOverTime(scaler_, "scaleX", 1, FADE_FRAMES));
    track(Animate::changeMyPropToOverTime(scaler_, "scaleY", 1, FADE_FRAMES));
    // Only the alpha fade carries the callback, so rollTheDice runs once although three changes
    // are under way. The weak pointer keeps the callback from touching a roller that is gone.
    track(Animate::changeMyPropToOverTime(scaler_, "alpha", 1, FADE_FRAMES, [this, weak] {
        if (weak.lock()) rollTheDice();
    }));
    draw();
}

void VX_DiceRoller::rollTheDice() {
    track(Animate::onFramesElapsed(SOUND_DELAY_FRAMES, [] { VX_SoundEffects::playSound(ROLL_SOUND); }));

    // A set has a slot for at most its number of dice; results beyond that are counted
    // by the caller but have no die to show on.
    std::vector<int> kept = Utils::shuffleArray(currentSlots_);
    const std::size_t shown = std::min(kept.size(), results_.size());
    kept.resize(shown);
    // Sorted as text, so slots 1, 2 and 10 start in the order 1, 10, 2. The order also pairs them:
    // shownSlots_[i] shows results_[i].
    std::sort(kept.begin(), kept.end(),
              [](int a, int b) { return std::to_string(a) < std::to_string(b); });
    shownSlots_ = kept;

    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    track(Animate::overTimeForLoop(DIE_START_INTERVAL, static_cast<int>(shown), [this, weak](int i) {
        if (weak.lock()) startDie(i);
    }));
    const int glowDelay = DIE_START_INTERVAL * static_cast<int>(results_.size()) + kGlowBase;
    track(Animate::onFramesElapsed(glowDelay, [this, weak] {
        if (weak.lock()) glowHits();
    }));
}

void VX_DiceRoller::startDie(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= shownSlots_.size()) return;
    VX_DieSlot* die = selected_->slot(shownSlots_[static_cast<std::size_t>(index)]);
    if (!die) return;
    die->visible = true;
    die->frame = 2;
    die->resultColor = precisionBonus_ < 0 ? kNegative : (precisionBonus_ > 0 ? kPositive : kNeutral);
    die->resultText = std::to_string(results_[static_cast<std::size_t>(index)]);
    // The timer captures the slot number, not the die pointer, and looks the slot up again when it
    // fires.
    const int slotNumber = die->slot;
    selected_->showSlot(slotNumber);
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    track(Animate::onFramesElapsed(RESULT_SHOW_DELAY, [this, weak, slotNumber] {
        if (!weak.lock()) return;
        if (VX_DieSlot* d = selected_->slot(slotNumber)) {
            d->resultOnDie = true;
            d->resultAlpha = 1;
            selected_->showSlot(slotNumber);
            // The number fades in on the die.
            if (auto field = selected_->resultField(slotNumber))
                track(Animate::changeMyPropToOverTime(field, "alpha", 1, FADE_FRAMES));
        }
    }));
}

void VX_DiceRoller::glowHits() {
    for (std::size_t i = 0; i < shownSlots_.size(); ++i) {
        VX_DieSlot* die = selected_->slot(shownSlots_[i]);
        const int shownValue = results_[i];
        // Results already include the bonus, so it is taken off to find the die's own value: with
        // a bonus of 3, a shown 23 is a natural 20 and glows even against a defence of 25, if
        // naturalTwentyHits_ is set.
        const bool naturalTwenty = naturalTwentyHits_ && shownValue - precisionBonus_ == kNaturalTwenty;
        if (die && (shownValue >= targetDefense_ || naturalTwenty)) {
            die->glowing = true;
            selected_->showSlot(die->slot);
        }
    }
}

void VX_DiceRoller::hideDiceRoller() {
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    track(Animate::changeMyPropToOverTime(scaler_, "scaleX", kScaledDown, FADE_FRAMES));
    track(Animate::changeMyPropToOverTime(scaler_, "scaleY", kScaledDown, FADE_FRAMES));
    track(Animate::changeMyPropToOverTime(scaler_, "alpha", 0, FADE_FRAMES, [this, weak] {
        if (weak.lock()) removeThis();
    }));
    resetDice();
}

void VX_DiceRoller::removeThis() {
    RM::destruct(leftProfile_);
    RM::destruct(rightProfile_);
    RM::stopAllInClip(this);
    removeFromParent();
}

void VX_DiceRoller::resetDice() { selected_->resetSlots(currentSlots_); }

// Only stores the size; the portraits take it on at the next draw().
void VX_DiceRoller::setItemSize(int width, int height) {
    itemWidth_ = width;
    itemHeight_ = height;
}

void VX_DiceRoller::setSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void VX_DiceRoller::draw() {
    // Each set is as wide as the roller, its height in its own proportions, centred on the
    // roller's origin.
    for (const auto& set : {std::static_pointer_cast<VX_LargeDiceRoller>(small_), large_}) {
        // A set authored at 600 x 200 on a roller 300 wide gets s = 0.5 and so a size of 300 x
        // 100.
        const double s = static_cast<double>(width_) / set->authoredWidth();
        set->setSize(width_, static_cast<int>(set->authoredHeight() * s));
        set->x = 0;
        set->y = 0;
    }
    layoutProfiles();
}

void VX_DiceRoller::layoutProfiles() {
    // A portrait keeps its own proportions at the item width.
    for (const auto& profile : {leftProfile_, rightProfile_})
        if (auto* clip = dynamic_cast<RDrawClip*>(profile.get()); clip && itemWidth_ > 0) {
            // A clip of 100 x 150 at item width 40 becomes 40 x 60; one without a drawn size
            // becomes a square. This comes before the placing below, as y depends on the new
            // height.
            double aspect = 1;
            if (clip->drawWidth() > 0 && clip->drawHeight() > 0) aspect = double(clip->drawHeight()) / clip->drawWidth();
            clip->setSize(itemWidth_, std::floor(itemWidth_ * aspect));
            clip->draw();
        }
    if (leftProfile_) {
        // A portrait of the item width keeps a gap of 0.2 item widths from the dice on either
        // side. With width 300 and item width 50, the left one spans -210 to -160 and the right
        // one starts at 160.
        leftProfile_->x = std::trunc(-width_ / 2.0 - 1.2 * itemWidth_);
        leftProfile_->y = std::trunc(-profileHeight(*leftProfile_) / 2.0);
    }
    if (rightProfile_) {
        rightProfile_->x = std::trunc(width_ / 2.0 + 0.2 * itemWidth_);
        rightProfile_->y = std::trunc(-profileHeight(*rightProfile_) / 2.0);
    }
}

void VX_DiceRoller::destruct() {
    // The timers stop first, so none fires after the portraits are destroyed.
    Animate::killProcessArray(processes_);
    RM::destruct(leftProfile_);
    RM::destruct(rightProfile_);
}
