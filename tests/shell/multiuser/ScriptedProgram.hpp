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

#include "shell/ProgramProcess.hpp"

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
        out.clear();
        status = vxtest::runCommand(
            vxtest::headlessProgram(base_ / "store", base_ / "script.txt", base_ / "err.txt", "", serverPort), out);
        if (status < 0) ADD_FAILURE() << "the program could not be started";
        err = vxtest::fileText(base_ / "err.txt");
    }
    bool endedWell() const { return status == 0; }
    // The end of what it logged, to show beside a failure.
    std::string logTail() const { return vxtest::tailOf(err); }

    std::string out, err;
    int status = -1;

private:
    std::filesystem::path base_;
};

}  // namespace mutest
