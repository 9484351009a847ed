/*
 * Gives the multiplayer screens null-tolerant access to the running controller's multiplayer part
 * and its server client, and builds placed buttons and text fields that the caller still has to
 * add to a display list.
 */
#include "shell/multiuser/VX_MultiuserParts.hpp"

#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"

namespace multiuser {

VX_MultiuserMain* part() {
    // The result is borrowed from the controller, so callers must not delete it.
    return VX_Main::VXMain ? VX_Main::VXMain->multiuser.get() : nullptr;
}

VX_GameServerClient* client() {
    auto* p = part();
    return p ? &p->client() : nullptr;
}

std::shared_ptr<VX_TouchButton> button(const std::string& label, double x, double y, double w, double h) {
    auto b = std::make_shared<VX_TouchButton>(label);
    b->setSize(w, h);
    b->x = x;
    b->y = y;
    return b;
}

std::shared_ptr<platform::TextField> label(const std::string& html, double x, double y, double w, double h,
                                           double size, std::uint32_t color) {
    auto t = std::make_shared<platform::TextField>();
    platform::TextFormat f;
    f.size = size;
    f.color = color;
    // Set before the HTML text, because a default format applies only to text assigned after it.
    t->setDefaultTextFormat(f);
    t->setWordWrap(true);
    t->setMultiline(true);
    t->x = x;
    t->y = y;
    t->setWidth(w);
    t->setHeight(h);
    t->setHtmlText(html);
    t->mouseEnabled = false;
    return t;
}

}  // namespace multiuser
