/*
 * Runs the whole program and drives its menu with taps and key events, at the title screen and in
 * a battle. The fixture starts the program and waits for the title, so a test begins with the menu
 * closed and the launch screen's menu button in reach. From there a test opens the menu, moves
 * between its main and settings panels or raises a prompt, and reads the result back from the
 * program's main object. What is checked beside the panels is what opening and closing bring
 * along: the children of the menu layer, the engine's pause and the saved settings record.
 */
#include "ProgramTestKit.hpp"
#include "platform/input/KeyCodes.hpp"
#include "shell/menu/VX_MainMenu.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/menu/VX_SettingsMenu.hpp"
#include "vx/VX_Player.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace vxtest;

namespace {

class VX_MenuTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startProgram();
        ASSERT_TRUE(waitForTitle());
    }
    VX_Menu& menu() { return *main().gameMenu; }
    VX_MainMenu& panel() { return *menu().mainMenu; }
    // Being open shows in two places: the menu must hang on the menu layer itself, while for the
    // disabler it is enough to have some parent.
    bool onLayer() { return menu().parent() == main().menuLayer.get() && main().menuDisabler->parent(); }
};

}  // namespace

TEST_F(VX_MenuTest, TheTitlesMenuButtonOpensTheMainPanelWithoutTheBattleButtons) {
    EXPECT_FALSE(menu().isOpen());
    tap(*main().launchScreen->menuButton);
    ASSERT_TRUE(menu().isOpen());
    EXPECT_TRUE(onLayer());
    EXPECT_TRUE(panel().visible);
    EXPECT_FALSE(menu().settingsMenu->visible);
    EXPECT_FALSE(panel().surrenderButton->visible);
    EXPECT_FALSE(panel().exitGameButton->visible);
    EXPECT_GE(menu().x, 0);
    EXPECT_GE(menu().y, 0);
    tap(*panel().exitMenuButton);
    EXPECT_FALSE(menu().isOpen());
    // Zero children means that nothing put on the layer together with the menu stays behind when
    // it closes.
    EXPECT_EQ(main().menuLayer->numChildren(), 0);
}

TEST_F(VX_MenuTest, LeavingTheSettingsPanelSavesAndTheMenuReopensOnTheMainPanel) {
    tap(*main().launchScreen->menuButton);
    tap(*panel().settingsButton);
    ASSERT_TRUE(menu().settingsMenu->visible);
    EXPECT_FALSE(panel().visible);
    tap(*menu().settingsMenu->nextTrackButton);
    EXPECT_EQ(promptTitle(), "Music");
    EXPECT_EQ(main().activePrompt->messageText(), "Music tracks can only be changed during a game.");
    main().hidePrompt();
    // Opening the settings panel and tapping its track button has stored nothing so far. The
    // record appears only when the panel is left.
    EXPECT_FALSE(main().mySharedObject.has("gS"));
    // Events are on by default, so this tap turns them off and "sE" is stored as false. The second
    // tap further down turns them on again and gives true.
    tap(*menu().settingsMenu->showEvents);
    menu().setVisible(false);  // closed from the settings panel
    ASSERT_TRUE(main().mySharedObject.has("gS"));
    EXPECT_EQ(main().mySharedObject.get("gS")["sE"], false);
    menu().setVisible(true);
    EXPECT_TRUE(panel().visible);
    EXPECT_FALSE(menu().settingsMenu->visible);
    tap(*panel().settingsButton);
    tap(*menu().settingsMenu->showEvents);
    // The other way out of the settings panel: it saves as closing does, but the menu stays open
    // on its main panel.
    tap(*menu().settingsMenu->mainMenuButton);
    EXPECT_TRUE(panel().visible);
    EXPECT_EQ(main().mySharedObject.get("gS")["sE"], true);
}

TEST_F(VX_MenuTest, ExitAsksAndCancelKeepsTheProgramRunningOkEndsWithStatusZero) {
    tap(*main().launchScreen->menuButton);
    tap(*panel().exitAppButton);
    EXPECT_EQ(promptTitle(), "Exit Application");
    ASSERT_TRUE(tapPromptButton("Cancel"));
    // A few frames pass first, so that an exit that merely comes late would be noticed too.
    frames(5);
    EXPECT_FALSE(program->finished());
    tap(*panel().exitAppButton);
    ASSERT_TRUE(tapPromptButton("OK"));
    // The end of the program is polled for, because it need not have happened by the time the tap
    // returns.
    EXPECT_TRUE(waitFor([&] { return program->finished(); }, 200));
    EXPECT_EQ(program->exitCode(), 0);
}

TEST_F(VX_MenuTest, InABattleTheMenuPausesShowsTheBattleButtonsAndSurrenderIsCheckedAtTheOk) {
    ASSERT_TRUE(openSinglePlayerMenu() && startQuickBattle());
    auto engine = main().engine();
    menu().setVisible(true);
    EXPECT_TRUE(engine->isPaused);
    EXPECT_TRUE(panel().surrenderButton->visible);
    EXPECT_TRUE(panel().exitGameButton->visible);
    tap(*panel().settingsButton);
    tap(*menu().settingsMenu->nextTrackButton);
    EXPECT_EQ(main().activePrompt, nullptr);  // tracks change in a battle
    menu().setVisible(false);
    EXPECT_FALSE(engine->isPaused);

    menu().setVisible(true);
    tap(*panel().surrenderButton);
    // The active player is dereferenced after the prompt is answered, so a null one has to stop
    // the test here.
    ASSERT_NE(engine->activePlayer(), nullptr);
    ASSERT_EQ(promptTitle(), "Surrender");
    // The battle ends before the OK: the OK must do nothing then.
    main().setGameStatus(2);
    // The prompt was opened while surrender was still possible and can still be tapped now. So the
    // status has to be looked at when OK runs; a check at the opening alone would let the player
    // be eliminated.
    ASSERT_TRUE(tapPromptButton("OK"));
    EXPECT_FALSE(engine->activePlayer()->isEliminated());
    // Back to the running status before the menu is closed, so that the test ends in the state the
    // battle had.
    main().setGameStatus(1);
    menu().setVisible(false);
}

TEST_F(VX_MenuTest, MenuKeysToggleTheMenuOnceAndEnterConfirmsThePrompt) {
    auto& stage = program->stage();
    // The rows act on one menu and its state carries over: Home opens it, Shift+Home leaves it
    // open, the menu key closes it, Menu opens it again, and Enter and A change nothing.
    const struct {
        int key;
        bool shift;
        bool toggles;
    } keys[] = {{platform::KeyCode::Home, false, true}, {platform::KeyCode::Home, true, false},
                {VX_Main::kMenuKeyCode, false, true},    {platform::KeyCode::Menu, false, true},
                {platform::KeyCode::Enter, false, false}, {'A', false, false}};
    for (const auto& k : keys) {
        // Comparing with the state just before the key keeps a row's expectation independent of
        // the rows above it.
        const bool before = menu().isOpen();
        stage.keyDown(k.key, 0, false, k.shift);
        EXPECT_EQ(menu().isOpen(), k.toggles ? !before : before) << k.key << (k.shift ? " with Shift" : "");
    }
    // Three toggles from closed leave the menu open, so it is closed before the prompt is shown.
    menu().setVisible(false);
    main().showPrompt("VX_MessagePrompt", "Note", "Press Enter");
    stage.keyDown(platform::KeyCode::Enter, 0, false, true);  // Shift+Enter: nothing
    EXPECT_EQ(promptTitle(), "Note");
    stage.keyDown(platform::KeyCode::Enter);
    EXPECT_EQ(main().activePrompt, nullptr);
}

namespace {
// Searches depth first, a node before its children, and returns the first match or null.
// Visibility is asked only of the node that bears the name: a hidden container is still searched,
// so a visible child inside it can be found.
platform::DisplayObject* findNamed(platform::DisplayObject& node, const std::string& name) {
    if (node.name == name && node.visible) return &node;
    if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(&node))
        for (const auto& child : c->children())
            if (auto* found = findNamed(*child, name)) return found;
    return nullptr;
}
}  // namespace

TEST_F(VX_MenuTest, TheBattleScreensGearButtonOpensTheMenuAndLeavingTheBattleClosesIt) {
    ASSERT_TRUE(openSinglePlayerMenu() && startQuickBattle());
    auto engine = main().engine();
    frames(5);
    auto* gear = findNamed(*engine, "menuButton");
    ASSERT_NE(gear, nullptr);
    tap(*gear);
    ASSERT_TRUE(menu().isOpen());
    EXPECT_TRUE(engine->isPaused);
    tap(*panel().exitGameButton);
    EXPECT_FALSE(menu().isOpen());
    EXPECT_EQ(main().menuLayer->numChildren(), 0);
    // The screen changes some time after the tap, hence the wait. The null test comes first
    // because two null screens would compare equal and end the wait too early.
    ASSERT_TRUE(waitFor([&] { return main().activeScreen && main().activeScreen == main().singlePlayerMenuScreen; }));
}
