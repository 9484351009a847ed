#include "vx/gridObjects/VX_StartZone.hpp"

VX_StartZone::VX_StartZone(std::string skinArt)
    : startZoneSkinName(std::move(skinArt)),
      startZoneSkin(std::make_shared<platform::DisplayObjectContainer>()) {
    startZoneSkin->name = startZoneSkinName;
    addChild(startZoneSkin);
}

void VX_StartZone::destruct() {
    removeFromParent();
    VX_GridObject::destruct();
}
