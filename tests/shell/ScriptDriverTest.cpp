/*
 * Runs short scripts through ScriptDriver against a small stage and checks the returned code, the
 * error text with its script name and line number, and the printed output. Listeners on the
 * controls and on the stage write down what reaches them, so a test can compare the effects of a
 * script in order. Each run makes a new driver, but the stage, the event record, both streams and
 * the frame clock carry on through the test, so a later check sees earlier results unless they are
 * cleared. The stage size parser and the screen report are tested here as well.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>

#include "foundation/Animate.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/TextField.hpp"
#include "shell/ScriptDriver.hpp"

using namespace platform;

namespace {

// A stage with one labelled button, one named icon button, a log with a link and a
// record of what reached the stage.
class ScriptDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        stage = std::make_shared<Stage>(400, 300);
        // The label carries markup, yet scripts find the button by the plain word Ready.
        ok = std::make_shared<VX_TouchButton>("<b>Ready</b>");
        ok->setSize(80, 40);
        ok->x = 20, ok->y = 200;
        ok->setOnClick([this] { events.push_back("Ready"); });
        stage->addChild(ok);
        // With an empty label this button can be found only by the name given on the next line.
        icon = std::make_shared<VX_TouchButton>("", "confirm_icon");
        icon->name = "endTurnButton";
        icon->setSize(40, 40);
        icon->x = 300, icon->y = 200;
        icon->setOnClick([this] { events.push_back("endTurn"); });
        stage->addChild(icon);
        log = std::make_shared<TextField>();
        log->setWidth(300);
        log->setHtmlText("Red's <a href='event:u3'>Goblin</a> waits.");
        stage->addChild(log);
        // The casts in these listeners are unchecked: each relies on its event type arriving with
        // the matching event class.
        stage->addEventListener(EventType::Link, [this](Event& e) {
            events.push_back("link " + static_cast<TextEvent&>(e).text);
        });
        stage->addEventListener(EventType::KeyDown, [this](Event& e) {
            auto& k = static_cast<KeyboardEvent&>(e);
            events.push_back("key " + std::to_string(k.keyCode) + (k.shiftKey ? " shift" : ""));
        });
        stage->addEventListener(EventType::TextInput, [this](Event& e) {
            events.push_back("text " + static_cast<TextEvent&>(e).text);
        });
        stage->addEventListener(EventType::MouseWheel, [this](Event& e) {
            events.push_back("wheel " + std::to_string(static_cast<MouseEvent&>(e).delta));
        });
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the fixture lets go of the stage first, then the
        // shared state is cleared.
        stage.reset();
        reset();
    }
    static void reset() {
        Animate::resetForTests();
        MovieClip::resetForTests();
        FrameClock::instance().resetForTests();
    }
    // With no hooks given, a command that needs one fails, as digest does in the table of
    // malformed lines.
    int run(const std::string& script, shell::ScriptDriver::Hooks hooks = {}) {
        shell::ScriptDriver driver(stage, std::move(hooks), out);
        return driver.run(script, "test.vxs", err);
    }
    std::shared_ptr<Stage> stage;
    std::shared_ptr<VX_TouchButton> ok, icon;
    std::shared_ptr<TextField> log;
    // Kept in order of arrival and mostly compared whole, so an extra event fails a test just as a
    // missing one does.
    std::vector<std::string> events;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(ScriptDriverTest, TapsFindButtonsByLabelOrFieldNameAndLinksByText) {
    // The last tap goes by position: 60,220 is the middle of the Ready button, which starts at
    // 20,200 and is 80 by 40. The link's event gives u3, without the event: prefix.
    EXPECT_EQ(run("tap \"Ready\"\ntap \"endTurnButton\"\ntap \"Goblin\"\ntap 60 220\n"), 0) << err.str();
    EXPECT_EQ(events, (std::vector<std::string>{"Ready", "endTurn", "link u3", "Ready"}));
}

TEST_F(ScriptDriverTest, HiddenOrMissingControlsFailButTapQuestionMarkGoesOn) {
    ok->visible = false;
    // Neither a hidden control nor an unknown one stops the script here, and the comment and the
    // blank line between them are passed over.
    EXPECT_EQ(run("tap? \"Ready\"\n# a comment\n\ntap? \"Nothing\"\n"), 0) << err.str();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(run("wait 2\ntap \"Ready\"\ntap \"endTurnButton\"\n"), 1);
    EXPECT_EQ(err.str(), "test.vxs:2: no visible control \"Ready\"\n");
    EXPECT_TRUE(events.empty()) << "the lines after a failed one do not run";
}

TEST_F(ScriptDriverTest, KeysTypedTextAndWheelReachTheStage) {
    // A lower case l gives key code 76 with no shift. What follows type is sent as one text, with
    // its space kept.
    EXPECT_EQ(run("key End\nkey Shift+Enter\nkey F3\nkey l\ntype hello there\nwheel 10 10 -2\n"), 0) << err.str();
    EXPECT_EQ(events, (std::vector<std::string>{"key 35", "key 13 shift", "key 114", "key 76", "text hello there",
                                                "wheel -2"}));
}

TEST_F(ScriptDriverTest, MalformedLinesFailWithTheirLineNumber) {
    // A line can be refused for its values as well as its form: 99999999 is over the limit for
    // wait, a pinch factor of 0 is not above 0, and nan is not taken as a coordinate.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"tap 1 2 3", "expected: tap X Y | tap \"Label\" | tap? \"Label\""},
        {"tap \"Ready", "unclosed quote"},
        {"wait -3", "expected: wait N (frames, 0 to 1000000)"},
        {"wait 99999999", "expected: wait N (frames, 0 to 1000000)"},
        {"key Hyper", "unknown key \"Hyper\""},
        {"pinch 10 10 0", "expected: pinch X Y FACTOR (FACTOR above 0)"},
        {"wheel 1 1 0.5", "expected: wheel X Y N (N whole steps)"},
        {"drag 1 2 3 nan", "expected: drag X1 Y1 X2 Y2"},
        {"digest", "nothing here has a digest"},
        {"resize 10", "expected: resize W H (0 to 16384)"},
    };
    for (const auto& c : cases) {
        err.str("");
        EXPECT_EQ(run(std::string("wait 0\n") + c.line + "\n"), 1) << c.line;
        EXPECT_EQ(err.str(), std::string("test.vxs:2: ") + c.message + "\n") << c.line;
    }
}

TEST_F(ScriptDriverTest, UntilWaitsForATextAndFailsClearlyWhenItNeverComes) {
    auto notice = std::make_shared<TextField>();
    stage->addChild(notice);
    // Stands in for a game that shows its text later: the notice stays empty until frame 5.
    auto id = FrameClock::instance().addListener(FrameClock::Phase::FrameProcesses, [&] {
        if (FrameClock::instance().frameNumber() == 5) notice->setText("Your Turn");
    });
    EXPECT_EQ(run("until \"Your Turn\" 10\n"), 0) << err.str();
    // The wait ends in the frame where the text appears and does not use up all 10.
    EXPECT_EQ(FrameClock::instance().frameNumber(), 5);
    EXPECT_EQ(run("until \"Victory\" 3\n"), 1);
    EXPECT_EQ(err.str(), "test.vxs:1: \"Victory\" not shown within 3 frames\n");
    // The listener refers to the local notice, so it has to be removed before notice goes out of
    // scope.
    FrameClock::instance().removeListener(id);
}

TEST_F(ScriptDriverTest, TextsListsVisibleTextsAndButtonLabels) {
    icon->visible = false;
    EXPECT_EQ(run("texts\n"), 0);
    // Both texts are listed without their markup, and the hidden icon button adds nothing.
    EXPECT_EQ(out.str(), "Ready\nRed's Goblin waits.\n");
}

TEST_F(ScriptDriverTest, HooksAnswerDigestLayoutAndResize) {
    std::string resized;
    shell::ScriptDriver::Hooks hooks;
    hooks.digest = [] { return std::string("abc123"); };
    hooks.layout = [] { return std::string("layout side-bar\n"); };
    hooks.resized = [&](int w, int h) { resized = std::to_string(w) + "x" + std::to_string(h); };
    EXPECT_EQ(run("digest\nlayout\nresize 640 360\n", hooks), 0) << err.str();
    // The driver ends the digest with a newline of its own, while the layout text brings its
    // newline along and is printed unchanged.
    EXPECT_EQ(out.str(), "abc123\nlayout side-bar\n");
    EXPECT_EQ(resized, "640x360");
    // The stage itself is resized too, besides the hook being told.
    EXPECT_EQ(stage->stageWidth(), 640);
}

TEST_F(ScriptDriverTest, ScreenshotWritesTheStageAsAPng) {
    const std::string path = ::testing::TempDir() + "vx_driver_shot.png";
    EXPECT_EQ(run("screenshot " + path + "\n"), 0) << err.str();
    auto img = loadImagePng(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 400);
    EXPECT_EQ(img->height(), 300);
    std::remove(path.c_str());
    EXPECT_EQ(run("resize 0 0\nscreenshot " + path + "\n"), 1);
    EXPECT_EQ(err.str(), "test.vxs:2: the stage has no size to take a screenshot of\n");
}

TEST_F(ScriptDriverTest, StageSizesParse) {
    int w = 0, h = 0;
    EXPECT_TRUE(shell::parseStageSize("1920x1080", w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    // Both numbers must be present, whole and above 0, with nothing else in between or after;
    // 99999 is refused as too large. The resize command differs in that it accepts 0.
    for (const char* bad : {"", "800", "x480", "800x", "0x480", "-5x4", "99999x4", "8a0x480"})
        EXPECT_FALSE(shell::parseStageSize(bad, w, h)) << bad;
}

TEST_F(ScriptDriverTest, PointTapsWhatTheHookPointsAtAndTargetTheOfferedTarget) {
    shell::ScriptDriver::Hooks hooks;
    bool pointing = true;
    // The flag is captured by reference, so the test can switch it off later even in a copy of the
    // hooks. The coordinates are filled in either way, so the result alone must decide whether a
    // tap is made.
    hooks.pointed = [&pointing](double& x, double& y) {
        x = 320, y = 220;  // the end-turn button
        return pointing;
    };
    // Only index 2 is offered; for others the coordinates are left untouched.
    hooks.target = [](int index, double& x, double& y) {
        if (index != 2) return false;
        x = 60, y = 220;  // the Ready button
        return true;
    };
    EXPECT_EQ(run("point\ntarget 2\ntouchpoints 2\n", hooks), 0) << err.str();
    EXPECT_EQ(events, (std::vector<std::string>{"endTurn", "Ready"}));
    EXPECT_EQ(stage->maxTouchPoints(), 2);
    pointing = false;
    EXPECT_EQ(run("point?\n", hooks), 0) << err.str();
    // Still two events: point? made no tap, although the hook had filled in a position.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(run("point\n", hooks), 1);
    EXPECT_EQ(err.str(), "test.vxs:1: nothing is pointed at\n");
    err.str("");
    EXPECT_EQ(run("target 1\n", hooks), 1);
    EXPECT_EQ(err.str(), "test.vxs:1: no target 1 is offered\n");
    err.str("");
    // "target?" taps an offered target and passes over one that is not.
    EXPECT_EQ(run("target? 1\ntarget? 2\n", hooks), 0) << err.str();
    EXPECT_EQ(events, (std::vector<std::string>{"endTurn", "Ready", "Ready"}));
    // Run without hooks, so there is no command list to write.
    EXPECT_EQ(run("commands /tmp/never\n"), 1);
    EXPECT_EQ(err.str(), "test.vxs:1: this run has no command list\n");
}

// What a window test reads to click: every control with its name, label and place; fields
// and check boxes by their place among their kind, a disabled button marked so.
TEST_F(ScriptDriverTest, TheScreenReportListsEachControlWhereItStands) {
    auto first = std::make_shared<VX_TextInputField>();
    first->setSize(100, 30);
    first->x = 10, first->y = 10;
    stage->addChild(first);
    auto second = std::make_shared<VX_TextInputField>();
    second->setSize(100, 30);
    second->x = 10, second->y = 50;
    stage->addChild(second);
    auto box = std::make_shared<Zeph_TouchCheckBox>(32, 32);
    box->x = 150, box->y = 50;
    stage->addChild(box);
    // Disabled so that one control in the report must carry 0 in its enabled column.
    icon->disable();
    std::ostringstream report;
    shell::writeScreenReport(*stage, report);
    // "control X Y W H ENABLED NAME|LABEL" by NAME|LABEL; the bounds are what is drawn, frames included.
    std::map<std::string, std::array<int, 5>> controls;
    std::istringstream lines(report.str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string kind, key;
        std::array<int, 5> f{};
        in >> kind >> f[0] >> f[1] >> f[2] >> f[3] >> f[4] >> std::ws;
        // The key is read as the rest of the line because labels such as "field 1" contain a
        // space. Lines of other kinds do not fit the five numbers, but the check of kind below
        // drops them.
        std::getline(in, key);
        if (kind == "control") controls[key] = f;
    }
    // A point that must lie inside the control, mostly its middle: the first field starts at 10,10
    // and is 100 by 30, which gives 60,25. The key has the name before the bar and the label after
    // it, and either may be empty.
    struct Expected {
        const char* key;
        int middleX, middleY, enabled;
    };
    for (const Expected& e : {Expected{"|Ready", 60, 220, 1}, Expected{"endTurnButton|", 320, 220, 0},
                              Expected{"|field 1", 60, 25, 1}, Expected{"|field 2", 60, 65, 1},
                              Expected{"|check box 1", 166, 66, 1}, Expected{"|Goblin", 50, 10, 1}}) {
        // Checked before the lookup below, since operator[] on a map would add an entry of zeros
        // for a missing key.
        ASSERT_TRUE(controls.count(e.key)) << e.key << " in\n" << report.str();
        const auto& f = controls[e.key];
        // The bounds only have to contain the point, so frames drawn around a control may widen
        // them.
        EXPECT_TRUE(f[0] <= e.middleX && e.middleX <= f[0] + f[2] && f[1] <= e.middleY && e.middleY <= f[1] + f[3])
            << e.key << " in\n" << report.str();
        EXPECT_EQ(f[4], e.enabled) << e.key;
    }
    EXPECT_NE(report.str().find("text Ready\n"), std::string::npos) << report.str();
    // A tap on "field 2" reaches the second field, not the first.
    EXPECT_EQ(run("tap \"field 2\"\ntype hello\n"), 0) << err.str();
    EXPECT_EQ(first->text(), "");
    // The type command names no field, so the text landing here shows which one the tap had
    // chosen.
    EXPECT_EQ(second->text(), "hello");
}
