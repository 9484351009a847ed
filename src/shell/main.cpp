// The vexmoor executable: the game window, or the headless tools.
#include <CLI/CLI.hpp>

#include <iostream>

#include "shell/VersionInfo.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Vexmoor: a turn-based tactical fantasy battle game"};
    bool showVersion = false;
    bool headless = false;
    app.add_flag("--version", showVersion, "Print the version and exit");
    app.add_flag("--headless", headless, "Run without a window or sound device");
    CLI11_PARSE(app, argc, argv);

    if (showVersion || headless) {
        std::cout << "Vexmoor " << shell::kClientVersion << "\n";
        return 0;
    }
    std::cout << "Vexmoor " << shell::kClientVersion << " (no window yet; try --headless)\n";
    return 0;
}
