/*
 * Checks a touch button and an icon container: which face shows in each state, who receives
 * presses, and how icon and label are fitted. Pointer input enters through the stage and is passed
 * to what lies under it, so buttons are placed at known coordinates. A button keeps an orange and
 * a blue bitmap and shows one of them, chosen from its pressed, toggled and disabled state. The
 * tile, face and label used to draw these bitmaps are shared between buttons and hold the layout
 * of the last one drawn. Their geometry must therefore be read straight after drawing the button
 * in question.
 */
#include <gtest/gtest.h>

#include "DrawTestFixture.hpp"
#include "foundation/VX_IconContainer.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/RenderTestUtil.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Shape.hpp"

using namespace platform;

namespace {
class TouchButtonTest : public DrawTest {
protected:
    // Puts a button's top left corner at (100, 100), so a 72 x 72 one covers 100 to 172 and
    // contains the presses at (130, 130), but not (500, 400). Drawing at once fills the bitmaps
    // and the shared parts before the caller looks at them.
    std::shared_ptr<VX_TouchButton> placed(const std::string& label, const std::string& icon, double w, double h) {
        auto b = std::make_shared<VX_TouchButton>(label, icon);
        b->setSize(w, h);
        b->x = 100, b->y = 100;
        stage->addChild(b);
        b->draw();
        return b;
    }
    void press(double x, double y) { stage->pointerDown(x, y); }
    void release(double x, double y) { stage->pointerUp(x, y); }
};

// For an untoggled button blue means pressed. Toggling swaps the two faces.
bool showsBlue(const VX_TouchButton& b) { return b.shownBitmap() == b.blueBitmap(); }
}  // namespace

TEST_F(TouchButtonTest, PressThenReleaseOutsideRestoresUpLookWithoutCallback) {
    auto b = placed("OK", "", 72, 72);
    int clicks = 0;
    b->setOnClick([&] { ++clicks; });
    press(130, 130);
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(b->stateShowing(), "down");
    EXPECT_TRUE(showsBlue(*b));
    // The pointer comes up far from the button, which must still learn of it, or it would stay
    // stuck in its down look.
    release(500, 400);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(b->stateShowing(), "up");
    EXPECT_FALSE(showsBlue(*b));
    EXPECT_EQ(clicks, 0);
}

TEST_F(TouchButtonTest, PressOutsideReleaseOnButtonChangesNothing) {
    auto b = placed("OK", "", 72, 72);
    int clicks = 0;
    b->setOnClick([&] { ++clicks; });
    press(500, 400);
    // A release alone is no click: the press has to have begun on the same button.
    release(130, 130);
    EXPECT_EQ(b->stateShowing(), "up");
    EXPECT_EQ(clicks, 0);
}

TEST_F(TouchButtonTest, ClickRunsCallbackOnceAfterUpLookAndIsNotPassedOn) {
    auto holder = std::make_shared<Sprite>();
    stage->addChild(holder);
    auto b = std::make_shared<VX_TouchButton>("Go");
    b->x = 100, b->y = 100;
    holder->addChild(b);
    int clicks = 0, holderClicks = 0, holderPresses = 0;
    std::string lookAtClick;
    b->setOnClick([&](Event& e) {
        ++clicks;
        // Recorded inside the callback to prove the order: the up look is restored first, so a
        // callback that removes or disables the button doesn't find it pressed.
        lookAtClick = b->stateShowing();
        EXPECT_EQ(e.type, EventType::Click);
    });
    holder->addEventListener(EventType::Click, [&](Event&) { ++holderClicks; });
    holder->addEventListener(EventType::MouseDown, [&](Event&) { ++holderPresses; });
    press(130, 130);
    release(131, 131);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lookAtClick, "up");
    // The button stops both the press and the click, so a holder with its own listeners doesn't
    // react to the same touch.
    EXPECT_EQ(holderClicks, 0);
    EXPECT_EQ(holderPresses, 0);
    // Holders may call the callback directly.
    b->onClick()();
    EXPECT_EQ(clicks, 2);
}

TEST_F(TouchButtonTest, DisabledButtonSwallowsPressAndClick) {
    auto b = placed("OK", "", 72, 72);
    int clicks = 0, stagePresses = 0;
    b->setOnClick([&] { ++clicks; });
    stage->addEventListener(EventType::MouseDown, [&](Event&) { ++stagePresses; });
    b->disable();
    press(130, 130);
    release(130, 130);
    EXPECT_EQ(clicks, 0);
    // A disabled button still absorbs the press, so what lies behind it isn't pressed by accident.
    EXPECT_EQ(stagePresses, 0);
    EXPECT_FALSE(b->buttonMode);
    b->enable();
    EXPECT_TRUE(b->buttonMode);
}

TEST_F(TouchButtonTest, ToggleFacesAndDisabledDimming) {
    auto b = placed("Chat", "", 72, 72);
    b->toggleOn();
    EXPECT_TRUE(showsBlue(*b));
    press(130, 130);
    EXPECT_FALSE(showsBlue(*b));  // a toggled button shows orange while pressed
    release(130, 130);
    EXPECT_TRUE(showsBlue(*b));
    b->disable();
    // Disabling also clears the toggle, so the dimmed face is the orange one.
    EXPECT_FALSE(b->isToggledOn());
    EXPECT_FALSE(showsBlue(*b));
    const ColorTransform& ct = b->orangeBitmap()->colorTransform;
    // Half the multiplier with no offset halves each colour channel and leaves black black.
    EXPECT_DOUBLE_EQ(ct.redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(ct.redOffset, 0);
    // Toggling works on a disabled button too; being disabled doesn't lock the toggle.
    b->toggleMe();
    EXPECT_TRUE(b->isToggledOn());
}

// The rules refresh every button after each action: a face already shown stays where it is,
// and every change of state still shows the face of that state alone, on top, dimmed or not.
TEST_F(TouchButtonTest, RepeatedStateUpdatesKeepOneFaceOnTopThatFollowsTheState) {
    auto b = placed("Cast", "", 72, 72);
    // The last child is drawn on top, so a face counts as showing only when it ends the child
    // list.
    auto onTop = [&](const std::shared_ptr<Bitmap>& face) {
        const auto& kids = b->children();
        return !kids.empty() && kids.back() == face;
    };
    for (int i = 0; i < 3; ++i) {
        b->disable();
        EXPECT_TRUE(onTop(b->orangeBitmap())) << i;
        // The unused face is taken off the button, not just covered, so it can't show through or
        // around the other.
        EXPECT_EQ(b->blueBitmap()->parent(), nullptr) << i;
        // Repeated disabling must not dim again: halving three times would give 0.125 instead of
        // 0.5.
        EXPECT_DOUBLE_EQ(b->orangeBitmap()->colorTransform.redMultiplier, 0.5) << i;
    }
    b->enable();
    EXPECT_TRUE(onTop(b->orangeBitmap()));
    EXPECT_TRUE(b->orangeBitmap()->colorTransform.isIdentity());
    b->toggleOn();
    EXPECT_TRUE(onTop(b->blueBitmap()));
    EXPECT_EQ(b->orangeBitmap()->parent(), nullptr);
    // Something laid over the face: the next update puts the face back on top.
    b->addChild(std::make_shared<Sprite>());
    // The state doesn't change here, so an early return for "already toggled on" would leave the
    // sprite covering the face.
    b->toggleOn();
    EXPECT_TRUE(onTop(b->blueBitmap()));
    b->toggleOff();
    EXPECT_TRUE(onTop(b->orangeBitmap()));
    EXPECT_EQ(b->blueBitmap()->parent(), nullptr);
}

TEST_F(TouchButtonTest, ValorButtonIsNotDimmedFurtherWhenDisabled) {
    auto b = std::make_shared<VX_TouchButton>("Cast", "", true, 3);
    stage->addChild(b);
    b->disable();
    // The dimming is already part of the drawn bitmap. Halving the bitmap as well would darken the
    // face to a quarter and the badge with it.
    EXPECT_TRUE(b->orangeBitmap()->colorTransform.isIdentity());
    // The face itself was drawn half black under a bright badge.
    auto face = VX_TouchButton::sharedPart("orange");
    EXPECT_DOUBLE_EQ(face->colorTransform.redMultiplier, 0.5);
}

TEST_F(TouchButtonTest, LayoutGeometryFollowsSizeIconAndLabel) {
    // The tile is a square on the shorter side. At 200 x 72 it is 72 wide and the label gets the
    // remaining 128; at 72 x 100 the label goes below, at y 72. Without a label, at 100 x 72, the
    // tile is centred at (100 - 72) / 2 = 14.
    struct Case {
        const char* label;
        const char* icon;
        double w, h;
        double tileX, tileSide, labelX, labelW;
        double labelY;  // < 0: centred, not checked exactly
    } cases[] = {
        {"Attack", "confirm_icon", 200, 72, 0, 72, 72, 128, -1},
        {"", "confirm_icon", 100, 72, 14, 72, 72, 28, -1},
        {"Team", "confirm_icon", 72, 100, 0, 72, 0, 72, 72},
    };
    for (const auto& c : cases) {
        auto b = placed(c.label, c.icon, c.w, c.h);
        // Fetched after placed(), which has just drawn this case's button with the shared parts.
        auto tile = VX_TouchButton::sharedPart("tile");
        auto label = VX_TouchButton::sharedLabel();
        EXPECT_DOUBLE_EQ(tile->x, c.tileX) << c.w << "x" << c.h;
        EXPECT_NEAR(tile->width(), c.tileSide, 0.01) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(label->x, c.labelX) << c.w << "x" << c.h;
        EXPECT_NEAR(label->width(), c.labelW, 1.0) << c.w << "x" << c.h;
        if (c.labelY >= 0) EXPECT_DOUBLE_EQ(label->y, c.labelY);
        else EXPECT_NEAR(label->y, (c.h - label->height()) / 2, 0.01);
        RM::destruct(b);
    }
}

TEST_F(TouchButtonTest, NotifyCountBadgeOverhangsTopRight) {
    auto plain = placed("A", "", 72, 72);
    EXPECT_DOUBLE_EQ(plain->orangeBitmap()->y, 0);
    auto b = std::make_shared<VX_TouchButton>("A");
    b->setNotifyCount(12);
    stage->addChild(b);
    b->draw();
    // The badge reaches above the button, so the bitmap starts at a negative y to keep the face
    // itself in place.
    EXPECT_LT(b->orangeBitmap()->y, 0);
    // Both faces need the same offset, or the button would jump when a press swaps them.
    EXPECT_DOUBLE_EQ(b->orangeBitmap()->y, b->blueBitmap()->y);
    EXPECT_GT(b->orangeBitmap()->bitmapData()->width(), 72);
}

TEST_F(TouchButtonTest, SetWidthToHtmlTextKeepsTheMinimum) {
    auto probe = VX_TouchButton::sharedLabel();
    // The shared label may still carry the scale and wrapping of a button drawn earlier, so both
    // are reset before its natural width is measured.
    probe->scaleX = probe->scaleY = 1;
    probe->setWordWrap(false);
    probe->setHtmlText("<font size='20'>Wide label</font>");
    double natural = probe->width();
    auto b = std::make_shared<VX_TouchButton>();
    b->setWidthToHTMLText("<font size='20'>Wide label</font>", 72, 1);
    // The width is the text's natural width plus 10, as long as that is above the minimum. The
    // minimum of 1 here never decides; the 400 below does.
    EXPECT_EQ(b->drawWidth(), unsigned(std::round(natural + 10)));
    EXPECT_EQ(b->drawHeight(), 72u);
    b->setWidthToHTMLText("<font size='20'>Wide label</font>", 72, 400);
    EXPECT_EQ(b->drawWidth(), 400u);
}

TEST_F(TouchButtonTest, MissingIconArtShowsPlaceholderAndTraces) {
    // Capturing has to start before the button is built and drawn, as that is when the missing art
    // is reported.
    TraceCapture capture;
    auto b = placed("", "no_such_icon_xyz", 72, 72);
    EXPECT_TRUE(capture.contains("no_such_icon_xyz"));
    ASSERT_TRUE(b->orangeBitmap()->bitmapData());
    EXPECT_FALSE(b->orangeBitmap()->bitmapData()->disposed());
}

TEST_F(TouchButtonTest, RenderedButtonShowsItsFaceAndDimsWhenDisabled) {
    auto b = placed("", "", 72, 72);
    b->setZDraw(true);  // a button made without content opens its gate when told
    auto img = vxtest::renderStage(*stage);
    // (136, 136) is the middle of the 72 x 72 face. With no label or icon, the sample is pure face
    // colour.
    std::uint32_t bright = vxtest::rgbAt(*img, 136, 136);
    b->disable();
    auto dim = vxtest::renderStage(*stage);
    std::uint32_t dark = vxtest::rgbAt(*dim, 136, 136);
    EXPECT_GT((bright >> 16) & 0xFF, 0xA0u);
    // Compares the red channels only: dimming halves them, and 3 allows for rounding.
    EXPECT_NEAR(double((dark >> 16) & 0xFF), double((bright >> 16) & 0xFF) / 2, 3);
}

TEST_F(TouchButtonTest, IconContainerDrawsIconAtItsSizeAndKeepsOldBitmapWithoutName) {
    auto ic = std::make_shared<VX_IconContainer>("confirm_icon");
    ic->setSize(88, 88);
    stage->addChild(ic);
    ic->draw();
    ASSERT_TRUE(ic->bitmap->bitmapData());
    // The bitmap is sized from the drawn icon, so it may differ from the requested 88 by a few
    // pixels.
    EXPECT_NEAR(ic->bitmap->bitmapData()->width(), 88, 3);
    EXPECT_FALSE(ic->buttonMode);  // no hand cursor
    auto old = ic->bitmap->bitmapData();
    auto empty = std::make_shared<VX_IconContainer>();
    empty->forceDraw();
    EXPECT_FALSE(empty->bitmap->bitmapData());
    ic->setIcon("");
    ic->forceDraw();
    // The same data object is still in place, so even a forced draw left the former picture alone.
    EXPECT_EQ(ic->bitmap->bitmapData(), old);
}

// A label too wide for a narrow button shrinks onto one line or wraps between its words;
// it is never broken inside a word, and it stays within the button.
TEST_F(TouchButtonTest, NarrowButtonsShrinkTheirLabelsInsteadOfBreakingWords) {
    struct Row {
        const char* label;
        double w, h;
        // Expected line count. Only "View Profile" has to wrap; the others shrink onto one line.
        int lines;
    };
    for (const Row& row : {Row{"<font size = '42'>Send</font>", 55, 37, 1}, Row{"<font size = '42'>To All:</font>", 68, 37, 1},
                           Row{"Cmds", 30, 20, 1}, Row{"View Profile", 45, 45, 2}, Row{"OK", 72, 72, 1},
                           Row{"<font size = '42'><p align = 'left'> Users (12)</p></font>", 113, 41, 1}}) {
        SCOPED_TRACE(row.label);
        auto b = placed(row.label, "", row.w, row.h);
        auto label = VX_TouchButton::sharedLabel();
        EXPECT_EQ(label->numLines(), row.lines);
        // Inside the face's border: 3 of its 72 units on each side.
        EXPECT_LE(label->textWidth() * label->scaleX, row.w * (1 - 2 * 3.0 / 72));
        EXPECT_LE(label->textHeight() * label->scaleY, row.h * (1 - 2 * 3.0 / 72));
        // Holds for the last row too, whose own markup asks for left alignment.
        EXPECT_EQ(label->defaultTextFormat().align, "center");
    }
}

// The labels that once touched or spilled over the rounded ends of their faces, at the sizes
// their screens give them: sized to their label (prompt and story-dialog choices) or fixed.
TEST_F(TouchButtonTest, LabelsKeepInsideTheRoundedEndsOfTheirFaces) {
    struct Row {
        const char* label;
        const char* icon;
        double w, h;  // 0 wide: sized to its label, as choices are
    };
    for (const Row& row : {Row{"Play as Guest", "", 125, 56}, Row{"Log In", "", 125, 56},
                           Row{"<font size = '44'>New Game</font>", "createGame_icon", 190, 43},
                           Row{"<font size = '29'>Continue</font>", "", 0, 60},
                           Row{"<font size = '29'>Resume Game</font>", "", 0, 60},
                           Row{"<font size = '34'>I will go with you, Doravuvu</font>", "", 0, 50},
                           Row{"<font size = '34'>End Mission</font>", "", 0, 50},
                           Row{"<font size = '34'>Board Game Feel</font>", "", 0, 40}}) {
        SCOPED_TRACE(row.label);
        auto b = std::make_shared<VX_TouchButton>(row.label, row.icon);
        // A width of 0 selects the other route, where the label's text sets the width and 80 is
        // the least allowed.
        if (row.w > 0) b->setSize(row.w, row.h);
        else b->setWidthToHTMLText(row.label, static_cast<unsigned>(row.h), 80);
        b->x = 20, b->y = 100;
        stage->addChild(b);
        b->draw();
        const double W = b->drawWidth(), H = b->drawHeight();
        auto label = VX_TouchButton::sharedLabel();
        // Beside a line of text the round ends stand about a tenth of the height in; the widest
        // line keeps inside them and all lines inside the face.
        const double textWidth = label->textWidth() * label->scaleX;
        // An icon takes a square of side H at the left, so 190 x 43 leaves 147 for text. Without
        // an icon, the whole width counts.
        const double room = row.icon[0] ? W - H : W;
        // Keeps 0.12 of the height free at both ends: at 125 x 56 that is 6.72 each, leaving
        // 111.56 for the widest line.
        EXPECT_LE(textWidth, room - 2 * 0.12 * H) << W << " x " << H << ", " << label->numLines() << " lines";
        EXPECT_LE(label->textHeight() * label->scaleY, H * (1 - 2 * 3.0 / 72));
        // Centred on the face; beside an icon, clear of the face's round end.
        const double middle = label->x + label->width() / 2;
        // The right edge needs more distance here because the text sits off centre: at 190 x 43 it
        // must end by 179.25.
        if (row.icon[0]) EXPECT_LE(middle + textWidth / 2, W - 0.25 * H);
        else EXPECT_NEAR(middle, W / 2, 1.5);
        stage->removeChild(b.get());
    }
}
