#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../../abilityContainers/SpellCardFixture.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"

using namespace vxtest;

namespace {

constexpr int kBloom = 4;
constexpr int kEntangle = 21;
constexpr int kReposition = 24;
constexpr int kSleepCard = 25;
constexpr int kTouchOfDeath = 27;
constexpr int kDispel = 30;
constexpr int kHeal = 31;
constexpr int kGroupHeal = 32;
constexpr int kHealingTouchCard = 33;
constexpr int kManaSurge = 34;

const std::string kAlice = "<font color='#990000'><b>Alice's </b>";
const std::string kBob = "<font color='#009900'><b>Bob's </b>";

// A lasting positive mark that ends at the end of a turn in which its unit did not attack.
class CourageMark : public VX_StatusEffectSpell {
public:
    CourageMark() {
        myAbilityName = "Courage";
        myIconClassName = "mark_icon";
        myEffectText = "Brave";
        setEffectDuration(UNTIL_END_OF_TURN_IT_DID_NOT_ATTACK);
    }
    void castOn(VX_Unit& unit) {
        assignUser(&unit);
        enchant(std::static_pointer_cast<VX_GridObject>(unit.weak_from_this().lock()));
    }
};

class PlayAndDiscardCardTest : public UnitBattleTest {
protected:
    // Bob's hand is the given cards; Alice's hand and everyone's mana come from the rest.
    void begin(const std::vector<Side>& sides, const std::vector<int>& bobsHand, bool animated = false) {
        std::vector<int> top = {0, 1, 2, 5, 6, 8, 9};
        top.insert(top.end(), bobsHand.begin(), bobsHand.end());
        auto& m = makeMain("Bob");
        m.animated = animated;
        m.setUseAnimations(animated);
        m.addToCommandQue(startWithOrder(sides, orderWithTop(top)));
        settle(3000);
    }
    static std::string castOn(int deckIndex, int caster, const std::string& targets) {
        return "cT=uA|uId=" + std::to_string(caster) + "|aT=S|i=" + std::to_string(deckIndex) +
               "|pTT=u|pT=" + targets;
    }
    std::vector<std::string> linesWith(std::size_t from, const std::string& piece) const {
        std::vector<std::string> out;
        for (const auto& l : logSince(from))
            if (l.find(piece) != std::string::npos) out.push_back(l);
        return out;
    }
    std::vector<int> pileBottom(std::size_t n) {
        std::vector<int> out;
        const auto& pile = engine().spellDeck()->pile();
        for (std::size_t i = 0; i < n && i < pile.size(); ++i) out.push_back(pile[i]->deckIndex());
        return out;
    }
};

// Alice: Wizard (1) at (2,2), Barbarian (2) at (7,5). Bob: Fighter Mage (3) at (6,5),
// Paladin (4) at (6,6). Bob moves first.
std::vector<Side> fieldSides() {
    return {Side{"Alice", 0, {4, 2, 2}, {5, 7, 5}, {}}, Side{"Bob", 1, {1, 6, 5}, {7, 6, 6}, {}}};
}

}  // namespace

TEST_F(PlayAndDiscardCardTest, EachCardDoesItsWorkAndGoesToTheBottomOfTheDeck) {
    begin(fieldSides(),
          {kTouchOfDeath, kHeal, kSleepCard, kEntangle, kDispel, kReposition, kHealingTouchCard});
    const std::string paladin = kBob + "<u><a href='event:u4'>Paladin</a></u></font>";

    // Touch of Death on an adjacent ally, then Heal, capped at the life value.
    std::size_t before = logEntries().size();
    send(castOn(kTouchOfDeath, 3, "4"));
    EXPECT_EQ(unit(4).lifeRemaining(), 3);
    EXPECT_EQ(linesWith(before, " life<br>"), std::vector<std::string>{paladin + " loses 2 life<br>"});
    before = logEntries().size();
    send(castOn(kHeal, 3, "4"));
    EXPECT_EQ(unit(4).lifeRemaining(), 5);
    EXPECT_EQ(linesWith(before, " life<br>"), std::vector<std::string>{paladin + " recovers 5 life<br>"});

    // Sleep stuns the Wizard; Entangle immobilizes both enemies.
    before = logEntries().size();
    send(castOn(kSleepCard, 3, "1"));
    EXPECT_TRUE(unit(1).hasEffect("Stunned"));
    EXPECT_EQ(
        linesWith(before, " is stunned."),
        std::vector<std::string>{kAlice + "<u><a href='event:u1'>Wizard</a></u></font> is stunned.<br>"});
    send(castOn(kEntangle, 3, "1,2"));
    EXPECT_TRUE(unit(1).hasEffect("Immobilized"));
    EXPECT_TRUE(unit(2).hasEffect("Immobilized"));

    // Dispel Magic takes every effect off the Wizard.
    send(castOn(kDispel, 3, "1"));
    EXPECT_TRUE(unit(1).statusEffects.empty());
    EXPECT_TRUE(unit(2).hasEffect("Immobilized"));

    // Reposition swaps two adjacent units and each square's record.
    send(castOn(kReposition, 3, "3,4"));
    EXPECT_EQ(unit(3).x * 100 + unit(3).y, 606);
    EXPECT_EQ(unit(4).x * 100 + unit(4).y, 605);
    EXPECT_EQ(engine().grid->getGamePiece(6, 6).get(), static_cast<VX_GridObject*>(&unit(3)));
    EXPECT_EQ(engine().grid->getGamePiece(6, 5).get(), static_cast<VX_GridObject*>(&unit(4)));

    // Healing Touch on an adjacent ally at full life: the recovery is logged, the life capped.
    before = logEntries().size();
    send(castOn(kHealingTouchCard, 3, "4"));
    EXPECT_EQ(unit(4).lifeRemaining(), 5);
    EXPECT_EQ(linesWith(before, " life<br>"), std::vector<std::string>{paladin + " recovers 3 life<br>"});

    // Every card went to the bottom, the last lowest; none is in play.
    EXPECT_EQ(pileBottom(7), (std::vector<int>{kHealingTouchCard, kReposition, kDispel, kEntangle, kSleepCard,
                                               kHeal, kTouchOfDeath}));
    EXPECT_TRUE(engine().spellDeck()->cardsInPlay().empty());
    EXPECT_EQ(player(1).cardCount(), 0);
    EXPECT_EQ(unit(3).counters.manSpellsCast, 4);
    EXPECT_EQ(unit(3).counters.recSpellsCast, 3);
    EXPECT_TRUE(engine().spellDeck()->isInSync());
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// Dispel Magic ends a negative effect and a positive one that lasts until the end of a
// turn without an attack, at once.
TEST_F(PlayAndDiscardCardTest, DispelMagicEndsConditionalEffectsAtOnce) {
    begin(fieldSides(), {kSleepCard, kDispel});
    send(castOn(kSleepCard, 3, "4"));
    ASSERT_TRUE(unit(4).hasEffect("Stunned"));
    auto mark = std::make_shared<CourageMark>();
    mark->castOn(unit(4));
    ASSERT_TRUE(unit(4).hasEffect("Courage"));
    send(castOn(kDispel, 3, "4"));
    EXPECT_FALSE(unit(4).hasEffect("Stunned"));
    EXPECT_FALSE(unit(4).hasEffect("Courage"));
    EXPECT_TRUE(mark->myStatusEffects().empty());
    EXPECT_TRUE(engine().actionFunctionsEnabled);
}

// Bob's Fighter Mage alone: Touch of Death on itself, then Group Heal heals only it and
// shows one clip.
TEST_F(PlayAndDiscardCardTest, GroupHealWithTheCasterAsTheOnlyVisibleAllyShowsOneClip) {
    begin({Side{"Alice", 0, {4, 0, 0}, {}, {}}, Side{"Bob", 1, {1, 6, 5}, {}, {}}},
          {kTouchOfDeath, kGroupHeal}, true);
    send(castOn(kTouchOfDeath, 2, "2"));
    settle(3000);
    ASSERT_EQ(unit(2).lifeRemaining(), 4);
    auto* layer = engine().grid->getLayer("animationsLayer");
    ASSERT_NE(layer, nullptr);
    main->addToCommandQue(castOn(kGroupHeal, 2, "2"));
    int clipsSeen = 0;
    for (int i = 0; i < 3000 && !engine().actionFunctionsEnabled; ++i) {
        tick();
        int clips = 0;
        for (int c = 0; c < layer->numChildren(); ++c)
            if (layer->getChildAt(c)->name == "recovery_Animation") ++clips;
        clipsSeen = std::max(clipsSeen, clips);
    }
    EXPECT_EQ(clipsSeen, 1);
    EXPECT_EQ(unit(2).lifeRemaining(), 6);
    const std::string animated = digest();
    EXPECT_EQ(replayDigest(), animated);
}

// Mana Surge draws the top card of the deck into the mana pool.
TEST_F(PlayAndDiscardCardTest, ManaSurgeDrawsOneManaCard) {
    begin(fieldSides(), {kManaSurge});
    const int top = engine().spellDeck()->pile().back()->deckIndex();
    const int before = player(1).manaCount();
    send(castOn(kManaSurge, 3, "3"));
    EXPECT_EQ(player(1).manaCount(), before + 1);
    EXPECT_EQ(player(1).manaIndexes().back(), top);
    EXPECT_EQ(player(1).playerBadge.manaLeft, std::to_string(before + 1));
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// Bloom's extra life leaves with Dispel Magic: 3 of 5 becomes 4 of 6 and back to 3 of 5.
TEST_F(PlayAndDiscardCardTest, DispelMagicTakesBloomsLifeAway) {
    begin(fieldSides(), {kTouchOfDeath, kBloom, kDispel});
    send(castOn(kTouchOfDeath, 3, "4"));
    ASSERT_EQ(unit(4).lifeRemaining(), 3);
    send(castOn(kBloom, 3, "4"));
    EXPECT_EQ(unit(4).lifeRemaining(), 4);
    EXPECT_EQ(unit(4).lifeValue(), 6);
    ASSERT_TRUE(unit(4).hasEffect("Bloom"));
    const std::size_t before = logEntries().size();
    send(castOn(kDispel, 3, "4"));
    EXPECT_FALSE(unit(4).hasEffect("Bloom"));
    EXPECT_EQ(unit(4).lifeRemaining(), 3);
    EXPECT_EQ(unit(4).lifeValue(), 5);
    EXPECT_EQ(
        linesWith(before, " life<br>"),
        std::vector<std::string>{kBob + "<u><a href='event:u4'>Paladin</a></u></font> loses 1 life<br>"});
    EXPECT_FALSE(unit(4).isDefeated());
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// A unit that Bloom keeps at 1 life is defeated when Dispel Magic takes Bloom off.
TEST_F(PlayAndDiscardCardTest, DispelMagicOnBloomAtOneLifeDefeatsTheUnit) {
    // Alice's Barbarian (2) at (7,6) stands next to Bob's Paladin (4) at (6,6).
    begin({Side{"Alice", 0, {4, 2, 2}, {5, 7, 6}, {}}, Side{"Bob", 1, {1, 6, 5}, {7, 6, 6}, {}}},
          {kBloom, kDispel});
    send(castOn(kBloom, 3, "4"));
    ASSERT_EQ(unit(4).lifeRemaining(), 6);
    send("cT=eT");
    send("cT=sT");
    send(attackCmd(2, 4, "20,20,20,20,20"));
    ASSERT_EQ(unit(4).lifeRemaining(), 1);
    send("cT=eT");
    send("cT=sT");
    const std::size_t before = logEntries().size();
    send(castOn(kDispel, 3, "4"));
    const std::string paladin = kBob + "<u><a href='event:u4'>Paladin</a></u></font>";
    EXPECT_EQ(linesWith(before, paladin + " "),
              (std::vector<std::string>{paladin + " loses 1 life<br>", paladin + " is defeated!<br>"}));
    EXPECT_TRUE(unit(4).isDefeated());
    EXPECT_EQ(unit(4).lifeRemaining(), 0);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}
