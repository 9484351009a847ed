#pragma once
// The program of this build as its own process, as CI and a player's shell run it:
// `vexmoor --headless --store DIR --script FILE`, its standard output read to the end.

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vxtest {

// The command line: `options` go before the script (a seed, a size); a port points the
// program at a server on this machine; standard error goes to `err`.
inline std::string headlessProgram(const std::filesystem::path& store, const std::filesystem::path& script,
                                   const std::filesystem::path& err, const std::string& options = "",
                                   std::uint16_t serverPort = 0) {
    std::string command;
    if (serverPort != 0) command = "VEXMOOR_SERVER=127.0.0.1:" + std::to_string(serverPort) + " ";
    command += std::string(VX_BIN_DIR) + "/vexmoor --headless --store " + store.string();
    if (!options.empty()) command += " " + options;
    return command + " --script " + script.string() + " 2>" + err.string();
}

// Reads a started command's standard output to its end and closes it: its exit status, or
// 128 + the signal that ended it.
inline int finishCommand(FILE* pipe, std::string& out) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs a shell command to its end, its output into `out`; -1 when it could not start.
inline int runCommand(const std::string& command, std::string& out) {
    FILE* pipe = ::popen(command.c_str(), "r");
    return pipe ? finishCommand(pipe, out) : -1;
}

inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The end of a long log, to show beside a failure.
inline std::string tailOf(const std::string& text, std::size_t size = 3000) {
    return text.substr(text.size() > size ? text.size() - size : 0);
}

// The battle digests a script printed (its `digest` lines, 40 hex digits each).
inline std::vector<std::string> digestLines(const std::string& out) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.size() == 40 && line.find_first_not_of("0123456789abcdef") == std::string::npos)
            found.push_back(line);
    return found;
}

}  // namespace vxtest
