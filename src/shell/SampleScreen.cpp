/*
 * Builds a fixed test screen that puts the display, text and control classes side by side, then
 * shows it in a window or saves it as a picture. Everything hangs on the stage that
 * buildSampleScreen returns, and the button and link handlers report by adding lines to one log
 * field. Handlers reach other objects through weak pointers, so the stage alone decides how long
 * they live.
 */
#include "shell/SampleScreen.hpp"

#include "foundation/VX_9Block.hpp"
#include "foundation/VX_IconContainer.hpp"
#include "foundation/VX_StatBar.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/ZephIconPageMenu.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"

namespace shell {

namespace {
using namespace platform;

constexpr int kBoardColumns = 13;
constexpr int kBoardRows = 11;
constexpr double kTile = 32;

std::shared_ptr<Sprite> makeBoard() {
    auto board = std::make_shared<Sprite>();
    board->name = "board";
    // One tile picture, snapshotted once and shown by every square.
    auto tileArt = std::make_shared<Shape>();
    tileArt->graphics().lineStyle(1, 0x2A3B2A);
    tileArt->graphics().beginGradientFill(Gradient::Type::Radial, {0x5E8C4A, 0x3B5E2E}, {1, 1}, {0, 255},
                                          Matrix::gradientBox(kTile, kTile));
    tileArt->graphics().drawRect(0, 0, kTile, kTile);
    // The 143 squares share this one bitmap, so the gradient is drawn once and each square costs
    // only a Bitmap. The board comes to 416 x 352.
    auto tile = BitmapData::create(int(kTile), int(kTile), true, 0);
    tile->draw(*tileArt);
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardColumns; ++c) {
            auto b = std::make_shared<Bitmap>(tile);
            b->x = c * kTile, b->y = r * kTile;
            board->addChild(b);
        }
    return board;
}

std::shared_ptr<MovieClip> makeSpinner() {
    auto clip = std::make_shared<MovieClip>();
    int part = clip->addPart([] {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0x6D9AE9);
        // The bar spans -4 to 4 across and -20 to 0 down, so the origin lies at the middle of its
        // foot and the rotation swings it about that point.
        s->graphics().drawRoundRect(-4, -20, 8, 20, 6);
        return s;
    });
    constexpr int kFrames = 40;
    clip->setTotalFrames(kFrames);
    for (int f = 1; f <= kFrames; ++f) {
        MovieClip::Placement p;
        // Frames count from 1, so frame 1 stands at 0 degrees, frame 2 at 9 and frame 40 at 351.
        // Stopping short of 360 makes the step back to frame 1 as large as the others.
        p.matrix = Matrix::rotationDegrees(360.0 * (f - 1) / kFrames);
        clip->placePart(f, part, p);
    }
    return clip;
}
}  // namespace

std::shared_ptr<Stage> buildSampleScreen(int width, int height) {
    auto stage = std::make_shared<Stage>(width, height);
    stage->color = 0x1B1E2B;

    auto board = makeBoard();
    board->x = 16, board->y = 40;
    stage->addChild(board);

    auto title = std::make_shared<TextField>();
    title->setAutoSize(TextField::AutoSize::Left);
    TextFormat tf;
    tf.font = "Trebuchet MS", tf.size = 22, tf.color = 0xFFCC66;
    title->setDefaultTextFormat(tf);
    title->setHtmlText("<b>Vexmoor</b> <font size='14' color='#CCCCCC'>display test screen</font>");
    title->x = 16, title->y = 6;
    stage->addChild(title);

    auto log = std::make_shared<TextField>();
    log->setWordWrap(true);
    // With its left edge at 440 the log ends 20 short of the right edge: a stage 1024 wide gives
    // 564. The stage has to be wider than 460 for any width to remain.
    log->setWidth(width - 460.0);
    log->setHeight(150);
    log->x = 440, log->y = 40;
    log->background = true, log->backgroundColor = 0x0E1018;
    TextFormat lf;
    lf.size = 14, lf.color = 0xDDDDDD;
    log->setDefaultTextFormat(lf);
    log->linkHoverColor = 0xFFFFFF;
    log->setHtmlText("<font color='#F35640'><b>Red</b></font>'s <a href='event:u3'><u>Goblin</u></a> attacks.<br>"
                     "<font color='#70EA52'><b>Green</b></font> casts <a href='event:s12'><u>Fireball</u></a>.<br>"
                     "Click a link or a button.");
    stage->addChild(log);

    auto glowSource = std::make_shared<Shape>();
    glowSource->graphics().beginFill(0xFFFFFF);
    // Radius 20 around the centre of a 48 x 48 bitmap leaves a margin of 4, so the circle is not
    // cut off.
    glowSource->graphics().drawCircle(24, 24, 20);
    auto snap = BitmapData::create(48, 48, true, 0);
    snap->draw(*glowSource);
    auto orb = std::make_shared<Bitmap>(snap, true);
    orb->x = 460, orb->y = 220;
    GlowFilter glow;
    glow.color = 0x33AAFF, glow.blurX = glow.blurY = 16, glow.strength = 2;
    orb->setFilters({glow});
    stage->addChild(orb);

    auto spinner = makeSpinner();
    // The pivot is level with the centre of the orb, which lies at 220 + 24 = 244.
    spinner->x = 600, spinner->y = 244;
    stage->addChild(spinner);

    // The handlers below each keep a copy of addLine, and with a weak pointer none of them keeps
    // the log alive. Once the log is gone, new lines are dropped.
    std::weak_ptr<TextField> logRef = log;
    auto addLine = [logRef](const std::string& html) {
        if (auto l = logRef.lock()) {
            l->setHtmlText(l->htmlText() + "<br>" + html);
            // Scrolls after the text is set, because the last scroll position depends on the new
            // length.
            l->setScrollV(l->maxScrollV());
        }
    };
    // Foundation pieces: a row of standard buttons in a slot block, stat bars,
    // a paged icon menu and a text input.
    auto bar = std::make_shared<VX_9Block>(3, 1);
    bar->x = 440, bar->y = 290;
    bar->setItemSize(100, 56);
    // Three slots of 100 take 300 of the 340, leaving 40 across for spacing, and 8 of the height.
    bar->setSize(340, 64);
    stage->addChild(bar);
    const char* labels[] = {"<font size='18'>Attack</font>", "<font size='18'>Move</font>",
                            "<font size='16'>End Turn</font>"};
    // Plain names for the log, in the same order as the labels, whose font tags are meant for the
    // buttons only.
    const char* names[] = {"Attack", "Move", "End Turn"};
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<VX_TouchButton>(labels[i]);
        std::string label = names[i];
        b->setOnClick([addLine, label] { addLine("Pressed <b>" + label + "</b>."); });
        bar->addMenuItemAt(b, unsigned(i));
    }
    bar->draw();

    auto toggle = std::make_shared<VX_TouchButton>("", "confirm_icon");
    toggle->x = 440, toggle->y = 370;
    toggle->setSize(56, 56);
    // The button owns its click handler, so a shared pointer to itself in there would form a cycle
    // and it would never be freed.
    std::weak_ptr<VX_TouchButton> toggleRef = toggle;
    toggle->setOnClick([toggleRef, addLine] {
        if (auto t = toggleRef.lock()) {
            // Toggles first, so the line added next tells the new state.
            t->toggleMe();
            addLine(t->isToggledOn() ? "Sight lines on." : "Sight lines off.");
        }
    });
    stage->addChild(toggle);

    const char* stats[] = {"life", "strength", "defense"};
    const char* values[] = {"7/10", "4", "12"};
    for (int i = 0; i < 3; ++i) {
        auto sb = std::make_shared<VX_StatBar>(true, stats[i]);
        sb->setStatText(values[i]);
        // Bars 87 wide at steps of 92 leave gaps of 5, starting at 510, 602 and 694.
        sb->x = 510 + i * 92.0, sb->y = 376;
        sb->setSize(87, 33);
        stage->addChild(sb);
    }

    auto pages = std::make_shared<ZephIconPageMenu>();
    // One row of four makes four icons a page, so the eight icons below fill two pages for the
    // next button to turn.
    pages->itemsPerRow = 4;
    pages->rowsPerPage = 1;
    pages->x = 16, pages->y = 408;
    pages->setItemSize(44, 44);
    pages->setSize(300, 60);
    stage->addChild(pages);
    const char* icons[] = {"confirm_icon", "cancel_icon", "trash_icon", "arrowLeft_icon", "arrowRight_icon",
                           "life_icon", "strength_icon", "defense_icon"};
    for (const char* ic : icons) pages->addMenuIcon(std::make_shared<VX_IconContainer>(ic));
    pages->showPage(0);
    auto next = std::make_shared<VX_TouchButton>("", "arrowRight_icon");
    next->setSize(48, 48);
    next->x = 330, next->y = 414;
    std::weak_ptr<ZephIconPageMenu> pagesRef = pages;
    next->setOnClick([pagesRef] {
        if (auto p = pagesRef.lock()) p->cyclePage();
    });
    stage->addChild(next);

    auto input = std::make_shared<VX_TextInputField>();
    input->x = 440, input->y = 430;
    input->setSize(250, 40);
    input->setMaxChars(20);
    stage->addChild(input);
    // One listener on the stage reports the links, so the log field needs none of its own.
    stage->addEventListener(EventType::Link, [addLine](Event& e) {
        addLine("Link <i>" + static_cast<TextEvent&>(e).text + "</i>");
    });
    return stage;
}

}  // namespace shell

#include <algorithm>
#include <iostream>

#include "platform/core/FrameClock.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/window/WindowHost.hpp"

namespace shell {

int writeSampleScreenshot(const std::string& path, int frames) {
    auto stage = buildSampleScreen();
    platform::Renderer renderer;
    platform::FrameClock& clock = platform::FrameClock::instance();
    // The lambda refers to locals of this function while the clock is a shared instance, so the
    // listener has to be removed before returning.
    auto id = clock.addListener(platform::FrameClock::Phase::Render, [&] { renderer.renderStage(*stage); });
    // Ticks at least once, so that a count of 0 or less still renders a frame to save.
    clock.tickFrames(std::max(1, frames));
    clock.removeListener(id);
    if (!platform::saveImagePng(renderer.frame(), path)) {
        std::cerr << "Could not write " << path << "\n";
        return 1;
    }
    std::cout << "Wrote " << path << " (" << renderer.frame().width() << " x " << renderer.frame().height() << ")\n";
    return 0;
}

int runSampleWindow() {
    auto stage = buildSampleScreen();
    platform::WindowHost host(stage);
    if (!host.open({})) {
        std::cerr << "No display available; try --headless or --screenshot out.png\n";
        return 1;
    }
    return host.run();
}

}  // namespace shell
