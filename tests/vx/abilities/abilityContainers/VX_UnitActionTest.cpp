/*
 * Drives unit abilities through a running battle in two ways: by tapping buttons and grid squares,
 * and by sending finished action commands. A tap on an enabled button hands the action to the mana
 * generator, which carries the instructions; squares in range then have a selectFunction, and the
 * confirming tap writes the cT=uA command that moves the unit. A tap on a disabled button leads to
 * the details pane instead. Enabled state and explanation follow refreshAbility, so tests that
 * alter valor or the pause flag by hand refresh before they look.
 */
#include <gtest/gtest.h>

#include "SpellCardFixture.hpp"
#include "platform/display/Events.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"

using namespace vxtest;

namespace {

// A special action of the test's own: a cast on the user that costs nothing.
class SelfCast : public VX_TargetingAction {
public:
    SelfCast() {
        myAbilityName = "Self Cast";
        myIconClassName = "self_icon";
        primaryTargetingMethod = [this] { targetSelf(); };
        // The empty effect leaves only the bookkeeping to observe: the use spent and the counter
        // raised.
        myActionEffect = [] {};
    }
};

// Goes through the button's own event dispatch without looking at isEnabled, so a disabled button
// is sent the tap as well.
void click(VX_TouchButton& button) {
    platform::Event e(platform::EventType::Click);
    button.dispatchEvent(e);
}

}  // namespace

class UnitActionTest : public SpellCardTest {
protected:
    // Throws instead of returning null, so a wrong index or a container of another kind ends the
    // test here rather than at a later dereference.
    VX_UnitAction& ability(int unitId, int index) {
        auto* ua =
            dynamic_cast<VX_UnitAction*>(unit(unitId).abilities.at(static_cast<std::size_t>(index)).get());
        if (!ua) throw std::runtime_error("not a unit action");
        return *ua;
    }
};

TEST_F(UnitActionTest, TheButtonCarriesTheIconAndIsDisabledUntilARefreshFindsItUsable) {
    startBattle();
    auto& move = ability(2, 0);
    ASSERT_NE(move.actionButton(), nullptr);
    EXPECT_EQ(move.actionButton()->icon(), "move_icon");
    EXPECT_TRUE(move.actionButton()->isEnabled());  // the turn start refreshed Bob's units
    EXPECT_FALSE(ability(1, 0).actionButton()->isEnabled());
    EXPECT_EQ(ability(1, 0).disabledExplanation, "You cannot perform actions with another players' units.");
}

TEST_F(UnitActionTest, TappingADisabledButtonShowsTheCardAndAnEnabledOneStartsTargeting) {
    startBattle();
    auto& e = engine();
    auto& aliceMove = ability(1, 0);
    click(*aliceMove.actionButton());
    EXPECT_EQ(e.cardShowing, "spell");
    EXPECT_EQ(e.spellDetailsPane->cardUser(), &aliceMove);
    EXPECT_EQ(e.spellActionsPane->instructions, "You cannot perform actions with another players' units.");
    EXPECT_FALSE(e.spellActionsPane->castSpellButton.visible);
    EXPECT_FALSE(e.spellActionsPane->discardSpellButton.visible);
    // A null action shows that targeting did not begin for the disabled button.
    EXPECT_EQ(e.manaGenerator->actionContainerToUse.action, nullptr);

    auto& bobMove = ability(2, 0);
    click(*bobMove.actionButton());
    EXPECT_EQ(e.manaGenerator->actionContainerToUse.action, bobMove.panelAction().action);
    EXPECT_TRUE(e.manaGenerator->shown);
    EXPECT_EQ(e.manaGenerator->instructions,
              "Select a space in range where you would like to move. Potential target spaces are lit.");
    EXPECT_GT(bobMove.action()->numPotentialTargets(), 0);

    // Tapping a square in range, then tapping it again, moves the unit there.
    auto* square = e.grid->getSpace(9, 5);
    // The assertion stops the test before an empty selectFunction could be called.
    ASSERT_TRUE(square->selectFunction);
    square->selectFunction();
    EXPECT_EQ(e.manaGenerator->instructions, "Click the selected space again to move there.");
    square->selectFunction();
    settle();
    EXPECT_EQ(unit(2).x, 9);
    EXPECT_EQ(entriesWith("cT=uA").size(), 1u);
}

TEST_F(UnitActionTest, ALogLinkShowsTheCardOnlyWhileTheButtonIsDisabled) {
    startBattle();
    auto& e = engine();
    unit(2).showAbilityCard(0);  // enabled: nothing
    EXPECT_EQ(e.spellDetailsPane->cardUser(), nullptr);
    unit(1).showAbilityCard(1);
    EXPECT_EQ(e.spellDetailsPane->cardUser(), &ability(1, 1));
    EXPECT_EQ(e.spellDetailsPane->name, "Attack");
    // Cancel goes back to the unit card when a unit is selected, else hides the card.
    e.spellActionsPane->cancelButton.click();
    EXPECT_EQ(e.cardShowing, "");
    unit(2).selectMe();
    unit(1).showAbilityCard(1);
    e.spellActionsPane->cancelButton.click();
    EXPECT_EQ(e.cardShowing, "unit");
}

TEST_F(UnitActionTest, AValorAbilityKeepsItsBadgeUntilThePlayerHasTheValorThenLosesItForGood) {
    startBattle();
    auto& flash = ability(2, 2);
    ASSERT_EQ(flash.action()->requiredValor(), 5);
    EXPECT_TRUE(flash.actionButton()->requiresValor());
    EXPECT_EQ(flash.actionButton()->valorAmount(), 5u);
    flash.refreshAbility();
    const std::string valorText = "Ability cannot be used until Bob has earned 5 Valor.";
    EXPECT_EQ(flash.disabledExplanation, valorText);
    EXPECT_FALSE(flash.actionButton()->isEnabled());
    EXPECT_FALSE(flash.isActivated);

    player(1).valor = 5;
    flash.refreshAbility();
    EXPECT_TRUE(flash.isActivated);
    EXPECT_FALSE(flash.actionButton()->requiresValor());
    // Only the valor text is ruled out, since the action may still be disabled for another reason.
    EXPECT_NE(flash.disabledExplanation, valorText);
    // Taking the valor away again shows that activation is one-way: with 0 of 5 the refresh brings
    // back neither the text nor the badge.
    player(1).valor = 0;
    flash.refreshAbility();
    EXPECT_NE(flash.disabledExplanation, valorText);
    EXPECT_FALSE(flash.actionButton()->requiresValor());
}

TEST_F(UnitActionTest, OnlyCastActionsCountAsAbilitiesUsed) {
    startBattle();
    auto& mage = unit(2);
    mage.appendAbility(std::make_shared<VX_UnitAction>(mage, std::make_shared<SelfCast>()));
    const int selfCast = mage.numAbilities() - 1;
    // The action joined after the turn had begun, so it is reset by hand before its use this turn.
    mage.getActionAt(selfCast)->resetAction();

    send(moveCmd(2, 9, 5));
    EXPECT_EQ(mage.x, 9);
    send(attackCmd(2, 1, "1"));
    EXPECT_EQ(mage.counters.attacksMade, 1);
    // A move and an attack have both been performed by now, and neither counts as an ability.
    EXPECT_EQ(mage.counters.abilitiesUsed, 0);

    // The mage is unit 2, so pT=2 aims the cast at its own user.
    send(uA(2, selfCast, "pTT=u|pT=2"));
    EXPECT_EQ(mage.counters.abilitiesUsed, 1);
    EXPECT_EQ(mage.getActionAt(selfCast)->usesLeft, 0);
    EXPECT_EQ(ability(2, selfCast).disabledExplanation, "This ability can only be used once per turn.");
    EXPECT_FALSE(ability(2, selfCast).actionButton()->isEnabled());
}

TEST_F(UnitActionTest, AnAbilityWhoseCardIsShownStartsTargetingWhenItBecomesUsable) {
    startBattle();
    auto& e = engine();
    auto& attack = ability(2, 1);
    // Pausing is the means of disabling an attack that is otherwise usable; the button follows at
    // the refresh.
    e.isPaused = true;
    attack.refreshAbility();
    click(*attack.actionButton());  // disabled: the card only
    EXPECT_EQ(e.spellDetailsPane->cardUser(), &attack);
    EXPECT_EQ(e.manaGenerator->actionContainerToUse.action, nullptr);
    e.isPaused = false;
    // There is no second tap: the refresh finds the action usable while its card is on show, and
    // starts targeting itself.
    attack.refreshAbility();
    EXPECT_EQ(e.manaGenerator->actionContainerToUse.action, attack.panelAction().action);
}

TEST_F(UnitActionTest, AnsweringTheSprintQuestionSpendsNothingUntilTheSprintIsPerformed) {
    startBattle();
    auto& e = engine();
    auto& barbarian = unit(3);
    // The first move turns the next one into a sprint, which the moveType assertion below
    // confirms.
    send(moveCmd(3, 10, 2));
    auto* move = dynamic_cast<VX_Move*>(barbarian.getActionAt(0));
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(move->moveType, "Sprint");
    auto& moveAbility = ability(3, 0);
    moveAbility.refreshAbility();
    click(*moveAbility.actionButton());
    ASSERT_TRUE(e.manaGenerator->confirmButton.onClick);
    e.manaGenerator->confirmButton.onClick();  // "Forgo attacking to sprint?"
    ASSERT_TRUE(e.manaGenerator->cancelButton.onClick);
    e.manaGenerator->cancelButton.onClick();
    // A cancelled sprint leaves this client's Attack as every other client sees it.
    EXPECT_EQ(barbarian.getActionAt(1)->usesLeft, 1);
    // The sprint command itself spends Attack, taking usesLeft from 1 to 0, without the question
    // being answered again.
    send(moveCmd(3, 10, 0));
    EXPECT_EQ(barbarian.y, 0);
    EXPECT_EQ(barbarian.getActionAt(1)->usesLeft, 0);
}

// With target confirmation asked for, a second square replaces the first choice of a
// one-target action; the chosen square confirms.
TEST_F(UnitActionTest, ASecondTapOnAnotherTargetReplacesTheFirstOfAOneTargetAction) {
    startBattle();
    main->settings["requireTargetConfirmation"] = true;
    auto& e = engine();
    auto& bobMove = ability(2, 0);
    click(*bobMove.actionButton());
    auto* first = e.grid->getSpace(9, 5);
    auto* second = e.grid->getSpace(9, 4);
    ASSERT_TRUE(first->selectFunction);
    ASSERT_TRUE(second->selectFunction);
    first->selectFunction();
    EXPECT_EQ(e.manaGenerator->instructions, "Click the selected space again to move there.");
    second->selectFunction();
    EXPECT_EQ(e.manaGenerator->instructions, "Click the selected space again to move there.");
    // A reference to the action's live list: after taps on two different squares it holds one
    // target, not two.
    const auto& chosen = bobMove.action()->primaryTargetsToActOn;
    ASSERT_EQ(chosen.size(), 1u);
    // Packs column and row into one number, so (9,4) reads 904 where the first choice, (9,5),
    // would read 905.
    EXPECT_EQ(chosen[0]->gX() * 100 + chosen[0]->gY(), 904);
    // Neither tap has sent a command yet; repeating the chosen square does.
    EXPECT_TRUE(entriesWith("cT=uA").empty());
    second->selectFunction();
    settle();
    EXPECT_EQ(unit(2).x * 100 + unit(2).y, 904);
    const auto moves = entriesWith("cT=uA");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NE(moves[0].find("pT=9;4"), std::string::npos) << moves[0];
}
