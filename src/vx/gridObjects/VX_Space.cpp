/*
 * Holds what the last range search and the pointer left on a square, and answers questions about
 * its neighbours through the board. A square reached by a search reports itself to the board,
 * which can then reset it before the next one. Pointer events come in through onRollOver and
 * onRollOut, and the pointer's presence is remembered even while selection is off. Once the board
 * reference is gone, neighbours are null and no enemy is found.
 */
#include "vx/gridObjects/VX_Space.hpp"

#include "vx/VX_Grid.hpp"

VX_Space::VX_Space(VX_Grid* board, int x, int y) : VX_GridObject(x, y) {
    grid = board;
    // A live square's path ends with the square itself, even when no search has reached it.
    pathToMe = {this};
    // Both handlers capture this, so the square must stay at its address while they are set.
    onRollOver = [this] { handleRollOver(); };
    onRollOut = [this] { handleRollOut(); };
}

// Rows count downwards, so the square above has dy -1. Callers have to expect null.
VX_Space* VX_Space::neighbour(int dx, int dy) const {
    return grid ? grid->getSpace(gridX + dx, gridY + dy) : nullptr;
}

VX_Space* VX_Space::topAdjacentSpace() const { return neighbour(0, -1); }
VX_Space* VX_Space::rightAdjacentSpace() const { return neighbour(1, 0); }
VX_Space* VX_Space::bottomAdjacentSpace() const { return neighbour(0, 1); }
VX_Space* VX_Space::leftAdjacentSpace() const { return neighbour(-1, 0); }
VX_Space* VX_Space::upperLeftDiagonalSpace() const { return neighbour(-1, -1); }
VX_Space* VX_Space::upperRightDiagonalSpace() const { return neighbour(1, -1); }
VX_Space* VX_Space::lowerRightDiagonalSpace() const { return neighbour(1, 1); }
VX_Space* VX_Space::lowerLeftDiagonalSpace() const { return neighbour(-1, 1); }

void VX_Space::enableMovement(const std::vector<VX_Space*>& path) {
    // The board puts back only the squares it was told of when its next search begins.
    if (grid && grid->getSpace(gridX, gridY) == this) grid->noteReached(*this);
    // Sized once: the copy and the square after it never grow the vector twice.
    pathToMe.reserve(path.size() + 1);
    // The given path must not be this square's own pathToMe: the reserve above may move that
    // storage, and assign may not read from the vector it fills.
    pathToMe.assign(path.begin(), path.end());
    pathToMe.push_back(this);
    isMoveEnabled = true;
}

void VX_Space::disableMovement() {
    isMoveEnabled = false;
    pathToMe = {this};
}

void VX_Space::enableSelection(Callback select, Callback over, Callback out) {
    selectionEnabled_ = true;
    overFunction_ = std::move(over);
    outFunction_ = std::move(out);
    // A pointer already resting here will send no new roll-over, so the over callback runs at
    // once. It runs before the new select callback is in place.
    if (pointerOver_) handleRollOver();
    selectFunction = std::move(select);
}

void VX_Space::disableSelection() {
    selectionEnabled_ = false;
    // Removes the indicator only if the pointer is here, since otherwise it may be marking another
    // square.
    if (pointerOver_ && grid && grid->selectionIndicator()) grid->selectionIndicator()->removeFromParent();
    selectFunction = nullptr;
}

void VX_Space::handleRollOver() {
    pointerOver_ = true;
    if (selectionEnabled_ && overFunction_) overFunction_();
}

void VX_Space::handleRollOut() {
    pointerOver_ = false;
    if (grid && grid->selectionIndicator()) grid->selectionIndicator()->removeFromParent();
    // Does not ask selectionEnabled_, so a hover that began before disableSelection still gets its
    // closing call.
    if (outFunction_) outFunction_();
}

bool VX_Space::isOccupiedByEnemy(int team) const {
    if (!grid) return false;
    // Asked for every square of every Flash search: the piece is looked at, not copied.
    const auto& piece = grid->gamePieceAt(gridX, gridY);
    if (!piece) return false;
    const int code = piece->occupied();
    // For team 1 a piece with code 2 is an enemy, while codes 1 and -1 are not.
    return code != -1 && code != team;
}

bool VX_Space::isSurroundingEnemy(int team, bool diagonals) const {
    VX_Space* orthogonal[] = {rightAdjacentSpace(), bottomAdjacentSpace(), leftAdjacentSpace(),
                              topAdjacentSpace()};
    for (VX_Space* s : orthogonal)
        if (s && s->isOccupiedByEnemy(team)) return true;
    // Diagonal neighbours are looked up only when asked for and when no orthogonal one held an
    // enemy.
    if (!diagonals) return false;
    VX_Space* diagonal[] = {upperLeftDiagonalSpace(), upperRightDiagonalSpace(), lowerLeftDiagonalSpace(),
                            lowerRightDiagonalSpace()};
    for (VX_Space* s : diagonal)
        if (s && s->isOccupiedByEnemy(team)) return true;
    return false;
}

void VX_Space::destruct() {
    pathToMe.clear();
    // The imprisonment hook is dropped without being called.
    removeImprison = nullptr;
    overFunction_ = nullptr;
    outFunction_ = nullptr;
    onRollOver = nullptr;
    onRollOut = nullptr;
    VX_GridObject::destruct();
}
