#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "view/animations/VX_SpellAnimation.hpp"

// A jagged bolt from the caster to the target, drawn three times at the start and shown
// in turn, two frames each; at the impact sparks burst on the target and the bolt leaves
// 18 frames later.
class VX_LightningAnimation : public VX_SpellAnimation {
public:
    static constexpr int ITERATION_DELAY = 20;
    static constexpr int BOLT_IMAGES = 3;
    static constexpr int BOLT_LEAVES_AFTER = 18;
    static constexpr int SPARKS = 8;
    static constexpr double STEPS_RATIO = 5;
    static constexpr double VARIANCE = 2;

    VX_LightningAnimation(const VX_GridObject& from, const VX_GridObject& target);
    void startAnimation() override;
    void impact() override;
    void destruct() override;
    // The jagged segments of a bolt of the length: one per step while i < steps - 5.
    static int jaggedSegments(double length);
    int boltImages() const { return static_cast<int>(boltImages_.size()); }

protected:
    std::uint32_t lineColor = 0xC6DDFF;
    std::uint32_t glowColor = 0x5C98EF;
    std::string sparkClass = "lightningSpark";

private:
    std::shared_ptr<platform::Sprite> surface_ = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Bitmap> bolt_ = std::make_shared<platform::Bitmap>(nullptr, true);
    std::shared_ptr<platform::Sprite> sparks_ = std::make_shared<platform::Sprite>();
    std::vector<std::shared_ptr<platform::BitmapData>> boltImages_;
    AnimateProcessPtr step_;
    int calls_ = 0;
};

class VX_DemonicLashAnimation : public VX_LightningAnimation {
public:
    VX_DemonicLashAnimation(const VX_GridObject& from, const VX_GridObject& target);
};

class VX_PsychicBlastAnimation : public VX_LightningAnimation {
public:
    VX_PsychicBlastAnimation(const VX_GridObject& from, const VX_GridObject& target);
};

// No picture and no sound; it never starts.
class VX_NoAnimation : public VX_SpellAnimation {
public:
    VX_NoAnimation(const VX_GridObject& from, const VX_GridObject& target) : VX_SpellAnimation(from, target) {}
};
