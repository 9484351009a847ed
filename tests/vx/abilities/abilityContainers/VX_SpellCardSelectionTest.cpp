/*
 * Drives the card buttons and panes as the local player would, from tapping a card through
 * targeting and payment to the command that is written. A tap selects the card, which fills the
 * details and actions panes and, if the card can be cast, opens the mana panel with a payment
 * already marked. Confirming there writes a command, and the cards move once that command has been
 * played, so the tests settle before they look at the hand or the pile. The last test repeats a
 * cast with two clients in one room, each with an engine of its own.
 */
#include <gtest/gtest.h>

#include "../../LoopbackRoom.hpp"
#include "SpellCardFixture.hpp"
#include "view/VX_SpellButton.hpp"
#include "../../support/DrawnPieces.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

using namespace vxtest;

namespace {

void tap(VX_SpellButtonPiece& button) {
    // The first call fetches the handler and the second runs it, so a tap acts on whatever handler
    // the button has at that moment.
    button.onClick()();
}

}  // namespace

TEST_F(SpellCardTest, OnlyTheLocalPlayersHandCardsHaveButtonsTintedByTheirSchool) {
    startBattle();
    // Stops the test here if there is no button, since the next line dereferences it.
    ASSERT_NE(card(kFireball).spellButton(), nullptr);
    EXPECT_EQ(drawn<VX_SpellButton>(card(kFireball).spellButton())->tintColor(), 0x6B3331u);
    EXPECT_EQ(drawn<VX_SpellButton>(card(kShield).spellButton())->tintColor(), 0x4D583Du);
    EXPECT_EQ(card(40).spellButton(), nullptr);  // Alice's hand
    EXPECT_EQ(card(3).spellButton(), nullptr);   // Bob's mana pool
    EXPECT_EQ(card(0).spellButton(), nullptr);   // the pile
    EXPECT_TRUE(card(kFireball).isInSpellBar());
}

TEST_F(SpellCardTest, TappingACastableCardSelectsItsThaumarchShowsTheCardAndStartsTargeting) {
    startBattle();
    auto& shield = card(kShield);
    tap(*shield.spellButton());

    auto& e = engine();
    EXPECT_EQ(e.selectedSpell, kShield);
    // The selected unit is held weakly, so it is locked and compared by address as the interface
    // type.
    EXPECT_EQ(e.selectedUnit.lock().get(), static_cast<VX_UnitApi*>(&unit(2)));
    EXPECT_TRUE(drawn<VX_SpellButton>(shield.spellButton())->isToggledOn());
    EXPECT_EQ(e.spellDetailsPane->cardUser(), &shield);
    EXPECT_EQ(e.spellDetailsPane->name, "Shield");
    EXPECT_EQ(e.spellDetailsPane->costText, "1");
    EXPECT_EQ(e.spellDetailsPane->cardType, "Augmentation Spell");
    EXPECT_TRUE(e.spellActionsPane->castSpellButton.visible);
    EXPECT_TRUE(e.spellActionsPane->castSpellButton.enabled);
    EXPECT_TRUE(e.spellActionsPane->discardSpellButton.enabled);
    EXPECT_EQ(e.spellActionsPane->instructions, "");
    // Straight into targeting: the first mana card is marked and the caster is offered.
    auto& panel = *e.manaGenerator;
    EXPECT_TRUE(panel.shown);
    EXPECT_EQ(panel.actionContainerToUse.card.get(), &shield);
    // Shield costs 1, so one card is marked, the first of the pool 3, 4 and 5.
    EXPECT_EQ(panel.markedCardsText(), "3");
    EXPECT_TRUE(card(3).markedForDiscard);
    EXPECT_EQ(
        panel.instructions,
        "Select an unit in range to cast \"Shield\". Potential targets are marked with a blue reticle.");

    // Tapping the caster's square marks it; tapping it again writes the action command
    // with the payment.
    auto* square = e.grid->getSpace(10, 5);
    // Targeting puts the handler on the square. Without this check an empty one would be called
    // below.
    ASSERT_TRUE(square->selectFunction);
    square->selectFunction();
    EXPECT_EQ(panel.instructions,
              "Click the selected unit again to confirm your selection and perform this action.");
    // The first tap only marks the target; nothing may reach the command list before the second.
    EXPECT_TRUE(entriesWith("cT=uA").empty());
    square->selectFunction();
    settle();
    const auto casts = entriesWith("cT=uA");
    ASSERT_EQ(casts.size(), 1u) << commandList();
    // Index 7 is the Shield, unit 2 is both caster and target, and cD=3 is the mana card marked by
    // the panel.
    EXPECT_NE(casts[0].find("aT=S|i=7|pTT=u|pT=2|cD=3"), std::string::npos) << casts[0];
    EXPECT_TRUE(inPlay(kShield));
    EXPECT_FALSE(inHand(1, kShield));
    EXPECT_EQ(e.selectedSpell, -1);
    EXPECT_EQ(shield.spellButton(), nullptr);
    // The paid card has gone back to the pile and must not carry its mark along, or it would still
    // look chosen when drawn again.
    EXPECT_FALSE(card(3).markedForDiscard);
    EXPECT_EQ(replayDigest(), digest());
}

TEST_F(SpellCardTest, ADefeatedThaumarchsCardExplainsWhyAndMayStillBeDiscarded) {
    startBattle();
    unit(2).defeat();
    // The card is still in the local hand, so it keeps its button even though it cannot be cast.
    tap(*card(kFireball).spellButton());
    auto& pane = *engine().spellActionsPane;
    EXPECT_EQ(pane.instructions, "You cannot cast spells because your Thaumarch was defeated.");
    EXPECT_FALSE(pane.castSpellButton.enabled);
    EXPECT_TRUE(pane.discardSpellButton.visible);
    EXPECT_TRUE(pane.discardSpellButton.enabled);
    EXPECT_TRUE(engine().selectedUnit.expired());  // a defeated thaumarch is not selected
    EXPECT_FALSE(engine().manaGenerator->shown);

    // The discard button asks first; confirming writes "dS" and the card goes to the bottom.
    pane.discardSpellButton.click();
    auto& panel = *engine().manaGenerator;
    EXPECT_EQ(panel.instructions, "Are you sure you want to discard \"Fireball\"?");
    panel.confirmButton.click();
    settle();
    EXPECT_FALSE(inHand(1, kFireball));
    EXPECT_EQ(pileBottom(1), std::vector<int>{kFireball});
    EXPECT_EQ(card(kFireball).spellButton(), nullptr);
}

TEST_F(SpellCardTest, TheDiscardButtonFollowsTurnInputAndPause) {
    startBattle();
    tap(*card(kFireball).spellButton());
    auto& pane = *engine().spellActionsPane;
    EXPECT_TRUE(pane.discardSpellButton.enabled);
    engine().isPaused = true;
    // The flag is set directly on the engine, so the card is refreshed by hand before the panes
    // are read.
    card(kFireball).refreshAbility();
    EXPECT_FALSE(pane.discardSpellButton.enabled);
    EXPECT_FALSE(pane.castSpellButton.enabled);
    EXPECT_EQ(pane.instructions, "The game is paused.");
}

TEST_F(SpellCardTest, ADiscountShowsTheLowerCostInGreen) {
    startBattle();
    // Set before the tap, so the pane first shows 2 - 1 = 1.
    dynamic_cast<VX_Mage&>(unit(2)).manipulationDiscount = 1;
    tap(*card(kSleep).spellButton());
    auto& details = *engine().spellDetailsPane;
    EXPECT_EQ(details.costText, "1");
    EXPECT_EQ(details.costColor, 0x00FF00u);
    // The payment follows the discounted cost: one card is marked, not two.
    EXPECT_EQ(engine().manaGenerator->markedCardsText(), "3");
    // A change of discount while the card is shown repaints it through the hand.
    dynamic_cast<VX_Mage&>(unit(2)).manipulationDiscount = 0;
    player(1).spellHand().updateSpellManaCosts();
    EXPECT_EQ(details.costText, "2");
    EXPECT_EQ(details.costColor, 0xFFFFFFu);
}

TEST_F(SpellCardTest, ALogLinkShowsACardOutsideTheHandWithoutSelectingItsThaumarch) {
    startBattle();
    // With false the card is shown but its thaumarch is left unselected, which the expired unit
    // pointer below confirms.
    card(40).selectMe(false);  // Alice's card, seen from Bob's client
    EXPECT_EQ(engine().selectedSpell, 40);
    EXPECT_TRUE(engine().selectedUnit.expired());
    EXPECT_EQ(engine().spellDetailsPane->cardUser(), &card(40));
    // For a card that is not the player's to cast, the button is hidden and not merely disabled,
    // and no reason is given.
    EXPECT_FALSE(engine().spellActionsPane->castSpellButton.visible);
    EXPECT_EQ(engine().spellActionsPane->instructions, "");
    // Cancel deselects it again.
    engine().spellActionsPane->cancelButton.click();
    EXPECT_EQ(engine().selectedSpell, -1);
}

TEST_F(SpellCardTest, ALentHandMarksCardsForPaymentAndIsTakenBack) {
    startBattle();
    auto& panel = *engine().manaGenerator;
    auto& fire = card(kFireball);
    auto& shield = card(kShield);
    // A payment of two cards from the hand.
    panel.actionContainerToUse = card(kSleep).panelAction();
    // The payment is for Sleep, which costs 2, so two other hand cards are lent to it. While lent,
    // a card is out of the spell bar and a tap turns its mark on or off.
    fire.enableDiscardToggleSelection();
    shield.enableDiscardToggleSelection();
    EXPECT_FALSE(fire.isInSpellBar());
    tap(*fire.spellButton());
    EXPECT_TRUE(fire.markedForDiscard);
    tap(*fire.spellButton());
    EXPECT_FALSE(fire.markedForDiscard);
    // Takes the card back into the spell bar. The same tap that toggled the mark now selects the
    // card.
    fire.enableSelection();
    EXPECT_TRUE(fire.isInSpellBar());
    tap(*fire.spellButton());
    EXPECT_EQ(engine().selectedSpell, kFireball);
}

TEST_F(SpellCardTest, ANewLocalPlayerGetsButtonsForItsHand) {
    startBattle();
    // Player 0 is Alice, so her card 40, which had no button in Bob's view, now gets one.
    engine().switchActivePlayerTo(engine().players[0]);
    EXPECT_NE(card(40).spellButton(), nullptr);
    // Bob's cards keep theirs until they are deselected outside the local hand.
    card(kFireball).deselectMe();
    EXPECT_EQ(card(kFireball).spellButton(), nullptr);
}

// Two clients in one room: Bob casts a Destruction card on his; both count it.
class SpellCardRoomTest : public SpellCardTest {
protected:
    // Releases the room and its clients before the base teardown. As a member it would otherwise
    // live until the fixture object itself is destroyed, which comes after TearDown.
    void TearDown() override {
        room.reset();
        SpellCardTest::TearDown();
    }
    std::unique_ptr<LoopbackRoom> room = std::make_unique<LoopbackRoom>();
};

TEST_F(SpellCardRoomTest, CastingADestructionCardCountsOnEveryClient) {
    auto& alice = room->join("Alice", true);
    auto& bob = room->join("Bob", false);
    // Each client's actions run against its own engine.
    room->beforeDelivery = [](LoopbackRoom::Member& m) {
        // Both clients share one process and one static engine pointer, so it is switched to the
        // receiver before each delivery. A member may have no engine yet, hence the check.
        if (m.main.engine) VX_Engine::VXEngine = m.main.engine.get();
    };
    const std::string sg = startWithOrder(sides(), orderWithTop(topCards()));
    // The start command goes out to the room and is also put in Alice's own queue, so both clients
    // begin from the same card order.
    alice.sendCmd(sg, -1);
    alice.main.addToCommandQue(sg);
    room->flush();
    ASSERT_TRUE(bob.main.engine && bob.main.engine->gameStarted);
    auto& bobEngine = *bob.main.engine;
    ASSERT_TRUE(bobEngine.isTurnController());

    // The calls below run outside a delivery, where the hook does not set the pointer, so it is
    // pointed at Bob's engine by hand.
    VX_Engine::VXEngine = &bobEngine;
    auto* fire = dynamic_cast<VX_SpellAction*>(bobEngine.spellDeck()->getSpellAt(kFireball).get());
    ASSERT_NE(fire, nullptr);
    fire->selectMe();
    auto& panel = *bobEngine.manaGenerator;
    ASSERT_EQ(panel.actionContainerToUse.card.get(), fire);
    // Marks Bob's caster as the target directly, in place of tapping its square. The spell targets
    // its caster, so unit 2 is a valid choice.
    fire->spell()->markTarget(std::static_pointer_cast<VX_GridObject>(
        std::dynamic_pointer_cast<VX_Unit>(bobEngine.getUnitWithId(2))->weak_from_this().lock()));
    panel.confirmTargets(*panel.actionContainerToUse.action);
    panel.confirmButton.click();
    // Nothing is checked until the flush has carried Bob's command through the room.
    room->flush();

    for (auto* m : {&alice, &bob}) {
        auto mage = std::dynamic_pointer_cast<VX_Unit>(m->main.engine->getUnitWithId(2));
        ASSERT_NE(mage, nullptr) << m->name();
        EXPECT_EQ(mage->counters.desSpellsCast, 1) << m->name();
        // The front of the pile is its bottom, and the cast card lies below the mana cards that
        // paid for it.
        EXPECT_EQ(m->main.engine->spellDeck()->pile().front()->deckIndex(), kFireball) << m->name();
    }
    // Equal digests show that the two engines agree on more than the counter and the one card
    // checked above.
    EXPECT_EQ(VX_StateDump::digest(*alice.main.engine), VX_StateDump::digest(bobEngine));
}
