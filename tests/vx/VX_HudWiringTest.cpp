// The rules' calls into the battle screen's panes: the effect card, the panes of the
// local player and the unit card a spell selection hands back.
#include <gtest/gtest.h>

#include "support/UnitBattle.hpp"
#include "support/DrawnPieces.hpp"
#include "view/ui/VX_InDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/services/VX_TutorialServices.hpp"
#include "view/VX_ProfileButton.hpp"
#include "platform/display/Events.hpp"
#include "view/VX_PassiveAbilityButton.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"
#include "vx/VX_StatusEffect.hpp"

using namespace vxtest;

namespace {

// Records what the rules ask of the panes, in order.
class RecordingView : public VX_GameViewApi {
public:
    // Only the pane calls whose order matters are written here; rings, pages and action events go
    // into the fields below, where the last one wins.
    std::vector<std::string> calls;
    VX_UnitApi* unitCardUser = nullptr;
    // A null unit is recorded as "unitCard 0".
    void setUnitCardUser(VX_UnitApi* unit) override {
        unitCardUser = unit;
        calls.push_back("unitCard " + std::to_string(unit ? unit->unitId : 0));
    }
    void clearUnitProfiles() override { calls.push_back("clearProfiles"); }
    void addUnitProfile(VX_UnitApi& unit) override { calls.push_back("profile " + std::to_string(unit.unitId)); }
    void spellBarRemoveAllCards() override { calls.push_back("clearBar"); }
    void spellBarAddCard(VX_DeckCard&) override { calls.push_back("card"); }
    void switchView(const std::string& name) override { calls.push_back("view " + name); }
    void showSelectionRing(VX_UnitApi& unit, std::uint32_t color, bool mock) override {
        ringUnit = unit.unitId, ringColor = color, mocked = mock;
    }
    void showUnitProfilePageOf(VX_UnitApi& unit) override { pageOf = unit.unitId; }
    // Shared ownership keeps the portraits alive after the screen has let go of them, so a test
    // can inspect them later.
    void showActionEvent(std::shared_ptr<platform::DisplayObject> icon, std::shared_ptr<platform::DisplayObject> actor,
                         std::shared_ptr<platform::DisplayObject> target) override {
        eventIcon = icon, eventActor = actor, eventTarget = target;
        ++events;
    }
    std::shared_ptr<platform::DisplayObject> eventIcon, eventActor, eventTarget;
    int events = 0;
    int ringUnit = 0, pageOf = 0;
    std::uint32_t ringColor = 0;
    bool mocked = false;
};

// A mission step that allows one unit.
class OneUnitMission : public VX_TutorialApi {
public:
    // A bare pointer to a unit of the battle, so it is of use only while that battle lasts.
    const VX_UnitApi* allowed = nullptr;
    int wrongUnit = 0;
    // With actions off, the selection rules turn to activeUnit to see which unit may be chosen.
    bool actionsEnabled() const override { return false; }
    const VX_UnitApi* activeUnit() const override { return allowed; }
    void showIncorrectUnitPrompt() override { ++wrongUnit; }
    void startMission(VX_Engine&) override {}
};

// Unit ids run on through the sides in this order: Alice has 1 and 2, Bob 3 and 4. The tests below
// rely on these numbers.
std::vector<Side> duelSides() {
    return {Side{"Alice", 0, {4, 1, 5}, {7, 1, 3}, {}}, Side{"Bob", 1, {1, 10, 5}, {5, 10, 3}, {}}};
}

}  // namespace

class HudWiringTest : public UnitBattleTest {
protected:
    RecordingView view;
};

TEST_F(HudWiringTest, BecomingTheLocalPlayerEmptiesBothPanesBeforeFillingThem) {
    start(duelSides());
    // Attached only after the start, so the record begins with the switch and not with the setup.
    engine().setView(&view);
    engine().switchActivePlayerTo(engine().players[1]);
    // Bob's two units, then his hand: the panes hold nothing of before.
    ASSERT_GE(view.calls.size(), 4u);
    EXPECT_EQ(view.calls[0], "clearProfiles");
    EXPECT_EQ(view.calls[1], "profile 3");
    EXPECT_EQ(view.calls[2], "profile 4");
    EXPECT_EQ(view.calls[3], "clearBar");
    const auto cards = std::count(view.calls.begin(), view.calls.end(), std::string("card"));
    EXPECT_EQ(cards, static_cast<long>(player(1).spellHand().spells().size()));
    // The view is a member of this derived fixture and is destroyed before the base part, so the
    // engine is made to let go of it first.
    engine().setView(nullptr);
}

TEST_F(HudWiringTest, SelectingASpellGivesThePreviousUnitCardBack) {
    start(duelSides());
    engine().setView(&view);
    auto alice = engine().getUnitWithId(1);
    // The engine remembers this user weakly, so remembering a unit does not keep it alive.
    engine().previousUnitCardUser = alice;
    // The selection hands the unit card back to Alice's unit and forgets it, so the hand-back
    // happens once.
    engine().selectSpell(0);
    EXPECT_EQ(view.unitCardUser, alice.get());
    EXPECT_TRUE(engine().previousUnitCardUser.expired());
    // Without a previous user the unit panes are left as they are.
    view.unitCardUser = nullptr;
    engine().selectSpell(1);
    EXPECT_EQ(view.unitCardUser, nullptr);
    engine().setView(nullptr);
}

TEST_F(HudWiringTest, TheEffectCardIsTheEnginesAndFollowsTheEffect) {
    start(duelSides());
    auto effect = std::make_unique<VX_StatusEffect>(engine(), "stun_icon", "Stunned", "Cannot act.", true);
    // Showing the card enters the effect in two places, the engine and the details pane, and both
    // point to the object the test owns.
    effect->showEffectCard();
    EXPECT_EQ(engine().spellCardEffect(), effect.get());
    EXPECT_EQ(engine().spellDetailsPane->effectUser(), effect.get());
    EXPECT_EQ(engine().spellDetailsPane->cardType, "Status Effect");
    EXPECT_EQ(engine().spellDetailsPane->name, "Stunned");
    // Released, it leaves neither the engine nor the card pointing at it.
    effect->destruct();
    EXPECT_EQ(engine().spellCardEffect(), nullptr);
    EXPECT_EQ(engine().spellDetailsPane->effectUser(), nullptr);
    effect.reset();
}

TEST_F(HudWiringTest, TheRingColourSaysWhoseUnitItIs) {
    start(duelSides());  // Bob's client
    engine().setView(&view);
    // Selecting an own unit does three things at once: it draws the ring, turns the own-units pane
    // to the unit and gives it the unit card.
    unit(3).selectMe();
    EXPECT_EQ(view.ringUnit, 3);
    EXPECT_EQ(view.ringColor, VX_Unit::RING_OWN);
    EXPECT_EQ(view.pageOf, 3);
    EXPECT_EQ(view.unitCardUser, &unit(3));
    unit(1).selectMe();
    EXPECT_EQ(view.ringColor, VX_Unit::RING_ENEMY);
    // An enemy is selected for show only, which the view learns through the mock flag.
    EXPECT_TRUE(view.mocked);
    EXPECT_EQ(view.pageOf, 3);  // the own-units pane turns only for own units
    engine().setView(nullptr);
}

TEST_F(HudWiringTest, AMissionStepSelectsOnlyItsUnit) {
    start(duelSides());
    auto mission = std::make_shared<OneUnitMission>();
    engine().tutorial = mission;
    mission->allowed = &unit(4);
    // A refused selection prompts once and leaves selectedUnit empty.
    unit(3).selectMe();
    EXPECT_EQ(mission->wrongUnit, 1);
    EXPECT_TRUE(engine().selectedUnit.expired());
    unit(4).selectMe();
    // Still 1: the allowed unit is selected without a prompt.
    EXPECT_EQ(mission->wrongUnit, 1);
    EXPECT_EQ(engine().selectedUnit.lock().get(), &unit(4));
    engine().tutorial.reset();
}

TEST_F(HudWiringTest, ProfilesShowTheirStatAndFollowLifeAndDefeat) {
    start(duelSides());
    auto& bob = unit(3);
    ASSERT_NE(bob.profileButton, nullptr);  // made when Bob became the local player
    auto strength = drawn<VX_ProfileButton>(bob.createActionProfile("strength"));
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(strength->stat(), "strength");
    EXPECT_EQ(strength->value->text(), std::to_string(bob.strengthValue()));
    // The name asked for and the stat shown can differ: "mind" gives a portrait that reads
    // "defense".
    EXPECT_EQ(drawn<VX_ProfileButton>(bob.createActionProfile("mind"))->stat(), "defense");
    bob.setLifeRemaining(bob.lifeRemaining() - 1);
    // The portrait made earlier follows the change without being made again; its text is the life
    // left, a slash and the full life.
    EXPECT_EQ(drawn<VX_ProfileButton>(bob.profileButton)->value->text(),
              std::to_string(bob.lifeRemaining()) + "/" + std::to_string(bob.lifeValue()));
    bob.defeat();
    EXPECT_TRUE(bob.profileButton->defeated());
}

TEST_F(HudWiringTest, AnAnimatedAttackShowsTheEventAndTheDiceBetweenTheTwoPortraits) {
    // The last argument asks for animation. Units 4 and 2 stand on neighbouring squares, (5, 6)
    // and (7, 5) being the second units of their sides, but the ids in the command decide who
    // fights.
    start({Side{"Alice", 0, {4, 1, 5}, {7, 5, 5}, {}}, Side{"Bob", 1, {1, 10, 5}, {5, 6, 5}, {}}}, true);
    engine().setView(&view);
    main->addToCommandQue(attackCmd(4, 2, "20,16,3,15,1"));
    std::shared_ptr<platform::DisplayObject> left, right;
    // The roller shows the portraits only at some point during the animation, so the loop ticks
    // until they appear and keeps hold of them. The limit of 400 ticks turns a missing portrait
    // into a failure instead of an endless loop.
    for (int i = 0; i < 400 && !left; ++i) {
        tick();
        left = engine().diceRoller->leftProfile();
        right = engine().diceRoller->rightProfile();
    }
    auto* attacker = dynamic_cast<VX_ProfileButton*>(left.get());
    auto* defender = dynamic_cast<VX_ProfileButton*>(right.get());
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(defender, nullptr);
    EXPECT_EQ(attacker->stat(), "strength");
    EXPECT_EQ(attacker->art(), unit(4).profileArtClassName);
    EXPECT_EQ(defender->stat(), "defense");
    EXPECT_EQ(defender->art(), unit(2).profileArtClassName);
    ASSERT_EQ(view.events, 1);
    EXPECT_NE(view.eventIcon, nullptr);
    EXPECT_EQ(dynamic_cast<VX_ProfileButton&>(*view.eventActor).stat(), "strength");
    // The event shows the target's life, whereas the dice set the attacker's strength against the
    // defender's defense.
    EXPECT_EQ(dynamic_cast<VX_ProfileButton&>(*view.eventTarget).stat(), "life");
    // Lets the animation run out while the view is still attached.
    settle();
    engine().setView(nullptr);
}

TEST_F(HudWiringTest, APassiveTileShowsItsCardWhetherOrNotItIsActive) {
    start(duelSides());
    VX_PassiveContainer* passive = nullptr;
    // The outer loop stops after the first unit that has a passive requiring valor. Within that
    // unit the search goes on, so the last such passive is used.
    for (int id = 1; id <= 4 && !passive; ++id)
        for (const auto& c : unit(id).abilities)
            if (auto* p = dynamic_cast<VX_PassiveContainer*>(c.get()); p && p->requiresValor) passive = p;
    ASSERT_NE(passive, nullptr);
    auto tile = passive->passiveButton();
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->isEnabled());
    EXPECT_TRUE(tile->requiresValor());
    platform::Event click(platform::EventType::Click);
    // The event goes straight to the tile, so a disabled tile must still listen for clicks to show
    // its card.
    tile->dispatchEvent(click);
    EXPECT_EQ(engine().cardShowing, "spell");
    EXPECT_EQ(engine().spellDetailsPane->cardUser(), passive);
    EXPECT_EQ(engine().spellDetailsPane->cardType, "Passive Ability");
    EXPECT_FALSE(engine().spellActionsPane->castSpellButton.visible);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // condition after it open.
    EXPECT_EQ(engine().spellActionsPane->instructions.rfind("Ability inactive until ", 0), 0u);
}

TEST_F(HudWiringTest, TheDeckWritesItsCountersIntoTheEnginesWidgets) {
    start(duelSides());
    // The pile is compared at its size after the opening hands were dealt, so the counter must
    // follow the deck and not show a fixed number.
    EXPECT_EQ(drawn<VX_CardCounter>(engine().inDeck)->counter->text(),
              std::to_string(engine().spellDeck()->pile().size()));
    EXPECT_EQ(drawn<VX_CardCounter>(engine().inDeck)->countColor(), 0xFFFFFFu);
}
