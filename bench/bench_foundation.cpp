/*
 * Measures the string codec and the frame-driven animation code. The codec benchmarks turn a
 * FlatRecord into text and back, or read one generated text of growing size. The animation
 * benchmarks register work with Animate and advance it by calling tick on the FrameClock
 * singleton, so they share process-wide state and reset both it and Animate before and after their
 * loops.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "foundation/Animate.hpp"
#include "foundation/FlatRecord.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/FrameClock.hpp"

namespace {

// The smallest object a tween can drive: a property is reached by its name, and any name but "x"
// returns false and leaves both the field and the output untouched.
class Target : public platform::PropertyTarget {
public:
    double x = 0;
    bool getNumber(std::string_view name, double& out) const override {
        if (name != "x") return false;
        out = x;
        return true;
    }
    bool setNumber(std::string_view name, double value) override {
        if (name != "x") return false;
        x = value;
        return true;
    }
};

// A typical attack command with a nested dice list.
void BM_CodecRoundTrip(benchmark::State& state) {
    FlatRecord command;
    command.set("cT", "uA").set("uId", 3).set("i", 1).set("t", "4,5;6,7").set("c", "12,31,7");
    command.set("d", "17,3,20;1,9").set("tE", 1203456).set("lC", 88).set("gId", -1);
    for (auto _ : state) {
        const std::string text = Utils::objectToString(command);
        FlatRecord back = Utils::stringToObject(text);
        benchmark::DoNotOptimize(back.getInt("uId"));
    }
}
BENCHMARK(BM_CodecRoundTrip);

// A long text from outside (a damaged or hostile message) must read in linear time.
void BM_CodecReadLongText(benchmark::State& state) {
    std::string text;
    // Builds distinct keys, such as "k0=0|k1=1|k2=2|" for a count of 3, so the record grows with
    // every pair. The N given to the complexity fit is this number of pairs, not the length in
    // bytes.
    for (int i = 0; i < state.range(0); ++i) {
        const std::string n = std::to_string(i);
        text.append("k").append(n).append("=").append(n).append("|");
    }
    for (auto _ : state) benchmark::DoNotOptimize(Utils::stringToObject(text).size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CodecReadLongText)->Range(1 << 10, 1 << 17)->Complexity(benchmark::oN);

// One frame pass over 1000 running tweens (each re-created when it ends).
void BM_AnimatePass1000(benchmark::State& state) {
    auto& clock = platform::FrameClock::instance();
    // The library may call this function several times with different iteration counts, so each
    // call must start without tweens left by an earlier one.
    clock.resetForTests();
    Animate::resetForTests();
    std::vector<std::shared_ptr<Target>> targets;
    for (int i = 0; i < 1000; ++i) {
        targets.push_back(std::make_shared<Target>());
        Animate::changeMyPropToOverTime(targets.back(), "x", 1e9, 1 << 30);
    }
    for (auto _ : state) clock.tick();
    // Counts tweens rather than frames: one tick is 1000 items.
    state.SetItemsProcessed(state.iterations() * 1000);
    Animate::resetForTests();
    clock.resetForTests();
}
BENCHMARK(BM_AnimatePass1000);

// Creating and finishing 1000 delays of one frame, then the passes that end them.
void BM_AnimateChurn1000(benchmark::State& state) {
    auto& clock = platform::FrameClock::instance();
    clock.resetForTests();
    Animate::resetForTests();
    int fired = 0;
    for (auto _ : state) {
        // The callbacks hold a reference to the local counter, so none may run after this function
        // returns.
        for (int i = 0; i < 1000; ++i) Animate::onFramesElapsed(0, [&] { ++fired; });
        clock.tick();
    }
    benchmark::DoNotOptimize(fired);
    Animate::resetForTests();
    clock.resetForTests();
}
BENCHMARK(BM_AnimateChurn1000);

}  // namespace

BENCHMARK_MAIN();
