/*
 * Heads-up pieces are built directly, given a size, put on a stage and drawn, and then their
 * public state is read back: sizes, parents, child order, colours and marks. Tests that need the
 * stage or the clock run on the HudTest fixture, where tick moves the shared frame clock by hand,
 * so fades and growth advance by exact frame counts instead of real time. Some setters act at once
 * while others show after the next draw, so the place of each draw call is part of what is tested.
 * One test renders many pieces together and saves the picture as a PNG.
 */
#include <gtest/gtest.h>

#include "HudTestFixture.hpp"
#include "platform/RenderTestUtil.hpp"
#include "platform/display/Bitmap.hpp"
#include "view/VX_EventIndicator.hpp"
#include "view/VX_EffectsBar.hpp"
#include "view/VX_PassiveAbilityButton.hpp"
#include "view/VX_PlayerBadge.hpp"
#include "view/VX_PlayersPane.hpp"
#include "view/VX_ProfileButton.hpp"
#include "view/VX_ProfilePane.hpp"
#include "view/VX_ResourceBar.hpp"
#include "view/VX_HudArt.hpp"
#include "view/VX_SideBar.hpp"
#include "view/VX_SpellActionsPane.hpp"
#include "view/VX_SpellButton.hpp"
#include "view/VX_Notification.hpp"

using namespace platform;

// The part before the dash names the art and the hex number after it gives the colour, so
// minotaur_Profile-0xFF8000.jpg splits into minotaur_Profile and 0xFF8000. An empty text falls
// back to the emblem with its own brown, and a bare word such as bot gains the _Profile ending. A
// file name without a dash gives no art at all. When the extension is absent or the colour is a
// word, the art is kept and the colour reads as 0.
TEST(VX_ProfilePaneAvatar, AvatarTextsNameArtAndColour) {
    struct Row {
        const char* text;
        const char* art;
        std::uint32_t color;
    };
    for (const Row& r : {Row{"minotaur_Profile-0xFF8000.jpg", "minotaur_Profile", 0xFF8000},
                         Row{"", VX_ProfilePane::EMBLEM_ART, 0x663300}, Row{"bot", "bot_Profile", 0},
                         Row{"noDash.jpg", "", 0}, Row{"wizard_Profile-0x00FF00", "wizard_Profile", 0},
                         Row{"rogue_Profile-green.jpg", "rogue_Profile", 0}}) {
        auto [art, color] = VX_ProfilePane::readAvatar(r.text);
        EXPECT_EQ(art, r.art) << r.text;
        EXPECT_EQ(color, r.color) << r.text;
    }
}

// The pane is 80 x 60, so a mark 80 high reaches past the pane's own height: the mark is a square
// built from the width alone.
TEST_F(HudTest, ADefeatMarkIsAsHighAsTheWidgetIsWide) {
    auto pane = std::make_shared<VX_ProfilePane>("wizard_Profile", 0x3060E0, true);
    pane->setSize(80, 60);
    stage->addChild(pane);
    pane->draw();
    ASSERT_NE(pane->defeatMark(), nullptr);
    EXPECT_NEAR(pane->defeatMark()->width(), 80, 0.5);
    EXPECT_NEAR(pane->defeatMark()->height(), 80, 0.5);
    EXPECT_EQ(pane->numChildren(), 1);
}

// The requested height of 100 is not kept: a badge 200 wide comes out 50 high, a quarter of its
// width. Callers that stack badges must read drawHeight and not reuse the height they passed in.
TEST_F(HudTest, BadgeHeightFollowsItsWidthAndTheStripItsTeam) {
    auto badge = std::make_shared<VX_PlayerBadge>("Alice", "wizard_Profile", 0x3060E0, 0xE03030, 2);
    badge->setSize(200, 100);
    EXPECT_EQ(badge->drawWidth(), 200u);
    EXPECT_EQ(badge->drawHeight(), 50u);
    stage->addChild(badge);
    badge->draw();
    EXPECT_EQ(badge->teamText(), "T2");
    // Team number 0 means no team, and the strip then carries no text.
    auto ffa = std::make_shared<VX_PlayerBadge>("Bob", "rogue_Profile", 0x30E060, 0, 0);
    stage->addChild(ffa);
    ffa->setSize(309, 70);
    ffa->draw();
    EXPECT_EQ(ffa->teamText(), "");
    // Setting the team alone waits for the next draw.
    ffa->setTeamNumber(3);
    ffa->draw();
    EXPECT_EQ(ffa->teamText(), "");
}

// Showing the button a second time must hand back the same object, or a caller that holds the
// first one would be left with a button that is no longer on the badge.
TEST_F(HudTest, TheDropButtonIsMadeOnceAndLeavesAtOnce) {
    auto badge = std::make_shared<VX_PlayerBadge>("Alice", "wizard_Profile", 0x3060E0);
    stage->addChild(badge);
    badge->setShowDropButton(true);
    auto first = badge->dropButton();
    badge->setShowDropButton(true);
    EXPECT_EQ(badge->dropButton(), first);
    // The button and its timer field are checked for their parent after a draw. Hiding them needs
    // none: both have lost their parent as soon as setShowDropButton(false) returns.
    badge->draw();
    EXPECT_EQ(first->parent(), badge.get());
    EXPECT_EQ(badge->dropTimerField->parent(), badge.get());
    badge->setShowDropButton(false);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(badge->dropTimerField->parent(), nullptr);
}

// The two states are separate flags that share one mark.
TEST_F(HudTest, DisconnectedWinsOverEliminatedAndBothDim) {
    auto badge = std::make_shared<VX_PlayerBadge>("Alice", "wizard_Profile", 0x3060E0);
    stage->addChild(badge);
    badge->setEliminated(true);
    badge->draw();
    EXPECT_EQ(badge->markShown(), "xMarker_icon");
    // Eliminated is still set here, so both flags are on and the disconnect icon has to win. The
    // red multiplier of 0.5 shows the counters at half brightness, not at a quarter as two
    // dimmings in a row would give.
    badge->setDisconnected(true);
    badge->draw();
    EXPECT_EQ(badge->markShown(), "disconnect_icon");
    EXPECT_NEAR(badge->cardsLeft->colorTransform.redMultiplier, 0.5, 1e-9);
    // Both flags must be cleared before the mark goes; the multiplier then returns to exactly 1,
    // so dimming leaves nothing behind.
    badge->setDisconnected(false);
    badge->setEliminated(false);
    badge->draw();
    EXPECT_EQ(badge->markShown(), "");
    EXPECT_NEAR(badge->cardsLeft->colorTransform.redMultiplier, 1, 1e-9);
}

// The name holds a tag, a bare ampersand and a font tag that is never closed. Read as markup it
// could fail to parse or ask for text of size 90, which would not fit a badge 70 high.
TEST_F(HudTest, ANameWithMarkupShowsAsWritten) {
    const std::string name = "<b>Ev&il</b><font size='90'>";
    auto badge = std::make_shared<VX_PlayerBadge>(name, "", 0x3060E0);
    stage->addChild(badge);
    badge->draw();
    // The name is text, never markup: rendering it does not fail and the badge keeps its size.
    auto img = vxtest::render(*badge, 309, 70);
    EXPECT_EQ(badge->drawHeight(), 70u);
    EXPECT_EQ(badge->playerName(), name);
}

// A long name stays whole and ends left of the turn indicator that stands over the badge's
// right end, at the sizes the battle screen gives the badges.
TEST_F(HudTest, ALongNameEndsLeftOfTheTurnIndicator) {
    // The pane sizes its badges, so the badge is added to it after setItemSize and is given no
    // size of its own.
    for (const auto& [w, h] : {std::pair{136, 34}, std::pair{222, 56}, std::pair{278, 70}}) {
        auto pane = std::make_shared<VX_PlayersPane>();
        auto badge = std::make_shared<VX_PlayerBadge>("Emperor's Champion", "wizard_Profile", 0x3060E0);
        pane->setItemSize(w, h);
        pane->addProfile(0, badge);
        stage->addChild(pane);
        pane->draw();
        badge->draw();
        // The indicator belongs to the pane and the name to the badge, so both are brought into
        // stage coordinates before they are compared.
        const Rectangle indicator = pane->turnIndicator->getBounds(stage.get());
        bool named = false;
        // The name is baked into a bitmap and is no text field, so the search goes through the
        // texts recorded with each child's bitmap data.
        for (const auto& child : badge->children())
            if (auto* picture = dynamic_cast<const Bitmap*>(child.get()); picture && picture->bitmapData())
                for (const auto& baked : picture->bitmapData()->bakedTexts) {
                    if (baked.text != "Emperor's Champion") continue;
                    named = true;
                    // A name cut short could also end left of the indicator, so being whole is
                    // checked apart from the position.
                    EXPECT_FALSE(baked.cut) << w;
                    EXPECT_LE(picture->concatenatedMatrix().apply(baked.ink).right(), indicator.x + 0.5) << w;
                }
        // Without this check the test would pass when no bitmap held the name, since the loop
        // would then compare nothing.
        EXPECT_TRUE(named) << w;
        RM::destruct(pane);
    }
}

// The logo is centred in the space that is free. At 468 x 78 the time icon starts at 316, twice
// 158, so a logo 288 wide starts at (316 - 288) / 2 = 14. With the turn time hidden the whole bar
// is free and it starts at (468 - 288) / 2 = 90.
TEST_F(HudTest, ASpectatorsBarCentresTheLogo) {
    auto bar = std::make_shared<VX_ResourceBar>(true);
    bar->setSize(468, 78);
    bar->setLogoVisible(true);
    bar->setResourcesVisible(false);
    stage->addChild(bar);
    bar->draw();
    EXPECT_NEAR(bar->logoX(), (316 - 288) / 2.0, 0.5);  // left of the time icon at 158 s
    // Hidden resources are taken off the bar, not just made invisible, so the card field has no
    // parent.
    EXPECT_EQ(bar->cardField->parent(), nullptr);
    bar->setTurnTimeVisible(false);
    bar->draw();
    EXPECT_NEAR(bar->logoX(), (468 - 288) / 2.0, 0.5);
}

// A tint amount of 0 reports -1, which no 24-bit colour can equal, so black stays usable as a real
// tint.
TEST_F(HudTest, ProfileButtonBarsTintsAndDefeat) {
    EXPECT_EQ(VX_ProfileButton::barArtFor("strength"), "VX_Profile_OrangeBar");
    EXPECT_EQ(VX_ProfileButton::barArtFor("defense"), "VX_Profile_GreenBar");
    EXPECT_EQ(VX_ProfileButton::barArtFor("mind"), "VX_Profile_RedBar");
    EXPECT_EQ(VX_ProfileButton("a", 0, "life", 0xFF0000, 0).tintColor(), -1);
    EXPECT_EQ(VX_ProfileButton("a", 0, "life", 0xFF0000, 0.2).tintColor(), 0xFF0000);
    auto b = std::make_shared<VX_ProfileButton>("wizard_Profile", 0x3060E0, "life");
    b->value->setText("7/8");
    stage->addChild(b);
    b->draw();
    EXPECT_FALSE(b->markDrawn());
    // No draw follows setDefeated: on a button already drawn, the mark and the dimmed value change
    // within the call, in both directions.
    b->setDefeated(true);
    EXPECT_TRUE(b->markDrawn());
    EXPECT_NEAR(b->value->colorTransform.redMultiplier, 0.5, 1e-9);
    b->setDefeated(false);
    EXPECT_FALSE(b->markDrawn());
    EXPECT_NEAR(b->value->colorTransform.redMultiplier, 1, 1e-9);
}

// Toggling on twice must not stack glows, and index 0 puts the glow behind the button's other
// children so that it does not cover the icon.
TEST_F(HudTest, SpellButtonGlowIsOneAndAtTheBottom) {
    auto b = std::make_shared<VX_SpellButton>("fireBall_icon", VX_SpellButton::schoolColor("Destruction"));
    stage->addChild(b);
    b->draw();
    b->toggleOn();
    b->toggleOn();
    EXPECT_EQ(b->getChildIndex(b->glow().get()), 0);
    int glows = 0;
    for (auto& c : b->children()) glows += c == b->glow();
    EXPECT_EQ(glows, 1);
    b->toggleOff();
    EXPECT_FALSE(b->glowShown());
    // Summon has a colour of its own, while Chaos comes back as plain white.
    EXPECT_EQ(VX_SpellButton::schoolColor("Summon"), 0xD57704u);
    EXPECT_EQ(VX_SpellButton::schoolColor("Chaos"), 0xFFFFFFu);
}

// The tile has one child in total while the badge shows, so code that walks its children must not
// expect a separate one for the badge. Dropping the valor requirement is followed by a draw before
// the badge is checked.
TEST_F(HudTest, PassiveTileShowsItsBadgeUntilTheValorIsMet) {
    auto b = std::make_shared<VX_PassiveAbilityButton>("frenzy_icon", true, 3);
    stage->addChild(b);
    b->draw();
    EXPECT_TRUE(b->badgeDrawn());
    EXPECT_EQ(b->numChildren(), 1);
    b->setRequiresValor(false);
    b->draw();
    EXPECT_FALSE(b->badgeDrawn());
}

// An item of 300 x 100 is cut to 300 x 75, four to one. No badge has been added yet and the pane
// already reports its height of 604, so that height does not wait for its contents.
TEST_F(HudTest, PlayersPaneKeepsBadgesAtTheirAspect) {
    auto pane = std::make_shared<VX_PlayersPane>();
    pane->setItemSize(300, 100);
    EXPECT_EQ(pane->itemWidth, 300u);
    EXPECT_EQ(pane->itemHeight, 75u);
    EXPECT_EQ(pane->drawHeight(), 604u);
}

// The attacker appears first although the icon is the first argument. By frame 5 the icon has
// joined it, and by frame 8 the target has too. The pop-up takes over the items it is given: once
// it has faded out it releases them, so a caller must not use them again.
TEST_F(HudTest, AnEventShowsItsItemsInTurnAndFadesAfterTheDelay) {
    auto layer = std::make_shared<Sprite>();
    stage->addChild(layer);
    auto pop = std::make_shared<VX_EventIndicator>();
    pop->setEventsLayer(layer);
    pop->setItemSize(60, 60);
    auto attacker = std::make_shared<VX_ProfileButton>("wizard_Profile", 0x3060E0, "strength");
    auto icon = std::make_shared<VX_TouchButton>("", "attack_icon");
    auto target = std::make_shared<VX_ProfileButton>("rogue_Profile", 0xE03030, "life");
    // An item with no size of its own is sized square, not refused.
    auto bare = std::make_shared<Sprite>();
    pop->actionEvent(icon, attacker, target);
    EXPECT_EQ(pop->parent(), layer.get());
    EXPECT_EQ(attacker->parent(), pop.get());
    EXPECT_EQ(icon->parent(), nullptr);
    EXPECT_EQ(attacker->drawHeight(), 78u);  // 60 x 91 / 70
    tick(5);
    EXPECT_EQ(icon->parent(), pop.get());
    EXPECT_EQ(target->parent(), nullptr);
    tick(3);
    EXPECT_EQ(target->parent(), pop.get());
    // The delay counts from actionEvent. Eight frames have passed, so this stops two frames after
    // the delay ends, when the fade has begun but the pop-up is still there.
    tick(VX_EventIndicator::eventDelay - 8 + 2);
    EXPECT_LT(pop->alpha, 1);
    tick(VX_EventIndicator::FADE_FRAMES + 2);
    EXPECT_EQ(pop->parent(), nullptr);
    EXPECT_TRUE(attacker->isReleased());
    // The same pop-up is used again after it has faded out and left its layer, this time without a
    // target.
    EXPECT_NO_THROW(pop->actionEvent(bare, std::make_shared<VX_ProfileButton>("wizard_Profile")));
}

// The bar is 195 wide with items of 39, so five icons fill a page and the sixth brings the arrow.
TEST_F(HudTest, TheEffectArrowFollowsTheIconCount) {
    auto bar = std::make_shared<VX_EffectsBar>();
    bar->setSize(195, 39);
    bar->setItemSize(39, 39);
    stage->addChild(bar);
    bar->draw();
    std::vector<std::shared_ptr<VX_IconContainer>> icons;
    for (int i = 0; i < 6; ++i) {
        icons.push_back(std::make_shared<VX_IconContainer>("stun_icon"));
        bar->addMenuIcon(icons.back());
        EXPECT_EQ(bar->arrowShown(), i == 5) << i;
    }
    // Adding the sixth icon has turned the bar to the second page. The arrow's handler is called
    // directly, and from the last of two pages it goes round to the first.
    EXPECT_EQ(bar->currentPage, 1u);
    bar->moreEffectsButton->onClick()();
    EXPECT_EQ(bar->currentPage, 0u);
    bar->removeMenuIcon(icons.back().get());
    EXPECT_FALSE(bar->arrowShown());
    bar->destruct();
    // The icons belong to their effects: the bar never releases them.
    EXPECT_FALSE(icons[0]->isReleased());
}

// The pieces together, written for a look at them by eye.
TEST_F(HudTest, HudSheetRenders) {
    auto root = std::make_shared<Sprite>();
    stage->addChild(root);
    auto side = std::make_shared<VX_SideBar>(true);
    side->setSize(240, 480);
    side->x = 560;
    root->addChild(side);
    auto bar = std::make_shared<VX_ResourceBar>(true);
    // The bar starts 3 pixels inside the side bar at 560 and ends at 797, 3 short of the stage's
    // right edge.
    bar->setSize(234, 39);
    bar->refreshCardPool(4), bar->refreshManaPool(3), bar->refreshValorPool(12), bar->refreshTime("1:27");
    bar->x = 563, bar->y = 436;
    root->addChild(bar);
    const char* names[] = {"Alice", "Bob <the> Bold", "Carol"};
    const char* arts[] = {"wizard_Profile", "barbarian_Profile", "sorceress_Profile"};
    for (int i = 0; i < 3; ++i) {
        // The step of 0x402000 raises red and green without carrying between channels: 0x3060E0,
        // 0x7080E0, 0xB0A0E0. The third badge has no team and is eliminated, so one sheet shows
        // both kinds of strip and the mark.
        auto b = std::make_shared<VX_PlayerBadge>(names[i], arts[i], 0x3060E0 + i * 0x402000, 0xE03030, i == 2 ? 0 : 1);
        b->setSize(278, 70);
        b->x = 10, b->y = 10 + i * 74;
        b->cardsLeft->setText("5"), b->manaLeft->setText("2"), b->valor->setText(std::to_string(i * 3));
        if (i == 2) b->setEliminated(true);
        root->addChild(b);
        b->draw();
    }
    auto acts = std::make_shared<VX_SpellActionsPane>();
    acts->setSize(234, 234);
    acts->setItemSize(66, 66);
    acts->instructions = "You do not have enough mana to pay the cost of this spell.";
    acts->x = 563, acts->y = 190;
    root->addChild(acts);
    for (int i = 0; i < 4; ++i) {
        auto s = std::make_shared<VX_SpellButton>(i % 2 ? "fireBall_icon" : "shield_icon",
                                                  VX_SpellButton::schoolColor(i % 2 ? "Destruction" : "Augmentation"));
        s->setSize(66, 66);
        s->x = 10 + i * 70, s->y = 300;
        root->addChild(s);
        s->draw();
        s->setLabel(std::to_string(i + 1));
        if (i == 1) s->toggleOn();
    }
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_shared<VX_ProfileButton>(arts[i], 0x3060E0, i == 0 ? "strength" : "life");
        p->setSize(66, 86);
        p->value->setText(i == 0 ? "3" : "6/8");
        p->x = 300 + i * 70, p->y = 300;
        root->addChild(p);
        p->draw();
        if (i == 2) p->setDefeated(true);
    }
    auto passive = std::make_shared<VX_PassiveAbilityButton>("frenzy_icon", true, 4);
    passive->setSize(66, 66);
    passive->x = 10, passive->y = 390;
    root->addChild(passive);
    passive->draw();
    auto note = std::make_shared<VX_Notification>();
    note->setSize(400, 83);
    note->x = 280, note->y = 250;
    note->setPopUpsLayer(root);
    note->setNotificationText("<font color='#3060E0'><b>Alice's </b></font><br>turn has started<br>");
    // Growth takes 10 frames, as the notice test's count of 20 implies (10 + 1 + 9), so after 12
    // the notice stands at full size in the picture.
    tick(12);
    acts->sync();
    auto img = vxtest::renderStage(*stage);
    ASSERT_TRUE(img);
    // The sheet goes one folder above VX_BIN_DIR, and a failed save fails the test.
    EXPECT_TRUE(saveImagePng(*img, std::string(VX_BIN_DIR) + "/../hud-sheet.png"));
}

TEST_F(HudTest, ANoticeGrowsHoldsShrinksAndASecondOneStartsOver) {
    auto layer = std::make_shared<Sprite>();
    stage->addChild(layer);
    auto note = std::make_shared<VX_Notification>();
    note->setPopUpsLayer(layer);
    note->setSize(505, 105);
    note->setNotificationText("<b>Alice's </b><br>turn has started<br>");
    EXPECT_EQ(note->parent(), layer.get());
    EXPECT_NEAR(note->box()->scaleX, VX_Notification::SMALL_SCALE, 1e-9);
    tick(VX_Notification::GROW_FRAMES + 1);
    EXPECT_NEAR(note->box()->scaleX, 1, 1e-9);
    // A new message 20 frames in restarts from the small scale; the first never finishes.
    tick(9);
    note->setNotificationText("<b>Bob's </b><br>turn has started<br>");
    EXPECT_NEAR(note->box()->scaleX, VX_Notification::SMALL_SCALE, 1e-9);
    EXPECT_NE(note->messageField->text().find("Bob"), std::string::npos);
    // Counted from the first message this is frame 20 + 10 + HOLD_FRAMES, later than the first
    // would have needed to grow, hold and shrink. The notice is still on its layer, so the first
    // run was dropped and not left to end the second.
    tick(VX_Notification::GROW_FRAMES + VX_Notification::HOLD_FRAMES);
    EXPECT_EQ(note->parent(), layer.get());
    // Shrinking gets as many frames as growing, with four to spare for the removal.
    tick(VX_Notification::GROW_FRAMES + 4);
    EXPECT_EQ(note->parent(), nullptr);
    EXPECT_FALSE(note->running());
}

TEST_F(HudTest, SideBarsFaceTheBoard) {
    for (const char* alignment : {"right", "left"}) {
        auto bar = std::make_shared<VX_SideBar>(true, alignment);
        bar->setSize(60, 40);
        stage->addChild(bar);
        bar->draw();
        auto img = vxtest::render(*bar, 60, 40, 0x00FF00);
        // The gold border stands on the edge toward the board.
        const int goldX = std::string(alignment) == "left" ? 60 - 3 : 2;
        // A left bar has its border near its right edge, at x = 57, and a right bar near its left
        // edge, at x = 2. The second check, in the middle at x = 30, shows that the gold is a
        // border and not the fill.
        EXPECT_TRUE(vxtest::colorNear(vxtest::rgbAt(*img, goldX, 20), vxhud::GOLD, 8)) << alignment;
        EXPECT_FALSE(vxtest::colorNear(vxtest::rgbAt(*img, 30, 20), vxhud::GOLD, 40)) << alignment;
    }
}
