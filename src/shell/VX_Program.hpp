#pragma once

#include <iosfwd>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Stage.hpp"

class VX_App;
class VX_Main;

// The whole program on one stage: the loader, and through it the main controller.
// The window runs it in real time; headless runs, tests and benchmarks tick its frames
// as fast as the machine allows.
class VX_Program {
public:
    struct Options {
        std::string storeDirectory;
        // "" finds the bundles beside the program or in its installed data folder.
        std::string bundleDirectory;
        bool headless = true;
        int width = 800;
        int height = 480;
        // The screen density the program is told (0: the platform's default).
        int dpi = 0;
        // Bundle loading time per frame (0: one chunk a frame; below 0: the loader's own).
        std::int64_t loadBudgetMs = -1;
    };

    explicit VX_Program(Options options);
    ~VX_Program();
    VX_Program(const VX_Program&) = delete;
    VX_Program& operator=(const VX_Program&) = delete;

    void start();
    // One frame.
    void tick();
    // Ticks until `done` holds or the program asked to end; false when `maxFrames` ran out first.
    template <class Done>
    bool runUntil(Done done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (finished() || done()) return true;
            tick();
        }
        return finished() || done();
    }

    platform::Stage& stage() { return *stage_; }
    const std::shared_ptr<platform::Stage>& sharedStage() const { return stage_; }
    VX_App& app() { return *app_; }
    // The main controller once the bundles are in, else null.
    VX_Main* main() const;
    bool finished() const { return finished_; }
    int exitCode() const { return exitCode_; }
    const std::string& exitReason() const { return exitReason_; }
    // Asks for the exit road, as SIGTERM and the window's close button do.
    void requestExit();
    void finish(int code, const std::string& reason);

private:
    Options options_;
    std::shared_ptr<platform::Stage> stage_;
    std::shared_ptr<VX_App> app_;
    bool finished_ = false;
    int exitCode_ = 0;
    std::string exitReason_;
};

namespace shell {

struct ProgramRunOptions {
    bool headless = false;
    std::string storeDirectory;
    // Headless: frames to run before stopping (0: until the program ends itself).
    int frames = 0;
    std::string screenshot;
    // Headless: plays this script of player actions from the splash on, then takes the exit road.
    std::string script;
    // When set, the random source starts from this seed, so a scripted run plays the same battles.
    std::optional<std::uint64_t> seed;
    // In the window: F12 writes the screen shown to this PNG and prints its visible texts
    // ("text LINE", as the script driver's `texts` lists them), in a battle the battle's
    // digest ("digest SHA1"), and last "Wrote FILE".
    std::string windowScreenshot;
    // Headless: the stage's first size and the screen density (0: the defaults).
    int width = 0, height = 0, dpi = 0;
};

// `vexmoor` and `vexmoor --headless`: the program from the splash on; SIGTERM takes the
// exit road. Returns the process exit status.
int runProgram(const ProgramRunOptions& options, std::ostream& out, std::ostream& err);

// Installs the SIGTERM and SIGINT handlers that ask for the exit road; `exitRequested`
// tells whether one came.
void installExitSignals();
bool exitRequested();

}  // namespace shell
