/*
 * Plain geometry without state: both functions take the angle from the side and the tip from the
 * target's position.
 */
#include "missions/VX_PointerPlacement.hpp"

namespace vxpointer {

namespace {
double rotationOf(const std::string& side) {
    if (side == "bottom") return 90;
    if (side == "right") return 0;
    if (side == "left") return 180;
    return -90;
}
}  // namespace

Placement place(const std::string& side, double x, double y, double width, double height) {
    Placement p;
    p.rotation = rotationOf(side);
    if (side == "bottom") {
        // An object at (10, 20), 40 wide and 30 high, gets its bottom tip at (30, 50).
        p.tipX = x + width / 2, p.tipY = y + height;
    } else if (side == "right") {
        p.tipX = x + width, p.tipY = y + height / 2;
    } else if (side == "left") {
        p.tipX = x, p.tipY = y + height / 2;
    } else {
        p.tipX = x + width / 2, p.tipY = y;
    }
    return p;
}

Placement placeOnSquare(const std::string& side, int column, int row, double spaceSize) {
    Placement p;
    p.rotation = rotationOf(side);
    // With spaces of 50, column 2 gives x = 125.
    p.tipX = spaceSize * (column + 0.5);
    p.tipY = spaceSize * (row + 0.5);
    return p;
}

}  // namespace vxpointer
