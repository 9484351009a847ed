// The battle screen of a quick battle started from the title screen, as a player sees and
// uses it: which pop-up stands above which, the keys, the clock, the board's marks and the
// portrait stages.
#include <sstream>

#include "ProgramTestKit.hpp"
#include "shell/ScriptDriver.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_GameOptions.hpp"
#include "view/VX_BattleScreen.hpp"
#include "view/VX_EventIndicator.hpp"
#include "view/VX_GameInterface.hpp"
#include "view/VX_Notification.hpp"
#include "foundation/FlatRecord.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Imprison.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "platform/render/Renderer.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "platform/display/MovieClip.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

using namespace vxtest;

namespace {

class ProgramBattleScreenTest : public ProgramTest {
protected:
    // The program on a stage of that size, through the title and the single-player menu
    // into a quick battle.
    void startQuickBattleOn(int width, int height) {
        VX_Program::Options o;
        o.width = width;
        o.height = height;
        // A store of its own for each stage: a battle left behind would be offered to resume.
        const auto store = storeDir.string() + "_" + std::to_string(width) + "x" + std::to_string(height);
        extraDirs.push_back(store);
        startProgram(store, o);
        ASSERT_TRUE(waitForTitle());
        ASSERT_TRUE(openSinglePlayerMenu());
        ASSERT_TRUE(startQuickBattle());
        driver = std::make_unique<shell::ScriptDriver>(program->sharedStage(), shell::ScriptDriver::Hooks{}, out);
    }
    bool play(const std::string& line) {
        std::string error;
        const bool ok = driver->runLine(line, error);
        EXPECT_TRUE(ok) << line << ": " << error;
        return ok;
    }
    VX_Engine& engine() { return *main().engine(); }
    VX_GameInterface& gi() { return dynamic_cast<VX_BattleScreen&>(*engine().view()).gameInterface(); }
    bool myTurn() {
        auto e = main().engine();
        return e && !e->gameOver && e->endTurnButtonEnabled && !main().hasActivePrompt();
    }
    bool waitForMyTurn() { return waitFor([&] { return myTurn(); }, kMaxBattleFrames); }

    std::unique_ptr<shell::ScriptDriver> driver;
    std::ostringstream out;
};

// Whether `a` is drawn above `b`: the later child of their closest common ancestor.
bool drawnAbove(const platform::DisplayObject& a, const platform::DisplayObject& b) {
    std::vector<const platform::DisplayObject*> chainA, chainB;
    for (const auto* o = &a; o; o = o->parent()) chainA.insert(chainA.begin(), o);
    for (const auto* o = &b; o; o = o->parent()) chainB.insert(chainB.begin(), o);
    std::size_t i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i]) ++i;
    if (i == 0 || i == chainA.size() || i == chainB.size()) return false;
    const auto* common = static_cast<const platform::DisplayObjectContainer*>(chainA[i - 1]);
    return common->getChildIndex(chainA[i]) > common->getChildIndex(chainB[i]);
}

}  // namespace

// The computer player acts while its turn notice still shows: the notice stands above the
// action's pop-up, so nothing writes over its text; the log window covers both.
TEST_F(ProgramBattleScreenTest, TheTurnNoticeStandsAboveTheEventPopUpOfTheComputersFirstAction) {
    startQuickBattleOn(800, 480);
    ASSERT_TRUE(waitForMyTurn());
    play("tap \"endTurnButton\"");
    play("tap? \"Yes\"");
    auto& pop = *gi().eventIndicator;
    ASSERT_TRUE(waitFor([&] { return pop.showing(); }, kMaxBattleFrames));
    ASSERT_NE(gi().notificationBox->stage(), nullptr) << "the notice still shows as the computer acts";
    EXPECT_TRUE(drawnAbove(*gi().notificationBox, pop));
    EXPECT_TRUE(drawnAbove(*engine().popupsLayer, *engine().eventsLayer));
    EXPECT_TRUE(drawnAbove(*engine().popupsLayer, *engine().chatOverlayLayer));
    EXPECT_TRUE(drawnAbove(*engine().logLayer, *engine().popupsLayer));
    EXPECT_TRUE(drawnAbove(*engine().tutorialLayer, *engine().logLayer));
}

// End Turn asks its question; Enter takes its first choice ("Yes"), as a tap on it would.
TEST_F(ProgramBattleScreenTest, EnterTakesTheFirstChoiceOfEndTurnsQuestion) {
    startQuickBattleOn(800, 480);
    ASSERT_TRUE(waitForMyTurn());
    VX_Player* me = engine().activePlayer();
    ASSERT_NE(me, nullptr);
    play("tap \"endTurnButton\"");
    ASSERT_EQ(promptTitle(), VX_GameInterface::END_TURN_TITLE);
    play("key Enter");
    EXPECT_FALSE(main().hasActivePrompt());
    EXPECT_FALSE(gi().chatInputShown()) << "the Enter that answered the question opens no chat box";
    EXPECT_TRUE(waitFor([&] { return !engine().isPlayerTakingTurn(*me); })) << "the turn passed on";
}

namespace {

// Mission 2 on the 800 x 480 stage: squares are 39 pixels, column 0 at x 146.
std::string square(int column, int row) {
    return std::to_string(146 + column * 39 + 19) + " " + std::to_string(row * 39 + 19);
}

}  // namespace

// Mission 2's rule ends the mission when a hero falls; a creature the party summoned is no
// hero, and its fall goes by without the "Defeat" prompt.
TEST_F(ProgramBattleScreenTest, MissionTwosDefeatRuleCountsHeroesNotSummonedCreatures) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    driver = std::make_unique<shell::ScriptDriver>(program->sharedStage(), shell::ScriptDriver::Hooks{}, out);
    std::string s = "tap \"playButton\"\nwait 80\ntap \"tutorialButton\"\nwait 80\ntap \"nextButton\"\nwait 35\n";
    s += "tap \"tutorial_02\"\nuntil \"weeping\" 400\nwait 220\ntap \"OK\"\nwait 20\n";
    for (int i = 0; i < 6; ++i) s += "tap \"Continue\"\nwait 20\n";
    s += "until \"joined your party\" 50\ntap \"OK\"\nwait 10\ntap \"Continue\"\n";
    s += "until \"Skeleton warriors\" 300\ntap \"OK\"\nuntil \"Select the warrior.\" 50\n";
    s += "tap " + square(7, 4) + "\nuntil \"Select the Move command.\" 20\ntap \"Move\"\nwait 10\n";
    s += "tap " + square(4, 4) + "\nwait 3\ntap " + square(4, 4) + "\n";
    s += "until \"Combat (1 of 3): Strength\" 300\ntap \"OK\"\nuntil \"Combat (2 of 3): Defense\" 50\ntap \"OK\"\n";
    s += "until \"Combat (3 of 3): Life\" 50\ntap \"OK\"\nuntil \"Select the Attack command.\" 50\n";
    s += "tap \"Attack\"\nwait 10\ntap " + square(3, 4) + "\nwait 3\ntap " + square(3, 4) + "\n";
    s += "wait 400\ntap \"OK\"\nuntil \"Which do you prefer?\" 50\ntap \"Faster Action\"\nuntil \"Fast action it is\" 20\n";
    s += "tap \"OK\"\nuntil \"All of your heroes must survive\" 50\ntap \"OK\"\nwait 20\n";
    std::istringstream lines(s);
    for (std::string line; std::getline(lines, line);) ASSERT_TRUE(play(line));
    // A skeleton joins the party, as a summon would bring it, and falls.
    VX_Player& party = *engine().players.front();
    FlatRecord cmd;
    cmd.set("cT", "tM");
    cmd.set("op", "unit");
    cmd.set("p", 0);
    cmd.set("cls", "creatures.VX_SkeletonWarrior");
    cmd.set("x", 12);
    cmd.set("y", 10);
    engine().processCommand(std::move(cmd));
    ASSERT_TRUE(waitFor([&] { return party.units.size() == 4; }));
    auto* skeleton = dynamic_cast<VX_Unit*>(party.units.back().get());
    ASSERT_NE(skeleton, nullptr);
    // End Turn's own lesson first; its OK ends the turn, and the winner check runs before that
    // command, while the fallen skeleton is still one of the party's units.
    play("tap \"endTurnButton\"");
    play("until \"gold arrow\" 50");
    skeleton->defeat();
    ASSERT_TRUE(play("tap \"OK\""));
    ASSERT_TRUE(waitFor([&] { return !engine().isPlayerTakingTurn(party); }));
    EXPECT_FALSE(engine().gameOver);
    EXPECT_NE(promptTitle(), "Defeat");
    // A fallen hero still ends the mission, at the next command's winner check.
    dynamic_cast<VX_Unit&>(*party.units.front()).defeat();
    EXPECT_TRUE(waitFor([&] { return promptTitle() == "Defeat"; }, kMaxBattleFrames));
}

// A custom battle with a one-minute turn, given up from the menu: the battle is over and
// its clock stands still, though the computer's turn had just begun.
TEST_F(ProgramBattleScreenTest, TheTurnClockStopsWhenTheBattleEnds) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    ASSERT_TRUE(openSinglePlayerMenu());
    tap(*main().singlePlayerMenuScreen->customBattleButton);
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().gameLobby(); }));
    frames(60);
    auto& options = main().gameLobby()->gameOptionsEditor();
    options.selectOption(VX_GameOptions::gTurnTime, 1);  // "1 Minute"
    options.acceptGameOptionChanges();
    tap(*main().gameLobby()->startGameButton);
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted && !main().runningCommandList(); }));
    ASSERT_EQ(engine().turnTimer->turnTime(), 60);
    ASSERT_TRUE(waitForMyTurn());
    driver = std::make_unique<shell::ScriptDriver>(program->sharedStage(), shell::ScriptDriver::Hooks{}, out);
    play("key Home");
    play("tap \"Surrender\"");
    play("until \"Are you sure you want to surrender?\" 5");
    play("tap \"OK\"");
    ASSERT_TRUE(waitFor([&] { return promptTitle() == "Defeat!"; }, 4000));
    settleBattle();
    ASSERT_TRUE(engine().gameOver);
    const std::string shown = engine().resourceBar.timeField;
    frames(200);  // five seconds of game time
    EXPECT_FALSE(engine().turnTimer->isTicking());
    EXPECT_EQ(engine().resourceBar.timeField, shown);
}

// Imprison's clip stands on the prisoner's square, within it, for as long as the effect,
// however many frames that is.
TEST_F(ProgramBattleScreenTest, ImprisonsClipStaysOnThePrisonersSquareForTheWholeEffect) {
    startQuickBattleOn(800, 480);
    ASSERT_TRUE(waitForMyTurn());
    VX_Player* me = engine().activePlayer();
    VX_Unit* caster = dynamic_cast<VX_Unit*>(me->units.front().get());
    VX_Unit* prisoner = nullptr;
    for (const auto& p : engine().players)
        if (p.get() != me && !p->units.empty()) prisoner = dynamic_cast<VX_Unit*>(p->units.front().get());
    ASSERT_TRUE(caster && prisoner);
    auto spell = std::make_shared<VX_Imprison>();
    spell->assignUser(caster);
    VX_Target target;
    target.unit = std::static_pointer_cast<VX_UnitApi>(
        std::static_pointer_cast<VX_Unit>(std::static_pointer_cast<VX_GridObject>(prisoner->weak_from_this().lock())));
    spell->performAction({target}, {}, {}, {});
    ASSERT_TRUE(waitFor([&] { return prisoner->hasEffect("Imprison"); }));
    auto* layer = engine().grid->getLayer("animationsLayer");
    ASSERT_NE(layer, nullptr);
    auto clip = layer->getChildByName("imprison_Animation");
    ASSERT_NE(clip, nullptr);
    frames(200);
    ASSERT_TRUE(prisoner->hasEffect("Imprison"));
    EXPECT_EQ(clip->parent(), layer) << "the clip is still on the board after 200 frames";
    const auto b = clip->getBounds(layer);
    const double side = VX_Space::spaceSize, left = prisoner->gX() * side, top = prisoner->gY() * side;
    EXPECT_GT(b.width, side / 2);
    EXPECT_GE(b.x, left - 1);
    EXPECT_GE(b.y, top - 1);
    EXPECT_LE(b.x + b.width, left + side + 1);
    EXPECT_LE(b.y + b.height, top + side + 1);
    // Its middle is the square's middle.
    EXPECT_NEAR(b.x + b.width / 2, left + side / 2, 2);
    EXPECT_NEAR(b.y + b.height / 2, top + side / 2, 2);
    prisoner->removeEffectByName("Imprison");
    EXPECT_EQ(layer->getChildByName("imprison_Animation"), nullptr);
}

// A unit picked by its portrait wears the board's ring art under its figure's art: the
// ring's colour part in the player's own green, its colour animation playing.
TEST_F(ProgramBattleScreenTest, ASelectedUnitWearsTheBoardsRingArtWithItsColourAnimation) {
    startQuickBattleOn(800, 480);
    ASSERT_TRUE(waitForMyTurn());
    play("tap \"portrait1\"");
    auto selected = engine().selectedUnit.lock();
    auto* unit = dynamic_cast<VX_Unit*>(selected.get());
    ASSERT_NE(unit, nullptr);
    const auto& ring = engine().grid->unitSelectionIndicator();
    ASSERT_EQ(ring->parent(), unit->unitModel.get());
    auto* model = dynamic_cast<VX_UnitModel*>(unit->unitModel.get());
    ASSERT_TRUE(model && model->modelClip);
    const platform::DisplayObject* art = model->modelClip.get();
    while (art->parent() != model) art = art->parent();
    EXPECT_LT(model->getChildIndex(ring.get()), model->getChildIndex(art)) << "the ring lies under the figure's art";
    auto& holder = dynamic_cast<platform::DisplayObjectContainer&>(*ring);
    auto animation = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(holder.getChildByName("selectionAnimation"));
    ASSERT_NE(animation, nullptr);
    auto color = std::dynamic_pointer_cast<platform::MovieClip>(animation->getChildByName("color"));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->colorTransform, platform::ColorTransform::tint(0x70EA52, 1.0));
    const int first = color->currentFrame();
    frames(10);
    EXPECT_NE(color->currentFrame(), first) << "the colour animation plays";
    EXPECT_EQ(color->colorTransform, platform::ColorTransform::tint(0x70EA52, 1.0)) << "and keeps its tint";
    // Another of the player's units takes the one ring.
    play("tap \"portrait2\"");
    EXPECT_NE(ring->parent(), unit->unitModel.get());
}

// A portrait stage: the badges stay in sight while a unit's card shows, and the computer's
// turn notice and event pop-up stand over the board, not in the empty band below it.
TEST_F(ProgramBattleScreenTest, OnAPortraitStageTheBadgesStayAndThePopUpsStandOverTheBoard) {
    for (auto [width, height] : {std::pair{480, 800}, std::pair{600, 960}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        startQuickBattleOn(width, height);
        ASSERT_TRUE(waitForMyTurn());
        auto& stage = program->stage();
        const auto& board = gi().layout().board;
        auto onStage = [&](const platform::DisplayObject& o) {
            const auto b = o.getBounds(&stage);
            return o.stage() && b.width > 0 && b.x >= 0 && b.y >= 0 && b.right() <= width && b.bottom() <= height;
        };
        auto& badges = *gi().playersPane;
        EXPECT_TRUE(onStage(badges));
        play("tap \"portrait1\"");
        ASSERT_NE(engine().selectedUnit.lock(), nullptr);
        EXPECT_TRUE(onStage(*gi().unitDetailsPane));
        EXPECT_TRUE(onStage(badges)) << "the badges stay while the card shows";
        play("tap \"summaryButton\"");
        EXPECT_TRUE(onStage(badges));
        play("tap \"endTurnButton\"");
        play("tap? \"Yes\"");
        auto overTheBoard = [&](const platform::DisplayObject& o) {
            const auto b = o.getBounds(&stage);
            EXPECT_GE(b.y, board.y) << "over the board";
            EXPECT_LE(b.bottom(), board.y + board.height) << "over the board";
        };
        auto& notice = *gi().notificationBox;
        ASSERT_TRUE(waitFor([&] { return notice.stage() != nullptr; }, kMaxBattleFrames));
        frames(12);  // grown to its full size
        overTheBoard(notice);
        auto& pop = *gi().eventIndicator;
        ASSERT_TRUE(playUntil([&] { return pop.showing(); }));
        overTheBoard(pop);
        play("screenshot " + testing::TempDir() + "vx_portrait_" + std::to_string(width) + ".png");
    }
}

namespace {

// The mean brightness (0 to 255) of the stage's pixels over a square of the board.
double squareBrightness(VX_Program& program, VX_Engine& engine, int column, int row) {
    platform::Renderer renderer;
    renderer.renderStage(program.stage());
    const auto& frame = renderer.frame();
    auto& grid = *engine.grid;
    const double side = VX_Space::spaceSize;
    const auto a = grid.unitsLayer()->localToGlobal({column * side + side * 0.2, row * side + side * 0.2});
    const auto b = grid.unitsLayer()->localToGlobal({column * side + side * 0.8, row * side + side * 0.8});
    double sum = 0;
    int n = 0;
    for (int y = int(a.y); y < int(b.y); ++y)
        for (int x = int(a.x); x < int(b.x); ++x) {
            const std::uint32_t p = frame.getPixel32(x, y);
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            n += 3;
        }
    return n ? sum / n : 0;
}

}  // namespace

// The squares a move offers stand out from the dimmed ones: lighter than the bare board,
// not only left as they were.
TEST_F(ProgramBattleScreenTest, TheLitSquaresOfAMoveAreLighterThanTheBareBoard) {
    startQuickBattleOn(800, 480);
    ASSERT_TRUE(waitForMyTurn());
    VX_TargetingAction* move = nullptr;
    for (int i = 1; i <= 3 && !move; ++i) {
        play("tap \"portrait" + std::to_string(i) + "\"");
        play("tap \"Move\"");
        auto* action = dynamic_cast<VX_TargetingAction*>(engine().activeTargetingAction);
        if (action && !action->potentialTargets.empty()) move = action;
        else play("key Esc");
    }
    ASSERT_NE(move, nullptr);
    auto& grid = *engine().grid;
    const auto& lit = move->potentialTargets.front();
    int darkX = -1, darkY = -1;
    for (int x = 0; x < VX_Grid::gridWidth && darkX < 0; ++x)
        for (int y = 0; y < VX_Grid::gridHeight && darkX < 0; ++y)
            if (!grid.getSpace(x, y)->isMarked) darkX = x, darkY = y;
    ASSERT_GE(darkX, 0);
    const double litShown = squareBrightness(*program, engine(), lit->gX(), lit->gY());
    const double darkShown = squareBrightness(*program, engine(), darkX, darkY);
    grid.toggleSpaceLayer(false);
    const double litBare = squareBrightness(*program, engine(), lit->gX(), lit->gY());
    const double darkBare = squareBrightness(*program, engine(), darkX, darkY);
    grid.toggleSpaceLayer(true);
    EXPECT_GT(litShown, litBare + 12) << "a lit square is lighter than the bare board";
    EXPECT_LT(darkShown, darkBare) << "a dimmed square is darker";
}
