#pragma once

#include <vector>

#include "shell/ScreenLint.hpp"

class VX_Engine;

namespace shell {

// The battle screen's pieces with the size its layout gives them, for the script
// driver's `lint`: the unit card, the resource bar, the bottom bar, the dice and the log
// window, and the board's marks, each a square of the board at its present zoom.
std::vector<LaidOutPiece> battleScreenPieces(const VX_Engine& engine);

}  // namespace shell
