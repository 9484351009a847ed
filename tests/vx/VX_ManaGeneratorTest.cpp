/*
 * Runs the panel that takes an action from its cost to its targets, first through its state and
 * then through its drawn buttons. An action is handed to initiateTargeting, its cost is met from
 * mana or from cards marked in the hand, targets are chosen, and useAction performs it. The three
 * settings decide at which of these steps the panel waits for the player. resetManaGenerator puts
 * marks, markers and lent cards back, which is why cases that share a panel call it between
 * rounds.
 */
#include <gtest/gtest.h>

#include "BattleFixture.hpp"
#include "support/DrawnPieces.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/services/VX_TutorialServices.hpp"
#include "view/VX_SpellBar.hpp"
#include "view/VX_SpellButton.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"

using namespace vxtest;

namespace {

// Answers the panel's questions from plain fields and counts what the panel asks it to do, so a
// test sets the situation without real units or a board.
class FakeAction : public VX_TargetingApi {
public:
    VX_Player* owner = nullptr;
    std::string name = "Fireball";
    std::string verb = "Cast";
    int price = 0;
    std::string payWith = "Mana";
    std::string type = "unit";
    int count = 1;
    // More possible targets than the one required, so by default the panel does not stop for a
    // lack of targets.
    int potential = 3;
    int marked = 1;
    bool twoStep = false;
    int secondCount = 0;
    bool move = false, attack = false, summon = false;
    // Asked at the moment of use, because the panel's marks are gone again after a reset.
    std::function<std::string()> panelCards;
    std::vector<std::string> used;  // the cD text at each use
    int selections = 0;
    int sprints = 0;

    VX_Player* player() const override { return owner; }
    std::string abilityName() const override { return name; }
    std::string targetActionVerb() const override { return verb; }
    int cost() const override { return price; }
    std::string costType() const override { return payWith; }
    std::string targetType() const override { return type; }
    int targetCount() const override { return count; }
    int numPotentialTargets() const override { return potential; }
    int numMarkedTargets() const override { return marked; }
    bool usesSecondaryTargeting() const override { return twoStep; }
    int getSecondaryTargetCount() const override { return secondCount; }
    bool isMoveAction() const override { return move; }
    bool isAttackAction() const override { return attack; }
    bool isSummonSpell() const override { return summon; }
    void indicatePotentialTargets(bool) override {}
    void selectTargets(bool, bool) override { ++selections; }
    // Without panelCards an empty text is stored, so the number of uses stays right either way.
    void useAction() override { used.push_back(panelCards ? panelCards() : ""); }
    void acceptSprint() override { ++sprints; }
};

}  // namespace

class ManaGeneratorTest : public EngineTest {
protected:
    // Bob's own client; his turn has started (hand 42..36, mana 35, 34, 33).
    void SetUp() override {
        // The base comes first; the lines below need the engine it prepares.
        EngineTest::SetUp();
        auto& m = makeMain("Bob");
        // The battle starts as it would in play, from a command text put into the queue.
        m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
        // The engine owns the panel and the player; these are borrowed for the length of the test.
        panel = engine().manaGenerator.get();
        local = engine().players[1].get();
        action.owner = local;
        action.panelCards = [this] { return panel->markedCardsText(); };
    }
    // The first setting holds a paid cost until Confirm, the second holds chosen targets until
    // they are clicked again, and the third puts a question before sprints and summons.
    void setSettings(bool costConfirm, bool targetConfirm, bool warnings) {
        main->settings["actionCostConfirmation"] = costConfirm;
        main->settings["requireTargetConfirmation"] = targetConfirm;
        main->settings["showActionWarnings"] = warnings;
    }
    // The price and the texts come from the fake action in both forms; the flag only adds a card
    // from the deck, as a spell has.
    VX_PanelAction container(bool card = false) {
        VX_PanelAction c;
        c.action = &action;
        if (card) c.card = engine().spellDeck()->getSpellAt(13);
        return c;
    }
    VX_ManaGenerator* panel = nullptr;
    VX_Player* local = nullptr;  // the local player, Bob
    FakeAction action;
};

TEST_F(ManaGeneratorTest, ManaIsPaidFromTheCostsPositionDownToTheFirstCard) {
    struct Case {
        int cost;
        const char* cD;
    };
    // The mana row is 35, 34, 33 from the first position. A cost of 2 starts at the second
    // position and goes down to the first, which gives "34,35".
    const Case cases[] = {{1, "35"}, {2, "34,35"}, {3, "33,34,35"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        setSettings(true, false, true);
        action.price = c.cost;
        action.used.clear();
        // With no targets to choose, Confirm is the last step before the action is performed.
        action.count = 0;  // acts on every target: performed once paid and seen
        panel->initiateTargeting(container(true));
        EXPECT_EQ(panel->manaGeneratedValue, static_cast<unsigned>(c.cost));
        EXPECT_TRUE(panel->isCostPaid());
        ASSERT_EQ(action.used.size(), 0u) << "mana payment alone shows no targets, so it waits for Confirm";
        EXPECT_EQ(panel->instructions, "Click [Confirm] to cast \"Fireball\" on the marked unit.");
        panel->confirmButton.click();
        ASSERT_EQ(action.used.size(), 1u);
        EXPECT_EQ(action.used[0], c.cD);
        // Without this the marks of one round would still count towards the cost of the next.
        panel->resetManaGenerator(true);
        EXPECT_TRUE(panel->cardsMarkedForDiscard.empty());
        EXPECT_EQ(panel->manaGeneratedValue, 0u);
    }
}

TEST_F(ManaGeneratorTest, MarkingBeyondTheCostReplacesTheOldestMark) {
    setSettings(true, true, true);
    action.price = 2;
    // A discard cost is paid by hand, so unlike mana nothing is marked until the player picks
    // cards.
    action.payWith = "Discard";
    action.verb = "Use";
    panel->initiateTargeting(container());
    // Shown from the start but dead until the cost is met.
    EXPECT_FALSE(panel->confirmButton.enabled);
    EXPECT_TRUE(panel->confirmButton.visible);
    auto card = [&](int pos) { return local->spellHand().getSpellAt(pos); };
    panel->markSpellForDiscard(card(0));
    panel->markSpellForDiscard(card(1));
    EXPECT_EQ(panel->markersInUse(), 2);
    // Marking only updates the count; checkMana compares it with the cost and sets the button.
    panel->checkMana();
    EXPECT_TRUE(panel->confirmButton.enabled);
    // The hand starts 42, 41, 40. A third mark on a cost of two pushes out 42, so 41 and 40 remain
    // and the count stays at 2.
    panel->markSpellForDiscard(card(2));
    EXPECT_EQ(panel->manaGeneratedValue, 2u);
    EXPECT_EQ(panel->markedCardsText(), "41,40");
    EXPECT_EQ(panel->markersInUse(), 2);
    panel->unmarkSpellForDiscard(card(5));  // not marked: the paid count stays
    EXPECT_EQ(panel->manaGeneratedValue, 2u);
    // Card 41 loses its mark and leaves 1 of 2 paid, so the next check disables Confirm again.
    panel->unmarkSpellForDiscard(card(1));
    EXPECT_EQ(panel->manaGeneratedValue, 1u);
    panel->checkMana();
    EXPECT_FALSE(panel->confirmButton.enabled);
}

TEST_F(ManaGeneratorTest, TheMarkerPoolGrowsByOneAndTakesEveryMarkerBack) {
    setSettings(true, true, true);
    action.price = 3;
    action.payWith = "Discard";
    panel->initiateTargeting(container());
    for (int i = 0; i < 3; ++i) panel->markSpellForDiscard(local->spellHand().getSpellAt(i));
    EXPECT_EQ(panel->markersInUse(), 3);
    // As many markers made as in use: the pool makes one when it runs out and holds no spares
    // ahead of need.
    EXPECT_EQ(panel->markersMade(), 3);
    panel->resetManaGenerator(true);
    EXPECT_EQ(panel->markersInUse(), 0);
}

TEST_F(ManaGeneratorTest, WithoutCostConfirmationTheLastCardMovesOnToTargeting) {
    setSettings(false, true, true);
    action.price = 1;
    action.payWith = "Discard";
    action.verb = "Use";
    action.name = "Charge";
    panel->initiateTargeting(container());
    // There is nothing to confirm with this setting, so the button does not appear while the cost
    // is being paid.
    EXPECT_FALSE(panel->confirmButton.visible);
    EXPECT_EQ(action.selections, 0);
    panel->markSpellForDiscard(local->spellHand().getSpellAt(0));
    // The check that finds the cost met calls selectTargets itself, with no click between.
    panel->checkMana();
    EXPECT_EQ(action.selections, 1);
    EXPECT_EQ(panel->instructions,
              "Select an unit in range to use \"Charge\". Potential targets are marked with a blue reticle.");
}

TEST_F(ManaGeneratorTest, TargetPromptTexts) {
    struct Case {
        std::string type;
        int count, potential;
        bool move, attack;
        const char* text;
    };
    // Moves and attacks have sentences of their own without the action's name. A count above one
    // is written out with the plural, as in "2 allies". Spaces and wall blocks light up, while the
    // other target types, activeWall among them, get a reticle.
    const Case cases[] = {
        {"space", 1, 4, true, false, "Select a space in range where you would like to move. Potential target spaces are lit."},
        {"enemy", 1, 2, false, true, "Select a unit in range you wish to attack. Potential targets are marked with a blue reticle."},
        {"ally", 2, 3, false, false, "Select 2 allies in range to cast \"Fireball\". Potential targets are marked with a blue reticle."},
        {"wallBlock", 1, 1, false, false, "Select a wallBlock in range to cast \"Fireball\". Potential target walls are lit."},
        {"enemy", 3, 5, false, false, "Select 3 enemies in range to cast \"Fireball\". Potential targets are marked with a blue reticle."},
        {"activeWall", 1, 2, false, false, "Select an activeWall in range to cast \"Fireball\". Potential targets are marked with a blue reticle."},
    };
    setSettings(true, true, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        action.type = c.type;
        action.count = c.count;
        action.potential = c.potential;
        action.move = c.move;
        action.attack = c.attack;
        // The price is 0 here, so the panel passes the cost step at once and shows the target
        // prompt.
        panel->initiateTargeting(container(true));
        EXPECT_EQ(panel->instructions, c.text);
        // Targets are picked on the board, so there is nothing for Confirm to do yet.
        EXPECT_FALSE(panel->confirmButton.visible);
        EXPECT_FALSE(panel->confirmButton.enabled);
        panel->resetManaGenerator(true);
    }
}

TEST_F(ManaGeneratorTest, TooFewTargetsHideConfirm) {
    setSettings(true, true, true);
    // None at all and too few are told apart: 0 possible targets gives the first text, 1 where 2
    // are needed gives the second.
    action.potential = 0;
    panel->initiateTargeting(container(true));
    EXPECT_EQ(panel->instructions, "There are no valid targets for this action.");
    EXPECT_FALSE(panel->confirmButton.visible);
    panel->resetManaGenerator(true);
    action.potential = 1;
    action.count = 2;
    panel->initiateTargeting(container(true));
    EXPECT_EQ(panel->instructions, "There are not enough valid targets to cast \"Fireball\".");
    EXPECT_FALSE(panel->confirmButton.visible);
}

TEST_F(ManaGeneratorTest, ConfirmationTextsAndWhetherTheyWait) {
    struct Case {
        bool requireConfirm;
        bool move, attack;
        int marked;
        const char* text;
        bool performed;
    };
    // The last case has the same text as the third but performs at once, because no target
    // confirmation is required. Two marked targets change the wording to "any of the selected
    // units".
    const Case cases[] = {
        {true, true, false, 1, "Click the selected space again to move there.", false},
        {true, false, true, 1, "Click the selected unit again to attack them.", false},
        {true, false, false, 1, "Click the selected unit again to confirm your selection and perform this action.", false},
        {true, false, false, 2, "Click any of the selected units again to confirm your selection and perform this action.", false},
        {false, false, false, 1, "Click the selected unit again to confirm your selection and perform this action.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setSettings(true, c.requireConfirm, true);
        action.used.clear();
        action.move = c.move;
        action.attack = c.attack;
        action.marked = c.marked;
        panel->initiateTargeting(container(true));
        // Called directly in place of the board, which would report the choice after a click.
        panel->confirmTargets(action);  // the board reports the targets chosen
        EXPECT_EQ(panel->instructions, c.text);
        EXPECT_TRUE(panel->confirmButton.enabled);
        // Confirmation is a second click on the target, so the button stays hidden although it is
        // enabled.
        EXPECT_FALSE(panel->confirmButton.visible);
        EXPECT_EQ(action.used.size(), c.performed ? 1u : 0u);
        panel->resetManaGenerator(true);
    }
}

TEST_F(ManaGeneratorTest, TheDiscardQuestionIssuesTheDiscardCommand) {
    setSettings(true, true, true);
    // Position 2 of the hand is card 40, the number that the command carries as i.
    auto card = local->spellHand().getSpellAt(2);
    panel->initiateDiscard(card);
    EXPECT_EQ(panel->instructions, "Are you sure you want to discard \"" + card->cardName() + "\"?");
    EXPECT_TRUE(panel->confirmButton.visible);
    const std::string before = main->list;
    panel->confirmButton.click();
    // Comparing against the earlier text shows that exactly one command was issued, with nothing
    // before or after it.
    EXPECT_EQ(main->list, before + "<c>cT=dS|gId=-1|i=40</c>");
    // The command is carried out as well as issued: -1 means that the card has left the hand.
    EXPECT_EQ(local->spellHand().indexOf(card.get()), -1);
    EXPECT_FALSE(panel->shown);
}

TEST_F(ManaGeneratorTest, SprintAndSummonQuestions) {
    setSettings(true, true, true);
    auto move = container();
    move.attackHasUsesLeft = true;
    action.move = true;
    panel->initiateSprint(move);
    // Confirming spends nothing (the sprint's command does), so the question says what happens.
    EXPECT_EQ(panel->instructions, VX_ManaGenerator::kSprintQuestion);
    EXPECT_EQ(std::string(VX_ManaGenerator::kSprintQuestion).find("cannot be undone"), std::string::npos);
    // Putting the question does not sprint yet; only the click below does.
    EXPECT_EQ(action.sprints, 0);
    panel->confirmButton.click();
    EXPECT_EQ(action.sprints, 1);
    panel->resetManaGenerator(true);

    setSettings(true, true, false);  // no warnings: accepted at once
    panel->initiateSprint(move);
    EXPECT_EQ(action.sprints, 2);
    panel->resetManaGenerator(true);

    setSettings(true, true, true);
    action.move = false;
    action.summon = true;
    // A summon already in play is what triggers the warning, and the warning names that card.
    local->summonCardsInPlay.push_back(engine().spellDeck()->getSpellAt(40));
    // Taken as a base, so the checks below count only what this spell adds.
    const int selectionsBefore = action.selections;
    panel->initiateTargeting(container(true));
    EXPECT_EQ(panel->instructions,
              "WARNING: You can only have 1 summon spell in play at a time.  If you cast this spell, \"Air "
              "Elemental\" will be removed. Continue?");
    // The warning stands before targeting: no targets are offered until the player accepts the
    // loss of the older summon.
    EXPECT_EQ(action.selections, selectionsBefore);
    panel->confirmButton.click();
    EXPECT_EQ(action.selections, selectionsBefore + 1);
    // The card was put there by hand, so it is taken out by hand as well.
    local->summonCardsInPlay.clear();
}

// ---- the drawn panel ----

namespace {

// A mission step that allows one button.
class OneButtonMission : public VX_TutorialApi {
public:
    // Null means that the step highlights no button. Otherwise it points at a button view owned by
    // the panel.
    const platform::DisplayObject* allowed = nullptr;
    int prompts = 0;
    bool actionsEnabled() const override { return false; }
    bool hasActiveButton() const override { return allowed != nullptr; }
    const platform::DisplayObject* activeButton() const override { return allowed; }
    void showInstructionPrompt() override { ++prompts; }
    void startMission(VX_Engine&) override {}
};

// Presses and releases 5 units inside the button's own corner, converted to stage coordinates. The
// tap goes through the stage's hit test, so a button that is covered or not on the stage does not
// receive it.
void tap(platform::Stage& stage, const platform::DisplayObject& button) {
    const auto at = button.localToGlobal({5, 5});
    stage.pointerDown(at.x, at.y);
    stage.pointerUp(at.x, at.y);
}

}  // namespace

// The same panel and battle, now on a stage, so that taps and drawn texts can be checked against
// the state the base tests read.
class DrawnPanelTest : public ManaGeneratorTest {
protected:
    void SetUp() override {
        // The panel belongs to the engine, so the base has to start the battle before anything can
        // be put on the stage.
        ManaGeneratorTest::SetUp();
        stage->addChild(engine().manaGenerator);
        panel->setSize(234, 234);
        panel->setItemSize(66, 66);
        panel->draw();
    }
    void TearDown() override {
        // Taken off the stage while the battle still exists; the base tears the battle down next.
        engine().manaGenerator->removeFromParent();
        ManaGeneratorTest::TearDown();
    }
    // The drawn side follows the panel's state on a tick, so views are read only after one.
    void frame() { tick(); }
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(800, 480);
};

TEST_F(DrawnPanelTest, TheQuestionShowsOnRealButtonsAndATapAnswersIt) {
    setSettings(true, true, true);
    auto card = local->spellHand().getSpellAt(2);
    panel->initiateDiscard(card);
    frame();
    EXPECT_EQ(panel->instructionsField->text(), panel->instructions);
    EXPECT_EQ(panel->menuItems[VX_ManaGenerator::CONFIRM_SLOT], panel->confirmButtonView);
    EXPECT_EQ(panel->menuItems[VX_ManaGenerator::CANCEL_SLOT], panel->cancelButtonView);
    EXPECT_EQ(panel->discardButtonView->parent(), nullptr);  // taken off for the question
    const std::string before = main->list;
    // The tap ends in the same command as the direct click in the test without a stage.
    tap(*stage, *panel->confirmButtonView);
    EXPECT_EQ(main->list, before + "<c>cT=dS|gId=-1|i=40</c>");
}

TEST_F(DrawnPanelTest, ADisabledConfirmDoesNothingWhenTapped) {
    setSettings(true, true, true);
    action.payWith = "Discard";
    // Two cards are owed and none is marked, so the tap falls on a disabled button and no targets
    // are offered.
    action.price = 2;
    panel->initiateTargeting(container());
    frame();
    EXPECT_FALSE(panel->confirmButtonView->isEnabled());
    tap(*stage, *panel->confirmButtonView);
    EXPECT_EQ(action.selections, 0);
}

TEST_F(DrawnPanelTest, TheTutorialGateLetsOnlyTheHighlightedButtonAct) {
    auto mission = std::make_shared<OneButtonMission>();
    engine().tutorial = mission;
    setSettings(true, true, true);
    auto card = local->spellHand().getSpellAt(2);
    // Highlighted confirm: the cancel button and the discard question are refused.
    mission->allowed = panel->confirmButtonView.get();
    panel->initiateDiscard(card);
    // A refused request shows the instruction prompt and leaves the panel closed.
    EXPECT_EQ(mission->prompts, 1);
    EXPECT_FALSE(panel->shown);
    // Highlighted discard: the question is put.
    mission->allowed = panel->discardButtonView.get();
    panel->initiateDiscard(card);
    // The count stays at 1 from here on, as the highlighted button is let through without a
    // prompt.
    EXPECT_EQ(mission->prompts, 1);
    EXPECT_TRUE(panel->shown);
    // Highlighted cancel: cancelling works.
    mission->allowed = panel->cancelButtonView.get();
    panel->cancelButton.click();
    EXPECT_EQ(mission->prompts, 1);
    EXPECT_FALSE(panel->shown);
    // Ends the mission, whose pointer is to a button of this panel, before the battle is torn
    // down.
    engine().tutorial.reset();
}

namespace {

// The screen's spell bar, as the rules reach it.
class BarView : public VX_GameViewApi {
public:
    std::shared_ptr<VX_SpellBar> bar = std::make_shared<VX_SpellBar>();
    // The bar takes spell actions only; a card of another kind fails the cast and is passed over.
    // Removal works the same way.
    void spellBarAddCard(VX_DeckCard& c) override {
        if (auto* s = dynamic_cast<VX_SpellAction*>(&c)) bar->addCard(*s);
    }
    void spellBarRemoveCard(VX_DeckCard& c) override {
        if (auto* s = dynamic_cast<VX_SpellAction*>(&c)) bar->removeCard(*s);
    }
    // Lending and returning belong together: the first moves the hand's buttons into the panel,
    // the second puts them back into the bar.
    void spellBarPoolCards(VX_Player& p) override { bar->poolCardsForDiscarding(p); }
    void spellBarReturnCards(VX_Player& p) override { bar->returnCardsToSpellBar(p); }
};

}  // namespace

TEST_F(DrawnPanelTest, ALentHandFillsTheSlotsAroundConfirmAndCarriesTheMarks) {
    BarView view;
    stage->addChild(view.bar);
    view.bar->setSize(7 * 66, 66);
    view.bar->setItemSize(66, 66);
    view.bar->draw();
    view.bar->costPanel = engine().manaGenerator;
    const auto hand = local->spellHand().spells();
    ASSERT_EQ(hand.size(), 7u);
    // The engine does not know the view yet, so the cards are added by hand.
    for (const auto& c : hand) view.spellBarAddCard(*c);
    auto button = [&](std::size_t i) {
        return drawn<VX_SpellButton>(dynamic_cast<VX_SpellAction&>(*hand[i]).spellButton());
    };
    EXPECT_EQ(button(0)->label(), "1");
    EXPECT_EQ(button(6)->label(), "7");
    // From here the engine can reach the bar, so a discard cost makes it lend the hand to the
    // panel.
    engine().setView(&view);
    setSettings(true, true, true);
    action.payWith = "Discard";
    action.price = 2;
    panel->initiateTargeting(container());
    frame();
    // Slots 6 and 8 belong to Confirm and Cancel, so the first six cards take 0 to 5 and the
    // seventh goes to the gap at 7.
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(panel->menuItems[i], button(i)) << i;
    EXPECT_EQ(panel->menuItems[7], button(6));
    EXPECT_EQ(panel->menuItems[6], panel->confirmButtonView);
    EXPECT_EQ(panel->menuItems[8], panel->cancelButtonView);
    // Three taps on a cost of two: the oldest mark goes, two markers lie over the cards.
    for (std::size_t i : {0u, 1u, 2u}) tap(*stage, *button(i));
    frame();
    // The first card lost its mark to the third, and its marker went with it. The taps also update
    // Confirm without a separate checkMana call.
    EXPECT_EQ(panel->markersShown(), 2u);
    EXPECT_FALSE(hand[0]->markedForDiscard);
    EXPECT_TRUE(panel->confirmButtonView->isEnabled());
    panel->resetManaGenerator(true);
    frame();
    EXPECT_EQ(panel->markersShown(), 0u);
    EXPECT_FALSE(view.bar->isLending());
    // Each button has to come home to the bar's icon layer; a button left in the panel would be
    // missing from the hand.
    for (std::size_t i = 0; i < hand.size(); ++i) EXPECT_EQ(button(i)->parent(), view.bar->iconLayer().get()) << i;
    // Back in the bar, a tap selects the card again instead of marking it.
    tap(*stage, *button(3));
    EXPECT_FALSE(hand[3]->markedForDiscard);
    // The view is local to this test, so the engine must drop it before it goes out of scope.
    engine().setView(nullptr);
}

TEST_F(DrawnPanelTest, TheBarRelabelsCentresAndDimsItsCards) {
    BarView view;
    stage->addChild(view.bar);
    view.bar->setSize(7 * 66, 66);
    view.bar->setItemSize(66, 66);
    view.bar->draw();
    const auto hand = local->spellHand().spells();
    for (std::size_t i = 0; i < 3; ++i) view.spellBarAddCard(*hand[i]);
    auto& middle = dynamic_cast<VX_SpellAction&>(*hand[1]);
    auto& last = dynamic_cast<VX_SpellAction&>(*hand[2]);
    // The row is centred by its own width: three cards in a bar of 462 leave (462 - 198) / 2 = 132
    // on the left.
    EXPECT_EQ(view.bar->iconLayer()->x, (7 * 66 - 3 * 66) / 2.0);
    view.bar->updateSpellStatus(*local);
    // Taking the middle card out moves the last one from label 3 to 2 and shifts the row to (462 -
    // 132) / 2 = 165.
    view.bar->removeCard(middle);
    EXPECT_EQ(drawn<VX_SpellButton>(last.spellButton())->label(), "2");
    EXPECT_EQ(drawn<VX_SpellButton>(middle.spellButton())->label(), "");
    // A multiplier of 1 is full colour: whatever dimming the status update gave the card, it does
    // not leave the bar with it.
    EXPECT_NEAR(drawn<VX_SpellButton>(middle.spellButton())->spellBM->colorTransform.redMultiplier, 1, 1e-9);
    EXPECT_EQ(view.bar->iconLayer()->x, (7 * 66 - 2 * 66) / 2.0);
    view.bar->removeAllCards();
    EXPECT_TRUE(view.bar->icons().empty());
}
