#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_Blizzard.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_DemonicLash.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_Disintegrate.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_FinishingShot.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_FireBall.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_IceShards.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_LightningBolt.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_MeteorShower.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_PsychicBlast.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_SeekerMissile.hpp"
#include "vx/gridObjects/VX_SpellAttacker.hpp"

using namespace vxtest;

namespace {

const std::string kAlice = "<font color='#990000'><b>Alice's </b>";
const std::string kBob = "<font color='#009900'><b>Bob's </b>";

std::string link(int id, const std::string& name) {
    return "<u><a href='event:u" + std::to_string(id) + "'>" + name + "</a></u></font>";
}

std::string fireballLine(const std::string& owner, int id, const std::string& name, const std::string& dice) {
    return kBob + "Fireball</font> attacks " + owner + link(id, name) +
           " with  dice roll of [<font color=\"#FFFFFF\">" + dice + "</font>]<br>";
}

// Bob's Sorceress (4) at (1,5) and Bard (5) at (5,4); Alice's Wizard (1) at (7,5),
// Paladin (2) at (6,5) and Warrior (3) at (6,6). Around the Paladin stand the Warrior
// (below), the Wizard (right) and the Bard (upper left).
std::vector<Side> fireballSides() {
    return {Side{"Alice", 0, {4, 7, 5}, {7, 6, 5}, {12, 6, 6}}, Side{"Bob", 1, {2, 1, 5}, {6, 5, 4}, {}}};
}

const std::string kFireball = "pTT=u|pT=2|sTT=u|sT=3,1,5|dR=20,20,1,1;1,1,1,1;20,1,1,1;15,15,15,15";

std::vector<int> ids(const VX_TargetingAction::Targets& list) {
    std::vector<int> out;
    for (const auto& t : list)
        if (auto* u = dynamic_cast<VX_Unit*>(t.get())) out.push_back(u->unitId);
    return out;
}

class AttackSpellTest : public UnitBattleTest {
protected:
    // Gives the unit the spell as an action of its own; returns its ability index.
    int give(VX_Unit& u, const std::shared_ptr<VX_TargetingAction>& spell) {
        u.appendAbility(std::make_shared<VX_UnitAction>(u, spell));
        return u.numAbilities() - 1;
    }
    std::vector<std::string> lifeLines(std::size_t from) const {
        std::vector<std::string> out;
        for (const auto& l : logSince(from))
            if (l.find(" loses ") != std::string::npos) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(AttackSpellTest, FireballOffersTheUnitsAroundItsTargetInSearchOrder) {
    start(fireballSides());
    auto* fireball = unit(4).getActionAt(3);
    ASSERT_NE(dynamic_cast<VX_FireBall*>(fireball), nullptr);
    EXPECT_EQ(fireball->abilityDescription(),
              "Roll 4 attack dice against target unit and each unit surrounding it.");
    EXPECT_EQ(fireball->cost(), 2);
    EXPECT_EQ(fireball->hotKey, "F");
    EXPECT_EQ(fireball->requiredValor(), 10);
    EXPECT_EQ(fireball->actionGroup(), 15);  // a unit action
    fireball->selectTargets(true, false, true);
    EXPECT_EQ(ids(fireball->potentialTargets), (std::vector<int>{4, 5, 2, 3, 1}));  // column by column
    fireball->setPrimaryTargets({std::static_pointer_cast<VX_GridObject>(unit(2).weak_from_this().lock())});
    fireball->selectTargets(true, true, true);
    EXPECT_EQ(ids(fireball->potentialTargets), (std::vector<int>{3, 1, 5}));
    // Four dice per target, primary first.
    fireball->setSecondaryTargets(fireball->potentialTargets);
    const auto dice = fireball->generateDiceRolls();
    ASSERT_EQ(dice.size(), 4u);
    for (const auto& group : dice) EXPECT_EQ(group.size(), 4u);
}

// A computer query weighs the square the caster would cast from: the caster is in its own
// splash where that square is next to the target, and out of it where it would have left.
TEST_F(AttackSpellTest, FireballsComputerQueryCountsTheCasterWhereItWouldCastFrom) {
    start(fireballSides());
    VX_Unit& bard = unit(5);  // beside the Paladin, upper left
    VX_TargetingAction* fireball = bard.getActionAt(give(bard, std::make_shared<VX_FireBall>()));
    ASSERT_NE(fireball, nullptr);
    const VX_AITarget paladin = VX_AITarget::of(&unit(2));
    auto splashFrom = [&](int x, int y) {
        fireball->aiSelectTargets(engine().grid->getSpace(x, y), true, {paladin});
        std::set<int> out;
        for (const VX_AITarget& t : fireball->aiFoundTargets())
            if (auto* u = dynamic_cast<VX_Unit*>(t.unit)) out.insert(u->unitId);
        return out;
    };
    EXPECT_EQ(splashFrom(5, 4), (std::set<int>{1, 3, 5})) << "where it stands";
    EXPECT_EQ(splashFrom(5, 6), (std::set<int>{1, 3, 5})) << "another square beside the target";
    EXPECT_EQ(splashFrom(2, 4), (std::set<int>{1, 3})) << "a square away from it";
    // A cast measures from where the caster stands.
    fireball->setPrimaryTargets({std::static_pointer_cast<VX_GridObject>(unit(2).weak_from_this().lock())});
    fireball->selectTargets(true, true, true);
    EXPECT_EQ(ids(fireball->potentialTargets), (std::vector<int>{3, 1, 5}));
}

// The computer player searches the splash once for all the squares that say they search
// alike: from every one of them the real search finds the same units in the same order,
// and the caster's own square and the squares beside the target say they do not.
TEST_F(AttackSpellTest, FireballsSplashSearchesAlikeFromEverySquareOutsideIt) {
    start(fireballSides());
    VX_Unit& sorceress = unit(4);  // at (1,5), away from the Paladin at (6,5)
    VX_TargetingAction* fireball = sorceress.getActionAt(3);
    ASSERT_NE(dynamic_cast<VX_FireBall*>(fireball), nullptr);
    for (const int targetId : {2, 1, 5}) {
        SCOPED_TRACE("target " + std::to_string(targetId));
        const VX_AITarget target = VX_AITarget::of(&unit(targetId));
        auto splashFrom = [&](VX_Space* from) {
            fireball->aiSelectTargets(from, true, {target});
            std::vector<int> out;
            for (const VX_AITarget& t : fireball->aiFoundTargets())
                if (auto* u = dynamic_cast<VX_Unit*>(t.unit)) out.push_back(u->unitId);
            return out;
        };
        const VX_Space* at = unit(targetId).square();
        std::vector<int> alike;
        bool alikeKnown = false;
        int saidAlike = 0;
        for (int x = 0; x < VX_Grid::gridWidth; ++x) {
            for (int y = 0; y < VX_Grid::gridHeight; ++y) {
                VX_Space* from = engine().grid->getSpace(x, y);
                const bool beside = std::abs(x - at->gX()) <= 1 && std::abs(y - at->gY()) <= 1;
                const bool own = x == sorceress.x && y == sorceress.y;
                const bool depends = fireball->secondaryDependsOnSquare(target, from);
                EXPECT_EQ(depends, beside || own) << x << "," << y;
                if (depends) continue;
                ++saidAlike;
                const std::vector<int> found = splashFrom(from);
                if (!alikeKnown) {
                    alike = found;
                    alikeKnown = true;
                }
                EXPECT_EQ(found, alike) << x << "," << y;
            }
        }
        EXPECT_EQ(saidAlike, VX_Grid::NUM_CELLS - 10);
    }
    // Aimed at the caster itself, every square searches on its own.
    EXPECT_TRUE(fireball->secondaryDependsOnSquare(VX_AITarget::of(&sorceress), engine().grid->getSpace(9, 9)));
}

// One record per target, primary first, each rolling out its own dice; the closing
// record applies all four attacks at one impact, in the same order.
TEST_F(AttackSpellTest, FireballStrikesEachTargetInOrderThenAppliesAllAtOneImpact) {
    start(fireballSides());
    const std::size_t before = logEntries().size();
    send(uA(4, 3, kFireball));
    const std::string valor = "<font color='#009900'><b>Bob</b></font> earns ";
    EXPECT_EQ(logSince(before), (std::vector<std::string>{
                                    kBob +
                                        "<u><a href='event:u4'>Sorceress</a></u></font> uses <u><a "
                                        "href='event:a4_3'>Fireball</a></u> on " +
                                        kAlice + link(2, "Paladin") + "<br>",
                                    fireballLine(kAlice, 2, "Paladin", "20,20,1,1"),
                                    valor + "1 of 3 possible Valor for attacking enemy units this round<br>",
                                    fireballLine(kAlice, 3, "Warrior", "1,1,1,1"),
                                    valor + "2 of 3 possible Valor for attacking enemy units this round<br>",
                                    fireballLine(kAlice, 1, "Wizard", "20,1,1,1"),
                                    valor + "3 of 3 possible Valor for attacking enemy units this round<br>",
                                    fireballLine(kBob, 5, "Bard", "15,15,15,15"),
                                    kAlice + link(2, "Paladin") + " loses 2 life<br>",
                                    kAlice + link(1, "Wizard") + " loses 1 life<br>",
                                    kBob + link(5, "Bard") + " loses 4 life<br>",
                                }));
    EXPECT_EQ(unit(2).lifeRemaining(), 3);
    EXPECT_EQ(unit(3).lifeRemaining(), 6);
    EXPECT_EQ(unit(1).lifeRemaining(), 5);
    EXPECT_EQ(unit(5).lifeRemaining(), 2);
    EXPECT_EQ(unit(4).counters.attacksMade, 4);
    EXPECT_EQ(unit(4).counters.diceRolled, 16);
    EXPECT_EQ(unit(4).counters.damageDealt, 2 + 1 + 4);
    EXPECT_FALSE(engine().waitingOnAnimation);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    // The sub-commands are never recorded: the list holds the one action command.
    EXPECT_TRUE(entriesWith("cT=sA").empty());
    EXPECT_EQ(entriesWith("cT=uA").size(), 1u);
    const std::string live = digest();
    EXPECT_EQ(replayDigest(), live);
}

// Animated, each per-target record shows its dice and waits the roller's delay; the
// lives change together at the one impact; a command waiting behind the cast runs only
// after the closing record; the end state is the unanimated one.
TEST_F(AttackSpellTest, AnimatedFireballShowsEachTargetsDiceAndEndsAsTheStillOne) {
    start(fireballSides(), true);
    const std::size_t before = logEntries().size();
    main->addToCommandQue(uA(4, 3, kFireball));
    main->addToCommandQue("cT=eT|gId=-1");
    std::vector<int> attackFrames;
    std::vector<int> lifeFrames;
    std::vector<int> turnEndFrames;
    int maxQueued = 0;
    std::size_t seen = before;
    for (int frame = 0; frame < 4000 && (engine().queueRunning() || !engine().actionFunctionsEnabled);
         ++frame) {
        tick();
        maxQueued = std::max(maxQueued, static_cast<int>(engine().queueLength()));
        const auto all = logEntries();
        for (; seen < all.size(); ++seen) {
            if (all[seen].find(" attacks ") != std::string::npos) attackFrames.push_back(frame);
            if (all[seen].find(" loses ") != std::string::npos) lifeFrames.push_back(frame);
        }
        if (turnEndFrames.empty() && engine().turnIndex() != 0) turnEndFrames.push_back(frame);
    }
    ASSERT_EQ(attackFrames.size(), 4u);
    ASSERT_EQ(lifeFrames.size(), 3u);
    const int delay = VX_DiceRoller::diceDelayFor(4);
    for (std::size_t i = 1; i < attackFrames.size(); ++i)
        EXPECT_GE(attackFrames[i] - attackFrames[i - 1], delay - 1);
    EXPECT_EQ(lifeFrames.front(), lifeFrames.back());
    EXPECT_GE(lifeFrames.front(), attackFrames.back());
    ASSERT_EQ(turnEndFrames.size(), 1u);
    EXPECT_GE(turnEndFrames[0], lifeFrames.back());
    // Three strikes, the closing record and the end of the turn waited behind the first.
    EXPECT_GE(maxQueued, 5);
    EXPECT_EQ(unit(2).lifeRemaining(), 3);
    EXPECT_EQ(unit(5).lifeRemaining(), 2);
    const std::string animated = digest();
    EXPECT_EQ(replayDigest(), animated);
}

// Each spell against Alice's Paladin (defense 16, life 5) at (6,5) from Bob's
// Sorceress at (1,5), as the Sorceress's own action.
TEST_F(AttackSpellTest, SingleTargetSpellsCountTheirHitsTheirOwnWay) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VX_TargetingAction>()> make;
        int x;  // where the Sorceress stands
        const char* dice;
        int lifeLeft;
        bool stunned;
    };
    const std::vector<Case> cases = {
        {"Demonic Lash, three hits", [] { return std::make_shared<VX_DemonicLash>(); }, 1, "20,20,20", 3,
         false},
        {"Demonic Lash, one hit", [] { return std::make_shared<VX_DemonicLash>(); }, 1, "16,1,1", 3, false},
        {"Demonic Lash, no hit", [] { return std::make_shared<VX_DemonicLash>(); }, 1, "15,1,1", 5, false},
        {"Disintegrate, one hit", [] { return std::make_shared<VX_Disintegrate>(); }, 5, "16,1,1,1", 2,
         false},
        {"Psychic Blast, 13 or more", [] { return std::make_shared<VX_PsychicBlast>(); }, 1, "13,12,20", 3,
         false},
        {"Ice Shards, a hit", [] { return std::make_shared<VX_IceShards>(); }, 1, "17,1,1", 4, true},
        {"Ice Shards, a miss", [] { return std::make_shared<VX_IceShards>(); }, 1, "15,1,1", 5, false},
        {"Seeker Missile", [] { return std::make_shared<VX_SeekerMissile>(); }, 1, "16,16,16,1", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        start({Side{"Alice", 0, {4, 12, 0}, {7, 6, 5}, {}}, Side{"Bob", 1, {2, c.x, 5}, {}, {}}});
        const int index = give(unit(3), c.make());
        send(uA(3, index, std::string("pTT=u|pT=2|dR=") + c.dice));
        EXPECT_EQ(unit(2).lifeRemaining(), c.lifeLeft);
        EXPECT_EQ(unit(2).hasEffect("Stunned"), c.stunned);
        EXPECT_TRUE(engine().actionFunctionsEnabled);
        EXPECT_FALSE(engine().waitingOnAnimation);
    }
}

TEST_F(AttackSpellTest, LightningBoltTakesTheUnitsBetweenFromTheTargetTowardTheCaster) {
    // Bob's Sorceress (3) at (1,1); Alice's Paladin (2) at (5,5), Wizard (1) at (4,4);
    // Bob's Bard (4) at (2,2): all on one diagonal.
    start({Side{"Alice", 0, {4, 4, 4}, {7, 5, 5}, {}}, Side{"Bob", 1, {2, 1, 1}, {6, 2, 2}, {}}});
    auto* bolt = unit(3).getActionAt(2);
    ASSERT_NE(dynamic_cast<VX_LightningBolt*>(bolt), nullptr);
    EXPECT_EQ(bolt->cost(), 0);
    EXPECT_EQ(bolt->hotKey, "B");
    EXPECT_EQ(bolt->requiredValor(), 5);
    bolt->setPrimaryTargets({std::static_pointer_cast<VX_GridObject>(unit(2).weak_from_this().lock())});
    bolt->selectTargets(true, true, true);
    EXPECT_EQ(ids(bolt->potentialTargets), (std::vector<int>{1, 4}));
    const std::size_t before = logEntries().size();
    send(uA(3, 2, "pTT=u|pT=2|sTT=u|sT=1,4|dR=20,1,1;20,20,1;1,1,1"));
    EXPECT_EQ(lifeLines(before),
              (std::vector<std::string>{kAlice + link(2, "Paladin") + " loses 1 life<br>",
                                        kAlice + link(1, "Wizard") + " loses 2 life<br>"}));
}

// A computer query weighs the square the caster would cast from: the line runs from there
// to the target, and the caster's present square, left behind, holds nobody.
TEST_F(AttackSpellTest, LightningBoltsComputerQueryRunsTheLineFromWhereItWouldCast) {
    // As above: Sorceress (3) at (1,1), Bard (4) at (2,2), Wizard (1) at (4,4), Paladin (2) at (5,5).
    start({Side{"Alice", 0, {4, 4, 4}, {7, 5, 5}, {}}, Side{"Bob", 1, {2, 1, 1}, {6, 2, 2}, {}}});
    auto* bolt = unit(3).getActionAt(2);
    ASSERT_NE(dynamic_cast<VX_LightningBolt*>(bolt), nullptr);
    const VX_AITarget paladin = VX_AITarget::of(&unit(2));
    auto between = [&](int x, int y) {
        bolt->aiSelectTargets(engine().grid->getSpace(x, y), true, {paladin});
        std::vector<int> out;
        for (const VX_AITarget& t : bolt->aiFoundTargets())
            if (auto* u = dynamic_cast<VX_Unit*>(t.unit)) out.push_back(u->unitId);
        return out;
    };
    struct Row {
        int x, y;
        std::vector<int> hit;
        const char* where;
    };
    const Row rows[] = {
        {1, 1, {1, 4}, "where it stands"},
        {3, 3, {1}, "nearer on the diagonal: the Bard is behind the caster"},
        {5, 8, {}, "down the column: nobody between"},
        {0, 0, {1, 4}, "behind its own square, which it would have left"},
    };
    for (const Row& r : rows) EXPECT_EQ(between(r.x, r.y), r.hit) << r.where;
    // A cast measures from where the caster stands.
    bolt->setPrimaryTargets({std::static_pointer_cast<VX_GridObject>(unit(2).weak_from_this().lock())});
    bolt->selectTargets(true, true, true);
    EXPECT_EQ(ids(bolt->potentialTargets), (std::vector<int>{1, 4}));
}

TEST_F(AttackSpellTest, FinishingShotOffersOnlyUnitsWithOneLifeLeft) {
    start({Side{"Alice", 0, {4, 12, 0}, {7, 6, 5}, {5, 8, 5}}, Side{"Bob", 1, {2, 1, 1}, {9, 1, 5}, {}}});
    auto* shot = unit(5).getActionAt(2);
    ASSERT_NE(dynamic_cast<VX_FinishingShot*>(shot), nullptr);
    EXPECT_EQ(shot->abilityDescription(), "Roll 3 attack dice against target unit with 1 life remaining.");
    shot->selectTargets(true, false, true);
    EXPECT_TRUE(shot->potentialTargets.empty());
    unit(3).setLifeRemaining(1);
    shot->selectTargets(true, false, true);
    EXPECT_EQ(ids(shot->potentialTargets), (std::vector<int>{3}));
    send(uA(5, 2, "pTT=u|pT=3|dR=12,1,1"));
    EXPECT_TRUE(unit(3).isDefeated());
}

// Every visible enemy at once: one strike each, then one animation per target, each
// an iteration delay after the one before; the cast ends at the last impact.
TEST_F(AttackSpellTest, BlizzardAnimatesEachEnemyInTurnAndStunsThoseItDamages) {
    const std::vector<Side> sides = {Side{"Alice", 0, {4, 8, 1}, {7, 8, 5}, {12, 8, 9}},
                                     Side{"Bob", 1, {2, 1, 5}, {}, {}}};
    const std::string cmd = "pTT=u|pT=1,2,3|dR=20,1,1;1,1,1;18,18,18";
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "still");
        main.reset();
        start(sides, animated);
        const int index = give(unit(4), std::make_shared<VX_Blizzard>());
        auto* blizzard = unit(4).getActionAt(index);
        EXPECT_EQ(blizzard->actionGroup(), 18);
        blizzard->selectTargets(true, false, true);
        EXPECT_EQ(ids(blizzard->potentialTargets), (std::vector<int>{1, 2, 3}));
        const std::size_t before = logEntries().size();
        main->addToCommandQue(uA(4, index, cmd));
        std::vector<int> lifeFrames;
        std::size_t seen = before;
        auto scan = [&](int frame) {
            const auto all = logEntries();
            for (; seen < all.size(); ++seen)
                if (all[seen].find(" loses ") != std::string::npos) lifeFrames.push_back(frame);
        };
        scan(0);
        for (int frame = 1; frame < 4000 && (engine().queueRunning() || !engine().actionFunctionsEnabled);
             ++frame) {
            tick();
            scan(frame);
        }
        ASSERT_EQ(lifeFrames.size(), 2u);
        if (animated) {
            EXPECT_GE(lifeFrames[1] - lifeFrames[0], 2 * 20);  // two loop periods apart
        }
        EXPECT_EQ(unit(1).lifeRemaining(), 5);
        EXPECT_TRUE(unit(1).hasEffect("Stunned"));
        EXPECT_FALSE(unit(2).hasEffect("Stunned"));
        EXPECT_EQ(unit(3).lifeRemaining(), 3);  // Warrior: 18 + 0 against 17
        EXPECT_TRUE(unit(3).hasEffect("Stunned"));
        EXPECT_FALSE(engine().waitingOnAnimation);
        EXPECT_TRUE(engine().actionFunctionsEnabled);
    }
}

// Every target gone before the command is performed: only the closing record runs and
// the spell ends at once.
TEST_F(AttackSpellTest, MeteorShowerWithEveryTargetGoneEndsAtOnce) {
    start({Side{"Alice", 0, {4, 8, 1}, {7, 8, 5}, {}}, Side{"Bob", 1, {2, 1, 5}, {}, {}}});
    const int index = give(unit(3), std::make_shared<VX_MeteorShower>());
    unit(2).setLifeRemaining(0);
    ASSERT_TRUE(unit(2).isDefeated());
    const std::size_t before = logEntries().size();
    send(uA(3, index, "pTT=u|pT=2|dR=20,20,20"));
    for (const auto& l : logSince(before)) EXPECT_EQ(l.find(" attacks "), std::string::npos) << l;
    EXPECT_FALSE(engine().waitingOnAnimation);
    EXPECT_TRUE(engine().actionFunctionsEnabled);
    EXPECT_FALSE(engine().queueRunning());
}
