#include "vx/VX_Tileset.hpp"

#include <cmath>

#include "foundation/RM.hpp"

namespace {
constexpr int kColumns = 13;
constexpr int kRows = 11;
}  // namespace

VX_Tileset::VX_Tileset() { name = "VX_Tileset"; }

void VX_Tileset::setCurrentTileset(const std::string& tileset) {
    currentTileset_ = tileset;
    dirty_ = true;
}
void VX_Tileset::setSpaceSize(int size) {
    spaceSize_ = size;
    dirty_ = true;
}
void VX_Tileset::setScreenWidth(int width) {
    screenWidth_ = width;
    dirty_ = true;
}
void VX_Tileset::setScreenHeight(int height) {
    screenHeight_ = height;
    dirty_ = true;
}

bool VX_Tileset::hasBlend(const std::string& tileset) {
    return tileset == "lava" || tileset == "ash" || tileset == "dungeon";
}

std::vector<VX_Tileset::Tile> VX_Tileset::layoutTiles(const std::string& tileset, int spaceSize,
                                                      int screenWidth, int screenHeight) {
    std::vector<Tile> tiles;
    const int tileHeight = spaceSize * kRows;
    if (tileHeight <= 0) return tiles;
    const int tileWidth =
        static_cast<int>(std::floor(double(TILE_ART_WIDTH) * tileHeight / TILE_ART_HEIGHT + 0.5));
    if (tileWidth <= 0) return tiles;
    const int rows =
        static_cast<int>(std::ceil(double(screenHeight - tileHeight) / tileHeight)) + 1;
    const int firstX = -static_cast<int>(std::trunc((tileWidth - kColumns * spaceSize) / 2.0));
    const int widthLeft = screenWidth - (kColumns * spaceSize - firstX);
    const int columns = static_cast<int>(std::ceil(double(widthLeft) / tileWidth)) + 1;
    const std::string art = tileset + "Tileset";
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            tiles.push_back({art, firstX + c * tileWidth, r * tileHeight, tileWidth, tileHeight});
    return tiles;
}

void VX_Tileset::forceDraw() {
    tiles_ = layoutTiles(currentTileset_, spaceSize_, screenWidth_, screenHeight_);
    x = std::round(x);
    y = std::round(y);
    convertToBitmap();
    dirty_ = false;
}

void VX_Tileset::convertToBitmap() {
    std::vector<std::string> art;
    for (const Tile& tile : tiles_) art.push_back(tile.art);
    if (hasBlend(currentTileset_)) {
        blendArt_ = currentTileset_ + "Tileset_Blend";
        art.push_back(blendArt_);
    }
    if (art.empty()) return;
    // The composed picture covers exactly the screen; what lies outside is cut off.
    while (numChildren() > 0) removeChildAt(0);
    bitmap_ = std::make_shared<platform::DisplayObjectContainer>();
    bitmap_->name = "tilesetBitmap";
    composedArt_ = std::move(art);
    tiles_.clear();
    addChild(bitmap_);
}

void VX_Tileset::clearCache() {
    RM::destruct(bitmap_);
    tiles_.clear();
    blendArt_.clear();
}

void VX_Tileset::destruct() {
    clearCache();
    composedArt_.clear();
    while (numChildren() > 0) removeChildAt(0);
}
