/*
 * Checks summon spells at two levels. The first two tests build spells by class name through the
 * ability factory, with no battle, and compare their card data and description texts with tables.
 * The others start a two-sided battle, send the Summoner's command as text and then look at the
 * player's units, the grid, the log and the action's own validation. Two battle tests also compare
 * the live state digest with that of a replay, so a summon has to come out the same when its
 * commands are run again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSkeletonWarrior.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"
#include "../../../../../view/animations/BuiltArt.hpp"

using namespace vxtest;

namespace {

// The font tag stays open here; the expected log line closes it after the Summoner's name.
const std::string kBob = "<font color='#009900'><b>Bob's </b>";

// The cast gives null when the factory's result is not a VX_SummonSpell, so a wrong class name
// shows up as a null pointer rather than as a spell with wrong data.
std::shared_ptr<VX_SummonSpell> make(const std::string& className) {
    VX_UnitRoster::Ability a{className, false, className, 0};
    auto anyUnit = std::make_shared<VX_Unit>();
    return std::dynamic_pointer_cast<VX_SummonSpell>(VX_AbilityClasses::makeAction(a, *anyUnit));
}

// Bob's Summoner (3) at (6,5) with a Barbarian (4) at (9,9); Alice far away.
std::vector<Side> summonerSides() {
    return {Side{"Alice", 0, {1, 0, 0}, {5, 1, 0}, {}}, Side{"Bob", 1, {3, 6, 5}, {5, 9, 9}, {}}};
}

class SummonSpellTest : public UnitBattleTest {
protected:
    // Targets one square with the action at index 2 of unit 3: summonAt(7, 5) passes
    // "pTT=s|pT=7;5" to uA.
    std::string summonAt(int x, int y) {
        return uA(3, 2, "pTT=s|pT=" + std::to_string(x) + ";" + std::to_string(y));
    }
    // Picks the matching units in the order of the player's list; pieces that are not a VX_Unit
    // are skipped. The pointers own nothing, so ask again after a unit has been defeated instead
    // of keeping an old result.
    std::vector<VX_Unit*> unitsNamed(VX_Player& p, const std::string& name) {
        std::vector<VX_Unit*> out;
        for (const auto& u : p.units)
            if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && unit->unitName() == name)
                out.push_back(unit);
        return out;
    }
};

}  // namespace

TEST(VX_SummonSpell, TheNineSummonsCarryTheirCardData) {
    struct Row {
        const char* cls;
        const char* name;
        const char* icon;
        const char* creature;
        // Compared with primaryTargetCount: the player picks one square for each creature, so the
        // two Skeleton Warriors need two targets.
        int count;
        int cost;
        const char* charge;
        const char* castSound;
        // The nine rows use each value from 1 to 9 once; a new summon needs a place in that
        // ranking.
        int priority;
    };
    const Row rows[] = {
        {"VX_SummonSkeletonWarriors", "Skeleton Warriors", "skeletonWarriors_icon", "Skeleton Warrior", 2, 2,
         "Spell_x_fos_enchant_charge", "Spell_nm_graspingvine_hit", 7},
        {"VX_SummonIronGolem", "Iron Golem", "ironGolem_icon", "Iron Golem", 1, 1,
         "Spell_x_fos_enchant_charge", "Spell_nm_encase_hit", 9},
        {"VX_SummonCrystalGolem", "Crystal Golem", "crystalGolem_icon", "Crystal Golem", 1, 3,
         "Spell_nb_earthenembrace", "", 3},
        {"VX_SummonWaterElemental", "Water Elemental", "waterElemental_icon", "Water Elemental", 1, 2,
         "Spell_nb_lifeembrace", "", 4},
        {"VX_SummonAirElemental", "Air Elemental", "airElemental_icon", "Air Elemental", 1, 2,
         "Spell_nb_windembrace", "", 2},
        {"VX_SummonFleshGolem", "Flesh Golem", "fleshGolem_icon", "Flesh Golem", 1, 3,
         "Spell_x_fos_enchant_charge", "Spell_nm_encase_hit", 1},
        {"VX_SummonEarthElemental", "Earth Elemental", "earthElemental_icon", "Earth Elemental", 1, 2,
         "Spell_nb_earthenembrace", "", 6},
        {"VX_SummonFireElemental", "Fire Elemental", "fireElemental_icon", "Fire Elemental", 1, 2,
         "Spell_x_fos_enchant_charge", "Spell_nm_encase_hit", 5},
        {"VX_SummonSkeletonWarrior", "Skeleton Warrior", "skeletonGuard_icon", "Skeleton Warrior", 1, 1,
         "Spell_x_fos_enchant_charge", "Spell_nm_graspingvine_hit", 8},
    };
    for (const Row& r : rows) {
        auto s = make(r.cls);
        // Ends the test here, since the checks below dereference the spell.
        ASSERT_NE(s, nullptr) << r.cls;
        EXPECT_EQ(s->abilityName(), r.name) << r.cls;
        EXPECT_EQ(s->iconClassName(), r.icon) << r.cls;
        EXPECT_EQ(s->spellSchool(), VX_Spell::SUMMON) << r.cls;
        EXPECT_EQ(s->spellType, VX_Spell::SUMMON_SPELL) << r.cls;
        EXPECT_EQ(s->cost(), r.cost) << r.cls;
        EXPECT_EQ(s->primaryTargetType, "space") << r.cls;
        EXPECT_EQ(s->primaryTargetCount, r.count) << r.cls;
        EXPECT_TRUE(s->controlsProcessingQue) << r.cls;
        EXPECT_EQ(s->chargeSound, r.charge) << r.cls;
        EXPECT_EQ(s->castSound, r.castSound) << r.cls;
        EXPECT_EQ(s->actionGroup(), 9) << r.cls;
        EXPECT_EQ(s->targetingShortcut(), "TS_8Spaces") << r.cls;
        EXPECT_EQ(s->choicePriority(), r.priority) << r.cls;
        // The prototype: no player, no id, its passives that need no valor active.
        ASSERT_NE(s->creature(), nullptr) << r.cls;
        EXPECT_EQ(s->creature()->unitName(), r.creature) << r.cls;
        EXPECT_EQ(s->creature()->unitId, 0) << r.cls;
        EXPECT_TRUE(s->creature()->owner.expired()) << r.cls;
        EXPECT_EQ(s->creature()->unitModel, nullptr) << r.cls;
        // Also passes for a creature that has no abilities, as the loop then checks nothing.
        for (const auto& c : s->creature()->abilities) EXPECT_TRUE(c->isActivated) << r.cls;
        s->destruct();
    }
    auto sh = make("VX_SummonSkeletonWarrior");
    EXPECT_EQ(sh->hotKey, "W");
    EXPECT_EQ(sh->requiredValor(), 5);
}

TEST(VX_SummonSpell, CardTextsNameTheCountAndTheArticle) {
    struct Row {
        const char* cls;
        int deckIndex;
        const char* text;
    };
    // The rows cover both articles and the plural: "an" before Iron and Earth, "a" before Flesh,
    // and for a count of two "two", "spaces" and "They".
    const Row rows[] = {
        {"VX_SummonIronGolem", 46,
         "Place an <u><a href='event:cs46'>Iron Golem</a></u> on target surrounding space. It can move and "
         "attack "
         "immediately."},
        {"VX_SummonSkeletonWarriors", 47,
         "Place two <u><a href='event:cs47'>Skeleton Warriors</a></u> on target surrounding spaces. They can "
         "move and "
         "attack immediately."},
        {"VX_SummonFleshGolem", 45,
         "Place a <u><a href='event:cs45'>Flesh Golem</a></u> on target surrounding space. It can move and "
         "attack "
         "immediately."},
        {"VX_SummonEarthElemental", 41,
         "Place an <u><a href='event:cs41'>Earth Elemental</a></u> on target surrounding space. It can move "
         "and attack "
         "immediately."},
    };
    for (const Row& r : rows) {
        auto s = make(r.cls);
        // The last argument ends up in the card link: 46 gives 'event:cs46'.
        s->initAction(nullptr, "Spell", "Cast", "Mana", r.deckIndex);
        EXPECT_EQ(s->abilityDescription(), r.text) << r.cls;
    }
}

TEST_F(SummonSpellTest, SummonersSkeletonStandsReadyAndCountsTowardNoCardLimit) {
    start(summonerSides());
    ASSERT_EQ(unit(3).unitName(), "Summoner");
    auto* action = unit(3).getActionAt(2);
    ASSERT_EQ(action->abilityName(), "Skeleton Warrior");
    EXPECT_EQ(
        action->abilityDescription(),
        "Summon a <u><a href='event:ca3_2'>Skeleton Warrior</a></u> on target space. (Cannot be used if you "
        "control 5 or more skeletons)");
    action->selectTargets(true, false, true);
    // The squares around (6,5) run from (5,4) to (7,6), nine less the Summoner's own. The
    // Barbarian at (9,9) blocks none of them.
    EXPECT_EQ(action->numPotentialTargets(), 8);

    // Remembers the log's length so that the check below reads the first entry written by the
    // summon, not one from the start of the battle.
    const std::size_t before = logEntries().size();
    send(summonAt(7, 5));
    auto skeletons = unitsNamed(player(1), "Skeleton Warrior");
    ASSERT_EQ(skeletons.size(), 1u);
    VX_Unit& s = *skeletons[0];
    // The two sides' units hold ids 1 to 4, so the first creature summoned gets 5.
    EXPECT_EQ(s.unitId, 5);
    EXPECT_EQ(s.x, 7);
    EXPECT_EQ(s.y, 5);
    EXPECT_EQ(s.team, unit(3).team);
    EXPECT_EQ(engine().grid->getGamePiece(7, 5).get(), static_cast<VX_GridObject*>(&s));
    for (int i : {0, 1}) EXPECT_EQ(s.getActionAt(i)->usesLeft, s.getActionAt(i)->usesPerTurn) << i;
    // Without this, the equality above would also hold for an action with zero uses per turn.
    EXPECT_GT(s.getActionAt(1)->usesLeft, 0);
    EXPECT_TRUE(player(1).summonCardsInPlay.empty());
    EXPECT_EQ(logSince(before).front(), kBob +
                                            "<u><a href='event:u3'>Summoner</a></u></font> uses "
                                            "<u><a href='event:a3_2'>Skeleton Warrior</a></u> on (7, 5)<br>");
    EXPECT_TRUE(engine().actionFunctionsEnabled);

    // It moves and attacks in the turn it appeared.
    send(moveCmd(5, 8, 5));
    EXPECT_EQ(s.x, 8);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

TEST_F(SummonSpellTest, TheSummonerIsRefusedAtFiveSkeletons) {
    start(summonerSides());
    auto* action = unit(3).getActionAt(2);
    // Five different squares next to (6,5), so no summon fails for lack of room or reach and only
    // the skeleton count can matter.
    const std::pair<int, int> squares[] = {{7, 5}, {5, 5}, {6, 4}, {6, 6}, {7, 4}};
    for (int i = 0; i < 4; ++i) send(summonAt(squares[i].first, squares[i].second));
    ASSERT_EQ(unitsNamed(player(1), "Skeleton Warrior").size(), 4u);
    // An empty string means the action is allowed. Four skeletons still pass, and the fifth summon
    // brings the refusal.
    EXPECT_EQ(action->validateTargeting2(), "");
    send(summonAt(squares[4].first, squares[4].second));
    ASSERT_EQ(unitsNamed(player(1), "Skeleton Warrior").size(), 5u);
    EXPECT_EQ(action->validateTargeting2(), "You already control 5 skeletons.");

    // A defeated skeleton counts until its figure has left; then the action is free again.
    unitsNamed(player(1), "Skeleton Warrior")[0]->defeat();
    settle();
    EXPECT_EQ(unitsNamed(player(1), "Skeleton Warrior").size(), 4u);
    EXPECT_EQ(action->validateTargeting2(), "");
}

// With animations the command ends after the skeleton's appearance + 1 frames.
TEST_F(SummonSpellTest, AnimatedSummonWaitsForTheCreaturesAppearance) {
    ASSERT_EQ(useBuiltArt(), "");  // the appearance's length is the art's
    start(summonerSides(), true);
    // Lets the animated start of the battle run out first, so that the frames counted below belong
    // to the summon alone.
    settle(3000);
    // Queued without settling, because the loop below has to advance the frames one at a time.
    main->addToCommandQue(summonAt(7, 5));
    int frame = 0;
    int placedAt = -1;
    // Runs until the engine accepts actions again, with 3000 frames as a cap against hanging. If
    // the flag were already set on entry, no frame would run, placedAt would stay -1 and the
    // assertion after the loop would fail.
    while (!engine().actionFunctionsEnabled && frame < 3000) {
        tick();
        ++frame;
        if (placedAt < 0 && !unitsNamed(player(1), "Skeleton Warrior").empty()) placedAt = frame;
    }
    ASSERT_GE(placedAt, 0);
    auto* spell = dynamic_cast<VX_SummonSpell*>(unit(3).getActionAt(2));
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->animationLength, 60u);
    // Length 60 plus one frame is 61, and the two bounds allow one frame either way. A skeleton
    // first seen in frame 10 must see the command end in frame 70, 71 or 72.
    EXPECT_GE(frame - placedAt, 60);
    EXPECT_LE(frame - placedAt, 62);
    const std::string animated = digest();
    EXPECT_EQ(replayDigest(), animated);
}
