#include "view/VX_SpellButton.hpp"

#include "foundation/Utils.hpp"

VX_SpellButton::VX_SpellButton(const std::string& icon, std::uint32_t tintColor)
    : VX_TouchButton("", icon), tintColor_(tintColor) {
    Utils::tintClip(this, tintColor_, kTintStrength);
}
