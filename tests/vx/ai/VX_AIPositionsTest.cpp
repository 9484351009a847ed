/*
 * Tests how the planner works out which squares a unit can end on, what each costs, and how risky
 * it is. The fixture puts a unit on a real board and gives it fake movers whose offers come from
 * the board's own search, so expected squares follow from step counts and occupied squares. Most
 * tests pass the unit through getPositionDataForUnit and look up single squares in the returned
 * list, checking the chain of steps, the card cost and the move or sprint flags. The last two
 * cover the movement distances written onto the board's squares and the risk summed from enemy
 * probes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AIFakes.hpp"
#include "vx/ai/VX_AIPositions.hpp"
#include "vx/ai/VX_PositionEval.hpp"
#include "vx/support/BoardFixtures.hpp"

namespace {

// A mover whose squares come from the board's range search, as the real movers offer them:
// empty squares (or the user's own) reached within its steps that pass its own test.
class GridMover : public FakeAIAction {
public:
    enum class Kind { Move, Charge, Flash };
    // Move has no card cost (-1 with an empty kind), while Charge and Flash cost one Discard each;
    // the cardCost expectations in the tests rest on that difference.
    GridMover(VX_Grid& grid, Kind kind, int steps, int team) : grid_(grid), kind_(kind), steps_(steps), team_(team) {
        name = kind == Kind::Move ? "Move" : kind == Kind::Charge ? "Charge" : "Flash";
        unitAbility = kind != Kind::Move;
        costValue = kind == Kind::Move ? -1 : 1;
        costKind = kind == Kind::Move ? "" : "Discard";
    }
    // The unit's own piece, compared by pointer in offeredSquares so that the square it stands on
    // is not treated as occupied. Left null, that square would be refused like any other unit's.
    std::shared_ptr<VX_GridObject> self;
    // Stays empty until setMoveType is called, which lets a test prove that the planner left a
    // mover's type alone.
    std::string lastMoveType;

    // Overwrites the name as well, so a probe that changes the type also changes what
    // abilityName-based checks see until the name is put back.
    void setMoveType(const std::string& type) override {
        lastMoveType = type;
        name = type;
    }
    std::vector<VX_Space*> offeredSquares(const VX_Space& reference) override {
        std::vector<VX_Space*> out;
        const bool pass = kind_ == Kind::Flash;
        // Only Flash asks the search to go through units. The callback still rejects occupied
        // squares, so a unit can be passed but never be the square offered.
        grid_.pathTargeting(reference, steps_, [&](VX_Space& s) {
            auto piece = grid_.getGamePiece(s.gX(), s.gY());
            if (piece && piece != self) return;
            // Charge and Flash both need an enemy of the user's team around the square, but ask
            // the board with opposite flags; a plain Move has no such condition.
            if (kind_ == Kind::Charge && !s.isSurroundingEnemy(team_, true)) return;
            if (kind_ == Kind::Flash && !s.isSurroundingEnemy(team_, false)) return;
            out.push_back(&s);
        }, false, pass);
        return out;
    }

private:
    VX_Grid& grid_;
    Kind kind_;
    int steps_;
    int team_;
};

struct Reach : ::testing::Test {
    std::shared_ptr<VX_Grid> grid = boardWithWalls({});
    FakeAIUnit unit;
    std::shared_ptr<TestUnit> piece;

    // Call this before mover(), which copies the piece into the mover. The piece occupies the
    // board while unit.on tells the planner where to start, so both must name the same square.
    void place(int x, int y) {
        piece = putUnit(*grid, 1, x, y);
        unit.on = grid->getSpace(x, y);
    }
    // The caller owns the mover, while moverList holds raw pointers; keep the returned pointer
    // alive for as long as the unit is evaluated.
    std::unique_ptr<GridMover> mover(GridMover::Kind kind, int steps) {
        auto m = std::make_unique<GridMover>(*grid, kind, steps, 1);
        m->self = piece;
        return m;
    }
    // Gives a null pointer when the square is not in the list, so tests use it both to fetch a
    // position and to show that a square cannot be reached.
    std::shared_ptr<VX_PositionEval> at(const VX_AIPositions::Positions& list, int x, int y) {
        return VX_PositionEval::getEvalOfSpaceFrom(grid->getSpace(x, y), list);
    }
    static std::vector<std::string> stepNames(const VX_PositionEval& e) {
        std::vector<std::string> out;
        for (const auto& s : e.actionsToGetHere) out.push_back(s.action->abilityName());
        return out;
    }
};

}  // namespace

TEST_F(Reach, UnitWithoutUsableMoverKeepsItsOwnSquare) {
    place(4, 4);
    auto move = mover(GridMover::Kind::Move, 5);
    // A non-empty reason makes the mover unusable, and the same text is expected in the log line
    // below.
    move->reason = "This unit is immobilized.";
    unit.moverList = {move.get()};
    std::vector<std::string> log;
    auto positions = VX_AIPositions::getPositionDataForUnit(unit, nullptr, [&log](const std::string& s) {
        log.push_back(s);
    });
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0]->space(), grid->getSpace(4, 4));
    EXPECT_EQ(positions[0]->positionCost(), 0);
    EXPECT_TRUE(positions[0]->actionsToGetHere.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"I can't Move because: This unit is immobilized."}));
}

TEST_F(Reach, MoveThenChargeThenFlashWithTheirCosts) {
    place(0, 5);
    putUnit(*grid, 2, 8, 5);
    auto move = mover(GridMover::Kind::Move, 5);
    auto charge = mover(GridMover::Kind::Charge, 4);
    auto flash = mover(GridMover::Kind::Flash, 4);
    unit.moverList = {move.get(), charge.get(), flash.get()};
    auto positions = VX_AIPositions::getPositionDataForUnit(unit);

    EXPECT_EQ(positions[0]->space(), grid->getSpace(0, 5)) << "own square first";
    // Compares every pair, because a square reachable by several chains (Move, Charge, Move then
    // Charge) must still give one position only.
    for (size_t i = 0; i < positions.size(); ++i)
        for (size_t j = i + 1; j < positions.size(); ++j)
            ASSERT_NE(positions[i]->space(), positions[j]->space()) << "each square once";

    // Five steps from (0, 5) use up the whole Move, and the position costs 1 without any card.
    auto moved = at(positions, 5, 5);
    ASSERT_TRUE(moved);
    EXPECT_EQ(stepNames(*moved), (std::vector<std::string>{"Move"}));
    EXPECT_EQ(moved->positionCost(), 1);

    // Seven steps from home is beyond Charge's 4, so a Move has to come first. The cost of 2 is 1
    // for the move plus the one card Charge discards.
    auto charged = at(positions, 7, 5);
    ASSERT_TRUE(charged);
    EXPECT_EQ(stepNames(*charged), (std::vector<std::string>{"Move", "Charge"}));
    EXPECT_TRUE(charged->requiresMove);
    EXPECT_EQ(charged->cardCost, 1);
    EXPECT_EQ(charged->positionCost(), 2);
    EXPECT_EQ(charged->actionsToGetHere.back().square, grid->getSpace(7, 5));

    // Behind the enemy only Flash, which passes units, gets there.
    auto flashed = at(positions, 9, 5);
    ASSERT_TRUE(flashed);
    EXPECT_EQ(stepNames(*flashed).back(), "Flash");
    EXPECT_EQ(flashed->cardCost, 1);
    EXPECT_FALSE(at(positions, 10, 5)) << "not next to an enemy";
    EXPECT_FALSE(at(positions, 12, 0)) << "out of every mover's reach";
}

TEST_F(Reach, SprintSquaresAndChargeStraightFromHome) {
    place(2, 5);
    putUnit(*grid, 2, 7, 5);
    auto sprint = mover(GridMover::Kind::Move, 2);
    sprint->name = "Sprint";
    auto charge = mover(GridMover::Kind::Charge, 4);
    unit.moverList = {sprint.get(), charge.get()};
    auto positions = VX_AIPositions::getPositionDataForUnit(unit);

    // The mover is a Move by kind but carries the name Sprint, and it is the name that decides
    // which of the two flags is set.
    auto sprinted = at(positions, 4, 5);
    ASSERT_TRUE(sprinted);
    EXPECT_TRUE(sprinted->requiresSprint);
    EXPECT_FALSE(sprinted->requiresMove);

    // (6, 5) is four steps from home, so Charge reaches it alone. The chain without the sprint is
    // the one kept, although Sprint then Charge would get there too.
    auto straight = at(positions, 6, 5);
    ASSERT_TRUE(straight);
    EXPECT_EQ(stepNames(*straight), (std::vector<std::string>{"Charge"}));
    EXPECT_EQ(straight->cardCost, 1);
    EXPECT_FALSE(straight->requiresSprint);

    // Six steps from home: two of Sprint and four of Charge, with no shorter chain available.
    auto afterSprint = at(positions, 7, 4);
    ASSERT_TRUE(afterSprint);
    EXPECT_EQ(stepNames(*afterSprint), (std::vector<std::string>{"Sprint", "Charge"}));
    EXPECT_TRUE(afterSprint->requiresSprint);

    // An attack cannot follow a sprint: only the squares without one remain.
    FakeAIAction attack;
    attack.basicAttack = true;
    attack.hand = 3;
    for (const auto& e : VX_AIPositions::getPositionDataForUnit(unit, &attack)) EXPECT_FALSE(e->requiresSprint);
    // With Sprint as the only mover, nothing but the unit's own square is left for the attack.
    unit.moverList = {sprint.get()};
    EXPECT_EQ(VX_AIPositions::getPositionDataForUnit(unit, &attack).size(), 1u);
}

TEST_F(Reach, ChargeIsLeftOutWhenTheHandCannotAlsoPayTheCard) {
    place(2, 5);
    putUnit(*grid, 2, 7, 5);
    auto charge = mover(GridMover::Kind::Charge, 4);
    unit.moverList = {charge.get()};
    FakeAIAction card;
    card.deckCard = true;
    // One card in hand is taken by the card being played, leaving none for Charge's discard, so
    // only the home square remains. With two in hand both can be paid.
    card.hand = 1;
    EXPECT_EQ(VX_AIPositions::getPositionDataForUnit(unit, &card).size(), 1u);
    card.hand = 2;
    EXPECT_GT(VX_AIPositions::getPositionDataForUnit(unit, &card).size(), 1u);
}

TEST_F(Reach, EnemiesAreJudgedByAPlainMoveAndKeepTheirOwn) {
    place(3, 3);
    auto move = mover(GridMover::Kind::Move, 5);
    move->name = "Sprint";
    unit.moverList = {move.get()};
    VX_AIPositions::getPositionDataForUnit(unit);
    EXPECT_EQ(move->lastMoveType, "") << "the player taking the turn keeps its sprint";
    // Overrides whose turn it is, the one difference that makes the planner judge the same mover
    // as a plain Move.
    struct NotTheirTurn : FakeAIUnit {
        bool playerTakingTurn() const override { return false; }
    } enemy;
    enemy.on = grid->getSpace(3, 3);
    enemy.moverList = {move.get()};
    auto positions = VX_AIPositions::getPositionDataForUnit(enemy);
    ASSERT_GT(positions.size(), 1u);
    // Starts at 1 because the first entry is the unit's own square, which needs no move.
    for (size_t i = 1; i < positions.size(); ++i) {
        EXPECT_TRUE(positions[i]->requiresMove);
        EXPECT_FALSE(positions[i]->requiresSprint);
    }
    // Only this client plans: the battle must not keep what the probe changed.
    EXPECT_EQ(move->name, "Sprint");
}

TEST(VX_AIPositions, MovementDistancesPassUnitsAndAvoidWalls) {
    // (10, 0) is walled off in the corner.
    auto grid = boardWithWalls({{9, 0}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {4, 4}});
    auto unit = putUnit(*grid, 1, 2, 4);
    putUnit(*grid, 2, 3, 4);
    VX_AIPositions::calculateMovementDistances(*grid, *unit);
    // Path sizes count the starting square, so a neighbour has 2 and five steps give 6. The unit's
    // own square also has 2, and the unreachable corner has 1, so size alone does not tell
    // distance for those.
    EXPECT_EQ(grid->getSpace(2, 4)->pathToMe.size(), 2u);
    EXPECT_EQ(grid->getSpace(2, 3)->pathToMe.size(), 2u);
    EXPECT_EQ(grid->getSpace(3, 4)->pathToMe.size(), 2u) << "units never block";
    EXPECT_EQ(grid->getSpace(5, 4)->pathToMe.size(), 6u) << "around the wall: 5 steps";
    EXPECT_EQ(grid->getSpace(10, 0)->pathToMe.size(), 1u);
    EXPECT_EQ(grid->getSpace(2, 4)->pathToMe.front(), grid->getSpace(2, 4));
}

TEST_F(Reach, RiskSumsWhatEnemiesReachOnTheSquare) {
    place(6, 6);
    // Supplies the enemy list directly, so each step can change who threatens the target without
    // rebuilding the board.
    struct WithEnemies : FakeAIUnit {
        std::vector<VX_AIUnit*> foes;
        std::vector<VX_AIUnit*> enemyUnits() const override { return foes; }
    } target;
    target.points = 8;
    FakeAIUnit orc, archer;
    FakeAIAction axe, bow, heal;
    axe.threatening = bow.threatening = true;
    axe.group = bow.group = 14;
    axe.damage = 2;
    bow.damage = 0.5;
    bow.shortcut = "TS_LOS";
    heal.group = VX_AIAction::HEALING;
    heal.damage = 9;
    auto orcZone = makeProbe(&orc, "TS_Surrounding");
    auto archerZone = makeProbe(&archer, "TS_LOS");
    orc.actions = {&axe, &heal};
    orc.probes["TS_Surrounding"] = orcZone.get();
    archer.actions = {&bow};
    archer.probes["TS_LOS"] = archerZone.get();
    VX_Space* here = grid->getSpace(6, 6);
    VX_Space* there = grid->getSpace(0, 0);
    // The orc covers only one square and the archer both. At (6, 6) the risk is 2 + 0.5 = 2.5, at
    // (0, 0) just 0.5; the heal's 9 never enters the sum.
    orcZone->tD().engageSpaces = {here};
    archerZone->tD().engageSpaces = {here, there};

    EXPECT_DOUBLE_EQ(VX_AIPositions::getSpaceRiskForUnit(here, target), 0) << "no enemies left";
    target.foes = {&orc, &archer};
    EXPECT_DOUBLE_EQ(VX_AIPositions::getSpaceRiskForUnit(here, target), 2.5);
    EXPECT_DOUBLE_EQ(VX_AIPositions::getSpaceRiskForUnit(there, target), 0.5);
    axe.reason = "Stunned";
    EXPECT_DOUBLE_EQ(VX_AIPositions::getSpaceRiskForUnit(here, target), 0.5) << "a stunned enemy adds nothing";
    FakeAIUnit noData;
    noData.actions = {&axe};
    // The reason must be cleared first, otherwise the zero below would come from the unusable axe
    // and not from the absent probe.
    axe.reason.clear();
    target.foes = {&noData};
    EXPECT_DOUBLE_EQ(VX_AIPositions::getSpaceRiskForUnit(here, target), 0) << "an enemy without probe data";

    target.foes = {&orc, &archer};
    VX_AIPositions::Positions list = {std::make_shared<VX_PositionEval>(here),
                                      std::make_shared<VX_PositionEval>(there)};
    // Writes the same per-square sums into the risk field of each position in the list.
    VX_AIPositions::getPositionRisksForUnit(list, target);
    EXPECT_DOUBLE_EQ(list[0]->risk, 2.5);
    EXPECT_DOUBLE_EQ(list[1]->risk, 0.5);
}
