/*
 * Checks what play-and-discard spells are and what they do when cast. A table test compares the
 * fixed card data of every kind without a battle. The battle tests then send text commands for the
 * Paladin's and the Wizard's own spells and look at life, effects, hand, mana and log, with one
 * run animated to time the end of a command. Each battle test ends by comparing a digest of the
 * live state with that of a replay, so an effect that the replay does not reproduce fails there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Revive.hpp"
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Unsummon.hpp"
#include "vx/gridObjects/VX_Space.hpp"

using namespace vxtest;

namespace {

const std::string kAlice = "<font color='#990000'><b>Alice's </b>";
// A log line opens with the owner's name in the player's colour. The font tag is left open here,
// and the expected line closes it after the unit's name.
const std::string kBob = "<font color='#009900'><b>Bob's </b>";

// Builds the spell from an ability row as a unit's list would, with a blank unit standing in for
// the owner. The cast gives null for a class that is not a play-and-discard kind, which the table
// test checks before using the result.
std::shared_ptr<VX_PlayAndDiscard> make(const std::string& className) {
    VX_UnitRoster::Ability a{className, false, className, 0};
    auto anyUnit = std::make_shared<VX_Unit>();
    return std::dynamic_pointer_cast<VX_PlayAndDiscard>(VX_AbilityClasses::makeAction(a, *anyUnit));
}

class PlayAndDiscardTest : public UnitBattleTest {
protected:
    void endTurn() {
        send("cT=eT");
        // A turn is started by a command of its own. It is sent only if there is a next player
        // whose turn has not started yet, so a turn that is already running is not started twice.
        if (auto next = engine().playerTakingTurn(); next && !next->hasStartedTurn) send("cT=sT");
    }
    VX_Target unitTarget(int id) { return VX_Target{engine().getUnitWithId(id), false, -1, -1}; }
    static VX_Target square(int x, int y) { return VX_Target{nullptr, true, x, y}; }
    // Casts a deck spell of the card at that index straight through its action, as the
    // action command would, and waits until the command has ended.
    std::shared_ptr<VX_PlayAndDiscard> cast(const std::string& className, VX_Unit& caster,
                                            const std::vector<VX_Target>& targets, int deckIndex = 0) {
        auto spell = make(className);
        spell->initAction(nullptr, "Spell", "Cast", "Mana", deckIndex);
        spell->assignUser(&caster);
        engine().disableActionFunctions();
        spell->performAction(targets, {}, {}, {});
        settle();
        return spell;
    }
    // Searches only the entries from index from onwards and keeps their order, so comparing the
    // whole result also proves that no further line matched.
    std::vector<std::string> linesWith(std::size_t from, const std::string& piece) const {
        std::vector<std::string> out;
        for (const auto& l : logSince(from))
            if (l.find(piece) != std::string::npos) out.push_back(l);
        return out;
    }
};

// Alice: Wizard (1) at (1,5), Soul Reaver (2) at (5,5). Bob: Fighter Mage (3) at
// (5,6), Paladin (4) at (6,5), both next to the Soul Reaver. Bob's turn comes first.
std::vector<Side> paladinSides() {
    return {Side{"Alice", 0, {4, 1, 5}, {11, 5, 5}, {}}, Side{"Bob", 1, {1, 5, 6}, {7, 6, 5}, {}}};
}

// Bob's Wizard (3) at (10,5) with a Paladin (4) at (9,5); Alice far away.
std::vector<Side> wizardSides() {
    return {Side{"Alice", 0, {1, 1, 1}, {5, 1, 2}, {}}, Side{"Bob", 1, {4, 10, 5}, {7, 9, 5}, {}}};
}

}  // namespace

TEST(VX_PlayAndDiscard, TheFifteenKindsCarryTheirCardData) {
    struct Row {
        const char* cls;
        const char* name;
        const char* icon;
        int school;
        int cost;
        const char* targetType;
        // How many targets have to be picked: 0 where there is no choice, as with Group Heal, and
        // 2 for Reposition, which swaps two units.
        int count;
        int group;
        const char* charge;
        const char* castSound;
        const char* hotKey;
        int valor;
        const char* text;
    };
    // The last four rows are the ones with a hot key. The battle tests reach them as unit actions:
    // Combat Healing and Bless in slots 2 and 3 of the Paladin, Transmute and Meditate in slots 2
    // and 3 of the Wizard. The gap in Combat Healing's text is where the unit's name goes; the
    // blank unit has none, while the Paladin test expects the name filled in.
    const Row rows[] = {
        {"VX_DispelMagic", "Dispel Magic", "dispelMagic_icon", 4, 0, "unit", 1, 2, "obj_trenchpuzz_activate",
         "", "", 0, "Remove all status effects from target unit."},
        {"VX_FullHeal", "Heal", "fullHeal_icon", 4, 2, "ally", 1, 6, "Spell_nh_surge_of_healing", "", "", 0,
         "Target ally recovers 5 lost life."},
        {"VX_ManaSurge", "Mana Surge", "manaSurge_icon", 4, 0, "unit", 0, 4,
         "Spell_nh_healing_cascade_charge", "Spell_nu_transmute", "", 0, "Generate 1 mana."},
        {"VX_GroupHeal", "Group Heal", "groupHeal_icon", 4, 2, "ally", 0, 6, "Spell_nh_surge_of_healing", "",
         "", 0, "All visible allies recover 2 lost life."},
        {"VX_Revive", "Revive", "revive_icon", 4, 3, "space", 1, 5, "Spell_nh_healing_cascade_charge",
         "Spell_nh_healing_cascade_hit", "", 0,
         "Place your last defeated hero on target space with 1 life remaining.  Hero may use actions "
         "immediately."},
        {"VX_Unsummon", "Unsummon", "unsummon_icon", 4, 1, "unit", 1, 2, "Spell_nh_healing_cascade_charge",
         "Spell_Pwr_nm_healingcascade_hit", "", 0, "Destroy target creature."},
        {"VX_Entangle", "Entangle", "entangle_icon", 3, 2, "enemy", 0, 20, "dmage_sphere", "obj_actor_stun",
         "", 0, "All visible enemies are immobilized."},
        {"VX_Sleep", "Sleep", "sleep_icon", 3, 1, "enemy", 1, 20, "dmage_sphere", "obj_actor_stun", "", 0,
         "Target enemy is stunned."},
        {"VX_HealingTouch", "Healing Touch", "healingTouch_icon", 4, 1, "ally", 1, 6,
         "Spell_nh_surge_of_healing", "", "", 0, "Target adjacent ally recovers 3 lost life."},
        {"VX_Reposition", "Reposition", "reposition_icon", 3, 2, "unit", 2, 12, "dmage_sphere",
         "Spell_Pwr_rg_repulse_hit", "", 0, "Swap the positions of two units."},
        {"VX_TouchOfDeath", "Touch of Death", "touchOfDeath_icon", 3, 2, "unit", 1, 19, "dmage_sphere",
         "Spell_Pwr_rg_silence_hit", "", 0, "Target adjacent unit loses 2 life."},
        {"VX_Bless", "Bless", "bless_icon", 4, 1, "ally", 1, 1, "obj_trenchpuzz_activate", "", "B", 0,
         "Remove negative effects from target ally."},
        {"VX_CombatHealing", "Combat Healing", "combatHealing_icon", 4, 1, "ally", 1, 6,
         "Spell_nh_surge_of_healing", "", "H", 0, "Target ally recovers 1 lost life.  may not heal herself."},
        {"VX_Transmute", "Transmute", "transmute_icon", 3, 1, "unit", 0, 3, "Spell_nh_healing_cascade_charge",
         "Spell_nu_transmute", "N", 5, "Draw a card."},
        {"VX_Meditate", "Meditate", "meditate_icon", 3, 1, "unit", 0, 4, "Spell_nh_healing_cascade_charge",
         "Spell_nu_transmute", "I", 15, "Generate 2 mana."},
    };
    for (const Row& r : rows) {
        auto s = make(r.cls);
        // ASSERT ends the test here, since every line below dereferences the spell.
        ASSERT_NE(s, nullptr) << r.cls;
        EXPECT_EQ(s->abilityName(), r.name) << r.cls;
        EXPECT_EQ(s->iconClassName(), r.icon) << r.cls;
        EXPECT_EQ(s->spellSchool(), r.school) << r.cls;
        EXPECT_EQ(s->cost(), r.cost) << r.cls;
        EXPECT_EQ(s->spellType, VX_Spell::PLAY_AND_DISCARD) << r.cls;
        EXPECT_TRUE(s->controlsProcessingQue) << r.cls;
        EXPECT_EQ(s->primaryTargetType, r.targetType) << r.cls;
        EXPECT_EQ(s->primaryTargetCount, r.count) << r.cls;
        EXPECT_EQ(s->actionGroup(), r.group) << r.cls;
        EXPECT_EQ(s->chargeSound, r.charge) << r.cls;
        EXPECT_EQ(s->castSound, r.castSound) << r.cls;
        EXPECT_EQ(s->hotKey, r.hotKey) << r.cls;
        EXPECT_EQ(s->requiredValor(), r.valor) << r.cls;
        EXPECT_EQ(s->abilityDescription(), r.text) << r.cls;
    }
    // Lengths are in frames. The 55 is the one the animated test builds on when it expects the
    // heal to hold the command for 55 + 1 = 56 frames.
    EXPECT_EQ(VX_PlayAndDiscard::clipLength("recovery_Animation"), 55);
    EXPECT_EQ(VX_PlayAndDiscard::clipLength("manipulation_Animation"), 60);
    EXPECT_EQ(VX_PlayAndDiscard::clipLength("manipulation_Flash"), 31);
}

// Alice's Soul Reaver hits the Fighter Mage and taunts the Paladin; on Bob's turn the
// Paladin heals the Fighter Mage (never herself) and blesses the taunt away.
TEST_F(PlayAndDiscardTest, PaladinHealsAnotherAllyAndBlessesANegativeEffectAway) {
    // Bob moves first, so one endTurn is needed before Alice's Soul Reaver can attack and taunt.
    start(paladinSides());
    ASSERT_EQ(unit(4).unitName(), "Paladin");
    auto* healing = unit(4).getActionAt(2);
    ASSERT_EQ(healing->abilityName(), "Combat Healing");
    EXPECT_EQ(healing->abilityDescription(),
              "Target ally recovers 1 lost life. Paladin may not heal herself.");
    ASSERT_EQ(unit(4).getActionAt(3)->abilityName(), "Bless");
    endTurn();  // Alice's turn
    send(attackCmd(2, 3, "20,20,1,1"));
    // The heal gives back only lost life, so the Fighter Mage has to be hurt first; from 4 the
    // recovery of 1 must lead to 5.
    ASSERT_EQ(unit(3).lifeRemaining(), 4);
    send(uA(2, 2, "pTT=u|pT=4|dR=20;20;20"));
    // Bless would have nothing to remove without the taunt, and the check after it would pass for
    // the wrong reason.
    ASSERT_TRUE(unit(4).hasEffect("Taunt"));
    endTurn();  // Bob's turn

    // Bob has two units, and the caster drops out of the targets, which leaves the Fighter Mage
    // alone.
    healing->selectTargets(true, false, true);
    EXPECT_EQ(healing->potentialTargets.size(), 1u);
    EXPECT_EQ(healing->potentialTargets[0].get(), static_cast<VX_GridObject*>(&unit(3)));

    // Remembered before the cast, so the lines of the earlier attack stay out of the comparison.
    std::size_t before = logEntries().size();
    send(uA(4, 2, "pTT=u|pT=3"));
    EXPECT_EQ(unit(3).lifeRemaining(), 5);
    EXPECT_EQ(linesWith(before, " life<br>"),
              std::vector<std::string>{
                  kBob + "<u><a href='event:u3'>Fighter Mage</a></u></font> recovers 1 life<br>"});
    EXPECT_TRUE(engine().actionFunctionsEnabled);

    // Unlike the heal, Bless may be aimed at its own caster: unit 4 uses slot 3 on unit 4.
    send(uA(4, 3, "pTT=u|pT=4"));
    EXPECT_FALSE(unit(4).hasEffect("Taunt"));
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    EXPECT_FALSE(engine().queueRunning());
    // Taken before the replay, so it describes the battle as it was played.
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// A hand of 7: the paid card leaves, Transmute's card makes 7 again; Meditate draws
// two mana cards from the top.
TEST_F(PlayAndDiscardTest, WizardTransmutesACardAndMeditatesTwoMana) {
    start(wizardSides());
    ASSERT_EQ(unit(3).unitName(), "Wizard");
    VX_Player& bob = player(1);
    ASSERT_EQ(bob.cardCount(), 7);
    // The back of the pile is the top of the deck. It has to be read before the command, because
    // the draw takes that card away.
    const int topCard = engine().spellDeck()->pile().back()->deckIndex();
    const int paid = bob.handIndexes().front();
    // The cD part names the card that pays the cost of 1, by its deck index. The hand then goes 7
    // - 1 + 1 = 7, so the count alone would not show a change; the checks that follow look for the
    // paid card gone and the drawn one at the end.
    send(uA(3, 2, "pTT=u|pT=3|cD=" + std::to_string(paid)));
    EXPECT_EQ(bob.cardCount(), 7);
    auto hand = bob.handIndexes();
    EXPECT_EQ(std::count(hand.begin(), hand.end(), paid), 0);
    EXPECT_EQ(hand.back(), topCard);
    EXPECT_EQ(bob.playerBadge.cardsLeft, "7");

    const int mana = bob.manaCount();
    // Read afresh, since Transmute has already taken the old top card. The last entry is drawn
    // first and the one before it second, hence the reversed indexes.
    auto pile = engine().spellDeck()->pile();
    const std::vector<int> nextTwo{pile[pile.size() - 1]->deckIndex(), pile[pile.size() - 2]->deckIndex()};
    send(uA(3, 3, "pTT=u|pT=3|cD=" + std::to_string(bob.handIndexes().front())));
    // ASSERT, because the line that takes the last two mana cards needs at least two to be there.
    ASSERT_EQ(bob.manaCount(), mana + 2);
    auto manaCards = bob.manaIndexes();
    EXPECT_EQ(std::vector<int>(manaCards.end() - 2, manaCards.end()), nextTwo);
    // The two drawn cards become mana and do not enter the hand, so paying one card leaves 7 - 1 =
    // 6.
    EXPECT_EQ(bob.cardCount(), 6);
    EXPECT_EQ(bob.playerBadge.manaLeft, std::to_string(mana + 2));
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// With animations the command ends one clip length + 1 after the effect; the state
// is the one a run without animations reaches.
TEST_F(PlayAndDiscardTest, AnimatedEffectWaitsForItsClipBeforeTheNextCommand) {
    start(paladinSides(), true);
    endTurn();
    settle(3000);
    send(attackCmd(2, 3, "20,20,1,1"));
    settle(3000);
    endTurn();
    settle(3000);
    ASSERT_EQ(unit(3).lifeRemaining(), 4);
    // Put in the queue without send, so that the loop below can advance frame by frame and see
    // when the heal lands.
    main->addToCommandQue(uA(4, 2, "pTT=u|pT=3"));
    int frame = 0;
    int healedAt = -1;
    // Ends when the command gives control back, or after 3000 frames if it never does; the upper
    // bound below then fails. The heal's frame is noted once only, as healedAt stops being
    // negative.
    while (!engine().actionFunctionsEnabled && frame < 3000) {
        tick();
        ++frame;
        if (healedAt < 0 && unit(3).lifeRemaining() == 5) healedAt = frame;
    }
    // Still -1 if the heal never landed, or if control was never taken away and the loop did not
    // run at all.
    ASSERT_GE(healedAt, 0);
    // The clip's 55 frames plus 1 make 56, with two frames of slack. A heal seen in frame 40, for
    // instance, has to release control in frame 96, 97 or 98.
    EXPECT_GE(frame - healedAt, 56);
    EXPECT_LE(frame - healedAt, 58);
    const std::string animated = digest();
    EXPECT_EQ(replayDigest(), animated);
}
