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

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The largest resident memory of the program from the title through a quick battle to its
// end, the way a player goes: its first turns, then Surrender from the menu, the result and
// Leave Game back to the menus; drawn, at the stage size of the arguments. The figure moves by
// a few MiB from run to run (how the loading's slices fall decides how the heap fills), so the
// program runs several times: the counters are the median and the largest, in MiB.
void BM_QuickBattleMaxRss(benchmark::State& state) {
    const std::string store = tempStore("rss");
    std::filesystem::create_directories(store);
    const std::string script = store + "/battle.txt";
    // Frames are drawn now and then (a headless run draws only its screenshots), so that the
    // renderer's own memory counts as a window's would.
    const std::string shot = "screenshot " + store + "/frame.png\n";
    std::ofstream(script) << "until \"Single Player\" 600\nwait 90\ntap \"playButton\"\nwait 80\n"
                             "tap \"quickBattleButton\"\nwait 1500\n"
                          << shot << "wait 1500\n" << shot << "wait 3000\n" << shot
                          << "tap \"menuButton\"\nwait 30\ntap \"Surrender\"\nwait 20\ntap? \"OK\"\n"
                             "tap? \"okButton\"\nuntil \"Leave Game\" 600\n"
                          << shot << "tap \"Leave Game\"\nuntil \"Quick Battle\" 600\nsettle 600\n" << shot;
    const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    std::vector<double> runsMiB;
    for (auto _ : state) {
        std::filesystem::remove(store + "/vexmoor.json");
        int status = 0;
        const rusage usage = runProgram({"--headless", "--size", size, "--store", store, "--script", script}, status);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("vexmoor failed");
        runsMiB.push_back(static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    state.counters["maxRssMB"] = medianOf(runsMiB);
    state.counters["maxRssLargestMB"] =
        runsMiB.empty() ? 0 : *std::max_element(runsMiB.begin(), runsMiB.end());
    std::filesystem::remove_all(store);
}
BENCHMARK(BM_QuickBattleMaxRss)
    ->Args({800, 480})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// In a real window (run under a display, e.g. `xvfb-run -a bench_shell`): from the fork of a
// process to the first frame it shows of the title screen. The process is this benchmark's
// own executable started again as the program's window (below), with the bundle loading time
// of the argument per frame: 0 reads one chunk a frame, as the loader did before it loaded by
// time. Counters: median and spread of the runs, in milliseconds, and the medians of where
// the time went, each from the fork: the child's main entered (`execMs`), the program object made (`madeMs`), the window and its
// renderer open (`openMs`), the first frame shown (`firstShownMs`), the bundles in and the main
// controller made (`mainMs`, after the frame that makes it, whose own time is `mainFrameMs`),
// and the title's first frame shown (`titleMs`, the child's own count of the headline figure).
constexpr const char* kWindowChild = "--window-start-child";

// The child's marks, in milliseconds from the fork, in the order the parent reads them.
struct StartMarks {
    double exec = 0, made = 0, open = 0, firstShown = 0, main = 0, mainFrame = 0, title = 0;
};

double msSince(std::int64_t forkNs) {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    return static_cast<double>(now - forkNs) / 1e6;
}

void BM_WindowStartToFirstTitleFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    const std::string store = tempStore("window");
    const std::string self = executableDirectory() + "/bench_shell";
    const std::string budget = std::to_string(state.range(0));
    std::vector<double> runs;
    std::vector<StartMarks> marks;
    for (auto _ : state) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const std::string forkNs = std::to_string(
            std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count());
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            ::freopen("/dev/null", "w", stdout);
            ::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(pipeFds[1]);
            ::execl(self.c_str(), self.c_str(), kWindowChild, store.c_str(), budget.c_str(), fd.c_str(),
                    forkNs.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        char shown = 0;
        const bool seen = ::read(pipeFds[0], &shown, 1) == 1;
        const auto t1 = std::chrono::steady_clock::now();
        StartMarks m;
        const bool marked = seen && ::read(pipeFds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!seen || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the window never showed the title");
            break;
        }
        if (marked) marks.push_back(m);
        runs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    if (!runs.empty()) {
        std::sort(runs.begin(), runs.end());
        state.counters["medianMs"] = runs[runs.size() / 2];
        state.counters["minMs"] = runs.front();
        state.counters["maxMs"] = runs.back();
    }
    auto markMedian = [&marks](double StartMarks::*field) {
        std::vector<double> values;
        for (const StartMarks& m : marks) values.push_back(m.*field);
        return medianOf(values);
    };
    if (!marks.empty()) {
        state.counters["execMs"] = markMedian(&StartMarks::exec);
        state.counters["madeMs"] = markMedian(&StartMarks::made);
        state.counters["openMs"] = markMedian(&StartMarks::open);
        state.counters["firstShownMs"] = markMedian(&StartMarks::firstShown);
        state.counters["mainMs"] = markMedian(&StartMarks::main);
        state.counters["mainFrameMs"] = markMedian(&StartMarks::mainFrame);
        state.counters["titleMs"] = markMedian(&StartMarks::title);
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
// then one byte to the parent, the marks of where the time went, and out.
int windowStartChild(const std::string& store, std::int64_t budgetMs, int reportFd, std::int64_t forkNs) {
    StartMarks marks;
    marks.exec = msSince(forkNs);
    platform::setTraceQuiet(true);
    VX_Program::Options o;
    o.storeDirectory = store;
    o.headless = false;
    o.loadBudgetMs = budgetMs;
    VX_Program program(o);
    marks.made = msSince(forkNs);
    platform::WindowHost host(std::shared_ptr<platform::Stage>(&program.stage(), [](platform::Stage*) {}));
    if (!host.open({})) return 2;
    marks.open = msSince(forkNs);
    program.start();
    while (!program.finished()) {
        const double before = msSince(forkNs);
        const bool hadMain = program.main() != nullptr;
        host.step();  // events, the frame, and the frame shown in the window
        if (marks.firstShown == 0) marks.firstShown = msSince(forkNs);
        if (!hadMain && program.main()) {
            marks.main = msSince(forkNs);
            marks.mainFrame = marks.main - before;
        }
        if (program.main() && program.main()->activeScreen &&
            program.main()->activeScreen == program.main()->launchScreen) {
            marks.title = msSince(forkNs);
            const char shown = 't';
            if (::write(reportFd, &shown, 1) != 1) return 3;
            return ::write(reportFd, &marks, sizeof marks) == static_cast<ssize_t>(sizeof marks) ? 0 : 3;
        }
        host.pace();
    }
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == kWindowChild)
        ::_exit(windowStartChild(argv[2], std::atoll(argv[3]), std::atoi(argv[4]), std::atoll(argv[5])));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
