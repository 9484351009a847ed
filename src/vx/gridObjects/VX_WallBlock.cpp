/*
 * Composes a wall's skin from a base tile plus one edge piece for each orthogonal neighbour that
 * is also a wall, and sets the square's isWallBlock flag along with it. Creation, reskinning and
 * release go through drawWall, which works from the board's current tileset and the wall's grid
 * position, so a wall has to be placed before it is drawn. A spreading draw makes the neighbours
 * redraw themselves once, without spreading further.
 */
#include "vx/gridObjects/VX_WallBlock.hpp"

#include "foundation/RM.hpp"
#include "platform/core/Headless.hpp"
#include "vx/VX_BoardArt.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/gridObjects/VX_Space.hpp"

namespace {
constexpr int kSkinSize = VX_Space::spaceSize;
}

std::shared_ptr<VX_WallBlock> VX_WallBlock::create(VX_Grid* board, int x, int y, bool magical) {
    auto wall = std::make_shared<VX_WallBlock>();
    wall->grid = board;
    wall->wallSkin = std::make_shared<platform::Bitmap>(platform::BitmapData::create(0, 0), true);
    wall->wallSkin->name = "wallSkin";
    wall->wallSkin->mouseEnabled = false;
    // Without a board the caller still gets a wall, but with an empty skin and no overlay, even
    // when magical is true.
    if (!board) return wall;
    board->changeGridPosition(wall, x, y);
    board->placeTargetOnSpace(*wall->wallSkin, *wall, "wallsLayer");
    wall->drawWall(true, true);
    if (magical) {
        wall->magicalOverlay = std::make_shared<platform::Shape>();
        wall->magicalOverlay->name = "magicalOverlay";
        wall->magicalOverlay->mouseEnabled = false;
        auto& g = wall->magicalOverlay->graphics();
        g.beginFill(MAGICAL_OVERLAY_COLOR, MAGICAL_OVERLAY_ALPHA);
        g.drawRect(0, 0, kSkinSize, kSkinSize);
        g.endFill();
        board->placeTargetOnSpace(*wall->magicalOverlay, *wall, "animationsLayer");
    }
    return wall;
}

void VX_WallBlock::drawWall(bool wall, bool spread) {
    if (!grid) return;
    if (VX_Space* square = grid->getSpace(gridX, gridY)) square->isWallBlock = wall;
    const std::string base = grid->currentTileset() + "WallBlock";
    // Where nothing is shown the wall keeps its pieces but makes no picture of them.
    const bool pictured = wall && !platform::nothingShown();
    std::shared_ptr<platform::BitmapData> picture;
    if (wall) skinPieces_ = {{base, Edge::Base}};
    if (pictured) picture = VX_BoardArt::pixels(base, kSkinSize, kSkinSize, false);
    struct Side {
        int dx, dy;
        Edge edge;
        const char* suffix;
    };
    static constexpr Side sides[] = {
        {0, -1, Edge::Top, "Top"}, {-1, 0, Edge::Left, "Left"}, {1, 0, Edge::Right, "Right"},
        {0, 1, Edge::Bottom, "Bottom"}};
    for (const Side& side : sides) {
        auto neighbour = std::dynamic_pointer_cast<VX_WallBlock>(grid->getGamePiece(gridX + side.dx, gridY + side.dy));
        if (!neighbour) continue;
        if (wall) skinPieces_.push_back({base + side.suffix, side.edge});
        if (pictured) {
            auto piece = VX_BoardArt::pixels(base + side.suffix, kSkinSize, kSkinSize, false);
            // Pieces sit at the top left corner unless they belong to the right or bottom edge: a
            // Right piece 8 wide on a base 40 wide goes to x = 40 - 8 = 32.
            const double px = side.edge == Edge::Right ? picture->width() - piece->width() : 0;
            const double py = side.edge == Edge::Bottom ? picture->height() - piece->height() : 0;
            picture->copyPixels(*piece, piece->rect(), {px, py}, true);
        }
        // Passing false ends the recursion; with true, two adjacent walls would keep redrawing
        // each other.
        if (spread) neighbour->drawWall(true, false);
    }
    if (picture && wallSkin) {
        if (auto old = wallSkin->bitmapData()) old->dispose();
        wallSkin->setBitmapData(picture);
        wallSkin->setSmoothing(true);
    }
}

void VX_WallBlock::changeWallSkin(const std::string&) { drawWall(true, false); }

void VX_WallBlock::destruct() {
    if (released_) return;
    released_ = true;
    drawWall(false, true);
    if (wallSkin && wallSkin->bitmapData()) wallSkin->bitmapData()->dispose();
    RM::destruct(wallSkin);
    skinPieces_.clear();
    RM::destruct(magicalOverlay);
    if (onRemove && !(grid && grid->isDeconstructing())) {
        // Moved out before the call, so the callback can assign onRemove or re-enter destruct
        // without being run a second time.
        Callback callback = std::move(onRemove);
        onRemove = nullptr;
        callback();
    }
    onRemove = nullptr;
    VX_GridObject::destruct();
}
