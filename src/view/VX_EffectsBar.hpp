#pragma once

#include <functional>
#include <memory>

#include "foundation/VX_TouchButton.hpp"
#include "foundation/ZephIconPageMenu.hpp"

// The row of status-effect icons on the unit card, five to a page, every icon shown in
// orange, with an arrow that turns the pages when there are more than five. The icons
// belong to their status effects: the bar only shows them.
class VX_EffectsBar : public ZephIconPageMenu {
public:
    static constexpr unsigned PER_PAGE = 5;
    static constexpr std::uint32_t EFFECT_TINT = 0xFF9900;
    static constexpr double EFFECT_TINT_STRENGTH = 0.75;

    VX_EffectsBar();

    // Whether pages slide: set by the holder (the engine animates and the card is shown);
    // without it, they slide while the bar is on a stage.
    std::function<bool()> animationsAllowed;
    bool useAnimations() const override;

    std::shared_ptr<VX_TouchButton> moreEffectsButton;
    bool arrowShown() const { return moreEffectsButton->parent() == this; }
    void destruct() override;

protected:
    void resetPageInfo() override;
    void handleDraw() override;
};
