/*
 * Sends key codes and link texts to the stage listeners and compares what they pressed or
 * selected, in order, with a list. The view records button presses and the units record selections
 * and abilities, so an empty list shows that a key was ignored. Most of these tests call the
 * handlers directly, and one goes through a real stage. In the duel Bob is the local player and
 * owns units 4 to 6, and units 1 to 3 are the opponent's. The selection tests at the end do
 * without the recording view and work on the engine alone.
 */
#include <gtest/gtest.h>

#include "BattleFixture.hpp"
#include "TestUnits.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Stage.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_StageListeners.hpp"

using namespace vxtest;

namespace {

// A battle screen whose controls the test switches on and whose presses it records.
class RecordingView : public VX_GameViewApi {
public:
    bool chat = true, chatShown = false, logOn = true, losOn = true, spellPane = false, cast = false,
         discard = false, spellCancel = false;
    std::vector<std::string> pressed;
    bool chatButtonEnabled() const override { return chat; }
    bool chatInputShown() const override { return chatShown; }
    void sendChatLine() override { pressed.push_back("send"); }
    void openChatInput(bool team) override { pressed.push_back(team ? "teamChat" : "chat"); }
    bool logButtonEnabled() const override { return logOn; }
    void pressLogButton() override { pressed.push_back("log"); }
    bool lineOfSightButtonEnabled() const override { return losOn; }
    void pressLineOfSightButton() override { pressed.push_back("los"); }
    void tapSpellBarCard(VX_DeckCard& card) override { pressed.push_back("card" + std::to_string(card.deckIndex())); }
    bool spellActionsShown() const override { return spellPane; }
    bool castButtonEnabled() const override { return cast; }
    void pressCastButton() override { pressed.push_back("cast"); }
    bool discardButtonEnabled() const override { return discard; }
    void pressDiscardButton() override { pressed.push_back("discard"); }
    bool spellCancelEnabled() const override { return spellCancel; }
    void pressSpellCancel() override { pressed.push_back("spellCancel"); }
    bool hasEndTurnButton() const override { return endTurnButton; }
    void pressEndTurnButton() override { pressed.push_back("endTurn"); }
    bool endTurnButton = true;
};

// A hero with two keyboard abilities: Attack ("A", index 1) and a "T" ability.
class KeyUnit : public VX_UnitApi {
public:
    // One list is shared by all units and lives on between tests, which is why SetUp clears it.
    static std::vector<std::string>& log() {
        static std::vector<std::string> l;
        return l;
    }
    int numAbilities() const override { return 3; }
    bool isUnitAction(int) const override { return true; }
    std::string hotKey(int i) const override { return i == 0 ? "M" : i == 1 ? "A" : "T"; }
    bool actionButtonEnabled(int) const override { return true; }
    void pressActionButton(int i) override { log().push_back("ability" + std::to_string(unitId) + "_" + std::to_string(i)); }
    void showAbilityCard(int i) override { log().push_back("card" + std::to_string(unitId) + "_" + std::to_string(i)); }
    // Besides logging, this makes a real selection in the engine, because hot keys go to the
    // selected unit. The check covers a unit used while no engine exists.
    void selectMe() override {
        log().push_back("select" + std::to_string(unitId));
        if (VX_Engine::VXEngine) VX_Engine::VXEngine->selectUnit(VX_Engine::VXEngine->getUnitWithId(unitId));
    }
};

}  // namespace

class StageListenersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        KeyUnit::log().clear();
        // The classes must be registered before the start record is queued, since running the
        // record creates the units.
        for (const char* cls : {"vx.gridObjects.attackers.units.mages.VX_FighterMage",
                                "vx.gridObjects.attackers.units.guardians.VX_Barbarian",
                                "vx.gridObjects.attackers.units.guardians.VX_Paladin"})
            VX_UnitRegistry::add(cls, [] { return std::make_shared<KeyUnit>(); });
        auto& m = makeMain("Bob");
        m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
        engine().setView(&view);
    }
    void TearDown() override {
        // The view is a member of this fixture, so the engine drops it before the base class tears
        // down; a test may also have left no engine.
        if (main && main->engine) main->engine->setView(nullptr);
        EngineTest::TearDown();
        // The registry is shared by the whole program, so the key units must not remain for later
        // tests.
        VX_UnitRegistry::clearForTests();
    }
    void key(int code, bool shift = false) { VX_StageListeners::keyDownHandler(code, shift); }
    RecordingView view;
};

TEST_F(StageListenersTest, EnterAndEndActOnChatAndTheEndTurnButton) {
    key(VX_StageListeners::KEY_ENTER, true);  // Shift+Enter does nothing
    EXPECT_TRUE(view.pressed.empty());
    key(VX_StageListeners::KEY_ENTER);
    // The view only records that the chat was opened, so the test has to show the box itself
    // before the second Enter can send.
    view.chatShown = true;
    key(VX_StageListeners::KEY_ENTER);
    EXPECT_EQ(view.pressed, (std::vector<std::string>{"chat", "send"}));
    // With the chat box open only Enter and End act: letters go into the line.
    key(VX_StageListeners::KEY_L);
    EXPECT_EQ(view.pressed.size(), 2u);
    // With the button known to be enabled, Shift is the only thing that can keep the next press
    // from acting.
    ASSERT_TRUE(engine().endTurnButtonEnabled);
    key(VX_StageListeners::KEY_END, true);
    EXPECT_EQ(view.pressed.size(), 2u);
    // End presses the end-turn button (its question and tutorial gate apply); it sends nothing itself.
    key(VX_StageListeners::KEY_END);
    EXPECT_EQ(view.pressed, (std::vector<std::string>{"chat", "send", "endTurn"}));
    EXPECT_EQ(engine().turnIndex(), 0);
    view.endTurnButton = false;
    key(VX_StageListeners::KEY_END);
    EXPECT_EQ(engine().turnIndex(), 0) << "without a battle screen there is no button to press";
}

// The handlers hear the stage's own key and link events once the battle runs on it.
TEST_F(StageListenersTest, KeysAndLinksArriveAsEventsOfTheStage) {
    auto stage = std::make_shared<platform::Stage>(800, 480);
    VX_StageListeners::addStageListeners(stage.get());
    EXPECT_TRUE(VX_StageListeners::listensToStage());
    stage->keyDown(VX_StageListeners::KEY_ENTER);
    platform::TextEvent link(platform::EventType::Link, true);
    link.text = "u5";
    stage->dispatchEvent(link);
    EXPECT_EQ(view.pressed, (std::vector<std::string>{"chat"}));
    EXPECT_EQ(KeyUnit::log(), (std::vector<std::string>{"select5"}));
    VX_StageListeners::removeStageListeners();
    stage->keyDown(VX_StageListeners::KEY_ENTER);
    EXPECT_EQ(view.pressed.size(), 1u) << "removed: the stage's keys no longer reach the battle";
    VX_StageListeners::addStageListeners(nullptr);
}

TEST_F(StageListenersTest, EnterWithAPromptOpenIsLeftToThePrompt) {
    // While the prompt is open Enter must not open the chat as well; once it is hidden the same
    // key does so again.
    main->showPrompt(VX_PromptRequest{});
    key(VX_StageListeners::KEY_ENTER);
    EXPECT_TRUE(view.pressed.empty());
    main->hidePrompt();
    key(VX_StageListeners::KEY_ENTER);
    EXPECT_EQ(view.pressed, (std::vector<std::string>{"chat"}));
}

TEST_F(StageListenersTest, LettersFallThroughToTheSelectedUnitsHotKeys) {
    auto unit = engine().getUnitWithId(4);  // Bob's thaumarch
    // The selection is needed for hot keys to have a target, and its log entry is cleared so that
    // only the keys below are recorded.
    unit->selectMe();
    KeyUnit::log().clear();
    key(VX_StageListeners::KEY_T);  // a duel: no team chat, so "T" is a hot key
    view.logOn = false;
    // A key goes to the screen's button first and to the unit when that button is disabled. This
    // unit has M, A and T, so L finds nothing.
    key(VX_StageListeners::KEY_L);  // log button disabled: falls through, no such hot key
    key('A');
    EXPECT_EQ(KeyUnit::log(), (std::vector<std::string>{"ability4_2", "ability4_1"}));
    EXPECT_TRUE(view.pressed.empty());
    view.logOn = true;
    key(VX_StageListeners::KEY_L);
    key(VX_StageListeners::KEY_E);
    EXPECT_EQ(view.pressed, (std::vector<std::string>{"log", "los"}));
}

TEST_F(StageListenersTest, FunctionKeysSelectTheLocalPlayersUnitsAndDigitsTapCards) {
    // Function keys count through the local player's own units: F1 would be unit 4, so F2 is unit
    // 5, and F4 asks for a fourth unit.
    key(VX_StageListeners::KEY_F1 + 1);  // F2: Bob's first guardian
    key(VX_StageListeners::KEY_F1 + 3);  // F4: Bob has three units: nothing
    EXPECT_EQ(KeyUnit::log(), (std::vector<std::string>{"select5"}));
    // The record shows the card's deck index, 38, and not its place in the spell bar.
    key('5');
    key('8');  // not a card key
    EXPECT_EQ(view.pressed, (std::vector<std::string>{"card38"}));
}

TEST_F(StageListenersTest, CDAndEscPressThePanelOrTheSpellCardButtons) {
    auto& panel = *engine().manaGenerator;
    key(VX_StageListeners::KEY_C);
    key(VX_StageListeners::KEY_ESC);
    EXPECT_TRUE(view.pressed.empty()) << "neither the panel nor a selected spell";
    engine().selectSpell(40);
    view.spellPane = view.cast = view.discard = view.spellCancel = true;
    key(VX_StageListeners::KEY_C);
    key(VX_StageListeners::KEY_D);
    key(VX_StageListeners::KEY_ESC);
    EXPECT_EQ(view.pressed, (std::vector<std::string>{"cast", "discard", "spellCancel"}));
    int confirms = 0;
    panel.showManaGenerator();
    panel.confirmButton.enabled = true;
    panel.confirmButton.onClick = [&] { ++confirms; };
    // The view's cast button is still enabled from above, yet with the panel open C goes to the
    // panel's confirm button.
    key(VX_StageListeners::KEY_C);
    EXPECT_EQ(confirms, 1);
    key(VX_StageListeners::KEY_ESC);  // the panel's cancel resets the selection
    EXPECT_FALSE(panel.shown);
    EXPECT_EQ(engine().selectedSpell, -1);
}

TEST_F(StageListenersTest, APausedBattleTakesOnlyEnterAndNotEnd) {
    engine().pauseGame();
    ASSERT_TRUE(engine().isPaused);
    key(VX_StageListeners::KEY_END);
    key(VX_StageListeners::KEY_L);
    // Chat stays open to a paused player, so Enter alone leaves a record; End and L leave none.
    key(VX_StageListeners::KEY_ENTER);
    EXPECT_EQ(engine().turnIndex(), 0);
    EXPECT_EQ(view.pressed, (std::vector<std::string>{"chat"}));
    engine().resumeGame();
    EXPECT_TRUE(engine().endTurnButtonEnabled);
}

TEST_F(StageListenersTest, LinksSelectUnitsShowAbilitiesAndSpells) {
    // The first letter chooses the action: u selects a unit, a shows an ability card as unit and
    // index, and s selects a spell. Unit 99 does not exist and a unit here has abilities 0 to 2,
    // so those two links do nothing, and neither does the plain word.
    VX_StageListeners::linkHandler("u2");
    VX_StageListeners::linkHandler("u99");
    VX_StageListeners::linkHandler("a4_1");
    VX_StageListeners::linkHandler("a4_9");
    VX_StageListeners::linkHandler("register");
    EXPECT_EQ(KeyUnit::log(), (std::vector<std::string>{"select2", "card4_1"}));
    VX_StageListeners::linkHandler("s17");
    EXPECT_EQ(engine().selectedSpell, 17);
    EXPECT_EQ(engine().cardShowing, "spell");
    // Capturing starts after the other links, so the message can only come from the one that
    // follows.
    platform::TraceCapture trace;
    VX_StageListeners::linkHandler("cx3");
    EXPECT_TRUE(trace.contains("Invalid action code"));
}

class SelectionTest : public EngineTest {};

TEST_F(SelectionTest, SelectingAndDeselectingSwitchTheCardShown) {
    auto& m = makeMain("Bob");
    m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    auto& e = engine();
    e.selectSpell(3);
    EXPECT_EQ(e.cardShowing, "spell");
    // Spell and unit exclude each other: choosing a unit puts the selected spell back to -1 and
    // swaps the card shown.
    e.selectUnit(e.getUnitWithId(4));
    EXPECT_EQ(e.selectedSpell, -1);
    EXPECT_EQ(e.cardShowing, "unit");
    e.deselectSelectedUnit();
    EXPECT_TRUE(e.cardShowing.empty());
    e.selectSpell(3);
    e.deselectSelectedSpell();
    EXPECT_TRUE(e.cardShowing.empty());
    e.lineOfSightToolOn = true;
    // The argument decides whether the line of sight tool is switched off too; with false the rest
    // is reset and the tool stays on.
    e.resetTargetingSelection(false);
    EXPECT_TRUE(e.lineOfSightToolOn);
    e.resetTargetingSelection(true);
    EXPECT_FALSE(e.lineOfSightToolOn);
}

TEST_F(SelectionTest, UnitIdsCountOnAndRemovedUnitsAreNotFound) {
    auto& m = makeMain("Bob");
    m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
    auto& e = engine();
    auto creature = e.players[0]->addUnit("vx.gridObjects.attackers.units.creatures.VX_SkeletonWarrior", {5, 5});
    // The duel starts with three units on each side, numbered 1 to 6, so the next one is 7.
    EXPECT_EQ(creature->unitId, 7);
    EXPECT_EQ(e.getUnitWithId(7), creature);
    e.players[0]->removeUnit(creature);
    EXPECT_EQ(e.getUnitWithId(7), nullptr);
    // A unit can go through its player or take itself out of play. Either way its id finds nothing
    // afterwards, and the ids of the others do not move up.
    e.getUnitWithId(2)->removeFromPlay(e);
    EXPECT_EQ(e.getUnitWithId(2), nullptr);
    EXPECT_NE(e.getUnitWithId(3), nullptr);
}
