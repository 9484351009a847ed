/*
 * Turns a 1-based target number into a stage point, using the engine's active targeting action and
 * the grid's units layer.
 */
#include "shell/ScriptTargets.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/gridObjects/VX_Space.hpp"

namespace shell {

bool offeredTargetPoint(VX_Engine& engine, int index, double& x, double& y) {
    auto* action = dynamic_cast<VX_TargetingAction*>(engine.activeTargetingAction);
    auto* layer = engine.grid ? engine.grid->unitsLayer() : nullptr;
    if (!action || !layer || index < 1 || index > static_cast<int>(action->potentialTargets.size())) return false;
    const auto& piece = action->potentialTargets[static_cast<std::size_t>(index - 1)];
    if (!piece) return false;
    // Half a space moves the point from the square's corner to its middle: a gX of 2 gives 2.5
    // spaces in layer coordinates.
    const double half = VX_Space::spaceSize / 2.0;
    const auto p = layer->localToGlobal({piece->gX() * VX_Space::spaceSize + half, piece->gY() * VX_Space::spaceSize + half});
    x = p.x;
    y = p.y;
    return true;
}

}  // namespace shell
