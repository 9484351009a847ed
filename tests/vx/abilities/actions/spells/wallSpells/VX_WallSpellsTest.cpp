/*
 * Casts the three wall spells directly on a running battle, without cards or mana, and checks the
 * squares, status effects, clips and state dump they leave. A wall, a prison or a gateway is tied
 * to a status effect, so the tests end that effect in different ways: by the turn passing, by
 * removing effects, by a defeat, by a second cast or by another wall spell. Each time the board
 * must follow the effect. The last test casts one Gateway with and without animations and compares
 * the two dumps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpellBattle.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Barricade.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Gateway.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_Imprison.hpp"

using namespace vxtest;

namespace {

// Alice: Wizard (1) at (1,5), Paladin (2) at (5,5). Bob: Sorceress (3) at (10,5),
// Barbarian (4) at (7,2). A wall runs down column 8 from row 0 to row 4, so the
// Barbarian reaches (9,2) in five moves only through (8,2). Bob's turn comes first.
std::vector<Side> wallSides() {
    // Each triple is unit kind, x and y. The direct casts below name units by id, which follows
    // the order of this list: 1 and 2 for Alice, 3 and 4 for Bob.
    return {Side{"Alice", 0, {4, 1, 5}, {7, 5, 5}, {}}, Side{"Bob", 1, {2, 10, 5}, {5, 7, 2}, {}}};
}
const std::vector<std::pair<int, int>> kColumnWall = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}};

using Squares = std::vector<std::pair<int, int>>;

class WallSpellsTest : public SpellBattleTest {
protected:
    void SetUp() override {
        SpellBattleTest::SetUp();
        startWithWalls(wallSides(), kColumnWall);
    }
};

}  // namespace

TEST_F(WallSpellsTest, ImprisonWallsTheSquareUntilTheStartOfTheCastersNextTurn) {
    // Taken before the cast, so the end of the test can show that the walled squares are back to
    // exactly what they were.
    const auto before = dump();
    auto imprison = cast<VX_Imprison>(unit(3), {unitTarget(unit(2))});
    auto effect = unit(2).getEffect("Imprison");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->effectText, "Trapped in magical wall block until the start of Bob's next turn");
    // Not counted as negative, which is why a cleansing that removes negative effects leaves the
    // prisoner shut in.
    EXPECT_FALSE(effect->negativeEffect);
    EXPECT_TRUE(square(5, 5).isWallBlock);
    // The square itself holds the means of ending the prison. It has to be empty again once the
    // prisoner is free.
    EXPECT_TRUE(static_cast<bool>(square(5, 5).removeImprison));
    // The prison clip stands even without animations; the one-shot clip does not.
    EXPECT_EQ(clipsIn("animationsLayer", "imprison_Animation"), 1);
    EXPECT_EQ(clipsIn("animationsLayer", "manipulation_Animation"), 0);
    EXPECT_EQ(dump()["walledSquares"], nlohmann::json::parse("[[5,5]]"));

    // Nobody sees the prisoner, the prisoner cannot move, a Gateway reaches it.
    VX_Imprison probe;
    // An ally of the prisoner and the caster herself: neither gets it offered as a target, so the
    // wall block hides it from both sides.
    for (int id : {1, 3}) {
        probe.assignUser(&unit(id));
        EXPECT_FALSE(contains(offered(probe), gridObject(unit(2)))) << id;
    }
    // Action 0 is the move, and it has no square to offer from inside the prison.
    EXPECT_TRUE(offered(*unit(2).getActionAt(0)).empty());
    VX_Gateway gateway;
    gateway.assignUser(&unit(3));
    EXPECT_TRUE(contains(offered(gateway), squareObject(5, 5)));

    endTurn();  // Alice's turn: still shut in
    EXPECT_TRUE(unit(2).hasEffect("Imprison"));
    EXPECT_TRUE(square(5, 5).isWallBlock);
    endTurn();  // Bob's next turn starts
    // Alice's whole turn has passed, and the effect goes as Bob's turn starts, before he acts.
    EXPECT_FALSE(unit(2).hasEffect("Imprison"));
    EXPECT_FALSE(square(5, 5).isWallBlock);
    EXPECT_FALSE(static_cast<bool>(square(5, 5).removeImprison));
    EXPECT_EQ(clipsIn("animationsLayer", "imprison_Animation"), 0);
    EXPECT_EQ(dump()["walledSquares"], before["walledSquares"]);
    // The spell keeps a list of the effects it has placed. It must be emptied along with the
    // unit's, or the spell would still refer to an effect that has ended.
    EXPECT_TRUE(imprison->myStatusEffects().empty());
}

TEST_F(WallSpellsTest, APrisonerSeesOnlyItsOwnSquare) {
    cast<VX_Imprison>(unit(3), {unitTarget(unit(2))});
    // Used only to see: the targets Imprison offers depend on sight, so an uncast copy with the
    // prisoner as user lists what the prisoner can see.
    VX_Imprison probe;
    probe.assignUser(&unit(2));
    const auto seen = offered(probe);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], gridObject(unit(2)));
}

TEST_F(WallSpellsTest, CleansingLeavesThePrisonButRemovingAllEffectsFreesIt) {
    cast<VX_Imprison>(unit(3), {unitTarget(unit(2))});
    unit(2).removeNegativeEffects();
    EXPECT_TRUE(unit(2).hasEffect("Imprison"));
    EXPECT_TRUE(square(5, 5).isWallBlock);
    // Unlike the cleansing above, this removes effects of either kind, and the square opens as the
    // effect goes, without waiting for a turn to pass.
    unit(2).removeAllEffects();
    EXPECT_FALSE(unit(2).hasEffect("Imprison"));
    EXPECT_FALSE(square(5, 5).isWallBlock);
}

TEST_F(WallSpellsTest, APrisonerDefeatedLeavesNoWallBehind) {
    cast<VX_Imprison>(unit(3), {unitTarget(unit(2))});
    // The effect would otherwise have lasted until Bob's next turn. The defeat has to end it at
    // once, or a wall block would remain on a square with nobody in it.
    unit(2).defeat();
    EXPECT_FALSE(square(5, 5).isWallBlock);
    EXPECT_FALSE(static_cast<bool>(square(5, 5).removeImprison));
}

TEST_F(WallSpellsTest, BarricadeStandsUntilTheStartOfTheCastersNextTurn) {
    const auto before = dump();
    cast<VX_Barricade>(unit(3), {squareTarget(10, 7)});
    auto wall = wallAt(10, 7);
    ASSERT_NE(wall, nullptr);
    // The magical flag sets this wall apart from those of the board. The dump lists it under
    // magicWalls.
    EXPECT_TRUE(wall->isMagical());
    EXPECT_TRUE(square(10, 7).isWallBlock);
    auto effect = unit(3).getEffect("Barricade");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->effectText, "Sustains magical wall block until the start of Bob's next turn");
    EXPECT_EQ(dump()["magicWalls"], nlohmann::json::parse("[[10,7]]"));
    endTurn();
    EXPECT_NE(wallAt(10, 7), nullptr);
    endTurn();
    EXPECT_EQ(piece(10, 7), nullptr);
    EXPECT_FALSE(square(10, 7).isWallBlock);
    EXPECT_FALSE(unit(3).hasEffect("Barricade"));
    // Both lists are compared, so a Barricade that ended by turning into an ordinary wall would
    // fail here too.
    EXPECT_EQ(dump()["walls"], before["walls"]);
    EXPECT_EQ(dump()["magicWalls"], before["magicWalls"]);
}

TEST_F(WallSpellsTest, ASecondBarricadeTakesTheFirstWallAway) {
    cast<VX_Barricade>(unit(3), {squareTarget(10, 7)});
    // Same caster, same turn: the new Barricade replaces the old one at once, so one caster never
    // sustains two walls in this test.
    cast<VX_Barricade>(unit(3), {squareTarget(11, 7)});
    EXPECT_EQ(piece(10, 7), nullptr);
    EXPECT_FALSE(square(10, 7).isWallBlock);
    EXPECT_NE(wallAt(11, 7), nullptr);
    EXPECT_EQ(dump()["magicWalls"], nlohmann::json::parse("[[11,7]]"));
}

TEST_F(WallSpellsTest, BarricadeOffersOnlyEmptySquaresInView) {
    VX_Barricade barricade;
    barricade.assignUser(&unit(3));
    const auto squares = squaresOf(offered(barricade));
    // Refused for different reasons: (10,5), (1,5) and (5,5) hold units, (8,2) is a wall, and
    // (7,0) is empty but hidden from (10,5) by the column wall. (10,7) is empty and in plain view.
    for (const auto& s : Squares{{10, 5}, {1, 5}, {5, 5}, {8, 2}, {7, 0}})
        EXPECT_EQ(std::count(squares.begin(), squares.end(), s), 0) << s.first << "," << s.second;
    EXPECT_EQ(std::count(squares.begin(), squares.end(), std::make_pair(10, 7)), 1);
}

TEST_F(WallSpellsTest, RemovingAllEffectsOfTheCasterTakesItsBarricadeAway) {
    cast<VX_Barricade>(unit(3), {squareTarget(10, 7)});
    // Dropping the caster's effect takes the wall with it, although the effect sits on the
    // Sorceress and the wall on another square.
    unit(3).removeAllEffects();
    EXPECT_EQ(piece(10, 7), nullptr);
    EXPECT_FALSE(square(10, 7).isWallBlock);
}

TEST_F(WallSpellsTest, GatewayOpensAWallThatUnitsPassButNoneEndsOn) {
    cast<VX_Gateway>(unit(3), {squareTarget(8, 2)});
    EXPECT_EQ(piece(8, 2), nullptr);
    // An opened wall is taken off the board, not just marked, so both the piece and the block are
    // gone while the gateway lasts.
    EXPECT_FALSE(square(8, 2).isWallBlock);
    EXPECT_TRUE(square(8, 2).hasGateway);
    EXPECT_EQ(clipsIn("markersLayer", "gateway_Animation"), 1);
    auto effect = unit(3).getEffect("Gateway");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->effectText, "Sustains magical gateway until the end of Bob's turn");
    EXPECT_EQ(dump()["gateways"], nlohmann::json::parse("[[8,2]]"));

    // The way round the foot of the column takes at least six steps even with diagonals, so (9,2)
    // within five proves passage through (8,2). The gateway square itself is not offered, since
    // the wall has to come back there.
    const auto reach = squaresOf(offered(*unit(4).getActionAt(0)));
    EXPECT_EQ(std::count(reach.begin(), reach.end(), std::make_pair(9, 2)), 1);
    EXPECT_EQ(std::count(reach.begin(), reach.end(), std::make_pair(8, 2)), 0);
    send(moveCmd(4, 9, 2));
    EXPECT_EQ(unit(4).x, 9);
    EXPECT_EQ(unit(4).y, 2);

    endTurn();  // the end of Bob's turn closes it
    auto wall = wallAt(8, 2);
    ASSERT_NE(wall, nullptr);
    // The wall that returns is the ordinary one that was opened, not a magical one.
    EXPECT_FALSE(wall->isMagical());
    EXPECT_TRUE(square(8, 2).isWallBlock);
    EXPECT_FALSE(square(8, 2).hasGateway);
    EXPECT_EQ(clipsIn("markersLayer", "gateway_Animation"), 0);
    EXPECT_FALSE(unit(3).hasEffect("Gateway"));
}

TEST_F(WallSpellsTest, AGatewayClosesAtOnceWhenItsCasterIsDefeated) {
    cast<VX_Gateway>(unit(3), {squareTarget(8, 2)});
    // The gateway needs its caster. With her gone the wall returns now and not at the end of the
    // turn.
    unit(3).defeat();
    EXPECT_NE(wallAt(8, 2), nullptr);
    EXPECT_FALSE(square(8, 2).hasGateway);
}

TEST_F(WallSpellsTest, ASecondGatewayClosesTheFirst) {
    cast<VX_Gateway>(unit(3), {squareTarget(8, 2)});
    cast<VX_Gateway>(unit(3), {squareTarget(8, 3)});
    // The first wall is back before the second gateway is dumped, so the list holds (8,3) alone.
    EXPECT_NE(wallAt(8, 2), nullptr);
    EXPECT_EQ(piece(8, 3), nullptr);
    EXPECT_EQ(dump()["gateways"], nlohmann::json::parse("[[8,3]]"));
}

TEST_F(WallSpellsTest, GatewayOnABarricadeEndsBothEffectsInTheSameCommand) {
    // Cast for Alice's Wizard, so the two effects that must end sit on units of opposite sides.
    cast<VX_Barricade>(unit(1), {squareTarget(3, 5)});
    ASSERT_NE(wallAt(3, 5), nullptr);
    VX_Gateway probe;
    probe.assignUser(&unit(3));
    EXPECT_TRUE(contains(offered(probe), squareObject(3, 5)));
    auto gateway = cast<VX_Gateway>(unit(3), {squareTarget(3, 5)});
    EXPECT_EQ(piece(3, 5), nullptr);
    EXPECT_FALSE(square(3, 5).isWallBlock);
    // A magical wall is destroyed and not opened: no gateway stays on the square, and with nothing
    // left to sustain the Gateway effect ends at once.
    EXPECT_FALSE(square(3, 5).hasGateway);
    EXPECT_FALSE(unit(1).hasEffect("Barricade"));
    EXPECT_FALSE(unit(3).hasEffect("Gateway"));
    EXPECT_TRUE(gateway->myStatusEffects().empty());
    // Nothing comes back at the end of the turn.
    endTurn();
    EXPECT_EQ(piece(3, 5), nullptr);
}

TEST_F(WallSpellsTest, GatewayFreesAPrisonerAndTheCasterKeepsItUntilTheEndOfTurn) {
    cast<VX_Imprison>(unit(3), {unitTarget(unit(2))});
    cast<VX_Gateway>(unit(3), {squareTarget(5, 5)});
    EXPECT_FALSE(unit(2).hasEffect("Imprison"));
    EXPECT_FALSE(square(5, 5).isWallBlock);
    // Here the effect outlives the cast, unlike on a Barricade, though the square has no gateway.
    // The turn's end must then drop the effect without walling in the Paladin.
    EXPECT_TRUE(unit(3).hasEffect("Gateway"));
    EXPECT_FALSE(square(5, 5).hasGateway);
    endTurn();
    EXPECT_FALSE(unit(3).hasEffect("Gateway"));
    EXPECT_EQ(piece(5, 5), gridObject(unit(2)));
}

// With animations the one-shot clip comes and goes; the board ends as without them.
TEST_F(SpellBattleTest, AnimatedWallSpellsEndInTheSameStateAsStillOnes) {
    nlohmann::json ends[2];
    for (int animated = 0; animated < 2; ++animated) {
        startWithWalls(wallSides(), kColumnWall, animated == 1);
        // Performed by hand so that the loop below can watch the layer frame by frame while the
        // spell runs.
        auto spell = std::make_shared<VX_Gateway>();
        spells_.push_back(spell);
        spell->assignUser(&unit(3));
        spell->performAction({squareTarget(8, 2)}, {}, {}, {});
        int frames = 0;
        bool clipSeen = false;
        // Runs until actions are enabled again and the queue is idle. The cap of 2000 frames keeps
        // a spell that never finishes from hanging the test.
        while ((!engine().actionFunctionsEnabled || engine().queueRunning()) && frames < 2000) {
            tick();
            ++frames;
            clipSeen = clipSeen || clipsIn("animationsLayer", "manipulation_Animation") > 0;
        }
        // Looked at once more because the loop may end, or never start, with the clip already on
        // the layer.
        clipSeen = clipSeen || clipsIn("animationsLayer", "manipulation_Animation") > 0;
        // Lets the clip run out, so that the dump below is taken with no one-shot clip left in
        // either round.
        tick(VX_BoardClips::MANIPULATION_ANIMATION_FRAMES + 1);
        EXPECT_EQ(clipSeen, animated == 1);
        EXPECT_EQ(clipsIn("animationsLayer", "manipulation_Animation"), 0);
        EXPECT_TRUE(square(8, 2).hasGateway);
        ends[animated] = dump();
        spell.reset();
        endBattle();
    }
    EXPECT_EQ(ends[0], ends[1]);
}
