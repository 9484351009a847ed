/*
 * Drops a piece's board and callback, and makes selection do nothing by default.
 */
#include "vx/gridObjects/VX_GridObject.hpp"

void VX_GridObject::destruct() {
    grid = nullptr;
    selectFunction = nullptr;
}

void VX_GridObject::enableSelection(Callback, Callback, Callback) {}
