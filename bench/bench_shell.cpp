// The program from its start: to the first title frame drawn (in the process, as a headless
// process, and as a process in a real window), and its memory in a battle.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/RM.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "platform/window/WindowHost.hpp"
#include "shell/VX_App.hpp"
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

// The largest resident memory of the program through a quick battle's first turns, drawn, at
// the stage size of the arguments.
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
    const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    long maxRssKb = 0;
    for (auto _ : state) {
        std::filesystem::remove(store + "/vexmoor.json");
        int status = 0;
        const rusage usage = runProgram({"--headless", "--size", size, "--store", store, "--script", script}, status);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("vexmoor failed");
        maxRssKb = usage.ru_maxrss;
    }
    state.counters["maxRssMB"] = static_cast<double>(maxRssKb) / 1024.0;
    std::filesystem::remove_all(store);
}
BENCHMARK(BM_QuickBattleMaxRss)->Args({800, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->Iterations(1);

// In a real window (run under a display, e.g. `xvfb-run -a bench_shell`): from the fork of a
// process to the first frame it shows of the title screen. The process is this benchmark's
// own executable started again as the program's window (below), with the bundle loading time
// of the argument per frame: 0 reads one chunk a frame, as the loader did before it loaded by
// time. Counters: median and spread of the runs, in milliseconds.
constexpr const char* kWindowChild = "--window-start-child";

void BM_WindowStartToFirstTitleFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    const std::string store = tempStore("window");
    const std::string self = executableDirectory() + "/bench_shell";
    const std::string budget = std::to_string(state.range(0));
    std::vector<double> runs;
    for (auto _ : state) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            ::freopen("/dev/null", "w", stdout);
            ::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(pipeFds[1]);
            ::execl(self.c_str(), self.c_str(), kWindowChild, store.c_str(), budget.c_str(), fd.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        char shown = 0;
        const bool seen = ::read(pipeFds[0], &shown, 1) == 1;
        const auto t1 = std::chrono::steady_clock::now();
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!seen || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the window never showed the title");
            break;
        }
        runs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    if (!runs.empty()) {
        std::sort(runs.begin(), runs.end());
        state.counters["medianMs"] = runs[runs.size() / 2];
        state.counters["minMs"] = runs.front();
        state.counters["maxMs"] = runs.back();
    }
    std::filesystem::remove_all(store);
}
BENCHMARK(BM_WindowStartToFirstTitleFrame)
    ->Arg(0)
    ->Arg(VX_App::kLoadBudgetMs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

// The program as the window runs it, until the title screen's first frame has been shown;
// then one byte to the parent and out.
int windowStartChild(const std::string& store, std::int64_t budgetMs, int reportFd) {
    platform::setTraceQuiet(true);
    VX_Program::Options o;
    o.storeDirectory = store;
    o.headless = false;
    o.loadBudgetMs = budgetMs;
    VX_Program program(o);
    platform::WindowHost host(std::shared_ptr<platform::Stage>(&program.stage(), [](platform::Stage*) {}));
    if (!host.open({})) return 2;
    program.start();
    while (!program.finished()) {
        host.step();  // events, the frame, and the frame shown in the window
        if (program.main() && program.main()->activeScreen &&
            program.main()->activeScreen == program.main()->launchScreen) {
            const char shown = 't';
            return ::write(reportFd, &shown, 1) == 1 ? 0 : 3;
        }
        host.pace();
    }
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == kWindowChild)
        ::_exit(windowStartChild(argv[2], std::atoll(argv[3]), std::atoi(argv[4])));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
