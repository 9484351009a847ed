#pragma once

#include <cmath>

#include "foundation/VX_TouchButton.hpp"
#include "platform/text/TextField.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatLobbyLayout.hpp"

// The top band of a self-laid menu screen: the back button where the band puts it, and the
// header (authored headerWidth wide) centred on the stage below the spacer.
inline void placeMenuBand(const VX_MenuLayout& band, int stageWidth, VX_TouchButton& back,
                          platform::TextField& header, double headerWidth) {
    back.x = band.backX;
    back.y = band.backY;
    back.setSize(band.backWidth, band.backHeight);
    back.draw();
    header.scaleX = header.scaleY = band.headerScale;
    header.x = std::floor((stageWidth - headerWidth * band.headerScale) / 2);
    header.y = band.spacer;
}
