#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "vx/gridObjects/VX_GridObject.hpp"

// A wall: blocks its square, shows a skin joined with the walls beside it, and may
// be magical (a spell's temporary wall with a translucent overlay).
class VX_WallBlock : public VX_GridObject {
public:
    // Where a piece of the skin is drawn: the base tile, or the edge toward a wall.
    enum class Edge { Base, Top, Left, Right, Bottom };
    struct SkinPiece {
        std::string art;
        Edge edge;
    };

    static constexpr std::uint32_t MAGICAL_OVERLAY_COLOR = 0x7B329A;
    static constexpr double MAGICAL_OVERLAY_ALPHA = 0.5;

    // Builds the wall, puts it on the cell (x, y) of the board, shows its skin and
    // joins it with the neighbouring walls. Made through here because a piece must
    // be shared-owned before the board can hold it.
    static std::shared_ptr<VX_WallBlock> create(VX_Grid* board, int x, int y, bool magical = false);

    VX_WallBlock() = default;

    // The skin shown at the square's corner on "wallsLayer"; its pieces list what
    // it is composed of, in drawing order.
    std::shared_ptr<platform::Bitmap> wallSkin;
    const std::vector<SkinPiece>& skinPieces() const { return skinPieces_; }
    // The overlay on "animationsLayer" of a magical wall, else null.
    std::shared_ptr<platform::Shape> magicalOverlay;
    bool isMagical() const { return magicalOverlay != nullptr; }
    // Called when the wall goes, outside the board's own release.
    Callback onRemove;

    int occupied() const override { return -1; }
    // Redraws the skin in the board's current tileset.
    void changeWallSkin(const std::string& artName);
    void destruct() override;

private:
    // w: the square is walled and the skin drawn; s: the neighbouring walls redraw too.
    void drawWall(bool wall, bool spread);

    std::vector<SkinPiece> skinPieces_;
    bool released_ = false;
};
