#include "vx/VX_Tileset.hpp"

#include <cmath>

#include "foundation/RM.hpp"
#include "vx/VX_BoardArt.hpp"

namespace {
constexpr int kColumns = 13;
constexpr int kRows = 11;

void disposeBitmap(std::shared_ptr<platform::Bitmap>& bitmap) {
    if (bitmap && bitmap->bitmapData()) bitmap->bitmapData()->dispose();
    RM::destruct(bitmap);
}
}  // namespace

VX_Tileset::VX_Tileset() {
    name = "VX_Tileset";
    mouseEnabled = false;
    mouseChildren = false;
    RM::removeAllChildren(this);
    dropDrawListener();  // the base subscribes before it knows this clip never draws on its own
    initAtReferenceSize();
    setZDraw(true);
}

void VX_Tileset::setCurrentTileset(const std::string& tileset) {
    currentTileset_ = tileset;
    previewDraw();
}
void VX_Tileset::setSpaceSize(int size) {
    spaceSize_ = size;
    previewDraw();
}
void VX_Tileset::setScreenWidth(int width) {
    screenWidth_ = width;
    previewDraw();
}
void VX_Tileset::setScreenHeight(int height) {
    screenHeight_ = height;
    previewDraw();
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
    const int rows = static_cast<int>(std::ceil(double(screenHeight - tileHeight) / tileHeight)) + 1;
    const int firstX = -static_cast<int>(std::trunc((tileWidth - kColumns * spaceSize) / 2.0));
    const int widthLeft = screenWidth - (kColumns * spaceSize - firstX);
    const int columns = static_cast<int>(std::ceil(double(widthLeft) / tileWidth)) + 1;
    const std::string art = tileset + "Tileset";
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            tiles.push_back({art, firstX + c * tileWidth, r * tileHeight, tileWidth, tileHeight});
    return tiles;
}

void VX_Tileset::handleDraw() {
    for (auto& tile : tiles_) disposeBitmap(tile);
    tiles_.clear();
    composedArt_.clear();
    for (const Tile& place : layoutTiles(currentTileset_, spaceSize_, screenWidth_, screenHeight_))
        composedArt_.push_back(place.art);
    RDrawClip::handleDraw();
}

void VX_Tileset::convertToBitmap() {
    const auto places = layoutTiles(currentTileset_, spaceSize_, screenWidth_, screenHeight_);
    const bool blend = hasBlend(currentTileset_);
    if (places.empty() && !blend) return;
    const auto& scratch = drawContainer();
    disposeBitmap(bitmap_);
    // Everything left of 0, above 0 or beyond the screen size is cut off. Each tile is made
    // and drawn in on its own, in the order and at the place a drawing of them all together
    // gives, so that the screen-sized pixels of only one are held at a time.
    bitmap_ = snapTileset(*scratch);
    auto layIn = [&](std::shared_ptr<platform::Bitmap> piece) {
        scratch->addChild(piece);
        if (!bitmap_->bitmapData()->disposed()) bitmap_->bitmapData()->draw(*scratch, platform::Matrix{}, nullptr, true);
        RM::removeAllChildren(scratch.get());
        disposeBitmap(piece);
    };
    // The tile art's pixels live only while something holds the art: one held for the
    // loop lets every tile be drawn from one raster, which goes with it afterwards.
    const auto heldArt = places.empty() ? nullptr : VX_BoardArt::create(places.front().art);
    for (const Tile& place : places) {
        auto tile = std::make_shared<platform::Bitmap>(VX_BoardArt::pixels(place.art, place.width, place.height, true), true);
        tile->x = place.x;
        tile->y = place.y;
        layIn(std::move(tile));
    }
    if (blend) {
        disposeBitmap(blend_);
        const std::string art = currentTileset_ + "Tileset_Blend";
        layIn(std::make_shared<platform::Bitmap>(VX_BoardArt::pixels(art, screenWidth_, screenHeight_, true), true));
        composedArt_.push_back(art);
    }
    RM::removeAllChildren(this);
    addChild(bitmap_);
}

std::shared_ptr<platform::Bitmap> VX_Tileset::snapTileset(const platform::DisplayObject& object) const {
    const int width = static_cast<int>(std::lround(double(screenWidth_)));
    const int height = static_cast<int>(std::lround(double(screenHeight_)));
    auto data = platform::BitmapData::create(std::max(0, width), std::max(0, height), true, 0);
    if (!data->disposed()) data->draw(object, platform::Matrix{}, nullptr, true);
    return std::make_shared<platform::Bitmap>(data, true);
}

void VX_Tileset::clearCache() {
    RM::removeAllChildren(drawContainer().get());
    disposeBitmap(bitmap_);
    for (auto& tile : tiles_) disposeBitmap(tile);
    tiles_.clear();
    disposeBitmap(blend_);
}

void VX_Tileset::destruct() {
    clearCache();
    composedArt_.clear();
    RDrawClip::destruct();
}
