// Where the program's screens meet: the overlay menu over a battle, the prompts' messages,
// the panels on narrow stages, the screens a battle lets go and the menu buttons on large
// stages, played from the title on.
#include "ProgramTestKit.hpp"
#include "shell/ScriptDriver.hpp"

#include "foundation/RSystemCheck.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/text/TextField.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/menu/VX_MainMenu.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/menu/VX_SettingsMenu.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_ConnectScreen.hpp"
#include "shell/tutorial/VX_MissionButton.hpp"
#include "vx/VX_Player.hpp"
#include "view/VX_LogWindow.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace vxtest;

namespace {

class ProgramScreensTest : public ProgramTest {
protected:
    VX_Menu& menu() { return *main().gameMenu; }
    VX_MainMenu& panel() { return *menu().mainMenu; }
    // The stage rectangle of an object as drawn.
    platform::Rectangle onStage(const platform::DisplayObject& o) { return o.getBounds(o.stage()); }
    bool inside(const platform::Rectangle& r, double w, double h) {
        // The panes' edge lines stand half outside them.
        constexpr double kEdge = 2;
        return r.x >= -kEdge && r.y >= -kEdge && r.x + r.width <= w + kEdge && r.y + r.height <= h + kEdge;
    }
};

}  // namespace

TEST_F(ProgramScreensTest, SurrenderIsOffInAPracticeBattleAndAfterASurrenderWhichClosesTheMenu) {
    startProgram();
    ASSERT_TRUE(waitForTitle() && openSinglePlayerMenu());
    // A practice battle: the custom battle with the computer's slot opened, one party alone.
    tap(*main().singlePlayerMenuScreen->customBattleButton);
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().gameLobby(); }));
    frames(60);
    auto& lobby = *main().gameLobby();
    tap(lobby.playerBox(2));
    ASSERT_TRUE(lobby.activeSlotEditor);
    lobby.activeSlotEditor->slotActionChosen("Open");
    frames(5);
    tap(*lobby.startGameButton);
    ASSERT_TRUE(waitFor([&] { return main().engine() && main().engine()->gameStarted && !main().runningCommandList(); }));
    ASSERT_TRUE(main().engine()->isPracticeGame);
    menu().setVisible(true);
    EXPECT_TRUE(panel().surrenderButton->visible);
    EXPECT_FALSE(panel().surrenderButton->isEnabled());
    tap(*panel().surrenderButton);
    frames(3);
    EXPECT_EQ(main().activePrompt, nullptr);
    EXPECT_FALSE(main().engine()->gameOver);
    tap(*panel().exitGameButton);
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().gameLobby(); }));
    frames(60);

    // A quick battle: on at its start, off once the player surrendered, the menu closed.
    tap(*lobby.leaveGameButton);
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().singlePlayerMenuScreen; }));
    frames(70);
    ASSERT_TRUE(startQuickBattle());
    menu().setVisible(true);
    ASSERT_TRUE(panel().surrenderButton->isEnabled());
    tap(*panel().surrenderButton);
    ASSERT_EQ(promptTitle(), "Surrender");
    ASSERT_TRUE(tapPromptButton("OK"));
    EXPECT_FALSE(menu().isOpen());
    EXPECT_FALSE(panel().surrenderButton->isEnabled());
    ASSERT_TRUE(waitFor([&] { return promptTitle() == "Defeat!"; }, kMaxBattleFrames));
    EXPECT_FALSE(menu().isOpen());
    menu().setVisible(true);
    EXPECT_FALSE(panel().surrenderButton->isEnabled());
    menu().setVisible(false);
}

TEST_F(ProgramScreensTest, TheConnectAccessAndMapEditorScreensGoForABattleAndComeBackAfterIt) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    // The multiplayer road once (nobody answers on this port), then back to the title.
    main().multiuser->client().ips = {"127.0.0.1"};
    main().multiuser->client().portNumber = 1;
    tap(*main().launchScreen->multiplayerButton);
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().screenNamed("connectScreen"); }));
    auto& screen = dynamic_cast<VX_ConnectScreen&>(*main().activeScreen);
    // The refusal comes over the network, in its own time.
    ASSERT_TRUE(live([&] { return screen.couldNotConnectMessage->visible; }));
    frames(60);
    std::weak_ptr<VX_Screen> connect = main().screenNamed("connectScreen");
    std::weak_ptr<VX_Screen> access = main().screenNamed("multiplayerAccessScreen");
    std::weak_ptr<VX_Screen> editor = main().screenNamed("mapEditorScreen");
    tap(*screen.backButton);
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().launchScreen; }));
    frames(90);
    ASSERT_TRUE(openSinglePlayerMenu() && startQuickBattle());
    RM::flushDeferredReleases();
    for (const char* field : {"connectScreen", "multiplayerAccessScreen", "mapEditorScreen"})
        EXPECT_EQ(main().screenNamed(field), nullptr) << field;
    EXPECT_TRUE(connect.expired());
    EXPECT_TRUE(access.expired());
    EXPECT_TRUE(editor.expired());
    // The multiplayer screens that live for the whole run stay.
    EXPECT_NE(main().screenNamed("multiplayerMenuScreen"), nullptr);
    main().server()->leaveGameRoom();
    frames(5);
    for (const char* field : {"connectScreen", "multiplayerAccessScreen", "mapEditorScreen"})
        EXPECT_NE(main().screenNamed(field), nullptr) << field;
}

TEST_F(ProgramScreensTest, TheFrameCounterShowsMemoryAndFramesInGreenJustInsideTheCorner) {
    startProgram();
    ASSERT_TRUE(waitForTitle());
    tap(*main().launchScreen->menuButton);
    tap(*panel().settingsButton);
    tap(*menu().settingsMenu->showFPS);
    ASSERT_NE(main().fpsCounter, nullptr);
    EXPECT_EQ(main().fpsCounter->x, 2);
    EXPECT_EQ(main().fpsCounter->y, 2);
    EXPECT_EQ(main().fpsCounter->parent(), &main());
    EXPECT_EQ(main().getChildIndex(main().fpsCounter.get()), main().numChildren() - 1);  // above the layers
    ASSERT_TRUE(waitFor([&] { return !main().fpsCounter->fpsField()->text().empty(); }));
    const std::string memory = main().fpsCounter->memoryField()->text();
    const std::string fps = main().fpsCounter->fpsField()->text();
    EXPECT_EQ(memory.substr(memory.size() - 2), "Mb") << memory;
    EXPECT_EQ(fps.substr(fps.size() - 3), "fps") << fps;
    EXPECT_EQ(main().fpsCounter->fpsField()->defaultTextFormat().color, 0x00FF00u);
    EXPECT_GT(main().fpsCounter->fpsField()->x, 0);
    tap(*menu().settingsMenu->showFPS);
    EXPECT_EQ(main().fpsCounter, nullptr);
}

TEST_F(ProgramScreensTest, OverlayScalesFitThePanelToTheStage) {
    struct Case {
        double w, h, sw, sh;
        unsigned dpi;
        bool small;
        double scale;
    };
    const Case cases[] = {
        {320, 400, 854, 480, 240, true, 1},                 // small screen
        {320, 400, 1280, 800, 160, false, 800.0 / 480 * 2 / 3},
        {320, 400, 1280, 800, 96, false, 1},
        {620, 440, 600, 480, 96, false, 600.0 / 620},       // wider than the stage
        {620, 440, 480, 800, 96, false, 480.0 / 620},       // a portrait stage
        {500, 300, 480, 800, 96, false, 480.0 / 500},
        {620, 440, 1920, 1080, 96, false, 1},
        {620, 440, 1024, 768, 132, false, 768.0 / 480 * 2 / 3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VX_Main::overlayScale(c.w, c.h, c.sw, c.sh, c.dpi, c.small), c.scale, 1e-9)
            << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh << " at " << c.dpi;
}

TEST_F(ProgramScreensTest, TheSettingsPanelAndThePromptsFitNarrowStages) {
    for (const auto& [w, h] : {std::pair{600, 480}, std::pair{480, 800}}) {
        VX_Program::Options o;
        o.width = w;
        o.height = h;
        startProgram(storeDir, o);
        ASSERT_TRUE(waitForTitle());
        tap(*main().launchScreen->menuButton);
        ASSERT_TRUE(menu().isOpen());
        EXPECT_TRUE(inside(onStage(panel()), w, h)) << w << "x" << h;
        tap(*panel().settingsButton);
        const auto settings = onStage(*menu().settingsMenu);
        EXPECT_TRUE(inside(settings, w, h)) << w << "x" << h << ": " << settings.x << "," << settings.y << " "
                                            << settings.width << "x" << settings.height;
        // Centred on the stage.
        EXPECT_NEAR(settings.x + settings.width / 2, w / 2.0, 1.5);
        tap(*menu().settingsMenu->nextTrackButton);
        ASSERT_EQ(promptTitle(), "Music");
        const auto p = onStage(*main().activePrompt);
        EXPECT_TRUE(inside(p, w, h)) << w << "x" << h << ": " << p.x << "," << p.y << " " << p.width << "x" << p.height;
        tapPromptButton("OK");
        menu().setVisible(false);
    }
}

TEST_F(ProgramScreensTest, AMessageLongerThanItsBoxScrollsAndAShortOneShowsNoBar) {
    // A store folder with a long name: the damaged-store message names it twice.
    const auto deep = storeDir / std::string(120, 'd') / std::string(120, 'e');
    extraDirs.push_back(storeDir);
    std::filesystem::create_directories(deep);
    std::ofstream(deep / "vexmoor.json") << "not a store";
    startProgram(deep);
    ASSERT_TRUE(waitFor([&] { return program->main() && promptTitle() == VX_Main::kDamagedStoreTitle; }));
    frames(2);
    auto& prompt = *main().activePrompt;
    auto& field = *prompt.message();
    auto& bar = *prompt.scrollBar();
    ASSERT_GT(field.maxScrollV(), 1);
    EXPECT_EQ(bar.alpha, 1);
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(field.scrollV(), 1);
    // The bar stands beside the message, inside the prompt.
    const auto b = bar.getBounds(&prompt), m = field.getBounds(&prompt);
    EXPECT_GE(b.x, m.x + m.width);
    EXPECT_LE(b.x + b.width, prompt.drawWidth());
    // The wheel over the message, or a press low on the bar, brings its last line up.
    const auto fb = field.getBounds(field.stage());
    program->stage().pointerMove(fb.x + fb.width / 2, fb.y + fb.height / 2);
    program->stage().wheel(fb.x + fb.width / 2, fb.y + fb.height / 2, -10);
    EXPECT_EQ(field.scrollV(), field.maxScrollV());
    EXPECT_EQ(field.bottomScrollV(), field.numLines());
    ASSERT_TRUE(tapPromptButton("OK"));
    frames(90);  // the title's entrance

    tap(*main().launchScreen->menuButton);
    tap(*panel().settingsButton);
    tap(*menu().settingsMenu->nextTrackButton);
    ASSERT_EQ(promptTitle(), "Music");
    EXPECT_EQ(main().activePrompt->message()->maxScrollV(), 1);
    EXPECT_EQ(main().activePrompt->scrollBar()->alpha, 0);
    EXPECT_NE(main().activePrompt->scrollBar()->parent(), nullptr);  // in place, not removed
    // Every prompt's links take the program's link look.
    EXPECT_EQ(main().activePrompt->message()->styleSheet(), main().style);
}

namespace {
// The picture a menu button shows and the box it fills on the stage.
struct ShownPicture {
    std::string name;
    const platform::Bitmap* bitmap = nullptr;
    platform::Rectangle onStage;
};
void collectPictures(const platform::DisplayObject& node, std::vector<ShownPicture>& out) {
    if (!node.visible) return;
    const platform::Bitmap* shown = nullptr;
    if (auto* b = dynamic_cast<const VX_TouchButton*>(&node)) shown = b->shownBitmap().get();
    if (auto* m = dynamic_cast<const VX_MissionButton*>(&node)) shown = m->snapshot().get();
    if (shown && shown->bitmapData() && shown->bitmapData()->width() > 0) {
        out.push_back({node.name, shown, shown->getBounds(node.stage())});
        return;
    }
    if (auto* box = dynamic_cast<const platform::DisplayObjectContainer*>(&node))
        for (const auto& child : box->children()) collectPictures(*child, out);
}
}  // namespace

// On a stage larger than the menus' own, their buttons are drawn as finely as they are shown:
// each device pixel of a button's face and label comes from a pixel of its own, never from a
// stretched smaller picture, on the title and the single-player menu alike.
TEST_F(ProgramScreensTest, TheMenuButtonsAreDrawnAtTheSizeTheyAreShownAt) {
    for (const auto& [w, h] : {std::pair{800, 480}, std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{480, 800}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        VX_Program::Options o;
        o.width = w, o.height = h;
        startProgram(storeDir, o);
        ASSERT_TRUE(waitFor([&] {
            return program->main() && main().activeScreen == main().launchScreen && !program->app().splashShown() &&
                   main().screenStandsStill();
        }));
        auto sharp = [&](const std::string& where) {
            std::vector<ShownPicture> pictures;
            collectPictures(*main().activeScreen, pictures);
            ASSERT_GE(pictures.size(), 3u) << where;
            for (const auto& p : pictures) {
                SCOPED_TRACE(where + ": " + p.name);
                EXPECT_GE(p.bitmap->bitmapData()->width(), std::floor(p.onStage.width) - 1);
                EXPECT_GE(p.bitmap->bitmapData()->height(), std::floor(p.onStage.height) - 1);
            }
        };
        sharp("title");
        tap(*main().launchScreen->playButton);
        ASSERT_TRUE(waitFor(
            [&] { return main().activeScreen == main().singlePlayerMenuScreen && main().screenStandsStill(); }));
        sharp("single-player menu");
        // Back on the title, which was drawn before: still as fine.
        tap(*main().singlePlayerMenuScreen->backButton);
        ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().launchScreen && main().screenStandsStill(); }));
        sharp("title again");
    }
}

// A screen fitted to a stage of other proportions rests where the fit puts it, centred, once
// its entrance is over, reached from the title as a player goes: the custom battle's lobby,
// which slides in whole, and the connect screen, which slides in its back button; here no
// server answers, so it stays with its Retry.
TEST_F(ProgramScreensTest, AFittedScreenEndsItsEntranceCentredOnTheStage) {
    const char* previousServer = std::getenv("VEXMOOR_SERVER");
    const std::string keptServer = previousServer ? previousServer : "";
    ::setenv("VEXMOOR_SERVER", "127.0.0.1:1", 1);
    const std::vector<std::vector<const char*>> roads{
        {"tap \"playButton\"", "until \"Back\" 2000", "settle 2000", "tap \"customBattleButton\"",
         "until \"Start\" 2000", "settle 2000", "lint"},
        {"tap \"multiplayerButton\"", "until \"Retry\" 400000", "settle 2000", "lint"}};
    for (const auto& [w, h] : {std::pair{480, 800}, std::pair{1024, 768}, std::pair{800, 480}}) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + road.front());
            VX_Program::Options o;
            o.width = w, o.height = h;
            startProgram(storeDir, o);
            std::ostringstream out;
            shell::ScriptDriver::Hooks hooks;
            hooks.settled = [&] { return !program->main() || main().screenStandsStill(); };
            shell::ScriptDriver driver(program->sharedStage(), hooks, out);
            std::vector<const char*> lines{"until \"Single Player\" 2000", "settle 2000"};
            lines.insert(lines.end(), road.begin(), road.end());
            for (const char* line : lines) {
                std::string error;
                ASSERT_TRUE(driver.runLine(line, error)) << line << ": " << error << out.str();
            }
            auto& screen = *main().activeScreen;
            const double s = std::min(w / 800.0, h / 480.0), top = (h - 480 * s) / 2;
            EXPECT_NEAR(screen.scaleY, s, 1e-9);
            EXPECT_NEAR(screen.x, (w - 800 * s) / 2, 1e-9);
            EXPECT_NEAR(screen.y, top, 1e-9);
            // Its lowest buttons stand as far from the stage's bottom as its top from the top.
            auto connect = std::dynamic_pointer_cast<VX_ConnectScreen>(main().activeScreen);
            const auto b = onStage(connect ? *connect->backButton : *main().gameLobby()->leaveGameButton);
            EXPECT_GE(b.y, top);
            EXPECT_LE(b.y + b.height, h - top + 1);
        }
    }
    if (previousServer) ::setenv("VEXMOOR_SERVER", keptServer.c_str(), 1);
    else ::unsetenv("VEXMOOR_SERVER");
}
