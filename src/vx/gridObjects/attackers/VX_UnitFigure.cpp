/*
 * Works out the direction a figure faces, and supplies the figure that runs each step inside the
 * call instead of at a clip's frame. Turning, showing idle and leaving the display are applied to
 * the still figure first and then to the drawn one behind it, if that still exists.
 */
#include "vx/gridObjects/attackers/VX_UnitFigure.hpp"

#include "vx/VX_Grid.hpp"
#include "vx/gridObjects/VX_Space.hpp"

void VX_UnitFigure::face(int fromX, int fromY, int toX, int toY) {
    VX_GridObject from(fromX, fromY);
    VX_GridObject to(toX, toY);
    facing_ = VX_Grid::determineFacingDirection(to, from);
}

void VX_UnitFigure::faceGridCenter(int x, int y) {
    constexpr int kCentreX = 6;
    constexpr int kCentreY = 5;
    face(x, y, kCentreX, kCentreY);
}

void VX_UnitFigure::placeOnSquare(int x, int y) {
    this->x = static_cast<double>(VX_Space::spaceSize * x);
    this->y = static_cast<double>(VX_Space::spaceSize * y);
}

void VX_StillFigure::attack(int, int, Step impact) {
    if (impact) impact();
}

void VX_StillFigure::cast(int, int, const std::string&, Step complete) {
    if (complete) complete();
}

void VX_StillFigure::playDefeat(Step gone) { fadeOut(std::move(gone)); }

void VX_StillFigure::fadeOut(Step gone) {
    alpha = 0;
    removeFromParent();
    if (auto shown = shown_.lock()) {
        shown->alpha = 0;
        shown->removeFromParent();
    }
    // Runs last, so the step finds both figures already off the display; it may be empty.
    if (gone) gone();
}

void VX_StillFigure::face(int fromX, int fromY, int x, int y) {
    VX_UnitFigure::face(fromX, fromY, x, y);
    if (auto shown = shown_.lock()) shown->face(fromX, fromY, x, y);
}

void VX_StillFigure::faceGridCenter(int x, int y) {
    VX_UnitFigure::faceGridCenter(x, y);
    if (auto shown = shown_.lock()) shown->faceGridCenter(x, y);
}

void VX_StillFigure::showIdle() {
    VX_UnitFigure::showIdle();
    if (auto shown = shown_.lock()) shown->showIdle();
}
