// The program from its start: to the first title frame drawn, and its memory in a battle.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/RM.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "shell/VX_Main.hpp"
#include "shell/VX_Program.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"

namespace {

std::string executableDirectory() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

std::string tempStore(const char* what) {
    const auto dir = std::filesystem::temp_directory_path() / ("vx_bench_" + std::string(what) + "_" +
                                                               std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

// Frames from the start to the first frame with the title screen on the stage.
int framesToTitle(VX_Program& program) {
    int frames = 0;
    while (!program.main() || program.main()->activeScreen != program.main()->launchScreen) {
        program.tick();
        ++frames;
    }
    return frames;
}

// In the benchmark's own process: bundles read again from disk every time.
void BM_StartToFirstTitleFrameInProcess(benchmark::State& state) {
    platform::setTraceQuiet(true);
    const std::string store = tempStore("title");
    int frames = 0;
    for (auto _ : state) {
        platform::ResourceRegistry::shared().clear();
        VX_Program::Options o;
        o.storeDirectory = store;
        auto program = std::make_unique<VX_Program>(o);
        program->start();
        frames = framesToTitle(*program);
        platform::Renderer renderer;
        renderer.renderStage(program->stage());
        benchmark::DoNotOptimize(renderer.frame().width());
        state.PauseTiming();
        program.reset();
        RM::flushDeferredReleases();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    std::filesystem::remove_all(store);
}
BENCHMARK(BM_StartToFirstTitleFrameInProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs the program as its own process and returns its resource use.
rusage runProgram(const std::vector<std::string>& args, int& status) {
    const std::string exe = executableDirectory() + "/vexmoor";
    rusage usage{};
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::wait4(child, &status, 0, &usage);
    return usage;
}

// The whole process: exec, bundles, the controller, the first title frame written out.
void BM_ProcessStartToFirstTitleFrame(benchmark::State& state) {
    platform::setTraceQuiet(true);
    const std::string store = tempStore("process");
    int frames = 0;
    {
        VX_Program::Options o;
        o.storeDirectory = store;
        VX_Program program(o);
        program.start();
        frames = framesToTitle(program);
    }
    RM::flushDeferredReleases();
    const std::string shot = store + "/title.png";
    int status = 0;
    for (auto _ : state) {
        runProgram({"--store", store, "--screenshot", shot, "--frames", std::to_string(frames + 1)}, status);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("vexmoor failed");
    }
    state.counters["frames"] = frames + 1;
    std::filesystem::remove_all(store);
}
BENCHMARK(BM_ProcessStartToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The largest resident memory of the program through a quick battle's first turns, drawn.
void BM_QuickBattleMaxRss(benchmark::State& state) {
    const std::string store = tempStore("rss");
    std::filesystem::create_directories(store);
    const std::string script = store + "/battle.txt";
    // Frames are drawn now and then (a headless run draws only its screenshots), so that the
    // renderer's own memory counts as a window's would.
    const std::string shot = "screenshot " + store + "/frame.png\n";
    std::ofstream(script) << "until \"Single Player\" 600\nwait 90\ntap \"playButton\"\nwait 80\n"
                             "tap \"quickBattleButton\"\nwait 1500\n"
                          << shot << "wait 1500\n" << shot << "wait 3000\n" << shot;
    long maxRssKb = 0;
    for (auto _ : state) {
        std::filesystem::remove(store + "/vexmoor.json");
        int status = 0;
        const rusage usage = runProgram({"--headless", "--store", store, "--script", script}, status);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("vexmoor failed");
        maxRssKb = usage.ru_maxrss;
    }
    state.counters["maxRssMB"] = static_cast<double>(maxRssKb) / 1024.0;
    std::filesystem::remove_all(store);
}
BENCHMARK(BM_QuickBattleMaxRss)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
