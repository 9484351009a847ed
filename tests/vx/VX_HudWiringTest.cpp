// The rules' calls into the battle screen's panes: the effect card, the panes of the
// local player and the unit card a spell selection hands back.
#include <gtest/gtest.h>

#include "support/UnitBattle.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_StatusEffect.hpp"

using namespace vxtest;

namespace {

// Records what the rules ask of the panes, in order.
class RecordingView : public VX_GameViewApi {
public:
    std::vector<std::string> calls;
    VX_UnitApi* unitCardUser = nullptr;
    void setUnitCardUser(VX_UnitApi* unit) override {
        unitCardUser = unit;
        calls.push_back("unitCard " + std::to_string(unit ? unit->unitId : 0));
    }
    void clearUnitProfiles() override { calls.push_back("clearProfiles"); }
    void addUnitProfile(VX_UnitApi& unit) override { calls.push_back("profile " + std::to_string(unit.unitId)); }
    void spellBarRemoveAllCards() override { calls.push_back("clearBar"); }
    void spellBarAddCard(VX_DeckCard&) override { calls.push_back("card"); }
    void switchView(const std::string& name) override { calls.push_back("view " + name); }
};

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
    engine().setView(nullptr);
}

TEST_F(HudWiringTest, SelectingASpellGivesThePreviousUnitCardBack) {
    start(duelSides());
    engine().setView(&view);
    auto alice = engine().getUnitWithId(1);
    engine().previousUnitCardUser = alice;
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
