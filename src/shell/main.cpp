// The vexmoor executable: the game window, or the headless tools.
#include <CLI/CLI.hpp>

#include <iostream>

#include "shell/BattleCommand.hpp"
#include "shell/ContactSheetCommand.hpp"
#include "shell/ReplayCommand.hpp"
#include "shell/SampleScreen.hpp"
#include "shell/VersionInfo.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Vexmoor: a turn-based tactical fantasy battle game"};
    bool showVersion = false;
    bool headless = false;
    app.add_flag("--version", showVersion, "Print the version and exit");
    app.add_flag("--headless", headless, "Run without a window or sound device");
    std::string screenshot;
    int frames = 1;
    app.add_option("--screenshot", screenshot, "Write a PNG of the sample screen headless and exit");
    app.add_option("--frames", frames, "Frames to run before the screenshot")->check(CLI::Range(1, 100000));
    shell::ReplayOptions replay;
    auto* replayCmd = app.add_subcommand("replay", "Run a command list headless and print its game log");
    replayCmd->add_option("FILE", replay.file, "Command list: <c>...</c> entries or one command per line")
        ->required();
    replayCmd->add_flag("--html", replay.html, "Print the log as the engine writes it");
    replayCmd->add_flag("--state", replay.state, "Print the canonical battle state as JSON");
    replayCmd->add_flag("--digest", replay.digest, "Print the SHA-1 of the battle state");
    shell::BattleOptions battle;
    auto* battleCmd = app.add_subcommand("battle", "Play a battle between computer players to its end");
    battleCmd->add_flag("--headless", battle.headless, "Run without a window (frames as fast as possible)");
    battleCmd->add_option("--seed", battle.seed, "Seed of the random source: a seed gives the same battle");
    battleCmd->add_option("--map", battle.map, "Battle map id")->check(CLI::Range(1, shell::battleMapCount()));
    battleCmd->add_option("--players", battle.players, "Computer players (2 to 8)")->check(CLI::Range(2, 8));
    battleCmd->add_option("--out", battle.out, "Write the command list to this file");
    battleCmd->add_option("--thoughts", battle.thoughts, "Write the computer players' thought log to this file");
    battleCmd->add_option("--turn-limit", battle.turnLimit, "Turns after which the battle ends as a draw")
        ->check(CLI::Range(1, 100000));
    std::string contactSheet;
    app.add_option("--contact-sheet", contactSheet, "Render all art of the bundles into one PNG and exit");
    CLI11_PARSE(app, argc, argv);

    if (!contactSheet.empty()) return shell::runContactSheet(contactSheet);

    if (*replayCmd) return shell::runReplay(replay, std::cout, std::cerr);
    if (*battleCmd) return shell::runBattle(battle, std::cout, std::cerr);
    if (!screenshot.empty()) return shell::writeSampleScreenshot(screenshot, frames);

    if (showVersion || headless) {
        std::cout << "Vexmoor " << shell::kClientVersion << "\n";
        return 0;
    }
    return shell::runSampleWindow();
}
