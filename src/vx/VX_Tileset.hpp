#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/RDrawClip.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/DisplayObject.hpp"

// Renders the battlefield background: the tileset's tile scaled to span the 11
// rows, repeated right and down until the screen is covered, with a blend
// overlay for some tilesets, composed into one bitmap of the screen's size.
// Owned by the board and never shown on it by itself; it draws only when the board
// forces it (forceDraw), never on being added to a stage.
class VX_Tileset : public RDrawClip {
public:
    static constexpr int AUTHORED_WIDTH = 520;   // 13 squares of 40 pixels
    static constexpr int AUTHORED_HEIGHT = 440;  // 11 squares of 40 pixels
    static constexpr int TILE_ART_WIDTH = 1920;  // the tile art's aspect ratio
    static constexpr int TILE_ART_HEIGHT = 1088;

    // Where one tile of a draw goes, in board pixels.
    struct Tile {
        std::string art;
        int x, y, width, height;
    };

    VX_Tileset();

    const std::string& currentTileset() const { return currentTileset_; }
    int spaceSize() const { return spaceSize_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setCurrentTileset(const std::string& name);
    void setSpaceSize(int size);
    void setScreenWidth(int width);
    void setScreenHeight(int height);

    // Whether the tileset has a blend overlay on top of its tiles.
    static bool hasBlend(const std::string& tileset);
    // The tiles that cover the screen for these settings, columns outer, rows inner.
    static std::vector<Tile> layoutTiles(const std::string& tileset, int spaceSize, int screenWidth,
                                         int screenHeight);

    // Draws the object into new transparent pixels of exactly the screen size.
    std::shared_ptr<platform::Bitmap> snapTileset(const platform::DisplayObject& object) const;
    // The composed background (the renderer's only child after a draw), or null.
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }
    // The tile bitmaps of the draw in progress (empty between draws).
    const std::vector<std::shared_ptr<platform::Bitmap>>& tiles() const { return tiles_; }
    // What the last composition was made of, in drawing order (tiles, then the blend).
    const std::vector<std::string>& composedArt() const { return composedArt_; }
    // Frees everything held between draws.
    void clearCache();
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return AUTHORED_WIDTH; }
    std::uint32_t origHeight() const override { return AUTHORED_HEIGHT; }
    void setDrawListener() override {}
    void handleDraw() override;
    void convertToBitmap() override;

private:

    std::string currentTileset_ = "ice";
    int spaceSize_ = 40;
    int screenWidth_ = 800;
    int screenHeight_ = 480;
    std::vector<std::shared_ptr<platform::Bitmap>> tiles_;
    std::shared_ptr<platform::Bitmap> blend_;
    std::shared_ptr<platform::Bitmap> bitmap_;
    std::vector<std::string> composedArt_;
};
