/*
 * Builds small stages by hand and compares what the screen lint says about them with the expected
 * findings. Helpers make the text fields, framed cards and buttons, and the fixture holds a 400 by
 * 300 stage and runs the check on it. Some tests want no findings at all, others want a certain
 * sentence, and one gives the lint a list of laid out pieces to measure. The last test goes
 * through ScriptDriver, where a finding either fails the script or is only printed.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/RDrawClip.hpp"
#include "foundation/RTButton.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/TextField.hpp"
#include "shell/ScreenLint.hpp"
#include "shell/ScriptDriver.hpp"

using namespace platform;

namespace {

// The format is set before the text so that the text is laid out at the given size. The box stays
// w by h however much room the text needs, which is how the tests make a cut text; those that want
// the box to fit turn autosize on afterwards.
std::shared_ptr<TextField> textField(const std::string& text, double x, double y, double w, double h, double size = 20) {
    auto f = std::make_shared<TextField>();
    TextFormat format;
    format.size = size;
    f->setDefaultTextFormat(format);
    f->setWidth(w);
    f->setHeight(h);
    f->setText(text);
    f->x = x, f->y = y;
    return f;
}

// A drawn piece of a given size with a backdrop: the frame its texts must stay inside.
std::shared_ptr<RDrawClip> frame(double x, double y, double w, double h) {
    auto f = std::make_shared<RDrawClip>();
    f->setSize(w, h);
    f->x = x, f->y = y;
    auto back = std::make_shared<Shape>();
    back->graphics().beginFill(0x202030);
    back->graphics().drawRect(0, 0, w, h);
    f->addChild(back);
    return f;
}

// The face fills the whole w by h from 0,0, so its edge is the border a label can touch. The name
// is what the findings quote.
std::shared_ptr<RTButton> button(double x, double y, double w, double h) {
    auto b = std::make_shared<RTButton>();
    b->setSize(w, h);
    auto face = std::make_shared<Shape>();
    face->graphics().beginFill(0xFF9900);
    face->graphics().drawRect(0, 0, w, h);
    b->addChild(face);
    b->x = x, b->y = y;
    b->name = "okButton";
    return b;
}

class ScreenLintTest : public ::testing::Test {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(400, 300);
    std::vector<std::string> lint(const shell::ScreenLint::Pieces& pieces = {}) {
        return shell::ScreenLint::check(*stage, pieces);
    }
    // Each finding ends in a newline, so an empty string means no findings, and a failed
    // comparison prints the findings themselves.
    static std::string joined(const std::vector<std::string>& findings) {
        std::string all;
        for (const auto& f : findings) all += f + "\n";
        return all;
    }
};

}  // namespace

TEST_F(ScreenLintTest, ACleanScreenHasNoFindings) {
    auto card = frame(10, 10, 200, 80);
    card->addChild(textField("Fire Elemental", 5, 5, 190, 30));
    stage->addChild(card);
    auto ok = std::make_shared<VX_TouchButton>("<b>Ready</b>");
    ok->setSize(100, 40);
    ok->x = 20, ok->y = 200;
    stage->addChild(ok);
    // No frame is run in this test, so the button is drawn by hand before the lint looks at it.
    ok->draw();
    // Put away wholly off the stage, as a closed pane is: not a finding.
    auto away = button(450, 10, 60, 30);
    stage->addChild(away);
    // A bare holder of a line of text draws nothing behind it: its text may be taller.
    auto line = std::make_shared<RDrawClip>();
    line->setSize(200, 10);
    line->y = 150;
    auto said = textField("Player: Good luck!", 0, 0, 10, 10);
    said->setAutoSize(TextField::AutoSize::Left);
    line->addChild(said);
    stage->addChild(line);
    // A board sized in squares, not pixels (13 x 11), with its numbers on the squares it draws.
    auto board = std::make_shared<RDrawClip>();
    board->setSize(13, 11);
    board->x = 220, board->y = 150;
    auto squares = std::make_shared<Shape>();
    squares->graphics().beginFill(0x305030);
    squares->graphics().drawRect(0, 0, 130, 110);
    board->addChild(squares);
    // The number's box spans 100 to 120 across and 80 to 104 down. That is far outside 13 x 11 but
    // inside the 130 x 110 that is drawn, so the drawn squares have to be what counts as the
    // frame.
    board->addChild(textField("2", 100, 80, 20, 24));
    stage->addChild(board);
    EXPECT_EQ(joined(lint()), "");
}

// One fixture a kind of finding, each named by what the finding says.
TEST_F(ScreenLintTest, EachKindOfFaultIsFoundAndNamed) {
    // The text in says is searched for within the joined findings, so a fixture may raise other
    // findings too. The what text only labels a failure.
    struct Case {
        const char* what;
        std::function<void(Stage&)> build;
        const char* says;
    };
    // Positions are chosen to cross one limit clearly: the button at 360 is 80 wide and ends at
    // 440 on a stage 400 wide, and the winner text starts at -30.
    const Case cases[] = {
        {"a word wider than its box",
         [](Stage& s) { s.addChild(textField("MISS", 10, 10, 50, 40, 30)); }, "text \"MISS\" is cut by its box"},
        {"a wrapped word broken in two",
         [](Stage& s) {
             // The box is 200 high, so height is not what cuts the text. The word at size 30 does
             // not fit in 60 pixels across, and wrapping breaks it.
             auto f = textField("Resists", 10, 10, 60, 200, 30);
             f->setWordWrap(true);
             s.addChild(f);
         },
         "text \"Resists\" is cut by its box"},
        {"a text running over its card's frame",
         [](Stage& s) {
             auto card = frame(10, 10, 100, 40);
             auto title = textField("Fire Elemental", 5, 5, 10, 10);
             // Autosize lets the box grow to the text, so the box no longer cuts it and the
             // finding has to come from the card, which is 100 wide.
             title->setAutoSize(TextField::AutoSize::Left);
             card->addChild(title);
             s.addChild(card);
         },
         "text \"Fire Elemental\" runs over its frame"},
        {"a number past the squares of a board sized in squares",
         [](Stage& s) {
             auto board = std::make_shared<RDrawClip>();
             board->setSize(13, 11);
             auto squares = std::make_shared<Shape>();
             squares->graphics().beginFill(0x305030);
             squares->graphics().drawRect(0, 0, 130, 110);
             board->addChild(squares);
             // Starts at 125, inside the 130 pixels of drawn squares, and its box ends at 155,
             // past them.
             board->addChild(textField("2", 125, 50, 30, 24));
             s.addChild(board);
         },
         "text \"2\" runs over its frame"},
        {"a text past the stage's edge",
         [](Stage& s) { s.addChild(textField("is the winner", -30, 100, 200, 40)); },
         "text \"is the winner\" is cut by the stage's edge"},
        {"a control partly off the stage",
         [](Stage& s) { s.addChild(button(360, 100, 80, 30)); }, "control \"okButton\" lies partly outside the stage"},
        {"a label on the button's border",
         [](Stage& s) {
             auto b = button(10, 100, 60, 40);
             // At x -3 the label begins three pixels left of the face, while the button itself
             // lies wholly on the stage.
             auto label = textField("View Log", -3, 8, 10, 10);
             label->setAutoSize(TextField::AutoSize::Left);
             b->addChild(label);
             s.addChild(b);
         },
         "button \"okButton\": its label \"View Log\" touches its border"},
        {"a cut text flattened into a bitmap",
         [](Stage& s) {
             auto scratch = std::make_shared<Sprite>();
             scratch->addChild(textField("Immune", 0, 0, 40, 40, 30));
             // The scratch sprite never joins the stage, so the finding has to reach the lint
             // through the bitmap made from it.
             auto shot = std::make_shared<Bitmap>(RDrawClip::snapClip(*scratch));
             shot->x = 50, shot->y = 50;
             s.addChild(shot);
         },
         "text \"Immune\" is cut by its box"},
    };
    for (const auto& c : cases) {
        // A new stage for each case, so that a finding left by an earlier fixture cannot satisfy a
        // later one.
        stage = std::make_shared<Stage>(400, 300);
        c.build(*stage);
        const std::string found = joined(lint());
        EXPECT_NE(found.find(c.says), std::string::npos) << c.what << ":\n" << found;
    }
}

TEST_F(ScreenLintTest, MasksHideWhatTheyCutOff) {
    // A list row past the stage's edge, masked to the stage: nothing a player sees is off.
    auto row = button(350, 10, 100, 30);
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0);
    // The mask covers exactly the stage. The row runs from 350 to 450, and only its part up to 400
    // shows through.
    mask->graphics().drawRect(0, 0, 400, 300);
    stage->addChild(mask);
    row->setMask(mask);
    stage->addChild(row);
    // A cut text wholly hidden by its mask is not seen either.
    auto hidden = textField("MISS", 10, 100, 50, 40, 30);
    auto small = std::make_shared<Shape>();
    small->graphics().beginFill(0);
    // This mask lies at 200 to 210 both ways and the text's box at 10 to 60 by 100 to 140. They do
    // not meet, so nothing of the text shows.
    small->graphics().drawRect(200, 200, 10, 10);
    stage->addChild(small);
    hidden->setMask(small);
    stage->addChild(hidden);
    EXPECT_EQ(joined(lint()), "");
}

TEST_F(ScreenLintTest, LaidOutPiecesAreDrawnAtTheirLayoutsSize) {
    auto mark = std::make_shared<Shape>();
    mark->graphics().beginFill(0xFF0000);
    mark->graphics().drawRect(0, 0, 100, 100);
    mark->x = 10, mark->y = 10;
    stage->addChild(mark);
    const std::shared_ptr<const DisplayObject> piece = mark;
    // Gives the lint a callback that returns the list. The layout starts at 10,10 just as the mark
    // does, so only the size differs between calls.
    auto pieces = [&](double w, double h) {
        return [piece, w, h] { return std::vector<shell::LaidOutPiece>{{"hitMark", piece, {10, 10, w, h}}}; };
    };
    EXPECT_EQ(joined(lint(pieces(100, 100))), "");
    // Two pixels off, one side smaller and the other larger, is let pass; half the size is not.
    EXPECT_EQ(joined(lint(pieces(98, 102))), "");
    EXPECT_EQ(joined(lint(pieces(50, 50))), "piece hitMark is drawn 100x100, its layout gives it 50x50 (at 10,10 100x100)\n");
    // The layout that has just failed gives no finding once the piece is invisible.
    mark->visible = false;
    EXPECT_EQ(joined(lint(pieces(50, 50))), "");
}

TEST_F(ScreenLintTest, LintFailsTheScriptAndLintQuestionMarkPrintsAndGoesOn) {
    stage->addChild(textField("MISS", 10, 10, 50, 40, 30));
    std::ostringstream out, err;
    shell::ScriptDriver driver(stage, {}, out);
    EXPECT_EQ(driver.run("lint?\nwait 1\n", "cut.vxs", err), 0) << err.str();
    EXPECT_NE(out.str().find("lint: text \"MISS\" is cut by its box"), std::string::npos) << out.str();
    // The lint stands on the second line, and that is the line number the error has to name.
    EXPECT_EQ(driver.run("wait 1\nlint\nwait 1\n", "cut.vxs", err), 1);
    EXPECT_NE(err.str().find("cut.vxs:2: lint found 1 fault:\n  text \"MISS\" is cut by its box"), std::string::npos)
        << err.str();
    // A new stream, because err still holds the previous message and this check compares the whole
    // text.
    std::ostringstream err2;
    EXPECT_EQ(driver.run("lint extra\n", "bad.vxs", err2), 1);
    EXPECT_EQ(err2.str(), "bad.vxs:1: expected: lint | lint?\n");
}
