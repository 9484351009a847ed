#pragma once

#include <string>

// Where the tutorial's pointer arrow stands for a side of a pointed object: its rotation
// (the art's tip lies at its origin, its body along the positive x axis) and the tip's
// place on the middle of that edge, so the body lies outside the object.
namespace vxpointer {

struct Placement {
    double rotation = -90;
    double tipX = 0, tipY = 0;
};

// The object's top-left (x, y) and size in its parent; an unknown side points from the top.
Placement place(const std::string& side, double x, double y, double width, double height);
// A board square: the tip at the square's centre.
Placement placeOnSquare(const std::string& side, int column, int row, double spaceSize);

}  // namespace vxpointer
