// Rendering a battle-sized scene at 1920 x 1080: a frame where everything
// moved and a frame where nothing changed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"

using namespace platform;

namespace {

// The board is 13 * 86 = 1118 wide and 11 * 86 = 946 high. Placed at (400, 60) it ends at (1518,
// 1006), which leaves the right side of the stage free for the log at x 1540.
constexpr int kColumns = 13, kRows = 11, kFigures = 18, kHudPieces = 30, kLogLines = 8;
constexpr double kTile = 86;

// Draws vector art once into a transparent bitmap. The scene then shows many Bitmap objects over
// the same pixels, so the frames measure placing bitmaps rather than filling shapes again. Art
// outside w by h is cut off.
std::shared_ptr<BitmapData> snapshot(const DisplayObject& art, int w, int h) {
    auto bd = BitmapData::create(w, h, true, 0);
    bd->draw(art);
    return bd;
}

// Builds the whole scene in its constructor and keeps handles only to what is needed later: the
// stage to render and the figures to move. The stage's initializer runs before the constructor
// body, which relies on it.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(1920, 1080);
    std::vector<std::shared_ptr<DisplayObject>> figures;
    std::shared_ptr<TextField> log;
    int frame = 0;

    Scene() {
        auto tileArt = std::make_shared<Shape>();
        tileArt->graphics().lineStyle(1, 0x203020);
        tileArt->graphics().beginGradientFill(Gradient::Type::Radial, {0x5E8C4A, 0x3B5E2E}, {1, 1}, {0, 255},
                                              Matrix::gradientBox(kTile, kTile));
        tileArt->graphics().drawRect(0, 0, kTile, kTile);
        auto tile = snapshot(*tileArt, int(kTile), int(kTile));
        auto board = std::make_shared<Sprite>();
        board->x = 400, board->y = 60;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                auto b = std::make_shared<Bitmap>(tile);
                b->x = c * kTile, b->y = r * kTile;
                board->addChild(b);
            }
        stage->addChild(board);

        auto poseArt = std::make_shared<Shape>();
        poseArt->graphics().beginFill(0xC0A080);
        poseArt->graphics().drawEllipse(10, 5, 50, 70);
        poseArt->graphics().beginFill(0x603020);
        poseArt->graphics().drawCircle(35, 20, 12);
        auto pose = snapshot(*poseArt, 70, 80);
        for (int i = 0; i < kFigures; ++i) {
            auto fig = std::make_shared<Sprite>();
            auto b = std::make_shared<Bitmap>(pose, true);
            fig->addChild(b);
            fig->x = board->x + (i % kColumns) * kTile + 8;
            fig->y = board->y + (i / kColumns) * kTile * 3 + 4;
            // Tints every third figure, six of the 18, so a frame mixes plain and
            // colour-transformed bitmaps.
            if (i % 3 == 0) fig->colorTransform = ColorTransform::tint(0x3050FF, 0.15);
            board->addChild(fig);
            figures.push_back(fig);
        }

        auto panelArt = std::make_shared<Shape>();
        panelArt->graphics().lineStyle(2, 0x7A3E00);
        panelArt->graphics().beginFill(0xE0A040);
        panelArt->graphics().drawRoundRect(0, 0, 120, 60, 16);
        // Two pixels larger than the rounded rectangle each way, because its outline reaches past
        // the right and bottom edges.
        auto panel = snapshot(*panelArt, 122, 62);
        for (int i = 0; i < kHudPieces; ++i) {
            auto b = std::make_shared<Bitmap>(panel);
            // Three columns and ten rows: the last piece, i = 29, lands at (270, 690) and ends at
            // x 392, just left of the board.
            b->x = 20 + (i % 3) * 125, b->y = 60 + (i / 3) * 70;
            stage->addChild(b);
            if (i % 5 == 0) {
                auto t = std::make_shared<TextField>();
                t->setAutoSize(TextField::AutoSize::Left);
                t->setText("Piece " + std::to_string(i));
                t->x = b->x + 10, t->y = b->y + 20;
                // Added after its panel so that it is drawn on top of it.
                stage->addChild(t);
            }
        }

        log = std::make_shared<TextField>();
        log->setWordWrap(true);
        log->setWidth(360);
        log->setHeight(200);
        log->x = 1540, log->y = 60;
        std::string html;
        for (int i = 0; i < kLogLines; ++i)
            html += "<font color='#F35640'><b>Player " + std::to_string(i) + "</b></font>'s <a href='event:u" +
                    std::to_string(i) + "'>Goblin</a> attacks for " + std::to_string(i * 3) + " damage<br>";
        log->setHtmlText(html);
        stage->addChild(log);
    }

    // Moves every figure without letting it wander off, however many iterations run. Since frame
    // is raised first, x goes one unit right on odd frames and back on even ones. The sine steps
    // in y cancel out over a period of about 63 frames and keep each figure within about 10 units
    // of its start; adding i shifts the phase so that the figures do not move in step.
    void moveFigures() {
        ++frame;
        for (std::size_t i = 0; i < figures.size(); ++i) {
            figures[i]->x += (frame % 2 ? 1.0 : -1.0);
            figures[i]->y += std::sin(frame * 0.1 + double(i)) * 0.5;
        }
    }
};

void BM_RenderChangedFrame(benchmark::State& state) {
    Scene scene;
    Renderer r;
    // The first render happens outside the timing, so one-time work on a new scene does not count.
    // The loop must keep using this same renderer for that to hold.
    r.renderStage(*scene.stage);
    for (auto _ : state) {
        scene.moveFigures();
        benchmark::DoNotOptimize(r.renderStage(*scene.stage));
    }
}
BENCHMARK(BM_RenderChangedFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RenderUnchangedFrame(benchmark::State& state) {
    Scene scene;
    Renderer r;
    r.renderStage(*scene.stage);
    // Nothing touches the scene between calls, so this is the cost of a frame when the renderer
    // has already drawn the same content.
    for (auto _ : state) benchmark::DoNotOptimize(r.renderStage(*scene.stage));
}
BENCHMARK(BM_RenderUnchangedFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
