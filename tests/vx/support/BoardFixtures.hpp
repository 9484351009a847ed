#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vx/VX_Grid.hpp"
#include "vx/gridObjects/VX_GridObject.hpp"
#include "vx/gridObjects/VX_Space.hpp"

// A stand-in for a unit: a board piece whose occupied code is its team.
class TestUnit : public VX_GridObject {
public:
    explicit TestUnit(int team) : team_(team) {}
    int occupied() const override { return team_; }

private:
    int team_;
};

using Cell = std::pair<int, int>;

// A layout of 143 cells with walls on the given cells and everything else open.
inline std::string layoutWithWalls(const std::vector<Cell>& walls) {
    std::string layout(VX_Grid::NUM_CELLS, 'O');
    for (auto [x, y] : walls) layout[static_cast<size_t>(y * VX_Grid::gridWidth + x)] = 'X';
    return layout;
}

inline std::shared_ptr<VX_Grid> boardWithWalls(const std::vector<Cell>& walls) {
    auto grid = std::make_shared<VX_Grid>();
    grid->loadMap("ash", layoutWithWalls(walls));
    return grid;
}

inline std::shared_ptr<TestUnit> putUnit(VX_Grid& grid, int team, int x, int y) {
    auto unit = std::make_shared<TestUnit>(team);
    grid.changeGridPosition(unit, x, y);
    return unit;
}

inline std::vector<Cell> cellsOf(const std::vector<VX_Space*>& squares) {
    std::vector<Cell> cells;
    for (const VX_Space* s : squares) cells.emplace_back(s->gX(), s->gY());
    return cells;
}
