#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "shell/BattleCommand.hpp"
#include "shell/ScriptDriver.hpp"

class VX_Engine;
class VX_BattleScreen;
class VX_HeadlessMain;
namespace platform {
class Stage;
}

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

// A battle shown on a stage with a person in one seat: the controller with drawn
// prompts, the engine on the stage and its battle screen. Headless runs and tests
// drive it through its stage and the frame clock.
class BattleScreenSession {
public:
    BattleScreenSession(std::shared_ptr<platform::Stage> stage, int dpi);
    ~BattleScreenSession();
    BattleScreenSession(const BattleScreenSession&) = delete;
    BattleScreenSession& operator=(const BattleScreenSession&) = delete;

    void start(const BattleScreenOptions& options, bool music);
    VX_Engine* engine() const;
    VX_BattleScreen* screen() const { return screen_; }
    VX_HeadlessMain& main() const;
    const std::shared_ptr<platform::Stage>& stage() const { return stage_; }
    // The hooks the script driver asks: the battle's digest and the layout figures.
    ScriptDriver::Hooks driverHooks() const;
    // The command list so far, as `vexmoor replay` reads it.
    std::string commandList() const;

private:
    struct Controller;
    std::shared_ptr<platform::Stage> stage_;
    std::unique_ptr<Controller> main_;
    VX_BattleScreen* screen_ = nullptr;
    int dpi_ = 0;
};

// `vexmoor battle --seat N`: a person plays the battle screen against computer players,
// in a window, or headless from a script (`--headless --size WxH --dpi N --script FILE`).
// Returns the process exit status.
int runBattleScreen(const BattleScreenOptions& options, std::ostream& out, std::ostream& err);

}  // namespace shell
