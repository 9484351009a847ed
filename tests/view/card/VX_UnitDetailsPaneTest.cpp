/*
 * Drives the unit card of a running battle and checks its layout, its texts, its effect icons and
 * who owns what it shows. The fixture starts a two-player battle, hands the card the engine and
 * puts it on a stage. A test then sizes and draws the card, gives it a unit through setCardUser
 * and reads the outcome from the card's public parts. The card takes units as plain pointers and
 * does not own their portraits, so a test that makes a unit or an effect itself also detaches it
 * before destroying it. The last test draws the card beside other panes into one image.
 */
#include "view/card/VX_UnitDetailsPane.hpp"

#include <gtest/gtest.h>

#include "../../vx/support/UnitBattle.hpp"
#include "../../vx/support/DrawnPieces.hpp"
#include "foundation/RM.hpp"
#include "platform/display/Stage.hpp"
#include "view/VX_ProfilePane.hpp"
#include "vx/VX_StatusEffect.hpp"

using namespace vxtest;

class UnitCardTest : public UnitBattleTest {
protected:
    void SetUp() override {
        UnitBattleTest::SetUp();
        // The first owner's name holds tags and an ampersand, so a card that parsed it as markup
        // would show something else than the name as typed.
        start({Side{"<i>Al</i> & Co", 0, {4, 1, 5}, {7, 1, 3}, {}}, Side{"Bob", 1, {1, 10, 5}, {5, 10, 3}, {}}});
        card->engine = &engine();
        stage->addChild(card);
    }
    void TearDown() override {
        // The card keeps a pointer to the engine, so it is destroyed before the base fixture takes
        // the battle down.
        RM::destruct(card);
        UnitBattleTest::TearDown();
    }
    void drawAt(double w) {
        card->setSizeByWidth(w);
        card->draw();
    }
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(800, 480);
    std::shared_ptr<VX_UnitDetailsPane> card = std::make_shared<VX_UnitDetailsPane>();
};

TEST_F(UnitCardTest, TheLayoutScalesWithTheCardsWidth) {
    struct Row {
        double width;
        double side, at, barX, barW, barH, y0, y1, y2, icon;
    };
    // The second row is the first one doubled. At width 234 the bars start at 128 and are 100
    // wide, which ends them at 228, 6 short of the right edge, the same inset as the portrait's.
    // Bars 32 high at 6, 45 and 84 leave gaps of 7.
    for (const Row& r : {Row{234, 110, 6, 128, 100, 32, 6, 45, 84, 39}, Row{468, 220, 12, 256, 200, 64, 12, 90, 168, 78}}) {
        drawAt(r.width);
        card->setCardUser(&unit(1));
        EXPECT_EQ(card->portraitRect().width, r.side) << r.width;
        EXPECT_EQ(card->portraitRect().x, r.at) << r.width;
        // The engine must report the same portrait and icon sizes as the card, so code that asks
        // the engine agrees with what is drawn.
        EXPECT_EQ(engine().unitPortraitRect().width, r.side);
        EXPECT_EQ(card->strengthStat->x, r.barX);
        EXPECT_EQ(card->strengthStat->drawWidth(), r.barW);
        EXPECT_EQ(card->lifeStat->drawHeight(), r.barH);
        EXPECT_EQ(card->strengthStat->y, r.y0);
        EXPECT_EQ(card->defenseStat->y, r.y1);
        EXPECT_EQ(card->lifeStat->y, r.y2);
        EXPECT_EQ(card->effectIconRect().width, r.icon);
        EXPECT_EQ(engine().effectIconRect().width, r.icon);
        ASSERT_NE(card->cardArt(), nullptr);
        EXPECT_EQ(card->cardArt()->x, r.at);
        EXPECT_EQ(dynamic_cast<VX_ProfilePane&>(*card->cardArt()).drawWidth(), r.side);
        // The next width starts from an empty card, so its portrait is placed anew instead of
        // staying as the first width left it.
        card->setCardUser(nullptr);
    }
}

TEST_F(UnitCardTest, TheCardShowsTheUnitWithTheOwnersNameAsText) {
    drawAt(234);
    card->setCardUser(&unit(1));
    EXPECT_EQ(card->playerName->text(), "<i>Al</i> & Co");
    EXPECT_NE(card->cardName->text().find(unit(1).unitName()), std::string::npos);
    EXPECT_EQ(card->lifeStat->statText(),
              std::to_string(unit(1).lifeRemaining()) + "/" + std::to_string(unit(1).lifeValue()));
    // The portrait is the unit's: emptying the card does not release it.
    auto art = unit(1).cardArt;
    card->setCardUser(nullptr);
    EXPECT_EQ(art->parent(), nullptr);
    EXPECT_FALSE(art->isReleased());
    EXPECT_EQ(card->playerName->text(), "<i>Al</i> & Co");  // texts stay
}

TEST_F(UnitCardTest, TheSameUnitTwiceAddsItsEffectsOnce) {
    drawAt(234);
    auto stun = std::make_shared<VX_StatusEffect>(engine(), "stun_icon", "Stunned", "Cannot act.", true);
    unit(1).addEffect(stun);
    card->setCardUser(&unit(1));
    // Setting the unit already shown must not append its effects again; the bar would then hold
    // two entries for one stun.
    card->setCardUser(&unit(1));
    EXPECT_EQ(card->effectsBar->menuItems().size(), 1u);
    // Another unit without effects has to clear the bar, or the stun of the first would seem to be
    // its own.
    card->setCardUser(&unit(2));
    EXPECT_TRUE(card->effectsBar->menuItems().empty());
    // The unit lets go of the effect before it is destroyed, so the battle's teardown does not
    // meet a dead effect.
    unit(1).removeEffect(stun.get());
    stun->destruct();
}

TEST_F(UnitCardTest, ASummonsCreatureLinksBackToTheSpell) {
    drawAt(234);
    // This creature comes straight from the registry and belongs to neither side of the battle, so
    // the name field is free to carry the link.
    auto creature = std::dynamic_pointer_cast<VX_Unit>(
        VX_UnitRegistry::create("vx.gridObjects.attackers.units.creatures.VX_IronGolem"));
    ASSERT_NE(creature, nullptr);
    card->setCardUser(creature.get());
    EXPECT_EQ(card->playerName->text(), "Return to Spell");
    EXPECT_NE(card->playerName->htmlText().find("event:previousCard"), std::string::npos);
    // The card was given a bare pointer, so it is emptied before the creature goes.
    card->setCardUser(nullptr);
    creature->destruct();
}

#include "platform/RenderTestUtil.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/resources/BuiltBundles.hpp"
#include "platform/resources/BundleArt.hpp"
#include "view/VX_PlayerBadge.hpp"
#include "view/VX_PlayersPane.hpp"
#include "view/VX_SpellDetailsPane.hpp"
#include "view/VX_UnitActionsPane.hpp"
#include "vx/VX_Player.hpp"

// The cards of a battle together, written for a look at them by eye.
TEST_F(UnitCardTest, CardSheetRenders) {
    // A function-local static registers the art once per process, even when the test is repeated.
    static const bool art = [] {
        platform::registerBundleArt(vxtest::builtBundles(), platform::ArtLibrary::instance());
        return true;
    }();
    (void)art;
    auto root = std::make_shared<platform::Sprite>();
    stage->addChild(root);
    root->addChild(card);
    drawAt(234);
    auto stun = std::make_shared<VX_StatusEffect>(engine(), "stun_icon", "Stunned", "Cannot act.", true);
    unit(3).addEffect(stun);
    card->setCardUser(&unit(3));
    card->x = 4, card->y = 4;
    auto actions = std::make_shared<VX_UnitActionsPane>();
    actions->setSize(234, 234);
    actions->setItemSize(70, 70);
    actions->x = 4, actions->y = 214;
    root->addChild(actions);
    actions->setCardUser(&unit(3));
    actions->draw();
    // The engine's own spell pane is used here and must be of the drawn kind to be placed on a
    // stage; the pane for the effect below is a separate one.
    auto spell = drawn<VX_SpellDetailsPane>(engine().spellDetailsPane);
    ASSERT_NE(spell, nullptr);
    spell->engine = &engine();
    spell->setSize(234, 234);
    spell->setItemSize(70, 70);
    spell->x = 250, spell->y = 4;
    root->addChild(spell);
    spell->draw();
    spell->setCardUser(unit(3).abilities[1].get());
    auto effectCard = std::make_shared<VX_SpellDetailsPane>();
    effectCard->engine = &engine();
    effectCard->setSize(234, 234);
    effectCard->setItemSize(70, 70);
    effectCard->x = 250, effectCard->y = 244;
    root->addChild(effectCard);
    effectCard->draw();
    // The same pane type shows a status effect as well as an ability.
    effectCard->setCardUser(stun.get());
    auto players = std::make_shared<VX_PlayersPane>();
    players->setItemSize(300, 60);
    players->x = 492, players->y = 4;
    root->addChild(players);
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_shared<VX_PlayerBadge>(player(i).playerName, i ? "fighterMage_Profile" : "wizard_Profile",
                                                  player(i).unitColor);
        players->addProfile(unsigned(i), b);
    }
    players->draw();
    tick(2);
    auto img = vxtest::renderStage(*stage);
    // The test fails only if the image cannot be written; no expectation covers its pixels. It
    // lands one level above the binary directory.
    EXPECT_TRUE(platform::saveImagePng(*img, std::string(VX_BIN_DIR) + "/../card-sheet.png"));
    // The pane showing the stun goes first, then the unit drops the effect, and last the effect
    // itself is destroyed.
    RM::destruct(effectCard);
    RM::destruct(actions);
    unit(3).removeEffect(stun.get());
    stun->destruct();
}
