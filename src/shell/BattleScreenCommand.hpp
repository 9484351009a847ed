#pragma once

#include <iosfwd>
#include <string>

#include "shell/BattleCommand.hpp"
#include "shell/ScriptDriver.hpp"

namespace shell {

struct BattleScreenOptions {
    BattleOptions battle;
    // The seat (1-based) a person plays; the others are computer players.
    int seat = 1;
    // Headless runs play the script against a stage of this size and DPI.
    ScriptOptions script;
    bool sizeGiven = false;
    // In the window, F12 writes the screen shown to this file.
    std::string screenshot;
};

// `vexmoor battle --seat N`: a person plays the battle screen against computer players,
// in a window, or headless from a script (`--headless --size WxH --dpi N --script FILE`).
// Returns the process exit status.
int runBattleScreen(const BattleScreenOptions& options, std::ostream& out, std::ostream& err);

}  // namespace shell
