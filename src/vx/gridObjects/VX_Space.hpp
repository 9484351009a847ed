#pragma once

#include <vector>

#include "vx/gridObjects/VX_GridObject.hpp"

// One square of the board: its wall flag, the result of the last range search,
// its lit mark, its selection callbacks and the spells' hooks. Built by the board
// for (x, y) and never moved.
class VX_Space : public VX_GridObject {
public:
    static constexpr int spaceSize = 64;  // edge in layer units

    VX_Space(VX_Grid* board, int x, int y);

    bool isMarked = false;
    bool isWallBlock = false;
    bool isMoveEnabled = false;
    // The path of the last range search from its origin to here; squares live as
    // long as their board, so the entries are plain references.
    std::vector<VX_Space*> pathToMe;
    // Set while an imprisonment holds the square; calling it ends the imprisonment.
    Callback removeImprison;
    bool hasGateway = false;
    // Scores of the computer player.
    double actionThreat = 0;
    double positionCost = 0;
    double risk = 0;

    // Hover entries for a pointer-hover source; start as the square's own handlers.
    Callback onRollOver;
    Callback onRollOut;

    VX_Space* topAdjacentSpace() const;
    VX_Space* rightAdjacentSpace() const;
    VX_Space* bottomAdjacentSpace() const;
    VX_Space* leftAdjacentSpace() const;
    VX_Space* upperLeftDiagonalSpace() const;
    VX_Space* upperRightDiagonalSpace() const;
    VX_Space* lowerRightDiagonalSpace() const;
    VX_Space* lowerLeftDiagonalSpace() const;

    // Reached: the path becomes a copy of the given one followed by this square.
    void enableMovement(const std::vector<VX_Space*>& path);
    // Unreached: the path is the square alone.
    void disableMovement();

    void enableSelection(Callback select = {}, Callback over = {}, Callback out = {}) override;
    void disableSelection();
    bool isSelectionEnabled() const { return selectionEnabled_; }
    bool isPointerOver() const { return pointerOver_; }

    // A piece stands here whose occupied code is neither -1 (a wall) nor the team.
    bool isOccupiedByEnemy(int team) const;
    // Right, bottom, left, top, then (with diagonals) upper-left, upper-right,
    // lower-left, lower-right: true at the first neighbour holding an enemy.
    bool isSurroundingEnemy(int team, bool diagonals) const;

    void destruct() override;
    VX_Space* asSpace() override { return this; }

private:
    VX_Space* neighbour(int dx, int dy) const;
    void handleRollOver();
    void handleRollOut();

    bool selectionEnabled_ = false;
    bool pointerOver_ = false;
    Callback overFunction_;
    Callback outFunction_;
};
