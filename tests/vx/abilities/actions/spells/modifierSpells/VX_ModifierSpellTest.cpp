/*
 * Plays modifier spells and modifier actions through command strings and checks what they do to
 * unit stats, effect texts and durations. A test first starts a game with the wanted deck card,
 * then sends casts, attacks and turn changes, and reads the units by id; in the standard line-up 1
 * to 3 are Alice's and 4 and 5 are Bob's. Turn changes drive expiry, so an effect that runs to
 * Bob's next turn needs two of them. Several tests finish by comparing the live game's digest with
 * that of a replay, which ties the result to the recorded commands.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../attackSpells/CardCastFixture.hpp"
#include "vx/VX_Modifier.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_ModifierSpell.hpp"

using namespace vxtest;

namespace {

// Bob's turn ends and Alice's starts; then hers ends and his starts.
class ModifierSpellTest : public CardCastTest {
protected:
    // Hands the turn over once, so a full round back to Bob takes two calls. The next player is
    // asked for after the end command, and the start command is sent just when that player's turn
    // is not running yet, so a turn is not started twice.
    void endTurn() {
        send("cT=eT");
        if (auto next = engine().playerTakingTurn(); next && !next->hasStartedTurn) send("cT=sT");
    }
    // Gives a placeholder text when the unit lacks the effect, so a missing effect shows up as a
    // readable string mismatch instead of a null dereference.
    std::string effectText(int unitId, const std::string& name) {
        auto e = unit(unitId).getEffect(name);
        return e ? e->effectText : "<none>";
    }
    // Valor enough for Augment Superior, which activates at the next refresh.
    void activateAugmentSuperior() {
        player(1).valor = 10;
        unit(4).refreshAbilities();
        // A failed ASSERT in a helper leaves the helper, not the calling test, which would carry
        // on without the ability.
        ASSERT_TRUE(unit(4).hasAbility("Augment Superior"));
    }
};

// One cast and its expected result. The stat is read from unitId before and after; that unit need
// not be the sole target, as Battle Horn aims at 4 and 5 but is measured on 5.
struct CardCase {
    int deckIndex;
    const char* name;
    int cost;
    const char* targets;
    // Picks the value a row looks at, so one loop can check strength, defense and life alike.
    std::function<int(VX_Unit&)> stat;
    int unitId;
    int before;
    int after;
    const char* text;
};

int strength(VX_Unit& u) {
    return u.strengthValue();
}
int defense(VX_Unit& u) {
    return u.defenseValue();
}
int life(VX_Unit& u) {
    return u.lifeRemaining();
}

// Built on the first call and shared afterwards. The before column holds the unmodified stat, so
// after minus before must equal the amount in the text: Sunder Armor takes 17 to 13 for its -4.
const std::vector<CardCase>& augmentationCards() {
    static const std::vector<CardCase> cases = {
        {0, "Archon's Might", 2, "pTT=u|pT=5", strength, 5, 3, 4, "Strength +1 until defeated"},
        {1, "Armor of Aegis", 1, "pTT=u|pT=5", defense, 5, 14, 15, "Defense +1 until defeated"},
        {2, "Battle Horn", 2, "pTT=u|pT=4,5", strength, 5, 3, 5,
         "Strength +2 until the start of Bob's next turn"},
        {3, "Bloodlust", 2, "pTT=u|pT=4", strength, 4, 4, 6,
         "Strength +2 until the end of Bob's turn if this unit does not attack"},
        {4, "Bloom", 1, "pTT=u|pT=5", life, 5, 6, 7, "Life +1 until defeated"},
        {5, "Hex", 1, "pTT=u|pT=1", defense, 1, 12, 11, "Defense -1 until defeated"},
        {6, "Sunder Armor", 1, "pTT=u|pT=2", defense, 2, 17, 13, "Defense -4 until the end of Bob's turn"},
        {7, "Shield", 0, "pTT=u|pT=5", defense, 5, 14, 24, "Defense +10 until the start of Bob's next turn"},
    };
    return cases;
}

}  // namespace

TEST_F(ModifierSpellTest, EveryAugmentationCardIsCastFromACommandList) {
    for (const auto& c : augmentationCards()) {
        SCOPED_TRACE(c.name);
        // Drops the previous row's game, so its effects, counters and discarded card cannot leak
        // into this one.
        main.reset();
        startWithCard(c.deckIndex);
        auto* spell = dynamic_cast<VX_ModifierSpell*>(card(c.deckIndex).spell());
        // The cast yields null if the card holds another kind of spell; the ASSERT then ends the
        // whole test, including the rows still to come.
        ASSERT_NE(spell, nullptr);
        EXPECT_EQ(spell->abilityName(), c.name);
        EXPECT_EQ(spell->cost(), c.cost);
        EXPECT_EQ(spell->spellSchoolName(), "Augmentation");
        EXPECT_EQ(spell->spellType, VX_Spell::PLAY_AND_DISCARD);
        // Pins the starting value, so the later check proves a change and not merely a matching
        // number.
        EXPECT_EQ(c.stat(unit(c.unitId)), c.before);
        send(castCmd(c.deckIndex, c.targets, c.cost));
        EXPECT_EQ(c.stat(unit(c.unitId)), c.after);
        EXPECT_EQ(effectText(c.unitId, c.name), c.text);
        // The card is at the bottom of the deck at once, though its effect lasts.
        EXPECT_EQ(pileBottom(), c.deckIndex);
        // The count belongs to the caster, unit 4, whoever is targeted, and goes up per cast:
        // Battle Horn with two targets still gives 1.
        EXPECT_EQ(unit(4).counters.augSpellsCast, 1);
        EXPECT_TRUE(engine().actionFunctionsEnabled);
        const std::string live = digest();
        EXPECT_EQ(replayDigest(), live);
    }
}

TEST_F(ModifierSpellTest, BattleHornGivesEachVisibleAllyItsOwnEffect) {
    startWithCard(2);
    auto* horn = card(2).spell();
    horn->selectTargets(true, false, true);
    // The caster is among the two allies on offer, so he can strengthen himself: 4 + 2 = 6.
    ASSERT_EQ(horn->numPotentialTargets(), 2);
    send(castCmd(2, "pTT=u|pT=4,5", 2));
    EXPECT_EQ(unit(4).strengthValue(), 6);
    EXPECT_EQ(unit(5).strengthValue(), 5);
    EXPECT_TRUE(unit(4).hasEffect("Battle Horn"));
    EXPECT_TRUE(unit(5).hasEffect("Battle Horn"));
    endTurn();  // Alice's turn: both last
    EXPECT_EQ(unit(5).strengthValue(), 5);
    endTurn();  // Bob's next turn starts: both end
    EXPECT_EQ(unit(4).strengthValue(), 4);
    EXPECT_EQ(unit(5).strengthValue(), 3);
    EXPECT_FALSE(unit(4).hasEffect("Battle Horn"));
    EXPECT_FALSE(unit(5).hasEffect("Battle Horn"));
}

TEST_F(ModifierSpellTest, SunderArmorOffersOnlyEnemiesWithDefenseOfFifteenOrMore) {
    startWithCard(6);
    auto* sunder = card(6).spell();
    sunder->selectTargets(true, false, true);
    ASSERT_EQ(sunder->numPotentialTargets(), 2);  // Warrior 17 and Paladin 16, not the Wizard
    // A modifier of the Wizard's own side raising it to 15 makes it a target.
    unit(1).addDefenseModifier(std::make_shared<VX_Modifier>("test", 3, VX_Modifier::DEFENSE));
    // Targets are selected afresh so that the count reflects the changed defense: 12 + 3 is
    // exactly 15, which shows that the limit itself is included.
    sunder->selectTargets(true, false, true);
    EXPECT_EQ(sunder->numPotentialTargets(), 3);
    send(castCmd(6, "pTT=u|pT=2", 1));
    EXPECT_EQ(unit(2).defenseValue(), 13);
    endTurn();  // the end of Bob's turn ends it
    EXPECT_EQ(unit(2).defenseValue(), 17);
    EXPECT_FALSE(unit(2).hasEffect("Sunder Armor"));
}

TEST_F(ModifierSpellTest, BloodlustLastsWhileTheAllyAttacksInItsTurns) {
    startWithCard(3);
    send(castCmd(3, "pTT=u|pT=5", 2));
    EXPECT_EQ(unit(5).strengthValue(), 5);
    // Five dice, because Bloodlust has already raised the Bard's strength from 3 to 5. All ones
    // are enough, since the attack counts for the duration whether or not it hurts.
    send(attackCmd(5, 1, "1,1,1,1,1"));  // the Bard attacks the Wizard this turn
    endTurn();
    EXPECT_EQ(unit(5).strengthValue(), 5);
    endTurn();  // Bob's next turn: no attack
    // This third handover closes the turn in which the Bard stayed idle, and that is what ends the
    // effect; the first closed the turn with her attack and left it in place.
    endTurn();
    EXPECT_EQ(unit(5).strengthValue(), 3);
    EXPECT_FALSE(unit(5).hasEffect("Bloodlust"));
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// Bloom's life goes with its effect: 3 of 6 becomes 4 of 7 and back; a unit at 1 life
// when it is taken off is defeated.
TEST_F(ModifierSpellTest, BloomsLifeLeavesWithItsEffect) {
    startWithCard(4);
    send(attackCmd(5, 1, "20,20,20"));  // Bard against Alice's Wizard: 6 -> 3
    ASSERT_EQ(unit(1).lifeRemaining(), 3);
    send(castCmd(4, "pTT=u|pT=5", 1));
    EXPECT_EQ(unit(5).lifeValue(), 7);
    EXPECT_EQ(unit(5).lifeRemaining(), 7);
    // Sets the life by hand so the removal starts from 3 of 7. It takes one point from both
    // numbers and ends at 2 of 6.
    unit(5).setLifeRemaining(3);
    auto bloom = unit(5).getEffect("Bloom");
    ASSERT_NE(bloom, nullptr);
    bloom->removeFunction(true);
    EXPECT_EQ(unit(5).lifeValue(), 6);
    EXPECT_EQ(unit(5).lifeRemaining(), 2);
    EXPECT_FALSE(unit(5).hasEffect("Bloom"));
}

TEST_F(ModifierSpellTest, BloomTakenOffAtOneLifeDefeatsTheUnit) {
    startWithCard(4);
    send(castCmd(4, "pTT=u|pT=5", 1));
    // The removal costs one life, so 1 becomes 0 and the unit falls without any attack.
    unit(5).setLifeRemaining(1);
    unit(5).getEffect("Bloom")->removeFunction(true);
    EXPECT_TRUE(unit(5).isDefeated());
}

// A thaumarch with Augment Superior casts the cards one further from zero under the
// effect name "Superior " + the card's name; the modifiers keep the plain name.
TEST_F(ModifierSpellTest, SuperiorCastsMoveEveryAmountOneFurtherFromZero) {
    // Amounts are the plain card's plus one step in the same direction: Armor of Aegis gives 14 +
    // 2 = 16, Hex 12 - 2 = 10.
    struct Case {
        int deckIndex;
        const char* targets;
        int unitId;
        std::function<int(VX_Unit&)> stat;
        int after;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1, "pTT=u|pT=5", 5, defense, 16, "Defense +2 until defeated"},
        {5, "pTT=u|pT=1", 1, defense, 10, "Defense -2 until defeated"},
        {6, "pTT=u|pT=2", 2, defense, 12, "Defense -5 until the end of Bob's turn"},
        {7, "pTT=u|pT=5", 5, defense, 25, "Defense +11 until the start of Bob's next turn"},
        {0, "pTT=u|pT=5", 5, strength, 5, "Strength +2 until defeated"},
        {4, "pTT=u|pT=5", 5, life, 8, "Life +2 until defeated"},
    };
    for (const auto& c : cases) {
        main.reset();
        startWithCard(c.deckIndex);
        const std::string name = card(c.deckIndex).spell()->abilityName();
        SCOPED_TRACE(name);
        // Has to follow the start of the game, because each row builds new players and units,
        // without the valor set for the row before.
        activateAugmentSuperior();
        auto* spell = dynamic_cast<VX_ModifierSpell*>(card(c.deckIndex).spell());
        ASSERT_TRUE(spell->isSuperiorCast());
        // The cost is asked of the spell after the ability is active, so the command carries
        // whatever the Superior cast costs.
        send(castCmd(c.deckIndex, c.targets, spell->cost()));
        EXPECT_EQ(c.stat(unit(c.unitId)), c.after);
        auto effect = unit(c.unitId).getEffect(name);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->effectName, "Superior " + name);
        EXPECT_EQ(effect->effectText, c.text);
        // The same name without "Superior " finds it, so a plain cast would replace it.
        EXPECT_TRUE(unit(c.unitId).hasEffect(name));
    }
}

TEST_F(ModifierSpellTest, TheEstimateValuesFollowTheSuperiorRule) {
    startWithCard(5);
    auto* hex = dynamic_cast<VX_ModifierSpell*>(card(5).spell());
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->actionGroup(), VX_ModifierSpell::NEGATIVE_BUFF);
    EXPECT_EQ(hex->persistentBonus, 1.5);
    EXPECT_EQ(hex->defenseMod(), -1);
    EXPECT_EQ(hex->strengthMod(), 0);
    EXPECT_EQ(hex->damageBonusMod(), 0);
    activateAugmentSuperior();
    // The same spell object now answers -2, so the amount is worked out when asked and not fixed
    // when the card was made.
    EXPECT_EQ(hex->defenseMod(), -2);
}

// Actions are never Superior, whoever uses them.
TEST_F(ModifierSpellTest, DragonsFuryStaysPlainForAThaumarchWithAugmentSuperior) {
    startWithCard(0);
    activateAugmentSuperior();
    auto* fury = unit(4).getActionAt(3);
    ASSERT_EQ(fury->abilityName(), "Dragon's Fury");
    EXPECT_EQ(fury->abilityDescription(),
              "Fighter Mage gets Strength +3, Defense +3 until the start of your next turn.");
    EXPECT_EQ(fury->cost(), 2);
    EXPECT_EQ(fury->hotKey, "R");
    EXPECT_EQ(fury->requiredValor(), 15);
    // The 3 is the action's slot, the same one read by getActionAt above. Strength goes 4 to 7 and
    // defense 14 to 17; a Superior version would have reached 8 and 18.
    send(uA(4, 3, "pTT=u|pT=4"));
    EXPECT_EQ(effectText(4, "Dragon's Fury"), "Strength +3, Defense +3 until the start of Bob's next turn");
    EXPECT_EQ(unit(4).getEffect("Dragon's Fury")->effectName, "Dragon's Fury");
    EXPECT_EQ(unit(4).strengthValue(), 7);
    EXPECT_EQ(unit(4).defenseValue(), 17);
    endTurn();
    EXPECT_EQ(unit(4).strengthValue(), 7);
    endTurn();
    EXPECT_EQ(unit(4).strengthValue(), 4);
    EXPECT_EQ(unit(4).defenseValue(), 14);
}

// The Bard (5): Inspire adds 4 to every die of the ally's own attacks; Song of Valor
// gives each visible ally Strength +1.
TEST_F(ModifierSpellTest, TheBardsActionsBuffHerAllies) {
    startWithCard(0);
    auto* inspire = unit(5).getActionAt(2);
    ASSERT_EQ(inspire->abilityName(), "Inspire");
    EXPECT_EQ(inspire->abilityDescription(),
              "Add 4 to target ally\u2019s attack dice until the start of your next turn. Inspire does not "
              "apply to "
              "spells or abilities.");
    EXPECT_EQ(inspire->hotKey, "I");
    send(uA(5, 2, "pTT=u|pT=4"));
    EXPECT_EQ(effectText(4, "Inspire"),
              "Add 4 to each of Fighter Mage's attack dice results after rolling his attack until the start "
              "of Bob's "
              "next turn");
    EXPECT_EQ(unit(4).precisionBonus(), 4);
    // Marks the end of the log, so the search below sees nothing but lines from the coming attack.
    const std::size_t before = logEntries().size();
    // Four dice for strength 4, which is why the attack comes before Song of Valor raises it to 5.
    // With Inspire 12 becomes 16 and hits, as equalling the defense is enough; the ones become 5
    // and miss, so one life is lost.
    send(attackCmd(4, 3, "12,1,1,1"));  // 16 against the Paladin's 16
    EXPECT_NE(logSince(before).front().find("+4 modified"), std::string::npos) << logSince(before).front();
    EXPECT_EQ(unit(3).lifeRemaining(), 4);
    auto* song = unit(5).getActionAt(3);
    ASSERT_EQ(song->abilityName(), "Song of Valor");
    EXPECT_EQ(song->hotKey, "S");
    song->selectTargets(true, false, true);
    EXPECT_EQ(song->numPotentialTargets(), 2);
    send(uA(5, 3, "pTT=u|pT=4,5"));
    EXPECT_EQ(unit(4).strengthValue(), 5);
    EXPECT_EQ(unit(5).strengthValue(), 4);
    EXPECT_EQ(effectText(5, "Song of Valor"), "Strength +1 until the start of Bob's next turn");
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// Animated, the queue waits the effect clip's 60 frames + 1; the end state is the same.
TEST_F(ModifierSpellTest, AnimatedCastWaitsTheClipAndEndsAsTheStillOne) {
    startWithCard(7, true);
    // Queued directly instead of through send, so that the loop below can advance the game frame
    // by frame and see when the effect appears.
    main->addToCommandQue(castCmd(7, "pTT=u|pT=5", 0));
    int frames = 0;
    int placedAt = -1;
    // Runs until the queue is idle and the controls are back; the cap of 3000 frames keeps a stuck
    // animation from hanging the test.
    while ((engine().queueRunning() || !engine().actionFunctionsEnabled) && frames < 3000) {
        tick();
        ++frames;
        if (placedAt < 0 && unit(5).hasEffect("Shield")) placedAt = frames;
    }
    // Needed before the subtraction: with placedAt still -1, frames + 1 could pass the 60-frame
    // check although no effect was ever placed.
    ASSERT_GE(placedAt, 0);
    EXPECT_GE(frames - placedAt, 60);
    EXPECT_EQ(unit(5).defenseValue(), 24);
    const std::string animated = digest();
    EXPECT_EQ(replayDigest(), animated);
}

// The passive's own penalty spell, placed at the impact of the attack that uses up the
// second attack of the owner's turn.
TEST_F(ModifierSpellTest, DualWieldPlacesItsPenaltyAsAModifierEffect) {
    // Ids run through the sides in order, so Bob's second unit is 4. It stands at (6,5), next to
    // Alice's unit 2 at (5,5), within reach of its attacks.
    startWithCard(0, false,
                  {Side{"Alice", 0, {4, 0, 10}, {7, 5, 5}, {}}, Side{"Bob", 1, {1, 12, 0}, {12, 6, 5}, {}}});
    VX_Unit& warrior = unit(4);
    send(attackCmd(4, 2, "1,1"));
    EXPECT_FALSE(warrior.hasEffect("Dual Wield Penalty"));
    send(attackCmd(4, 2, "1,1"));
    auto penalty = warrior.getEffect("Dual Wield Penalty");
    ASSERT_NE(penalty, nullptr);
    EXPECT_EQ(penalty->effectText, "Defense -2 until the start of Bob's next turn");
    // The penalty lowers defense, 17 to 15, yet is not flagged as a negative effect.
    EXPECT_FALSE(penalty->negativeEffect);
    EXPECT_EQ(warrior.defenseValue(), 15);
    endTurn();
    endTurn();
    EXPECT_EQ(warrior.defenseValue(), 17);
    EXPECT_FALSE(warrior.hasEffect("Dual Wield Penalty"));
    // The next turn's second attack places it again with the same spell object.
    send(attackCmd(4, 2, "1,1"));
    send(attackCmd(4, 2, "1,1"));
    // 15 again and not 13: the first penalty was fully gone, so the two do not add up.
    EXPECT_EQ(warrior.defenseValue(), 15);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}
