#pragma once

#include <functional>

#include "platform/display/DisplayObject.hpp"

class VX_Grid;
class VX_Space;
class VX_Unit;

// The base of every board piece: squares, walls, start-zone markers and units.
// It has no display of its own; a bare one serves as a coordinate holder.
class VX_GridObject : public platform::DisplayObjectContainer {
public:
    using Callback = std::function<void()>;

    explicit VX_GridObject(int x = -1, int y = -1) : gridX(x), gridY(y) {}

    // The board the piece belongs to; set by squares and walls. The board owns its
    // pieces and outlives them, so this back reference is not an owner.
    VX_Grid* grid = nullptr;
    int gridX = -1;  // -1: off the board
    int gridY = -1;
    // What a click on the piece (or on its square while targeting) does.
    Callback selectFunction;

    int gX() const { return gridX; }
    int gY() const { return gridY; }
    void setCoordinates(int x, int y) {
        gridX = x;
        gridY = y;
    }

    // Forgets the board and the callback. Safe to call twice.
    void destruct() override;
    // A unit: its team (1 and up); a wall: -1; a start-zone marker: 10 x position + slot.
    virtual int occupied() const { return 0; }
    // Pieces that can be picked override this; walls and markers never are.
    virtual void enableSelection(Callback select = {}, Callback over = {}, Callback out = {});
    // The piece as a unit or a square, or null: what the searches ask of every square,
    // answered without a cast.
    virtual VX_Unit* asUnit() { return nullptr; }
    virtual VX_Space* asSpace() { return nullptr; }
};
