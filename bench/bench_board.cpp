// Sight and range searches of the board: a whole-board sight search per target
// and an unlimited range search, on an open board and on a walled maze.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/display/Stage.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"

namespace {

std::shared_ptr<VX_Grid> makeBoard(bool maze) {
    std::string layout(VX_Grid::NUM_CELLS, 'O');
    if (maze)
        for (int y = 1; y < VX_Grid::gridHeight; y += 2)
            for (int x = 0; x < VX_Grid::gridWidth; ++x)
                if (x != ((y / 2) % 2 == 0 ? VX_Grid::gridWidth - 1 : 0))
                    layout[static_cast<size_t>(y * VX_Grid::gridWidth + x)] = 'X';
    auto grid = std::make_shared<VX_Grid>();
    grid->loadMap("ice", layout);
    return grid;
}

void BM_SightWholeBoard(benchmark::State& state) {
    auto grid = makeBoard(state.range(0) != 0);
    int seen = 0;
    for (auto _ : state) {
        grid->losTargeting(*grid->getSpace(6, 4), "visibleLine", [&](VX_Space&) { ++seen; });
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_SightWholeBoard)->Arg(0)->Arg(1);

void BM_RangeUnlimited(benchmark::State& state) {
    auto grid = makeBoard(state.range(0) != 0);
    for (auto _ : state) {
        grid->pathTargeting(*grid->getSpace(0, 0), VX_Grid::longestDistance, {}, false, true);
        benchmark::DoNotOptimize(grid->getSpace(0, 10)->pathToMe.size());
    }
}
BENCHMARK(BM_RangeUnlimited)->Arg(0)->Arg(1);

void BM_LoadMap(benchmark::State& state) {
    auto grid = std::make_shared<VX_Grid>();
    std::string layout(VX_Grid::NUM_CELLS, 'X');
    for (auto _ : state) grid->loadMap("ash", layout);
}
BENCHMARK(BM_LoadMap);

// The redraw of the background (tiles, grid lines, baked walls) at the battle screen's
// size after a wall spell: a wall raised beside others, or taken down again.
void BM_RenderBackground(benchmark::State& state) {
    auto stage = std::make_shared<platform::Stage>(800, 480);
    auto grid = makeBoard(true);
    stage->addChild(grid);
    grid->configureGrid(44, "left", 800, 480, 800, 480);
    grid->drawTilesetBG();
    bool raised = false;
    for (auto _ : state) {
        if (raised)
            grid->removeFromGrid(grid->getGamePiece(6, 2));
        else
            VX_WallBlock::create(grid.get(), 6, 2, false);
        raised = !raised;
        grid->drawTilesetBG();
    }
}
BENCHMARK(BM_RenderBackground)->Unit(benchmark::kMillisecond);

// The first draw for a tileset and size: the tiles, the grid lines and every wall.
void BM_RenderBackgroundNewTileset(benchmark::State& state) {
    auto stage = std::make_shared<platform::Stage>(800, 480);
    auto grid = makeBoard(true);
    stage->addChild(grid);
    grid->configureGrid(44, "left", 800, 480, 800, 480);
    grid->drawTilesetBG();
    bool ice = true;
    for (auto _ : state) {
        ice = !ice;
        grid->changeTileset(ice ? "ice" : "ash");
    }
}
BENCHMARK(BM_RenderBackgroundNewTileset)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
