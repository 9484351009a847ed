// The vexmoor executable: the game window, or the headless tools.
#include <CLI/CLI.hpp>

#include <iostream>

#include "shell/BattleCommand.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "shell/ContactSheetCommand.hpp"
#include "shell/ReplayCommand.hpp"
#include "shell/VX_Program.hpp"
#include "shell/VersionInfo.hpp"

// Parses the command line once, then picks one mode by testing in a fixed order: contact sheet,
// replay, battle with a seat, battle without one, version, and last the game program. The first
// match returns, so `--version` given together with `replay` runs the replay and prints no
// version. The chosen runner's result becomes the exit code; a stage size that does not parse ends
// with 2 before its runner starts.
int main(int argc, char** argv) {
    CLI::App app{"Vexmoor: a turn-based tactical fantasy battle game"};
    bool showVersion = false;
    bool headless = false;
    app.add_flag("--version", showVersion, "Print the version and exit");
    app.add_flag("--headless", headless, "Run without a window or sound device");
    // The parser holds references to this struct and the other option locals and writes them
    // during CLI11_PARSE, so they must stay in scope until then. An option that is not given
    // leaves its field at the default.
    shell::ProgramRunOptions program;
    app.add_option("--store", program.storeDirectory,
                   "Folder of the local store (default: $XDG_DATA_HOME/vexmoor or ~/.local/share/vexmoor)");
    app.add_option("--script", program.script,
                   "Run headless from the splash on, playing this script of player actions (see README)");
    app.add_option("--screenshot", program.screenshot, "Run headless, write a PNG of the last frame and exit");
    // Read into a local first and copied to `program.seed` only when the option was used, which
    // keeps `--seed 0` distinct from no seed.
    std::uint64_t programSeed = 0;
    auto* seedOpt = app.add_option("--seed", programSeed, "Seed of the random source: a seed gives the same battles");
    app.add_option("--window-screenshot", program.windowScreenshot,
                   "In the window, F12 writes the screen to this PNG and prints its texts (and a battle's digest)");
    // The option pointer is kept because the screenshot mode asks later whether a frame count was
    // given at all. The range check turns 0 away during the parse.
    auto* framesOpt = app.add_option("--frames", program.frames, "Headless: frames to run (default: until it ends)")
                          ->check(CLI::Range(1, 10000000));
    std::string programSize;
    app.add_option("--size", programSize, "Headless: the stage's size WxH (default 800x480)");
    app.add_option("--dpi", program.dpi, "Headless: the screen DPI the program is told")->check(CLI::Range(1, 2000));
    shell::ReplayOptions replay;
    auto* replayCmd = app.add_subcommand("replay", "Run a command list headless and print its game log");
    replayCmd->add_option("FILE", replay.file, "Command list: <c>...</c> entries or one command per line")
        ->required();
    replayCmd->add_flag("--html", replay.html, "Print the log as the engine writes it");
    replayCmd->add_flag("--state", replay.state, "Print the canonical battle state as JSON");
    replayCmd->add_flag("--digest", replay.digest, "Print the SHA-1 of the battle state");
    replayCmd->add_flag("--animate", replay.animate,
                        "Run it with figures, spell animations and markers, headless; fails when an animation "
                        "is left unreleased");
    shell::BattleOptions battle;
    auto* battleCmd = app.add_subcommand("battle", "Play a battle between computer players to its end");
    battleCmd->add_flag("--headless", battle.headless, "Run without a window (frames as fast as possible)");
    battleCmd->add_option("--seed", battle.seed, "Seed of the random source: a seed gives the same battle");
    battleCmd->add_option("--map", battle.map, "Built-in map 1 to 14 (default: drawn at random)")
        ->check(CLI::Range(0, shell::battleMapCount()));
    battleCmd->add_option("--players", battle.players, "Computer players (2 to 8)")->check(CLI::Range(2, 8));
    battleCmd->add_option("--out", battle.out, "Write the command list to this file");
    battleCmd->add_option("--thoughts", battle.thoughts, "Write the computer players' thought log to this file");
    battleCmd->add_option("--turn-limit", battle.turnLimit, "Turns after which the battle ends as a draw")
        ->check(CLI::Range(1, 100000));
    // Stays 0 unless `--seat` is given, and only a value above 0 leads to the battle screen.
    // Otherwise runBattle gets `battle` alone, so the size, DPI, script and screenshot options
    // below have no effect on it.
    int seat = 0;
    battleCmd->add_option("--seat", seat, "Seat played by a person (1 to --players); the others are computer players");
    std::string stageSize;
    shell::BattleScreenOptions screen;
    battleCmd->add_option("--size", stageSize, "Stage size WxH (headless), or the window's first size");
    battleCmd->add_option("--dpi", screen.script.dpi, "Screen DPI of a headless run")->check(CLI::Range(1, 2000));
    battleCmd->add_option("--script", screen.script.script, "Headless: play this script of taps, keys and checks");
    battleCmd->add_option("--screenshot", screen.screenshot, "In the window, F12 writes the screen to this PNG");
    std::string contactSheet;
    app.add_option("--contact-sheet", contactSheet,
                   "Render all art of the bundles into one PNG and exit; with screenshots after it, lay those out");
    std::vector<std::string> sheetShots;
    app.add_option("SHOTS", sheetShots, "With --contact-sheet: the screenshots (PNG) to lay out on the sheet");
    // On a parse error or a help request this macro prints the text and returns from main, so the
    // code below sees only checked values.
    CLI11_PARSE(app, argc, argv);

    // Must be tested before the next line, whose condition is also true when screenshots are
    // listed.
    if (!contactSheet.empty() && !sheetShots.empty()) return shell::runScreenshotSheet(contactSheet, sheetShots);
    if (!contactSheet.empty()) return shell::runContactSheet(contactSheet);

    // A subcommand converts to true once it was named on the command line.
    if (*replayCmd) return shell::runReplay(replay, std::cout, std::cerr);
    if (*battleCmd && seat > 0) {
        // The battle options are bound to `battle`, so they are copied into the screen's options
        // only now, after the parse has filled them.
        screen.battle = battle;
        screen.seat = seat;
        // With `--size 1024x600` the width becomes 1024 and the height 600. Without the option
        // both keep their defaults and `sizeGiven` is not set here, so the runner can tell the two
        // cases apart.
        if (!stageSize.empty()) {
            if (!shell::parseStageSize(stageSize, screen.script.width, screen.script.height)) {
                std::cerr << "vexmoor battle: --size must be WxH, for example 800x480\n";
                return 2;
            }
            screen.sizeGiven = true;
        }
        return shell::runBattleScreen(screen, std::cout, std::cerr);
    }
    if (*battleCmd) return shell::runBattle(battle, std::cout, std::cerr);
    if (showVersion) {
        std::cout << "Vexmoor " << shell::kClientVersion << "\n";
        return 0;
    }
    // A screenshot shows the title screen once the splash and the entrance are over.
    constexpr int kScreenshotFrames = 150;
    // Applies only when no frame count was given: `--screenshot a.png --frames 30` still stops
    // after 30 frames.
    if (!program.screenshot.empty() && framesOpt->count() == 0) program.frames = kScreenshotFrames;
    // This is the flag of the main command; `battle --headless` is a separate option with the same
    // name and lands in `battle.headless`.
    program.headless = headless;
    // An empty text skips the parse, so the default width and height survive.
    if (!programSize.empty() && !shell::parseStageSize(programSize, program.width, program.height)) {
        std::cerr << "vexmoor: --size must be WxH, for example 800x480\n";
        return 2;
    }
    if (seedOpt->count() > 0) program.seed = programSeed;
    return shell::runProgram(program, std::cout, std::cerr);
}
