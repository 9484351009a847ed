/*
 * Holds a team colour and one bitmap that stays the same object across redraws, while its pixel
 * data is replaced by handleDraw().
 */
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/RDrawClip.hpp"

// A team-coloured disc under a unit figure in team games, flattened at its authored size.
class VX_UnitTeamMarker : public RDrawClip {
public:
    static constexpr double TEAM_TINT = 0.15;
    explicit VX_UnitTeamMarker(std::uint32_t profileColor = 0);
    std::uint32_t profileColor() const { return profileColor_; }
    // Stores the colour and asks for a redraw, even when the colour is unchanged.
    void setProfileColor(std::uint32_t c);
    // The pixels belong to the marker: destruct() disposes them.
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 54; }
    std::uint32_t origHeight() const override { return 54; }
    void handleDraw() override;

private:
    std::uint32_t profileColor_ = 0;
    std::shared_ptr<platform::Bitmap> bitmap_ = std::make_shared<platform::Bitmap>(nullptr, true);
};
