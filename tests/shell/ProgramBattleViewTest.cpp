/*
 * Starts real quick battles from the title screen and checks what the player would see, both
 * through the display tree and by comparing rendered pixels. The first fixture finds objects by
 * name, turns board squares into stage points, sends taps and keys, and plays turns until a wanted
 * situation comes up; the log window fixture builds on it with a chosen stage size and density.
 * Pixel checks render the stage twice, with and without a piece, and count the differences. A
 * battle must be running before the engine, player or screen helpers are called, since they
 * dereference what the program holds at that moment.
 */
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "ProgramTestKit.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/input/KeyCodes.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/TextField.hpp"
#include "shell/menu/VX_MainMenu.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/menu/VX_SettingsMenu.hpp"
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/services/VX_Text.hpp"
#include "view/card/VX_UnitDetailsPane.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "view/VX_LogWindow.hpp"
#include "../vx/UnitsInPlay.hpp"

using namespace vxtest;
using platform::DisplayObject;
using platform::DisplayObjectContainer;

// A battle started from the title screen as a player sees it: the dice between the two
// portraits, the target marks, the log window, the figures of defeated units.
namespace {

// Holds no battle state of its own: each helper asks the program anew, so the same helpers go on
// working after a test starts the program a second time.
class ProgramBattleViewTest : public ProgramTest {
protected:
    VX_Engine& engine() { return *main().engine(); }
    VX_Player& me() { return *engine().activePlayer(); }
    VX_BattleScreen& screen() { return *dynamic_cast<VX_BattleScreen*>(engine().view()); }

    // The ASSERT macros need a void function, and a failing one leaves only this helper, not the
    // test that called it.
    void startQuickBattleFromTheTitle() {
        startProgram();
        ASSERT_TRUE(waitForTitle());
        ASSERT_TRUE(openSinglePlayerMenu());
        ASSERT_TRUE(startQuickBattle());
        frames(60);
    }
    // All conditions must hold together: the turn alone is not enough, because commands still in
    // the queue, disabled action functions or an open prompt would get in the way of the next tap
    // or End Turn.
    bool myTurn() {
        return !engine().gameOver && engine().isPlayerTakingTurn(me()) && engine().actionFunctionsEnabled &&
               !engine().queueRunning() && !main().hasActivePrompt();
    }
    std::vector<VX_Unit*> units(const VX_Player& p) { return vxtest::unitsInPlay(p); }
    std::vector<VX_Unit*> enemies() { return vxtest::enemiesOf(engine(), me()); }
    // The first visible object of that name under root.
    static DisplayObject* named(DisplayObject& root, const std::string& name) {
        // A hidden object ends the search of its whole branch, so a visible child of a hidden
        // parent is not found. The search takes an object before its children and lower children
        // before higher ones.
        if (!root.visible) return nullptr;
        if (root.name == name) return &root;
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(&root))
            for (int i = 0; i < c->numChildren(); ++i)
                if (auto* found = named(*c->getChildAt(i), name)) return found;
        return nullptr;
    }
    // Goes on below a match, so nested objects of the same name are counted too; a hidden branch
    // adds nothing, as in named().
    static int countNamed(const DisplayObject& root, const std::string& name) {
        if (!root.visible) return 0;
        int n = root.name == name ? 1 : 0;
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&root))
            for (int i = 0; i < c->numChildren(); ++i) n += countNamed(*c->getChildAt(i), name);
        return n;
    }
    // The point is in stage coordinates, and whatever lies there gets the tap. The frame
    // afterwards lets the program act on it before the caller looks.
    void tapPoint(double x, double y) {
        program->stage().pointerMove(x, y);
        program->stage().pointerDown(x, y);
        program->stage().pointerUp(x, y);
        frames(1);
    }
    // The half square moves the point from the corner to the middle: column 2 gives 2.5 squares in
    // the layer's own units. localToGlobal then brings in the board's place and scale on the
    // stage.
    platform::Point squareCentre(int x, int y) {
        auto* layer = engine().grid->unitsLayer();
        const double half = VX_Space::spaceSize / 2.0;
        return layer->localToGlobal({x * VX_Space::spaceSize + half, y * VX_Space::spaceSize + half});
    }
    // Subtracting two converted points cancels the board's offset and leaves its scale. With the
    // board at x 146 and squares drawn 39 wide, that is 185 - 146 = 39.
    double squareSide() {
        auto* layer = engine().grid->unitsLayer();
        return layer->localToGlobal({double(VX_Space::spaceSize), 0}).x - layer->localToGlobal({0, 0}).x;
    }
    void key(int code) {
        program->stage().keyDown(code);
        program->stage().keyUp(code);
        frames(1);
    }
    // The clone outlives the local renderer, so a test can hold several pictures and compare them.
    // No frame is run here; two calls in a row differ only by what the test changed between them.
    std::shared_ptr<platform::BitmapData> render() {
        platform::Renderer renderer;
        renderer.renderStage(program->stage());
        return renderer.frame().clone();
    }
    // Screenshots for a person to look at: VX_SCREENSHOTS=DIR keeps them.
    void screenshot(const std::string& name) {
        const char* dir = std::getenv("VX_SCREENSHOTS");
        if (!dir) return;
        platform::Renderer renderer;
        renderer.renderStage(program->stage());
        platform::saveImagePng(renderer.frame(), std::string(dir) + "/" + name + ".png");
    }
    // Ends the player's turns until `ready` holds on one of them.
    bool playMyTurnsUntil(const std::function<bool()>& ready) {
        // `ready` is asked only while myTurn() holds, and a false answer ends that turn at once,
        // so it must do all it needs within a single call. It may itself run frames and tap
        // things. Once the battle is over the condition can no longer come true.
        return waitFor(
            [&] {
                if (engine().gameOver || !myTurn()) return false;
                if (ready()) return true;
                engine().sendEndTurnCommand();
                return false;
            },
            kMaxBattleFrames);
    }
    // Counts from 1 to match the names of the portraits: the second entry of the player's units
    // gives 2, for "portrait2". No entry is skipped in the count, and 0 means the unit is not the
    // player's.
    int portraitOf(VX_Unit* u) {
        int i = 0;
        for (auto& mine : me().units) {
            ++i;
            if (mine.get() == static_cast<VX_UnitApi*>(u)) return i;
        }
        return 0;
    }
    // Returns false when no visible object bears the name, which lets startAnAttack() pass on to
    // another unit instead of failing the test.
    bool tapNamed(const std::string& name) {
        auto* obj = named(program->stage(), name);
        if (!obj) return false;
        tap(*obj);
        frames(1);
        return true;
    }
    // Blue must be strong and also clearly ahead of red. 0x3060FF passes with blue 255 against red
    // 48; white fails, since 255 is not over 255 + 40. Green is not looked at.
    static bool blueish(std::uint32_t c) {
        const int r = (c >> 16) & 0xFF, b = c & 0xFF;
        return b > 140 && b > r + 40;
    }
    // On one of my turns, selects a unit of mine that has an enemy in reach and starts its
    // attack; the first enemy it offers.
    std::pair<VX_Unit*, VX_Unit*> startAnAttack() {
        // Stays a pair of nulls if no attack could be started; the result of the wait is not used,
        // so callers must check the second unit before going on.
        std::pair<VX_Unit*, VX_Unit*> found{nullptr, nullptr};
        playMyTurnsUntil([&] {
            for (auto* u : units(me())) {
                if (!u->actionButtonEnabled(1)) continue;
                // The order matters: the portrait selects the unit, and only then is its Attack
                // button looked for. If the portrait is not found, the button is not tried.
                if (!tapNamed("portrait" + std::to_string(portraitOf(u))) || !tapNamed("Attack")) continue;
                frames(3);
                auto* action = dynamic_cast<VX_TargetingAction*>(engine().activeTargetingAction);
                if (action)
                    for (const auto& target : action->potentialTargets)
                        if (auto* foe = dynamic_cast<VX_Unit*>(target.get()); foe && foe->ownerPlayer() != &me()) {
                            found = {u, foe};
                            return true;
                        }
                // None of the targets was an enemy unit, so Escape is pressed to leave this attack
                // before the next unit's portrait is tapped.
                key(platform::KeyCode::Escape);
                frames(2);
            }
            return false;
        });
        frames(5);
        return found;
    }
};

}  // namespace

// The steps build on each other: the marks are checked while the attack waits for a target, the
// two taps then carry it out, and the dice are checked while they are still on the stage.
TEST_F(ProgramBattleViewTest, AnAttackFromTheTitleShowsBlueMarksThenTheDiceBetweenBothPortraits) {
    startQuickBattleFromTheTitle();
    auto [mine, foe] = startAnAttack();
    ASSERT_NE(foe, nullptr);

    // The enemies in reach carry the potential mark, drawn in blue on their own square.
    auto* marks = engine().grid->getLayer("animationsLayer");
    ASSERT_NE(marks, nullptr);
    EXPECT_GE(countNamed(*marks, "potentialUnitTargetingAnimation"), 1);
    screenshot("battle_marks");
    const auto marked = render();
    // Hides the marks one by one and leaves the layer itself alone, with no frame run in between.
    // The bare picture is used again further down as the background for the dice.
    for (int i = 0; i < marks->numChildren(); ++i) marks->getChildAt(i)->visible = false;
    const auto bare = render();
    for (int i = 0; i < marks->numChildren(); ++i) marks->getChildAt(i)->visible = true;
    const auto c = squareCentre(foe->gX(), foe->gY());
    const double side = squareSide();
    int changed = 0, blue = 0, outside = 0;
    // Looks at an area two squares wide and high around the enemy, so half a square on each side
    // can show a mark that spills over. For a side of 39 that is about 78 by 78 pixels.
    for (int y = int(c.y - side); y < int(c.y + side); ++y)
        for (int x = int(c.x - side); x < int(c.x + side); ++x) {
            if (marked->getPixel(x, y) == bare->getPixel(x, y)) continue;
            // One pixel of slack allows for rounding and soft edges: with a side of 39, a pixel up
            // to 20.5 from the centre still counts as inside.
            const bool inSquare = std::abs(x - c.x) <= side / 2 + 1 && std::abs(y - c.y) <= side / 2 + 1;
            if (!inSquare) {
                ++outside;
                continue;
            }
            ++changed;
            blue += blueish(marked->getPixel(x, y));
        }
    // The limits scale with the mark. If 400 pixels changed on a square 39 wide, that passes the
    // first check, more than 200 must be blue, and at most 39 may lie outside.
    EXPECT_GT(changed, int(side)) << "no mark is drawn on the enemy's square";
    EXPECT_GT(blue * 2, changed) << "the mark is not a blue reticle";
    EXPECT_LT(outside, changed / 10) << "the mark reaches past its square";

    // A first tap confirms the target with its mark, the second attacks.
    tapPoint(c.x, c.y);
    frames(3);
    EXPECT_GE(countNamed(*marks, "confirmedUnitTargetingAnimation"), 1);
    screenshot("battle_confirmed");
    tapPoint(c.x, c.y);
    auto& dice = *engine().diceRoller;
    // The roller is on the stage only while a roll is shown, so having a stage is the sign that
    // the roll has begun; the last wait of this test uses the same sign for its end.
    ASSERT_TRUE(waitFor([&] { return dice.stage() != nullptr; }, 400));
    EXPECT_EQ(dice.parent(), engine().eventsLayer.get());
    frames(45);
    // The roller stands at the centre of the open space, its set as wide as the layout says.
    const auto text = screen().layoutText();
    ASSERT_NE(text.find("diceRoller "), std::string::npos) << text;
    // Cuts the layout text down to the roller's own line, from its label to the line break, then
    // reads four whole numbers in the order x, y, width, height.
    std::string line = text.substr(text.find("diceRoller "));
    line = line.substr(0, line.find('\n'));
    int rx = 0, ry = 0, rw = 0, rh = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "diceRoller %d %d %d %d", &rx, &ry, &rw, &rh), 4) << line;
    const auto origin = dice.localToGlobal({0, 0});
    // The roller's own origin is its middle, not its corner, so it is compared with the middle of
    // the layout's box: x 100 and width 200 call for an origin near 200.
    EXPECT_NEAR(origin.x, rx + rw / 2.0, 2);
    EXPECT_NEAR(origin.y, ry + rh / 2.0, 2);
    const auto setBounds = dice.selectedSet()->getBounds(&program->stage());
    EXPECT_NEAR(setBounds.width, rw, rw * 0.05);
    // The attacker's portrait stands left of the dice, the target's right of them.
    ASSERT_NE(dice.leftProfile(), nullptr);
    ASSERT_NE(dice.rightProfile(), nullptr);
    const auto left = dice.leftProfile()->getBounds(&program->stage());
    const auto right = dice.rightProfile()->getBounds(&program->stage());
    EXPECT_LT(left.x + left.width, setBounds.x);
    EXPECT_GT(right.x, setBounds.x + setBounds.width);
    EXPECT_GT(left.width, rw / 8.0);
    // As many dice show as were rolled, each with its number on it.
    const int rolled = static_cast<int>(dice.results().size());
    ASSERT_GT(rolled, 0);
    EXPECT_EQ(countNamed(*dice.selectedSet(), "dieResult"), rolled);
    screenshot("battle_dice");
    // Reads every second pixel both ways, a quarter of the area, and asks for a sixteenth of the
    // area to differ, so a quarter of the samples. A set of 200 by 80 gives 4000 samples, of which
    // more than 1000 must differ from the bare board.
    const auto withDice = render();
    int diceDrawn = 0;
    for (int y = int(setBounds.y); y < int(setBounds.y + setBounds.height); y += 2)
        for (int x = int(setBounds.x); x < int(setBounds.x + setBounds.width); x += 2)
            diceDrawn += withDice->getPixel(x, y) != bare->getPixel(x, y);
    EXPECT_GT(diceDrawn, int(setBounds.width * setBounds.height / 16)) << "the dice are not drawn";
    ASSERT_TRUE(waitFor([&] { return dice.stage() == nullptr; }, 400));
}

TEST_F(ProgramBattleViewTest, WithShowDiceOffAnAttackShowsNoDice) {
    startQuickBattleFromTheTitle();
    main().gameMenu->setVisible(true);
    tap(*main().gameMenu->mainMenu->settingsButton);
    tap(*main().gameMenu->settingsMenu->showDice);
    main().gameMenu->setVisible(false);
    frames(2);
    // Confirms that the tap really switched the setting off before any attack is made.
    ASSERT_FALSE(engine().showDice());
    auto [mine, foe] = startAnAttack();
    ASSERT_NE(foe, nullptr);
    const auto c = squareCentre(foe->gX(), foe->gY());
    tapPoint(c.x, c.y);
    tapPoint(c.x, c.y);
    bool shown = false;
    // Remembers whether the roller was on the stage at any check, because it could come and go
    // before the queue is empty and a single look at the end would miss it.
    ASSERT_TRUE(waitFor([&] {
        shown = shown || engine().diceRoller->stage() != nullptr;
        return !engine().queueRunning() && engine().actionFunctionsEnabled;
    }));
    EXPECT_FALSE(shown);
    // The log proves that an attack took place; without this, a tap that did nothing would also
    // show no dice. The log holds markup, so it is turned into plain text first.
    EXPECT_NE(vxtext::htmlToPlain(engine().log->gameLog).find("attacks"), std::string::npos);
}

namespace {

// The log window on a stage of a size and density, opened from a quick battle.
class ProgramLogWindowTest : public ProgramBattleViewTest {
protected:
    // The density is shared by the whole process, so it is put back here; otherwise a later test
    // would inherit this screen's value.
    void TearDown() override {
        VX_App::screenDPI = VX_App::kDefaultDpi;
        ProgramBattleViewTest::TearDown();
    }
    void startAt(int width, int height, unsigned dpi) {
        VX_Program::Options o;
        o.width = width;
        o.height = height;
        startProgram(storeDir, o);
        // The loader takes the density the device reports; this screen's is given here.
        VX_App::screenDPI = dpi;
        ASSERT_TRUE(waitForTitle());
        ASSERT_TRUE(openSinglePlayerMenu());
        ASSERT_TRUE(startQuickBattle());
        frames(60);
    }
    // Null when the battle has no log, or when the log's window is of another type. The tests
    // check this before they use the window.
    VX_LogWindow* window() {
        return engine().log ? dynamic_cast<VX_LogWindow*>(engine().log->window().get()) : nullptr;
    }
    platform::Rectangle boundsOf(const DisplayObject& o) { return o.getBounds(&program->stage()); }
    // Pixels the object draws outside the rectangle (compared with the frame without it).
    int drawnOutside(DisplayObject& o, const platform::Rectangle& r) {
        // The object must be visible on entry, since it is made visible again at the end. With
        // both pictures taken and no frame run between them, a differing pixel is one the object
        // affects. The one pixel of slack means that a box from x 100 to 300 counts columns below
        // 99 and above 301.
        const auto with = render();
        o.visible = false;
        const auto without = render();
        o.visible = true;
        int n = 0;
        for (int y = 0; y < with->height(); ++y)
            for (int x = 0; x < with->width(); ++x)
                if ((x < r.x - 1 || x > r.x + r.width + 1 || y < r.y - 1 || y > r.y + r.height + 1) &&
                    with->getPixel(x, y) != without->getPixel(x, y))
                    ++n;
        return n;
    }
    // Plays on until the game log holds more lines than the window shows.
    void fillTheLog() {
        auto& field = *window()->logTextField;
        ASSERT_TRUE(waitFor(
            [&] {
                // The end of the battle also ends the wait with success, so a short battle does
                // not fail here; the log then holds whatever was written by that time.
                if (field.maxScrollV() > 3 || engine().gameOver) return true;
                if (myTurn()) engine().sendEndTurnCommand();
                return false;
            },
            kMaxBattleFrames));
        frames(2);
    }
};

}  // namespace

// The key is pressed twice, to show that it both closes and opens the window. Filling the log
// comes before the clipping check, as only a text longer than its box could run past it.
TEST_F(ProgramLogWindowTest, TheLogButtonAndTheLKeyOpenTheLogWithItsLinkColoursClippedToTheWindow) {
    startAt(800, 480, 96);
    ASSERT_NE(window(), nullptr) << "the program makes no log window";
    ASSERT_TRUE(tapNamed("logButton"));
    frames(2);
    ASSERT_TRUE(window()->isShowing());
    EXPECT_EQ(window()->parent(), engine().logLayer.get());
    screenshot("log_open");
    // The links of the game log take the program's own colours.
    EXPECT_EQ(window()->logTextField->styleSheet(), main().style);
    key('L');
    EXPECT_FALSE(window()->isShowing());
    key('L');
    ASSERT_TRUE(window()->isShowing());
    fillTheLog();
    const auto box = boundsOf(*window()->logPane);
    EXPECT_EQ(drawnOutside(*window()->logTextField, box), 0) << "log lines run past the window";
    // The source of the command list wraps inside the window too.
    window()->checkBoxes->viewSource->setSelected(true);
    window()->chooseView(VX_LogWindow::CMD_LOG);
    frames(2);
    screenshot("log_cmds_source");
    // This check is stricter than the one before: the text must stay within its own field, and the
    // field must end where the scroll bar begins, give or take a pixel.
    const auto field = boundsOf(*window()->logTextField);
    EXPECT_LE(field.x + field.width, boundsOf(*window()->logTextFieldScrollBar).x + 1);
    EXPECT_EQ(drawnOutside(*window()->logTextField, field), 0) << "the source runs past the text's box";
}

TEST_F(ProgramLogWindowTest, WithFollowOnTheNewestLineStandsAtTheBottomOfALargeWindow) {
    startAt(1920, 1080, 96);
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(tapNamed("logButton"));
    // Follow must be on already, without a tap, before the log fills up; the scroll position
    // checked below depends on it.
    ASSERT_TRUE(window()->checkBoxes->autoScroll->selected());
    fillTheLog();
    auto& f = *window()->logTextField;
    // The last line in view has to be the last line there is. That alone says nothing of where the
    // line is drawn, so the pixel count below looks for text near the bottom as well.
    EXPECT_EQ(f.bottomScrollV(), f.numLines());
    // The text reaches the bottom of the window: the window's lowest quarter has text in it.
    const auto field = boundsOf(f);
    const auto pane = boundsOf(*window()->logPane);
    EXPECT_GT(field.y + field.height, pane.y + pane.height - 20);
    const auto with = render();
    f.visible = false;
    const auto without = render();
    f.visible = true;
    int low = 0;
    // Covers the lowest quarter of the pane without its last row: for a pane at y 100 and 800
    // high, rows 700 to 898. Only the text field was hidden between the two pictures, so the
    // pane's own background does not count.
    for (int y = int(pane.y + pane.height * 0.75); y < int(pane.y + pane.height) - 1; ++y)
        for (int x = int(field.x); x < int(field.x + field.width); ++x) low += with->getPixel(x, y) != without->getPixel(x, y);
    screenshot("log_follow_1920");
    EXPECT_GT(low, 50) << "the newest line stops short of the bottom";
}

TEST_F(ProgramLogWindowTest, InANarrowWindowTheTitleSourceAndFollowStayInItsTitleBar) {
    startAt(800, 480, 160);
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(tapNamed("logButton"));
    frames(2);
    screenshot("log_800x480_160dpi");
    auto& w = *window();
    const auto bar = boundsOf(*w.topBar);
    for (DisplayObject* piece : {static_cast<DisplayObject*>(w.logLabel.get()), static_cast<DisplayObject*>(w.checkBoxes.get()),
                                 static_cast<DisplayObject*>(w.checkBoxes->viewSource.get()),
                                 static_cast<DisplayObject*>(w.checkBoxes->autoScroll.get())}) {
        // The search starts at the window and skips hidden branches, so a piece inside a hidden
        // parent fails here even if its own flag says visible.
        ASSERT_NE(named(*window(), piece->name), nullptr) << piece->name << " is not shown";
        const auto b = boundsOf(*piece);
        EXPECT_GE(b.x, bar.x - 1) << piece->name;
        EXPECT_LE(b.x + b.width, bar.x + bar.width + 1) << piece->name;
        EXPECT_GE(b.y, bar.y - 1) << piece->name;
        EXPECT_LE(b.y + b.height, bar.y + bar.height + 1) << piece->name;
    }
    // Nothing of the title bar lies on another piece of it.
    std::vector<platform::Rectangle> pieces = {boundsOf(*w.logLabel), boundsOf(*w.timeElapsed), boundsOf(*w.checkBoxes)};
    for (auto* b : {w.allLogButton.get(), w.chatLogButton.get(), w.gameLogButton.get(), w.cmdLogButton.get(), w.closeButton.get()})
        pieces.push_back(boundsOf(*b));
    // Compares each pair once, 28 pairs for the eight pieces. Neighbours may touch or share a
    // single pixel: a piece ending at 101 and one starting at 100 do not count as overlapping.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const auto &a = pieces[i], &b = pieces[j];
            const bool overlap = a.x + a.width > b.x + 1 && b.x + b.width > a.x + 1 && a.y + a.height > b.y + 1 &&
                                 b.y + b.height > a.y + 1;
            EXPECT_FALSE(overlap) << i << " and " << j;
        }
    // Follow is a tap away.
    tap(*w.checkBoxes->autoScroll);
    frames(1);
    EXPECT_FALSE(w.checkBoxes->autoScroll->selected());
}

TEST_F(ProgramLogWindowTest, ViewLogOfTheResultPromptShowsTheLogAndClosingItBringsThePromptBack) {
    startAt(800, 480, 96);
    ASSERT_TRUE(playUntil([&] { return promptTitle() == "Defeat!" || promptTitle() == "Victory!"; }));
    // The battle may end either way, so the title is kept to tell whether the same prompt comes
    // back after the log closes.
    const std::string title = promptTitle();
    ASSERT_TRUE(tapPromptButton("View Log"));
    frames(3);
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isShowing());
    EXPECT_FALSE(main().hasActivePrompt());
    screenshot("log_after_battle");
    tap(*window()->closeButton);
    frames(3);
    EXPECT_FALSE(window()->isShowing());
    EXPECT_EQ(promptTitle(), title);
    // The returned prompt must still work, not only show: its other button has to start the
    // replay.
    ASSERT_TRUE(tapPromptButton("Watch Replay"));
    ASSERT_TRUE(waitFor([&] { return main().watchingReplay(); }));
}

TEST_F(ProgramBattleViewTest, AResumedBattleShowsNoFigureOfAUnitDefeatedBeforeIt) {
    startQuickBattleFromTheTitle();
    const auto resumedStore = storeDir.string() + "_resumed";
    extraDirs.push_back(resumedStore);
    // Asks for the engine at each call, so the same count serves the first battle and, after the
    // restart, the resumed one.
    auto defeated = [&] {
        int n = 0;
        for (auto& p : engine().players)
            for (auto& u : p->units)
                if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && unit->isDefeated()) ++n;
        return n;
    };
    // Play on to the player's first turn after a unit has fallen, then take the store as it is.
    ASSERT_TRUE(waitFor(
        [&] {
            if (engine().gameOver) return false;
            if (!myTurn()) return false;
            // The store is copied on the player's own turn with the queue at rest, not in the
            // middle of a command. The copy is a separate folder, so the resumed program does not
            // work on the first battle's store.
            if (defeated() > 0) {
                std::filesystem::copy(storeDir, resumedStore);
                return true;
            }
            engine().sendEndTurnCommand();
            return false;
        },
        kMaxBattleFrames));
    startProgram(resumedStore);
    ASSERT_TRUE(waitForTitle());
    ASSERT_EQ(promptTitle(), VX_Main::kResumeTitle);
    ASSERT_TRUE(tapPromptButton("Yes"));
    ASSERT_TRUE(waitFor([&] { return main().engine() && engine().gameStarted && !main().runningCommandList(); }));
    frames(10);
    // Without a fallen unit in the resumed battle, the check for leftover figures would pass
    // without testing anything.
    ASSERT_GT(defeated(), 0);
    int figures = 0;
    for (auto& p : engine().players)
        for (auto& u : p->units) {
            auto* unit = dynamic_cast<VX_Unit*>(u.get());
            if (!unit || !unit->unitModel) continue;
            // A figure counts as shown only if it is attached to the stage and not fully
            // transparent; either way of removing it is accepted for a defeated unit.
            const bool shown = unit->unitModel->stage() != nullptr && unit->unitModel->alpha > 0;
            if (unit->isDefeated()) {
                EXPECT_FALSE(shown) << unit->unitName() << " still stands on the board";
            }
            figures += shown;
        }
    // The count works in both directions: it also fails when a unit still in play has lost its
    // figure. With three units in play on one side and two on the other, exactly five figures must
    // show.
    EXPECT_EQ(figures, static_cast<int>(units(*engine().players[0]).size() + units(*engine().players[1]).size()));
    screenshot("resumed_after_a_defeat");
}

