#include "vx/gridObjects/VX_WallBlock.hpp"

#include "foundation/RM.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/gridObjects/VX_Space.hpp"

std::shared_ptr<VX_WallBlock> VX_WallBlock::create(VX_Grid* board, int x, int y, bool magical) {
    auto wall = std::make_shared<VX_WallBlock>();
    wall->grid = board;
    wall->wallSkin = std::make_shared<platform::DisplayObjectContainer>();
    wall->wallSkin->name = "wallSkin";
    if (!board) return wall;
    board->changeGridPosition(wall, x, y);
    board->placeTargetOnSpace(*wall->wallSkin, *wall, "wallsLayer");
    wall->drawWall(true, true);
    if (magical) {
        wall->magicalOverlay = std::make_shared<platform::DisplayObjectContainer>();
        wall->magicalOverlay->name = "magicalOverlay";
        wall->magicalOverlay->alpha = MAGICAL_OVERLAY_ALPHA;
        board->placeTargetOnSpace(*wall->magicalOverlay, *wall, "animationsLayer");
    }
    return wall;
}

void VX_WallBlock::drawWall(bool wall, bool spread) {
    if (!grid) return;
    if (VX_Space* square = grid->getSpace(gridX, gridY)) square->isWallBlock = wall;
    const std::string base = grid->currentTileset() + "WallBlock";
    if (wall) skinPieces_ = {{base, Edge::Base}};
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
        if (spread) neighbour->drawWall(true, false);
    }
}

void VX_WallBlock::changeWallSkin(const std::string&) { drawWall(true, false); }

void VX_WallBlock::destruct() {
    if (released_) return;
    released_ = true;
    drawWall(false, true);
    RM::destruct(wallSkin);
    skinPieces_.clear();
    RM::destruct(magicalOverlay);
    if (onRemove && !(grid && grid->isDeconstructing())) {
        Callback callback = std::move(onRemove);
        onRemove = nullptr;
        callback();
    }
    onRemove = nullptr;
    VX_GridObject::destruct();
}
