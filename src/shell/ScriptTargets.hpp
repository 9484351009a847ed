#pragma once

class VX_Engine;

namespace shell {

// The stage point of the centre of the Nth (from 1) square or unit that the action being
// targeted offers, for scripts that pick a target as a player would; false when there is
// no Nth. Both script drivers (the whole program and `vexmoor battle`) answer `target N` with it.
bool offeredTargetPoint(VX_Engine& engine, int index, double& x, double& y);

}  // namespace shell
