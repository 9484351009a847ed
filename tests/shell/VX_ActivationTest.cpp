#include <fstream>

#include "ProgramTestKit.hpp"
#include "platform/audio/RecordingAudioBackend.hpp"
#include "platform/display/Events.hpp"
#include "platform/input/KeyCodes.hpp"
#include "platform/text/TextField.hpp"
#include "platform/window/Desktop.hpp"
#include "shell/menu/VX_MainMenu.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/menu/VX_SettingsMenu.hpp"
#include "shell/VX_SplashClips.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace vxtest;

namespace {

// The desktop as a test sees it: what was asked of it, and an on-screen keyboard or not.
class RecordingDesktop : public platform::Desktop::Backend {
public:
    bool keepAwake(bool on) override {
        awake = on;
        ++awakeCalls;
        return true;
    }
    bool openUrl(const std::string& url) override {
        pages.push_back(url);
        return true;
    }
    bool hasScreenKeyboard() const override { return screenKeyboard; }
    bool awake = false;
    int awakeCalls = 0;
    bool screenKeyboard = false;
    std::vector<std::string> pages;
};

class VX_ActivationTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        VX_SoundEffects::resetForTests();
        audio = std::make_shared<platform::RecordingAudioBackend>();
        VX_SoundEffects::setBackend(audio);
        desktop = std::make_shared<RecordingDesktop>();
        previousDesktop = platform::Desktop::install(desktop);
        startProgram();
        ASSERT_TRUE(waitForTitle());
    }
    void TearDown() override {
        ProgramTest::TearDown();
        platform::Desktop::install(previousDesktop);
        VX_SoundEffects::resetForTests();
    }
    // What the window host dispatches on the stage for the window's changes.
    void window(const char* type) {
        platform::Event e(type);
        program->stage().dispatchEvent(e);
    }
    VX_Menu& menu() { return *main().gameMenu; }
    bool inBackground() {
        return !main().isActivated() && VX_SoundEffects::isMuted() && !audio->musicPlaying() &&
               platform::FrameClock::instance().frameRate() == VX_Main::standbyFrameRate && !main().useAnimations() &&
               !desktop->awake;
    }
    bool inForeground() {
        return main().isActivated() && !VX_SoundEffects::isMuted() &&
               platform::FrameClock::instance().frameRate() == int(VX_App::originalFrameRate) && desktop->awake;
    }
    nlohmann::json storedFile() { return nlohmann::json::parse(std::ifstream(storeDir / "vexmoor.json")); }

    std::shared_ptr<platform::RecordingAudioBackend> audio;
    std::shared_ptr<RecordingDesktop> desktop;
    std::shared_ptr<platform::Desktop::Backend> previousDesktop;
};

}  // namespace

TEST_F(VX_ActivationTest, MinimisingPausesAndSavesTheBattleAndRestoringResumesItOnlyWithTheMenuClosed) {
    EXPECT_TRUE(desktop->awake);  // kept awake from the start
    ASSERT_TRUE(openSinglePlayerMenu() && startQuickBattle());
    auto engine = main().engine();
    ASSERT_TRUE(playUntil([&] { return audio->musicPlaying() && engine->endTurnButtonEnabled; }, 20000));
    // One turn on, so that the store holds more than the start.
    engine->sendEndTurnCommand();
    ASSERT_TRUE(waitFor([&] { return engine->endTurnButtonEnabled; }, 20000));
    const auto listBefore = main().commandList();
    const auto lastEntry = listBefore.substr(listBefore.rfind("<c>"));
    // Cleared here, so what the device holds next is the save the pause made.
    main().mySharedObject.set("gameInProgress", "");
    main().mySharedObject.flush();
    const auto playedBefore = storedFile()["values"]["stats"]["timePlayed"].get<long long>();

    window(platform::EventType::Deactivate);  // focus first, as a window manager sends it
    window(platform::EventType::WindowHidden);
    EXPECT_TRUE(inBackground());
    EXPECT_TRUE(engine->isPaused);
    EXPECT_FALSE(engine->endTurnButtonEnabled);
    // The paused battle is on the device with everything played so far, and the play time.
    const auto stored = storedFile()["values"];
    const auto saved = stored["gameInProgress"].get<std::string>();
    EXPECT_EQ(saved.rfind(listBefore.substr(0, listBefore.find("</c>")), 0), 0u);
    EXPECT_NE(saved.find(lastEntry), std::string::npos);
    EXPECT_GT(stored["stats"]["timePlayed"].get<long long>(), playedBefore);
    frames(40);
    EXPECT_TRUE(engine->isPaused);

    // Back with the menu opened meanwhile: the battle stays paused until the menu closes.
    program->stage().keyDown(platform::KeyCode::Home);
    ASSERT_TRUE(menu().isOpen());
    window(platform::EventType::WindowShown);
    window(platform::EventType::Activate);
    EXPECT_TRUE(inForeground());
    EXPECT_TRUE(main().useAnimations());
    EXPECT_TRUE(audio->musicPlaying());  // the battle runs and the music setting is on
    EXPECT_TRUE(engine->isPaused);
    menu().setVisible(false);
    EXPECT_FALSE(engine->isPaused);

    // Back with the menu closed: at once.
    window(platform::EventType::WindowHidden);
    EXPECT_TRUE(engine->isPaused);
    window(platform::EventType::WindowShown);
    EXPECT_TRUE(inForeground());
    EXPECT_FALSE(engine->isPaused);
}

TEST_F(VX_ActivationTest, FocusLossGoesToTheBackgroundOnlyWhenTheSettingSaysSoAndTheSettingIsKept) {
    window(platform::EventType::Deactivate);
    EXPECT_TRUE(main().isActivated());
    window(platform::EventType::Activate);

    menu().setVisible(true);
    tap(*menu().mainMenu->settingsButton);
    auto& toggle = *menu().settingsMenu->pauseOnFocusLoss;
    EXPECT_FALSE(toggle.selected());
    tap(toggle);
    ASSERT_TRUE(toggle.selected());
    tap(*menu().settingsMenu->mainMenuButton);
    menu().setVisible(false);
    EXPECT_EQ(main().mySharedObject.get("gS")["pFL"], true);

    window(platform::EventType::Deactivate);
    EXPECT_TRUE(inBackground());
    // Minimised and restored while another window has the focus: still in the background.
    window(platform::EventType::WindowHidden);
    window(platform::EventType::WindowShown);
    EXPECT_FALSE(main().isActivated());
    window(platform::EventType::Activate);
    EXPECT_TRUE(inForeground());
    // In the menus no music comes back, though the music setting is on.
    EXPECT_FALSE(audio->musicPlaying());

    startProgram();
    ASSERT_TRUE(waitForTitle());
    EXPECT_TRUE(main().setting("pauseOnFocusLoss"));
}

TEST_F(VX_ActivationTest, ABattleStartedInTheBackgroundIsBuiltOnlyOnReturn) {
    ASSERT_TRUE(openSinglePlayerMenu());
    window(platform::EventType::WindowHidden);
    main().generateQuickBattle();
    frames(200);
    ASSERT_NE(main().engine(), nullptr);
    EXPECT_FALSE(main().engine()->gameInitialized);
    window(platform::EventType::WindowShown);
    EXPECT_TRUE(main().engine()->gameInitialized);
    EXPECT_TRUE(waitFor([&] { return main().engine()->gameStarted && !main().runningCommandList(); }));
}

TEST_F(VX_ActivationTest, AfterTheWinnerIsKnownReturningPlaysNoMusic) {
    ASSERT_TRUE(openSinglePlayerMenu() && startQuickBattle());
    ASSERT_TRUE(playUntil([&] { return promptTitle() == "Defeat!" || promptTitle() == "Victory!"; }));
    EXPECT_EQ(main().gameStatus(), 2);
    window(platform::EventType::WindowHidden);
    window(platform::EventType::WindowShown);
    EXPECT_TRUE(main().isActivated());
    EXPECT_FALSE(audio->musicPlaying());
    // Nor does the music toggle start it now.
    menu().setVisible(true);
    tap(*menu().mainMenu->settingsButton);
    tap(*menu().settingsMenu->playMusic);
    tap(*menu().settingsMenu->playMusic);
    EXPECT_FALSE(audio->musicPlaying());
}

TEST_F(VX_ActivationTest, ATutorialStartStopsTheTitlesTorchLoop) {
    ASSERT_EQ(audio->callsStartingWith("effect " + VX_LaunchScreen::kTorchSound).size(), 1u);
    EXPECT_FALSE(audio->playingChannels().empty());
    main().startTutorial("01");
    EXPECT_TRUE(audio->playingChannels().empty());
}

TEST_F(VX_ActivationTest, TheMenuAndTitleLinksOpenTheirPagesInTheBrowser) {
    tap(*main().launchScreen->versionButton);
    tap(*main().launchScreen->vexmoorLogo);
    tap(*main().launchScreen->quillstoneLogo);
    menu().setVisible(true);
    tap(*menu().mainMenu->howToPlayButton);
    EXPECT_EQ(desktop->pages, (std::vector<std::string>{VX_LaunchScreen::kVersionNotesPage, VX_LaunchScreen::kProductPage,
                                                        VX_LaunchScreen::kMakerPage, VX_Menu::kHowToPlayPage}));
    main().openWebPage("javascript:alert(1)");
    main().openWebPage("file:///etc/passwd");
    EXPECT_EQ(desktop->pages.size(), 4u);
}

namespace {

// A menu screen with two input fields in its lower half, as a login form has.
class TwoFieldScreen : public VX_Screen {
public:
    TwoFieldScreen() {
        for (double y : {300.0, 400.0}) {
            auto f = std::make_shared<platform::TextField>();
            f->setType(platform::TextField::Type::Input);
            f->needsSoftKeyboard = true;
            f->x = 100;
            f->y = y;
            f->setWidth(200);
            f->setHeight(30);
            addChild(f);
            fields.push_back(f);
        }
    }
    std::vector<std::shared_ptr<platform::TextField>> fields;
};

}  // namespace

TEST_F(VX_ActivationTest, TheSoftKeyboardShiftsTheDisplayOnlyWhereTheDeviceHasOne) {
    auto screen = std::make_shared<TwoFieldScreen>();
    main().switchScreen(screen, false);
    frames(60);
    auto& stage = program->stage();

    stage.setFocus(screen->fields[0].get());  // no on-screen keyboard: nothing moves
    frames(12);
    EXPECT_DOUBLE_EQ(main().y, 0);
    EXPECT_FALSE(main().softkeyboardActive);
    stage.setFocus(nullptr);

    desktop->screenKeyboard = true;
    // The upper field has the focus; the lowest field's bottom comes 10 pixels above the middle.
    stage.setFocus(screen->fields[0].get());
    EXPECT_TRUE(main().softkeyboardActive);
    frames(12);
    EXPECT_DOUBLE_EQ(main().y, 240 - 430 - 10);
    // Focus moving to nothing takes the shift back.
    stage.setFocus(nullptr);
    frames(12);
    EXPECT_DOUBLE_EQ(main().y, 0);

    stage.setFocus(screen->fields[1].get());
    frames(4);
    EXPECT_LT(main().y, 0);
    // A resize during the shift puts the display back at once.
    stage.setSize(800, 480);
    main().resizeScreen();
    EXPECT_DOUBLE_EQ(main().y, 0);
    stage.requestSoftKeyboard(false);
    EXPECT_FALSE(main().softkeyboardActive);
}

TEST_F(VX_ActivationTest, AFocusOnAnObjectThatLeftTheStageIsCleared) {
    auto field = std::make_shared<platform::TextField>();
    main().launchScreen->addChild(field);
    program->stage().setFocus(field.get());
    ASSERT_EQ(program->stage().focus(), field.get());
    main().launchScreen->removeChild(field.get());
    frames(2);
    EXPECT_EQ(program->stage().focus(), nullptr);
}
