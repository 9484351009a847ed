/*
 * Checks what the spell details pane displays as its card user changes between a spell card, unit
 * abilities, a passive and a status effect. The fixture starts a battle, takes the engine's own
 * pane and puts it on a stage, and the tests judge a piece as shown by whether the pane is its
 * parent. Each test hands a card to setCardUser and reads the pane's fields straight away; after a
 * change of size it also draws again.
 */
#include "view/VX_SpellDetailsPane.hpp"

#include <gtest/gtest.h>

#include "SpellCardFixture.hpp"
#include "../../support/DrawnPieces.hpp"
#include "platform/display/Stage.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"

using namespace vxtest;

class SpellDetailsPaneTest : public SpellCardTest {
protected:
    void SetUp() override {
        SpellCardTest::SetUp();
        startBattle();
        pane = drawn<VX_SpellDetailsPane>(engine().spellDetailsPane);
        ASSERT_NE(pane, nullptr);
        pane->engine = &engine();
        stage->addChild(pane);
        pane->setSize(234, 234);
        pane->setItemSize(70, 70);
        pane->draw();
    }
    void TearDown() override {
        // The stage and the pane are members that outlive the base TearDown, so the pane is taken
        // off the stage before it runs.
        pane->removeFromParent();
        SpellCardTest::TearDown();
    }
    // Searches units 1 to 3 in order. Actions with a cost below zero are passed over, and null
    // means no unit has such an ability, in which case the caller skips its checks.
    VX_AbilityContainer* firstOf(bool passive) {
        for (int id = 1; id <= 3; ++id)
            for (const auto& c : unit(id).abilities)
                if ((dynamic_cast<VX_PassiveContainer*>(c.get()) != nullptr) == passive &&
                    (passive || dynamic_cast<VX_UnitAction*>(c.get())->action()->cost() >= 0))
                    return c.get();
        return nullptr;
    }
    bool cancelShown() const { return pane->cancelButton->parent() == pane.get(); }
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(800, 480);
    std::shared_ptr<VX_SpellDetailsPane> pane;
};

TEST_F(SpellDetailsPaneTest, EachKindOfCardShowsItsTypeAndCost) {
    pane->setCardUser(&card(kShield));
    EXPECT_EQ(pane->cardTypeField->text(), "Augmentation Spell");
    EXPECT_EQ(pane->castingCost->text(), "1");
    EXPECT_EQ(pane->manaIcon->parent(), pane.get());
    EXPECT_EQ(pane->spellCard->parent(), pane.get());
    pane->setCardUser(unit(1).abilities[0].get());  // Move
    EXPECT_EQ(pane->cardTypeField->text(), "Basic Action");
    // An action without a cost takes the number and the mana icon off the pane, so the shield's 1
    // does not linger.
    EXPECT_EQ(pane->castingCost->parent(), nullptr);
    EXPECT_EQ(pane->manaIcon->parent(), nullptr);
    if (auto* ability = firstOf(false)) {
        pane->setCardUser(ability);
        EXPECT_EQ(pane->cardTypeField->text(), "Discard Ability");
        EXPECT_EQ(pane->cardIcon->parent(), pane.get());
    }
    if (auto* passive = firstOf(true)) {
        pane->setCardUser(passive);
        EXPECT_EQ(pane->cardTypeField->text(), "Passive Ability");
        EXPECT_FALSE(cancelShown());
    }
}

TEST_F(SpellDetailsPaneTest, AnEffectsCardIsOrangeWithACancelButtonTheNextCardLacks) {
    VX_StatusEffect effect(engine(), "stun_icon", "Stunned", "Cannot act.", true);
    pane->setCardUser(&effect);
    EXPECT_EQ(pane->cardTypeField->text(), "Status Effect");
    EXPECT_TRUE(cancelShown());
    EXPECT_EQ(pane->menuItems[8], pane->cancelButton);
    EXPECT_NEAR(pane->shownIcon()->colorTransform.redMultiplier, 0.25, 1e-9);
    pane->setCardUser(&card(kShield));
    EXPECT_FALSE(cancelShown());
    // The effect is a local whose address the pane was given, so the pane must forget it before it
    // is destructed.
    pane->forget(&effect);
    effect.destruct();
}

TEST_F(SpellDetailsPaneTest, TheIconFollowsTheCardsWidthAndIsOnlyDetached) {
    pane->setCardUser(&card(kShield));
    auto icon = pane->shownIcon();
    ASSERT_NE(icon, nullptr);
    // Twice the side that SetUp gave.
    pane->setSize(468, 468);
    pane->draw();
    EXPECT_EQ(engine().abilityIconRect().width, 112);
    EXPECT_EQ(icon->x, 16);
    EXPECT_EQ(icon->y, 26);
    pane->setCardUser(unit(1).abilities[0].get());
    EXPECT_EQ(icon->parent(), nullptr);
    EXPECT_FALSE(icon->isReleased());
}
