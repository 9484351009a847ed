#pragma once

#include <cstdint>
#include <string>

#include "foundation/VX_TouchButton.hpp"

// The button of a deck card in the spell bar: the spell's icon on a face tinted with
// the colour of the spell's school.
class VX_SpellButton : public VX_TouchButton {
public:
    // How strongly the school colour tints the button.
    static constexpr double kTintStrength = 0.35;

    VX_SpellButton(const std::string& icon, std::uint32_t tintColor);
    std::uint32_t tintColor() const { return tintColor_; }

private:
    std::uint32_t tintColor_;
};
