#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vx/gridObjects/VX_GridObject.hpp"

// A start-zone marker: where one of a player's three heroes begins. The board
// creates all 24 once and reuses them for every layout.
class VX_StartZone : public VX_GridObject {
public:
    // skinArt: "VX_Guard1Start", "VX_MageStart" or "VX_Guard2Start".
    explicit VX_StartZone(std::string skinArt);

    std::string startZoneSkinName;
    // The marker art, a child of the marker.
    std::shared_ptr<platform::DisplayObjectContainer> startZoneSkin;
    // The skin's text part: the position number "1" to "8".
    std::string zoneNumber;
    // The skin's tint at full strength (player or position colour); none until tinted.
    std::optional<std::uint32_t> zoneColor;

    int occupied() const override { return occupiedCode_; }
    void setOccupied(int code) { occupiedCode_ = code; }

    // Takes the art off the display; the coordinates stay as they were.
    void destruct() override;

private:
    int occupiedCode_ = 0;
};
