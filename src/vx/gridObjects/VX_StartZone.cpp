/*
 * Shows a start position through skin art, keeping its number and colour beside the art. Parts are
 * looked up by name at each change, so a skin that lacks one still leaves the value stored.
 */
#include "vx/gridObjects/VX_StartZone.hpp"

#include "platform/text/TextField.hpp"
#include "vx/VX_BoardArt.hpp"

// The name member is declared before the skin and so is set first; create must read the member
// because skinArt has been moved from.
VX_StartZone::VX_StartZone(std::string skinArt)
    : startZoneSkinName(std::move(skinArt)), startZoneSkin(VX_BoardArt::create(startZoneSkinName)) {
    name = "VX_StartZone";
    mouseEnabled = false;
    mouseChildren = false;
    if (startZoneSkin) addChild(startZoneSkin);
}

platform::DisplayObject* VX_StartZone::skinPart(const std::string& partName) const {
    auto* container = dynamic_cast<platform::DisplayObjectContainer*>(startZoneSkin.get());
    return container ? container->getChildByName(partName).get() : nullptr;
}

void VX_StartZone::setZoneNumber(const std::string& text) {
    zoneNumber_ = text;
    if (auto* field = dynamic_cast<platform::TextField*>(skinPart("zoneNumber"))) field->setText(text);
}

void VX_StartZone::setZoneColor(std::uint32_t rgb) {
    zoneColor_ = rgb;
    if (auto* part = skinPart("zoneColor")) part->colorTransform = platform::ColorTransform::tint(rgb, 1.0);
}

void VX_StartZone::destruct() {
    // The skin remains a child and leaves the display together with the marker.
    removeFromParent();
    VX_GridObject::destruct();
}
