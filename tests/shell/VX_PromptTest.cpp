/*
 * Shows prompts in the running program and checks their layout, the functions their buttons run
 * and their fit to the stage. A test fills a parameter record with texts and functions under fixed
 * keys, hands it to showPrompt with the class name of the prompt, lets frames pass and then
 * inspects or taps the active prompt. One prompt is active at a time: showing another replaces it,
 * and the blocker in the prompt layer must not pile up. The sizes expected of choices are in units
 * of a prompt 500 wide, which are scaled when the stage is too small.
 */
#include "ProgramTestKit.hpp"
#include "shell/prompts/VX_GeneralPrompts.hpp"

using namespace vxtest;

namespace {

class VX_PromptTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startProgram();
        ASSERT_TRUE(waitForTitle());
    }
    // Builds the parameters for a choice prompt from choice numbers: {1, 3} gives "c1Label" = "OK"
    // and "c3Label" = "Choice 3", with a function under "c1Func" and "c3Func". A pressed button
    // adds its number to the list. The functions keep the bare pointer, so the list must live as
    // long as they can be called.
    VX_PromptParams choices(std::initializer_list<int> numbers, std::vector<int>* calls = nullptr) {
        VX_PromptParams p;
        for (int n : numbers) {
            p.values["c" + std::to_string(n) + "Label"] = n == 1 ? "OK" : "Choice " + std::to_string(n);
            p.functions["c" + std::to_string(n) + "Func"] = [calls, n] {
                // Without a list the buttons still get a function, which then does nothing.
                if (calls) calls->push_back(n);
            };
        }
        return p;
    }
    // Needs an active prompt. The cast to a reference throws when that prompt is of another class,
    // so a test fails here and does not read wrong data.
    VX_ChoicePrompt& choicePrompt() { return dynamic_cast<VX_ChoicePrompt&>(*main().activePrompt); }
    int blockers() {
        int n = 0;
        // The comparison adds 1 for a child that is the blocker and 0 for another, so a blocker
        // added twice would count as 2.
        for (const auto& c : main().promptLayer->children()) n += c == main().promptDisabler;
        return n;
    }
};

}  // namespace

TEST_F(VX_PromptTest, ChoiceButtonsStandInOneCentredRowAtTheirReferenceSizes) {
    // Choices 1 and 3 only: two buttons side by side, 10 apart, 60 high, at least 80 wide, top 214.
    main().showPrompt("VX_ChoicePrompt", "Pick", "One of two", choices({1, 3}));
    frames(1);
    const auto& c = choicePrompt().choices();
    // The unused number 2 takes no place in the row: the second entry is choice 3.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].label, "OK");
    EXPECT_EQ(c[1].label, "Choice 3");
    EXPECT_DOUBLE_EQ(c[0].width, 80);
    EXPECT_DOUBLE_EQ(c[0].height, 60);
    EXPECT_DOUBLE_EQ(c[0].y, 214);
    EXPECT_DOUBLE_EQ(c[1].x, c[0].x + c[0].width + 10);
    // The row is centred in the 500 units of the prompt. With both buttons 80 wide it would take
    // 170, and start at (500 - 170) / 2 = 165.
    EXPECT_DOUBLE_EQ(c[0].x, std::trunc((500 - (c[0].width + c[1].width + 10)) / 2));

    VX_PromptParams four = choices({1, 2, 3, 4});
    four.values["choiceButtonWidth"] = "90";
    four.values["choiceButtonHeight"] = "72";
    four.values["fontTag"] = "";
    main().showPrompt("VX_ChoicePrompt", "Four", "", four);
    frames(1);
    const auto& f = choicePrompt().choices();
    ASSERT_EQ(f.size(), 4u);
    // Four buttons of 90 and three gaps of 10 make 390, which leaves (500 - 390) / 2 = 55 on the
    // left.
    EXPECT_DOUBLE_EQ(f[3].x + f[3].width - f[0].x, 390);
    // Taller buttons grow upwards: 202 + 72 is 274, the same bottom edge as 214 + 60 in the first
    // prompt.
    EXPECT_DOUBLE_EQ(f[0].y, 202);
    EXPECT_DOUBLE_EQ(f[0].x, 55);
    // The second prompt was shown without hiding the first, and still there is just one blocker.
    EXPECT_EQ(blockers(), 1);
}

TEST_F(VX_PromptTest, AChoiceRunsAfterItsPromptIsClosedAndMayOpenTheNextPrompt) {
    std::vector<int> calls;
    VX_PromptParams p = choices({1, 2}, &calls);
    bool closedWhenCalled = false;
    // Takes the place of the recording function for choice 2, so the list stays empty in this test
    // when that button is pressed.
    p.functions["c2Func"] = [&] {
        // Closing has to come before the call. In the other order, the closing would take away the
        // prompt that the function has just opened.
        closedWhenCalled = main().activePrompt == nullptr;
        main().showPrompt("VX_MessagePrompt", "Next", "Shown by the choice");
    };
    main().showPrompt("VX_ChoicePrompt", "Pick", "", p);
    frames(1);
    ASSERT_TRUE(tapPromptButton("Choice 2"));
    EXPECT_TRUE(closedWhenCalled);
    EXPECT_EQ(promptTitle(), "Next");
    EXPECT_EQ(blockers(), 1);
    // Further frames would bring out a delayed close that hits the new prompt.
    frames(2);
    EXPECT_EQ(promptTitle(), "Next");
    // Enter closes a message prompt.
    main().activePrompt->onEnterPress();
    EXPECT_EQ(main().activePrompt, nullptr);
    EXPECT_FALSE(main().promptShowing());
    // Hiding with no prompt shown must be harmless and leave the state as it is.
    main().hidePrompt();
    EXPECT_FALSE(main().promptShowing());
}

TEST_F(VX_PromptTest, AChoiceWhoseFunctionIsHidePromptClosesOnceAndAReplacedPromptCallsNothing) {
    VX_PromptParams p;
    p.values["c1Label"] = "Close";
    // By the time this runs the prompt is already closed, so the call meets an empty state, as a
    // caller passing hidePrompt itself would.
    p.functions["c1Func"] = [&] { main().hidePrompt(); };
    main().showPrompt("VX_ChoicePrompt", "Pick", "", p);
    frames(1);
    ASSERT_TRUE(tapPromptButton("Close"));
    EXPECT_EQ(main().activePrompt, nullptr);
    std::vector<int> calls;
    main().showPrompt("VX_ChoicePrompt", "First", "", choices({1}, &calls));
    // Replacing a prompt is not an answer to it: the function of the first one must stay uncalled,
    // also in the frames that follow.
    main().showPrompt("VX_MessagePrompt", "Second", "");
    frames(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(promptTitle(), "Second");
}

TEST_F(VX_PromptTest, OkOrCancelRunsOnlyTheFunctionsItWasGivenUnderItsOwnLabels) {
    bool cancelled = false;
    VX_PromptParams p;
    // Only cancel gets a function. OK has none and must then simply close the prompt, without
    // falling back on the other one.
    p.functions["cancelFunction"] = [&] { cancelled = true; };
    p.values["okLabel"] = "Stay";
    p.values["cancelLabel"] = "Exit";
    main().showPrompt("VX_OkOrCancelPrompt", "Leave?", "", p);
    frames(1);
    auto& prompt = dynamic_cast<VX_OkOrCancelPrompt&>(*main().activePrompt);
    EXPECT_EQ(prompt.okButton->label(), "Stay");
    EXPECT_EQ(prompt.cancelButton->label(), "Exit");
    tap(*prompt.okButton);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(main().activePrompt, nullptr);
    main().showPrompt("VX_OkOrCancelPrompt", "Leave?", "", p);
    frames(1);
    ASSERT_TRUE(tapPromptButton("Exit"));
    EXPECT_TRUE(cancelled);
}

TEST_F(VX_PromptTest, PromptsAreScaledToTheStageAndCentredAgainAfterAResize) {
    main().showPrompt("VX_ChoicePrompt", "Pick", "", choices({1, 2}));
    frames(1);
    EXPECT_EQ(main().activePrompt->drawWidth(), 500u);
    // A prompt larger than the stage scales by stage height / 480.
    program->stage().setSize(400, 240);
    // A resize is acted on after a settling time, so the test waits that many frames and two more.
    frames(VX_App::kResizeSettleFrames + 2);
    // The scale is 240 / 480 = 0.5, so 500 becomes 250 and the prompt stands at (400 - 250) / 2 =
    // 75.
    EXPECT_EQ(main().activePrompt->drawWidth(), 250u);
    EXPECT_EQ(main().activePrompt->x, static_cast<int>((400 - 250) / 2));
    const auto& c = choicePrompt().choices();
    // The list of choices keeps the unscaled layout, while the button itself has the drawn size,
    // cut to whole pixels: a width of 80 is drawn as 40.
    EXPECT_EQ(c[0].button->drawWidth(), static_cast<std::uint32_t>(std::trunc(c[0].width * 0.5)));
    EXPECT_DOUBLE_EQ(c[0].button->x, std::trunc(c[0].x * 0.5));
}

TEST_F(VX_PromptTest, TheHeroPromptShowsThePortraitOfTheAssetAndTheStats) {
    VX_PromptParams hero;
    hero.values = {{"asset", "sorceress"}, {"type", "Mage"}, {"strength", "4"}, {"defense", "11"}, {"life", "20"}};
    main().showPrompt("VX_HeroPrompt", "Sorceress", "A caster of fire.", hero);
    frames(1);
    auto& prompt = dynamic_cast<VX_HeroPrompt&>(*main().activePrompt);
    // The picture's name comes from the "asset" value with a suffix, not from the title, which is
    // spelled with a capital.
    EXPECT_EQ(prompt.portraitName, "sorceress_Profile");
    EXPECT_EQ(prompt.heroType->text(), "Mage");
    EXPECT_EQ(prompt.profilePane->numChildren(), 1);
}

// The end-of-battle question's three buttons show their labels at one size, each inside its
// face: off the border and out of the rounded corners, at every stage size.
TEST_F(VX_PromptTest, ARowOfChoicesShowsItsLabelsAtOneSizeInsideTheirFaces) {
    VX_PromptParams p;
    const char* labels[] = {"View Log", "Watch Replay", "Leave Game"};
    for (int n = 1; n <= 3; ++n) {
        p.values["c" + std::to_string(n) + "Label"] = labels[n - 1];
        p.functions["c" + std::to_string(n) + "Func"] = [] {};
    }
    p.values["choiceButtonWidth"] = "90";
    p.values["choiceButtonHeight"] = "72";
    // The first size has the reference height of 480 and the other two are larger, so labels are
    // checked unscaled and enlarged.
    for (const auto& [w, h] : {std::pair{800, 480}, std::pair{1024, 768}, std::pair{1920, 1080}}) {
        program->stage().setSize(w, h);
        frames(3);
        main().showPrompt("VX_ChoicePrompt", "Defeat!", "Computer 1 is the winner.", p);
        frames(3);
        const auto& c = choicePrompt().choices();
        ASSERT_EQ(c.size(), 3u);
        for (const auto& choice : c) {
            // Comparing with the first button catches a long label such as "Watch Replay" being
            // shrunk on its own.
            EXPECT_DOUBLE_EQ(choice.button->labelScale(), c[0].button->labelScale()) << choice.label << " at " << w;
            const auto picture = choice.button->shownBitmap();
            ASSERT_TRUE(picture && picture->bitmapData()) << choice.label;
            // Exactly one text must be drawn into the picture; this also guards the access to
            // entry 0 below.
            ASSERT_EQ(picture->bitmapData()->bakedTexts.size(), 1u) << choice.label;
            const auto& baked = picture->bitmapData()->bakedTexts[0];
            EXPECT_FALSE(baked.cut) << choice.label << " at " << w;
            // The ink rectangle is measured in the picture's own coordinates. The picture's matrix
            // brings it into those of the button before it is held against the drawn size.
            EXPECT_TRUE(VX_TouchButton::labelInsideFace(picture->localMatrix().apply(baked.ink), choice.button->drawWidth(),
                                                        choice.button->drawHeight()))
                << choice.label << " meets its border at " << w << ": ink " << baked.ink.x << "," << baked.ink.y << " "
                << baked.ink.width << "x" << baked.ink.height << " in " << choice.button->drawWidth() << "x"
                << choice.button->drawHeight();
        }
        // The prompt is taken away before the next size, so that the following one is built for
        // the new stage.
        main().hidePrompt();
        frames(2);
    }
}

// On a tall, narrow stage a prompt wider than the stage is scaled to fit its width, not
// grown by the stage's height past both sides.
TEST_F(VX_PromptTest, APromptStaysInsideAPortraitStage) {
    // By height alone the scale would be 800 / 480, about 1.67, and the prompt some 833 wide. The
    // width allows at most 480 / 500 = 0.96.
    program->stage().setSize(480, 800);
    frames(VX_App::kResizeSettleFrames + 2);
    main().showPrompt("VX_ChoicePrompt", "Defeat!", "Computer 1 is the winner. What would you like to do next?",
                      choices({1, 2}));
    frames(3);
    const auto& prompt = *main().activePrompt;
    EXPECT_GE(prompt.x, 0);
    EXPECT_LE(prompt.x + prompt.drawWidth(), 480.0);
    EXPECT_GE(prompt.y, 0);
    EXPECT_LE(prompt.y + prompt.drawHeight(), 800.0);
}
