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
    std::shared_ptr<platform::DisplayObject> startZoneSkin;

    // The skin's text part: the position number "1" to "8".
    const std::string& zoneNumber() const { return zoneNumber_; }
    void setZoneNumber(const std::string& text);
    // The skin's tintable part, tinted at full strength (player or position colour).
    const std::optional<std::uint32_t>& zoneColor() const { return zoneColor_; }
    void setZoneColor(std::uint32_t rgb);

    int occupied() const override { return occupiedCode_; }
    void setOccupied(int code) { occupiedCode_ = code; }

    // Takes the art off the display; the coordinates stay as they were.
    void destruct() override;

private:
    platform::DisplayObject* skinPart(const std::string& partName) const;

    int occupiedCode_ = 0;
    std::string zoneNumber_;
    std::optional<std::uint32_t> zoneColor_;
};
