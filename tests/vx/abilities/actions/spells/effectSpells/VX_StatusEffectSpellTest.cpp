/*
 * Checks how lasting effects on units end: at a turn boundary, on an attack, by defeat, by a new
 * effect of the same name or by clearing. A small test spell marks units directly and counts its
 * undoings, which shows that an ending happens once. The tests also look at the lists where
 * removals wait, on the unit (removableEffects, amAttackedFunctions) and on the players (start and
 * end of turn), because an ending must clear its entries there too. Bob moves first, so the
 * battles begin inside his first turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Immobilize.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"

using namespace vxtest;

namespace {

// A lasting mark with a chosen name and duration, counting its undoings.
class MarkSpell : public VX_StatusEffectSpell {
public:
    // The keyword goes through setEffectDuration, which refuses words it does not know, so a
    // misspelt one would not take effect here.
    MarkSpell(const std::string& name, const std::string& keyword) {
        myAbilityName = name;
        myIconClassName = "mark_icon";
        myEffectText = "Marked";
        setEffectDuration(keyword);
    }
    // May be called again for another target; the one spell then holds several effects at once.
    // The target must be owned by a shared_ptr, as the battle's units are, or lock() gives null.
    void castBy(VX_Unit& caster, VX_Unit& target) {
        assignUser(&caster);
        enchant(std::static_pointer_cast<VX_GridObject>(target.weak_from_this().lock()));
    }
    // Goes up once for each effect that ends, so a spell with a single target must finish at 1; a
    // 2 would mean that a removal ran twice.
    int undone = 0;

protected:
    void customRemoveEffect(const std::shared_ptr<VX_GridObject>&, const Parts&) override { ++undone; }
};

// Alice: Wizard (1) at (1,5), Paladin (2) at (5,5). Bob: Fighter Mage (3) at (10,5),
// Barbarian (4) at (6,5), next to the Paladin. Bob's turn comes first.
std::vector<Side> meleeSides() {
    return {Side{"Alice", 0, {4, 1, 5}, {7, 5, 5}, {}}, Side{"Bob", 1, {1, 10, 5}, {5, 6, 5}, {}}};
}

const std::string kAlice = "<font color='#990000'><b>Alice's </b>";
const std::string kBob = "<font color='#009900'><b>Bob's </b>";

class StatusEffectSpellTest : public UnitBattleTest {
protected:
    // Notes, at every start and end of a turn, whether the unit still carries the name;
    // the probes run after every removal registered before them.
    void watch(VX_Unit& carrier, const std::string& name) {
        // The probes outlive this call, so they copy the names and hold pointers to the fixture's
        // members and to the unit, which must stay alive as long as the player lists do.
        for (int i = 0; i < 2; ++i) {
            VX_Player& p = player(i);
            auto* seen = &events_;
            auto* unitPtr = &carrier;
            auto* turns = &turns_;
            const std::string who = p.playerName;
            // Only the start probe counts, so "start 1" and "end 1" of a player belong to the same
            // turn. Bob's count begins at 1 because his first turn is already running when the
            // probes are added; his next start is therefore 2.
            p.startOfTurnFunctions.push_back([=] {
                ++(*turns)[who];
                if (!unitPtr->hasEffect(name)) seen->push_back(who + " start " + std::to_string((*turns)[who]));
            });
            p.endOfTurnFunctions.push_back([=] {
                if (!unitPtr->hasEffect(name)) seen->push_back(who + " end " + std::to_string((*turns)[who]));
            });
        }
    }
    // Ends the turn; a remote player's start of turn comes from its own client.
    void endTurn() {
        send("cT=eT");
        if (auto next = engine().playerTakingTurn(); next && !next->hasStartedTurn) send("cT=sT");
    }
    // The first moment at which the effect was gone, or "never".
    std::string firstGone() const { return events_.empty() ? "never" : events_.front(); }

    std::vector<std::string> events_;
    std::map<std::string, int> turns_{{"Bob", 1}, {"Alice", 0}};
};

}  // namespace

// One keyword, the text it adds to the effect and the answer expected from firstGone; "never" also
// reverses the checks on the counter and the lists.
struct DurationCase {
    const char* keyword;
    const char* durationText;
    const char* endsAt;
};

// Bob's Barbarian marks Alice's Paladin during Bob's first turn; four turns follow.
TEST_F(StatusEffectSpellTest, EachDurationKeywordEndsAtItsMoment) {
    const DurationCase cases[] = {
        {"untilDefeated", " until defeated", "never"},
        {"untilStartOfItsNextTurn", " until the start of Alice's next turn", "Alice start 1"},
        {"untilEndOfTurnItDidNotAttack", " until the end of Alice's turn if this unit does not attack", "Alice end 1"},
        {"untilEndOfItsNextTurn", " until the end of Alice's turn", "Alice end 1"},
        {"untilStartOfNextTurn", " until the start of Bob's next turn", "Bob start 2"},
        {"untilEndOfTurn", " until the end of Bob's turn", "Bob end 1"},
        {"untilAttackedOrEndOfItsNextTurn", " until attacked or the end of Alice's turn", "Alice end 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        // These members carry over from case to case, so they are reset before each battle.
        events_.clear();
        turns_ = {{"Bob", 1}, {"Alice", 0}};
        start(meleeSides());
        auto spell = std::make_shared<MarkSpell>("Mark", c.keyword);
        spell->castBy(unit(4), unit(2));
        auto effect = unit(2).getEffect("Mark");
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->effectText, std::string("Marked") + c.durationText);
        EXPECT_EQ(spell->durationText(), c.durationText);
        EXPECT_EQ(spell->targetUnit().get(), &unit(2));
        // The probes must be added after the cast, so that they stand behind the removal in the
        // player's list. In front of it, they would still see the mark at "Alice start 1" and
        // first report it gone at "Alice end 1".
        watch(unit(2), "Mark");
        // The turns that end are Bob 1, Alice 1, Bob 2 and Alice 2, which goes past the latest
        // expected moment, "Bob start 2".
        for (int i = 0; i < 4; ++i) endTurn();
        EXPECT_EQ(firstGone(), c.endsAt) << ::testing::PrintToString(events_);
        // Removed exactly once, and off every list it was on.
        EXPECT_EQ(spell->undone, std::string(c.endsAt) == "never" ? 0 : 1);
        EXPECT_EQ(spell->myStatusEffects().empty(), std::string(c.endsAt) != "never");
        EXPECT_EQ(unit(2).removableEffects.size(), std::string(c.endsAt) == "never" ? 1u : 0u);
        // This matters for untilAttackedOrEndOfItsNextTurn, which waits on two lists: when the end
        // of the turn comes first, the entry waiting for an attack must go too.
        EXPECT_TRUE(unit(2).amAttackedFunctions.empty());
    }
}

TEST_F(StatusEffectSpellTest, AnUnknownKeywordIsRefusedAndTheOldOneStays) {
    platform::TraceCapture trace;
    MarkSpell spell("Mark", "untilEndOfTurn");
    spell.setEffectDuration("untilTheCowsComeHome");
    EXPECT_EQ(spell.effectDuration(), "untilEndOfTurn");
    EXPECT_NE(trace.text().find("untilTheCowsComeHome"), std::string::npos);
}

TEST_F(StatusEffectSpellTest, AnEffectOfItsAttackerSurvivesTheEndsOfTurnsInWhichItAttacked) {
    start(meleeSides());
    auto spell = std::make_shared<MarkSpell>("Bloodlust", "untilEndOfTurnItDidNotAttack");
    spell->castBy(unit(4), unit(4));  // Bob's Barbarian, during Bob's turn
    // All dice miss, yet the attack counts. The mark is tested at each end of Bob's turn: it stays
    // after turns 1 and 2, in which the Barbarian attacks, and goes after turn 3, in which it does
    // not.
    send(attackCmd(4, 2, "1,1,1,1,1"));
    endTurn();
    EXPECT_TRUE(unit(4).hasEffect("Bloodlust"));
    endTurn();  // Alice's turn
    send(attackCmd(4, 2, "1,1,1,1,1"));
    endTurn();
    EXPECT_TRUE(unit(4).hasEffect("Bloodlust"));
    endTurn();
    endTurn();  // a turn without an attack
    EXPECT_FALSE(unit(4).hasEffect("Bloodlust"));
    EXPECT_EQ(spell->undone, 1);
    EXPECT_TRUE(player(1).endOfTurnFunctions.empty());
}

TEST_F(StatusEffectSpellTest, DefeatAndClearingEndAnEffectWhateverTheUnitDid) {
    start(meleeSides());
    auto lust = std::make_shared<MarkSpell>("Bloodlust", "untilEndOfTurnItDidNotAttack");
    lust->castBy(unit(4), unit(4));
    send(attackCmd(4, 2, "1,1,1,1,1"));
    ASSERT_TRUE(unit(4).attackedLastTurn);
    unit(4).removeAllEffects();  // what Dispel Magic does
    EXPECT_FALSE(unit(4).hasEffect("Bloodlust"));
    EXPECT_EQ(lust->undone, 1);

    auto mark = std::make_shared<MarkSpell>("Mark", "untilEndOfTurnItDidNotAttack");
    mark->castBy(unit(4), unit(2));
    // Set by hand, because the Paladin has not attacked. With the flag true this keyword would
    // keep the mark at a turn's end, so its loss below must come from the defeat.
    unit(2).attackedLastTurn = true;
    send(attackCmd(3, 2, "20,20,20,20,20,20,20"));
    ASSERT_TRUE(unit(2).isDefeated());
    EXPECT_FALSE(unit(2).hasEffect("Mark"));
    EXPECT_EQ(mark->undone, 1);
    endTurn();
    EXPECT_EQ(mark->undone, 1);
}

TEST_F(StatusEffectSpellTest, ANewEffectOfTheSameNameReplacesTheOldOneSuperiorOrNot) {
    start(meleeSides());
    auto superior = std::make_shared<MarkSpell>("Superior Shield", "untilDefeated");
    // "Superior Shield" and "Shield" count as the same name, and the later cast wins even though
    // it is the plain one with the shorter duration.
    superior->castBy(unit(1), unit(2));
    auto plain = std::make_shared<MarkSpell>("Shield", "untilEndOfTurn");
    plain->castBy(unit(1), unit(2));
    EXPECT_EQ(superior->undone, 1);
    EXPECT_TRUE(superior->myStatusEffects().empty());
    ASSERT_EQ(unit(2).statusEffects.size(), 1u);
    EXPECT_EQ(unit(2).statusEffects[0]->effectName, "Shield");
    EXPECT_EQ(unit(2).removableEffects.size(), 1u);
    // A removal by name, superior or not, forces the end whatever the keyword.
    unit(2).removeEffectByName("Superior Shield");
    EXPECT_EQ(plain->undone, 1);
    EXPECT_TRUE(unit(2).statusEffects.empty());
    EXPECT_TRUE(player(0).endOfTurnFunctions.empty());
    unit(2).removeEffectByName("Shield");  // nothing left: nothing happens
    EXPECT_EQ(plain->undone, 1);
}

TEST_F(StatusEffectSpellTest, StunEndsWhenItsUnitIsAttackedBeforeHitOrMissIsDecided) {
    start(meleeSides());
    // The test keeps no pointer to the spell, so the effect must last and end through what the
    // spell leaves behind.
    std::make_shared<VX_Stun>()->stun(unit(2));
    EXPECT_EQ(logEntries().back(), kAlice + "<u><a href='event:u2'>Paladin</a></u></font> is stunned.<br>");
    auto stunned = unit(2).getEffect("Stunned");
    ASSERT_NE(stunned, nullptr);
    EXPECT_EQ(stunned->effectText, "May not perform actions until attacked or the end of Alice's turn");
    EXPECT_TRUE(stunned->negativeEffect);
    EXPECT_EQ(stunned->iconClassName(), "stun_icon");
    // A second stun replaces the first: one effect, one removal on each list.
    std::make_shared<VX_Stun>()->stun(unit(2));
    EXPECT_EQ(unit(2).statusEffects.size(), 1u);
    EXPECT_EQ(unit(2).amAttackedFunctions.size(), 1u);
    EXPECT_EQ(player(0).endOfTurnFunctions.size(), 1u);
    send(attackCmd(4, 2, "1,1,1,1,1"));  // a miss still ends it
    EXPECT_FALSE(unit(2).hasEffect("Stunned"));
    // The attack must also take away the entry waiting for the end of Alice's turn, or it would
    // later run for an effect that is already gone.
    EXPECT_TRUE(player(0).endOfTurnFunctions.empty());
}

TEST_F(StatusEffectSpellTest, AStunningBlowOfTheSameAttackStays) {
    start(meleeSides());
    auto golem = std::dynamic_pointer_cast<VX_Unit>(
        player(1).addUnit("vx.gridObjects.attackers.units.creatures.VX_IronGolem", {5, 4}));
    ASSERT_NE(golem, nullptr);
    golem->refreshAbilities();
    std::make_shared<VX_Stun>()->stun(unit(2));
    // Taken after the first stun, so that a stun line found later can only come from the golem's
    // blow.
    const std::size_t before = logEntries().size();
    // Being attacked ends the old stun, and then the hit places a new one. If the old stun were
    // cleared after the hit, the new one would be lost with it.
    send(attackCmd(golem->unitId, 2, "20"));
    EXPECT_TRUE(unit(2).hasEffect("Stunned"));
    const auto lines = logSince(before);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        kAlice + "<u><a href='event:u2'>Paladin</a></u></font> is stunned.<br>"),
              lines.end());
    ASSERT_EQ(unit(2).statusEffects.size(), 1u);
}

TEST_F(StatusEffectSpellTest, ImmobilizingAnImmuneUnitRemovesTheOldMarkAndPlacesNone) {
    start(meleeSides());
    std::make_shared<VX_Immobilize>()->immobilize(unit(2));
    EXPECT_EQ(logEntries().back(), kAlice + "<u><a href='event:u2'>Paladin</a></u></font> is immobilized.<br>");
    auto mark = unit(2).getEffect("Immobilized");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->effectText, "May not move until the end of Alice's turn");
    unit(2).myCanBeImmobilized = false;
    // A refused attempt still changes the unit: the earlier mark goes, along with its entries on
    // the unit and on Alice's end of turn list.
    std::make_shared<VX_Immobilize>()->immobilize(unit(2));
    EXPECT_EQ(logEntries().back(),
              kAlice + "<u><a href='event:u2'>Paladin</a></u></font> cannot be immobilized.<br>");
    EXPECT_FALSE(unit(2).hasEffect("Immobilized"));
    EXPECT_TRUE(unit(2).removableEffects.empty());
    EXPECT_TRUE(player(0).endOfTurnFunctions.empty());
}

TEST_F(StatusEffectSpellTest, CleansingTakesNegativeEffectsOnly) {
    start(meleeSides());
    std::make_shared<VX_Stun>()->stun(unit(2));
    std::make_shared<VX_Immobilize>()->immobilize(unit(2));
    // The mark comes from an enemy and has a harmful name, but MarkSpell never flags it as
    // negative, and cleansing goes by that flag.
    auto kept = std::make_shared<MarkSpell>("Imprison", "untilDefeated");
    kept->castBy(unit(4), unit(2));
    unit(2).removeNegativeEffects();
    ASSERT_EQ(unit(2).statusEffects.size(), 1u);
    EXPECT_EQ(unit(2).statusEffects[0]->effectName, "Imprison");
    EXPECT_EQ(unit(2).removableEffects.size(), 1u);
}

// Bob goes first, then Alice, then Carol. Bob's Barbarian marks Alice's Paladin until
// the start of Bob's next turn; Bob is eliminated before it comes.
TEST_F(StatusEffectSpellTest, AnEliminatedPlayersListsRunOnceWhenItsPlaceComesUp) {
    std::vector<Side> sides = meleeSides();
    sides.push_back(Side{"Carol", 2, {4, 12, 10}, {7, 11, 10}, {}});
    BattleSpec spec;
    spec.layout = layoutFor(sides);
    // Player indices in turn order: Bob, Alice, Carol.
    spec.rTO = "1,0,2";
    for (std::size_t i = 0; i < sides.size(); ++i) {
        PlayerSpec p(sides[i].name, static_cast<int>(i), sides[i].team, static_cast<int>(i));
        p.mage = false;
        p.guardians = false;
        // The classes come from the sides; Carol's text becomes ;vxCId:4;vxHId:1;g1CId:7;g1HId:2.
        p.extra = ";vxCId:" + std::to_string(sides[i].mage.classId) + ";vxHId:1;g1CId:" +
                  std::to_string(sides[i].g1.classId) + ";g1HId:2";
        spec.players.push_back(p);
    }
    auto& m = makeMain("Bob");
    m.addToCommandQue(Utils::objectToString(startRecord(spec)));
    settle();
    auto spell = std::make_shared<MarkSpell>("Mark", "untilStartOfNextTurn");
    spell->castBy(unit(4), unit(2));
    endTurn();  // Alice's turn
    // Elimination alone must not end the mark: its removal waits on Bob's start of turn list until
    // the turn order reaches his place.
    player(1).eliminatePlayer();
    ASSERT_TRUE(player(1).isEliminated());
    EXPECT_TRUE(unit(2).hasEffect("Mark"));
    endTurn();  // Carol's turn
    EXPECT_TRUE(unit(2).hasEffect("Mark"));
    endTurn();  // Bob's place: both of his lists run once; then Alice's turn
    EXPECT_FALSE(unit(2).hasEffect("Mark"));
    EXPECT_EQ(spell->undone, 1);
    EXPECT_TRUE(player(1).startOfTurnFunctions.empty());
    // These turns pass Bob's place once more; his list is empty by then, so nothing is undone a
    // second time.
    for (int i = 0; i < 3; ++i) endTurn();
    EXPECT_EQ(spell->undone, 1);
}

TEST_F(StatusEffectSpellTest, ALastingCardGoesToTheDeckBottomWhenItsLastEffectEnds) {
    start(meleeSides());
    auto* deck = engine().spellDeck();
    ASSERT_NE(deck, nullptr);
    ASSERT_FALSE(player(1).spellHand().spells().empty());
    // A copy, so it stays valid when removeSpell changes the hand's list.
    auto card = player(1).spellHand().spells().front();
    player(1).spellHand().removeSpell(card);
    deck->putSpellInPlay(card);  // what casting a lasting card does
    auto spell = std::make_shared<MarkSpell>("Mark", "untilEndOfTurn");
    // Ties the spell to its card, so the card can leave play when the spell's last effect ends.
    spell->deckCard = card;
    spell->castBy(unit(4), unit(2));
    spell->castBy(unit(4), unit(1));
    // One of its two effects ends: the card stays in play.
    unit(2).removeEffectByName("Mark");
    EXPECT_EQ(spell->myStatusEffects().size(), 1u);
    EXPECT_EQ(std::count(deck->cardsInPlay().begin(), deck->cardsInPlay().end(), card), 1);
    endTurn();  // the other ends with Bob's turn, and the card goes with it
    EXPECT_TRUE(spell->myStatusEffects().empty());
    EXPECT_EQ(std::count(deck->cardsInPlay().begin(), deck->cardsInPlay().end(), card), 0);
    ASSERT_FALSE(deck->pile().empty());
    // The front of the pile is the bottom of the deck.
    EXPECT_EQ(deck->pile().front(), card);
}
