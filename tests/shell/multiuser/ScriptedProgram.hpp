#pragma once
// `vexmoor --headless --script FILE` of this build against a server on a loopback port, as a
// player at the program would go: what it printed, how it ended, what it logged.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mutest {

class ScriptedProgram {
public:
    // A fresh folder for the script and the program's own store, named after the test.
    explicit ScriptedProgram(const std::string& name)
        : base_(std::filesystem::path(testing::TempDir()) / ("vx_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(base_ / "store");
    }
    ~ScriptedProgram() {
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    ScriptedProgram(const ScriptedProgram&) = delete;
    ScriptedProgram& operator=(const ScriptedProgram&) = delete;

    // Runs the script until the program ends; its standard output lands in `out`.
    void run(std::uint16_t serverPort, const std::string& script) {
        std::ofstream(base_ / "script.txt") << script;
        const std::string command = "VEXMOOR_SERVER=127.0.0.1:" + std::to_string(serverPort) + " " +
                                    std::string(VX_BIN_DIR) + "/vexmoor --headless --store " +
                                    (base_ / "store").string() + " --script " + (base_ / "script.txt").string() +
                                    " 2>" + (base_ / "err.txt").string();
        out.clear();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            ADD_FAILURE() << "the program could not be started";
            return;
        }
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        status = ::pclose(pipe);
        std::ifstream errFile(base_ / "err.txt");
        err.assign(std::istreambuf_iterator<char>(errFile), std::istreambuf_iterator<char>());
    }
    bool endedWell() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    // The end of what it logged, to show beside a failure.
    std::string logTail() const { return err.substr(err.size() > 3000 ? err.size() - 3000 : 0); }

    std::string out, err;
    int status = -1;

private:
    std::filesystem::path base_;
};

}  // namespace mutest
