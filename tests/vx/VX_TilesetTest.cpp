/*
 * Pins how the tileset background is cut into tiles and how the renderer composes, caches and
 * drops its bitmap. layoutTiles is a sizing step that needs no renderer; the other cases drive a
 * renderer, where forceDraw builds the art and clearCache or destruct discards it.
 */
#include "vx/VX_Tileset.hpp"

#include <gtest/gtest.h>

TEST(VX_Tileset, TilingExamples) {
    struct Case {
        int square, width, height;
        int tileHeight, tileWidth, firstX, columns, rows;
    };
    // Tiles are 11 squares high and centred on a board 13 squares wide: with squares of 40 the
    // height is 440 and the offset -(776 - 520) / 2 = -128. The first tile then ends at 776 - 128
    // = 648, so a width of 649 needs a second column.
    const Case cases[] = {
        {44, 572, 484, 484, 854, -141, 1, 1},  // the map editor
        {40, 800, 480, 440, 776, -128, 2, 2},
        {21, 273, 231, 231, 408, -67, 1, 1},   // the lobby preview
        {40, 648, 440, 440, 776, -128, 1, 1},  // exactly to the first tile's right edge and height
        {40, 649, 441, 440, 776, -128, 2, 2},
    };
    for (const Case& c : cases) {
        auto tiles = VX_Tileset::layoutTiles("meadow", c.square, c.width, c.height);
        ASSERT_EQ(tiles.size(), static_cast<size_t>(c.columns * c.rows)) << c.square;
        EXPECT_EQ(tiles[0].x, c.firstX);
        EXPECT_EQ(tiles[0].y, 0);
        EXPECT_EQ(tiles[0].width, c.tileWidth);
        EXPECT_EQ(tiles[0].height, c.tileHeight);
        EXPECT_EQ(tiles[0].art, "meadowTileset");
    }
    // Columns outer, rows inner.
    auto tiles = VX_Tileset::layoutTiles("ice", 40, 800, 480);
    const std::pair<int, int> at[] = {{-128, 0}, {-128, 440}, {648, 0}, {648, 440}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tiles[i].x, at[i].first);
        EXPECT_EQ(tiles[i].y, at[i].second);
    }
}

TEST(VX_Tileset, BlendOnlyForThreeTilesets) {
    struct Case {
        const char* tileset;
        bool blend;
    };
    const Case cases[] = {{"lava", true}, {"ash", true}, {"dungeon", true}, {"meadow", false}, {"ice", false}};
    for (const Case& c : cases) {
        VX_Tileset renderer;
        renderer.setCurrentTileset(c.tileset);
        renderer.forceDraw();
        // The blend layer, where there is one, is the last entry, so back() tells the two kinds
        // apart.
        const auto& art = renderer.composedArt();
        ASSERT_FALSE(art.empty());
        EXPECT_EQ(art.back() == std::string(c.tileset) + "Tileset_Blend", c.blend) << c.tileset;
    }
}

TEST(VX_Tileset, DefaultsDrawAndClearCache) {
    VX_Tileset renderer;
    EXPECT_EQ(renderer.currentTileset(), "ice");
    EXPECT_EQ(renderer.spaceSize(), 40);
    EXPECT_EQ(renderer.screenWidth(), 800);
    EXPECT_EQ(renderer.screenHeight(), 480);
    EXPECT_TRUE(renderer.dirty());
    renderer.forceDraw();
    EXPECT_FALSE(renderer.dirty());
    ASSERT_NE(renderer.bitmap(), nullptr);
    EXPECT_EQ(renderer.numChildren(), 1);
    EXPECT_EQ(renderer.getChildAt(0), renderer.bitmap());
    // A copy, because clearing and drawing again rebuild the list it is compared with.
    auto first = renderer.composedArt();
    renderer.clearCache();
    EXPECT_EQ(renderer.bitmap(), nullptr);
    EXPECT_TRUE(renderer.tiles().empty());
    EXPECT_EQ(renderer.numChildren(), 0);
    renderer.forceDraw();
    EXPECT_EQ(renderer.composedArt(), first);
    renderer.setSpaceSize(21);
    EXPECT_TRUE(renderer.dirty());
    // Sizes of zero draw nothing and never divide by zero.
    renderer.setSpaceSize(0);
    EXPECT_TRUE(VX_Tileset::layoutTiles("ice", 0, 800, 480).empty());
    renderer.destruct();
    EXPECT_EQ(renderer.bitmap(), nullptr);
}
