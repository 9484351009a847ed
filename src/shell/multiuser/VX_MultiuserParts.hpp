#pragma once

#include "foundation/VX_TouchButton.hpp"
#include "platform/text/TextField.hpp"

#include <memory>
#include <string>

class VX_GameServerClient;
class VX_MultiuserMain;

// Small pieces the multiplayer screens share.
namespace multiuser {

// The multiplayer part of the running controller, or null.
VX_MultiuserMain* part();
VX_GameServerClient* client();

std::shared_ptr<VX_TouchButton> button(const std::string& label, double x, double y, double w, double h);
// A text field of the program's own HTML at that place and size, white on the dark screens.
std::shared_ptr<platform::TextField> label(const std::string& html, double x, double y, double w, double h,
                                           double size = 18, std::uint32_t color = 0xFFFFFF);

}  // namespace multiuser
