/*
 * Checks how the settings panel, the stored record "gS" and the running program keep in step. A
 * test may first write a record into the store, then starts the program, which loads the record
 * into the panel's controls, and compares toggles, volumes and quality. Other tests work the
 * controls by taps and drags, look for the effect at once, and save and restart to see it again.
 * Sound settings live in static state that outlasts a program, so they are reset around each test.
 */
#include <nlohmann/json.hpp>

#include "foundation/RSystemCheck.hpp"
#include "ProgramTestKit.hpp"
#include "foundation/Zeph_Slider.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/audio/RecordingAudioBackend.hpp"
#include "shell/menu/VX_MainMenu.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/menu/VX_SettingsMenu.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace vxtest;
using nlohmann::json;

namespace {

class VX_SettingsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        VX_SoundEffects::resetForTests();
    }
    // The program goes first, so that anything it still sets in the shared sound state is wiped by
    // the reset.
    void TearDown() override {
        ProgramTest::TearDown();
        VX_SoundEffects::resetForTests();
    }
    // Kept out of SetUp because some tests have to prepare a store or an audio backend before the
    // program starts.
    void start() {
        startProgram();
        ASSERT_TRUE(waitForTitle());
    }
    VX_SettingsMenu& panel() { return *main().gameMenu->settingsMenu; }
    // The settings panel on the menu layer, as the overlay menu shows it.
    void showPanel() {
        // The menu is added only when it has no parent, so the helper can be called again while
        // the panel is shown.
        if (!main().gameMenu->parent()) main().menuLayer->addChild(main().gameMenu);
        main().gameMenu->visible = true;
        panel().visible = true;
        frames(1);
    }
    // Drags a slider's thumb from where it stands to the place of a value.
    void dragSlider(Zeph_Slider& s, double to) {
        // Gives the stage position of the thumb for a value, since pointer events use stage
        // coordinates and the slider counts in its own.
        auto at = [&](double v) { return s.localToGlobal({s.thumbCentre(v), 10}); };
        const auto from = at(s.value()), end = at(to);
        program->stage().pointerMove(from.x, from.y);
        program->stage().pointerDown(from.x, from.y);
        // A stop halfway makes this a real drag with more than one move before the release at the
        // target.
        program->stage().pointerMove((from.x + end.x) / 2, end.y);
        program->stage().pointerMove(end.x, end.y);
        program->stage().pointerUp(end.x, end.y);
    }
    // The order is that of toggleNames, and the expected lists below rely on it: index 4 is the
    // dice, 6 the FPS display and 8 the sound effects.
    std::vector<bool> toggles() {
        std::vector<bool> on;
        for (const auto& n : VX_SettingsMenu::toggleNames()) on.push_back(panel().toggle(n)->selected());
        return on;
    }
    // Starts the program over a store whose "gS" holds the record.
    void startWithRecord(const json& record) {
        {
            // Flushed and then closed by the end of this block, so that the record is on disk
            // before the program opens the store.
            platform::LocalStore store;
            store.open(storeDir.string());
            store.set("gS", record);
            store.flush();
        }
        start();
    }
    // Each of the twelve values differs from its default: flags are reversed, volumes are 20 and
    // 70 instead of 50, and quality is 2 instead of 0. A field that is not loaded therefore shows
    // up.
    static json fullRecord() {
        return {{"rTC", false}, {"aCC", false}, {"sAW", false}, {"sUTM", false}, {"sD", false}, {"sE", false},
                {"sFPS", true}, {"pM", false},  {"pS", false},  {"sV", 20},      {"mV", 70},    {"gQ", 2}};
    }
    // The last toggle has no field in the full record above, so its default of false appears in
    // both.
    const std::vector<bool> kDefaults{true, true, true, true, true, true, false, true, true, false};
};

}  // namespace

TEST_F(VX_SettingsTest, FirstStartShowsTheDefaultsAndStoresNothing) {
    start();
    EXPECT_EQ(toggles(), kDefaults);
    EXPECT_DOUBLE_EQ(panel().soundEffectsVolume->value(), 50);
    EXPECT_DOUBLE_EQ(panel().musicVolume->value(), 50);
    EXPECT_DOUBLE_EQ(VX_SoundEffects::soundEffectsTransform(), 0.5);
    EXPECT_EQ(main().fpsCounter, nullptr);
    EXPECT_EQ(panel().graphicsQuality->selectedIndex(), 0);
    // Loading defaults must not write them: the record comes into being with the first save.
    EXPECT_FALSE(main().mySharedObject.has("gS"));
    EXPECT_TRUE(main().setting("showDice"));
    EXPECT_FALSE(main().setting("showFPS"));
}

TEST_F(VX_SettingsTest, ChangesTakeEffectAtOnceAndSurviveARestart) {
    start();
    showPanel();
    tap(*panel().showFPS);
    EXPECT_TRUE(panel().showFPS->selected());
    ASSERT_NE(main().fpsCounter, nullptr);
    // The counter has no text to show until some frames have been counted.
    frames(50);
    EXPECT_FALSE(main().fpsCounter->fpsField()->text().empty());
    tap(*panel().showDice);
    EXPECT_FALSE(main().setting("showDice"));  // the engine's reader asks the control
    tap(*panel().playSoundEffects);
    EXPECT_FALSE(VX_SoundEffects::playSoundEffects());
    dragSlider(*panel().soundEffectsVolume, 80);
    EXPECT_DOUBLE_EQ(panel().soundEffectsVolume->value(), 80);
    EXPECT_DOUBLE_EQ(VX_SoundEffects::soundEffectsTransform(), 0.8);
    dragSlider(*panel().musicVolume, 10);
    EXPECT_DOUBLE_EQ(VX_SoundEffects::musicTransform(), 0.1);
    panel().graphicsQuality->setSelectedIndex(1);
    // The controls have acted already, but only this call writes them to the store. The panel was
    // shown by the helper here, not through the menu's own opening and closing.
    main().gameMenu->saveSettings();
    EXPECT_TRUE(main().mySharedObject.has("gS"));

    // Clears the volumes left in static state, so that the 0.8 and 0.1 found after the restart can
    // only come from the store.
    VX_SoundEffects::resetForTests();
    start();
    // Differs from the defaults at the three tapped toggles: dice and sound effects are off, the
    // FPS display is on.
    EXPECT_EQ(toggles(), (std::vector<bool>{true, true, true, true, false, true, true, true, false, false}));
    EXPECT_DOUBLE_EQ(panel().soundEffectsVolume->value(), 80);
    EXPECT_DOUBLE_EQ(VX_SoundEffects::soundEffectsTransform(), 0.8);
    EXPECT_DOUBLE_EQ(VX_SoundEffects::musicTransform(), 0.1);
    EXPECT_FALSE(VX_SoundEffects::playSoundEffects());
    EXPECT_EQ(panel().graphicsQuality->selectedIndex(), 1);
    EXPECT_NE(main().fpsCounter, nullptr);
    tap(*panel().showFPS);  // not on the stage: the panel is closed
    showPanel();
    tap(*panel().showFPS);
    // This also proves that the tap on the closed panel did nothing: two working taps would have
    // cancelled out and left the counter in place.
    EXPECT_EQ(main().fpsCounter, nullptr);
}

TEST_F(VX_SettingsTest, MusicToggleInTheMenusStartsNoMusicAndTeamMarkersTapCallsNothing) {
    start();
    showPanel();
    tap(*panel().playMusic);  // off
    tap(*panel().playMusic);  // on again, in the title screen
    EXPECT_TRUE(panel().playMusic->selected());
    EXPECT_EQ(panel().trackName->text(), "");  // no track was started
    tap(*panel().showUnitTeamMarkers);
    EXPECT_FALSE(main().setting("showUnitTeamMarkers"));
    // There is no engine at the title screen, so the tap on the team markers had to get by without
    // one.
    EXPECT_EQ(main().engine(), nullptr);
}

TEST_F(VX_SettingsTest, StoredRecordsAreReadByTheirFields) {
    // Most absent fields fall back alone, but "sFPS" decides for the whole record: without it the
    // stored 20 and 70 are ignored too and both volumes are 50. Flags count as on for true, 1 and
    // their texts in any case, while "yes" is off. Volumes are held to 0 to 100, so 400 gives 100
    // and -3 gives 0.
    const struct {
        const char* what;
        json change;  // applied to the full record; null removes the key
        std::vector<bool> toggles;
        double effects, music;
        int quality;
    } cases[] = {
        {"as stored", json::object(), {false, false, false, false, false, false, true, false, false, false}, 20, 70, 2},
        {"no pS turns the effects on", {{"pS", nullptr}}, {false, false, false, false, false, false, true, false, true, false}, 20, 70, 2},
        {"no gQ takes the first entry", {{"gQ", nullptr}}, {false, false, false, false, false, false, true, false, false, false}, 20, 70, 0},
        {"no sFPS takes every default", {{"sFPS", nullptr}}, {true, true, true, true, true, true, false, true, true, false}, 50, 50, 0},
        {"flags as texts and numbers", {{"rTC", "1"}, {"aCC", "TRUE"}, {"sAW", "yes"}, {"sUTM", 1}, {"pS", "true"}},
         {true, true, false, true, false, false, true, false, true, false}, 20, 70, 2},
        {"gQ past the list keeps the choice", {{"gQ", 3}}, {false, false, false, false, false, false, true, false, false, false}, 20, 70, 0},
        {"volumes clamped, no number is 50", {{"sV", "loud"}, {"mV", 400}}, {false, false, false, false, false, false, true, false, false, false}, 50, 100, 2},
        {"the focus setting, absent from older records", {{"pFL", "true"}}, {false, false, false, false, false, false, true, false, false, true}, 20, 70, 2},
        {"negative volume", {{"sV", -3}}, {false, false, false, false, false, false, true, false, false, false}, 0, 70, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that no change carries over to the next one.
        json record = fullRecord();
        for (const auto& [k, v] : c.change.items()) {
            // In the table null means that the key is left out, which is not the same as storing a
            // null.
            if (v.is_null())
                record.erase(k);
            else
                record[k] = v;
        }
        startWithRecord(record);
        EXPECT_EQ(toggles(), c.toggles);
        EXPECT_DOUBLE_EQ(panel().soundEffectsVolume->value(), c.effects);
        EXPECT_DOUBLE_EQ(panel().musicVolume->value(), c.music);
        // The slider runs to 100 and the sound transform to 1, so 20 becomes 0.2.
        EXPECT_DOUBLE_EQ(VX_SoundEffects::soundEffectsTransform(), c.effects / 100);
        EXPECT_EQ(panel().graphicsQuality->selectedIndex(), c.quality);
        // Index 6 is the FPS toggle: the counter must exist exactly when that is on.
        EXPECT_EQ(main().fpsCounter != nullptr, c.toggles[6]);
    }
}

TEST_F(VX_SettingsTest, ARecordThatIsNoObjectTakesTheDefaultsAndStaysUntilTheNextSave) {
    // A plain text is valid JSON and can be stored, but it has no fields to read.
    startWithRecord("gibberish");
    EXPECT_EQ(toggles(), kDefaults);
    EXPECT_EQ(main().mySharedObject.get("gS"), json("gibberish"));
    main().gameMenu->saveSettings();
    EXPECT_TRUE(main().mySharedObject.get("gS").is_object());
    // The twelve fields of the full record and "pFL", which older records lack.
    EXPECT_EQ(main().mySharedObject.get("gS").size(), 13u);
}

TEST_F(VX_SettingsTest, InABattleDiceEventsMusicVolumeAndMusicTakeEffectAtOnce) {
    auto audio = std::make_shared<platform::RecordingAudioBackend>();
    // Set after the fixture's reset and before the start, so that the music of the battle reaches
    // the recorder.
    VX_SoundEffects::setBackend(audio);
    start();
    ASSERT_TRUE(openSinglePlayerMenu() && startQuickBattle());
    auto engine = main().engine();
    // Music starts some time after the battle does, and the checks on volume and toggle below need
    // it playing.
    ASSERT_TRUE(waitFor([&] { return audio->musicPlaying(); }));
    main().gameMenu->setVisible(true);
    tap(*main().gameMenu->mainMenu->settingsButton);
    // Both are on beforehand, so the false values after the taps are the work of the taps.
    EXPECT_TRUE(engine->showDice() && engine->showEvents());
    tap(*panel().showDice);
    tap(*panel().showEvents);
    EXPECT_FALSE(engine->showDice());
    EXPECT_FALSE(engine->showEvents());
    dragSlider(*panel().musicVolume, 30);
    EXPECT_DOUBLE_EQ(audio->musicVolume(), 0.3);
    tap(*panel().playMusic);
    EXPECT_FALSE(audio->musicPlaying());
    tap(*panel().playMusic);
    // In a battle, turning music back on starts it at once, unlike at the title screen, where no
    // track is started.
    EXPECT_TRUE(audio->musicPlaying());
    main().gameMenu->setVisible(false);
}
