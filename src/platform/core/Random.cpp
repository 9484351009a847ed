/*
 * Draws random numbers from one process-wide state of four 64-bit words, built on first use from
 * system entropy and the clock. Each draw steps that state and setting a seed rebuilds it whole,
 * so equal seeds followed by equal calls give equal numbers. Nothing here locks the state.
 */
#include "platform/core/Random.hpp"

#include <chrono>
#include <random>

namespace platform {
namespace {

struct State {
    std::uint64_t seed = 0;
    std::uint64_t s[4] = {};
};

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

void seedState(State& st, std::uint64_t seed) {
    st.seed = seed;
    std::uint64_t x = seed;
    // splitmix64 advances x by reference, so the words differ even for seed 0; four zero words
    // would yield zeros forever.
    for (auto& word : st.s) word = splitmix64(x);
}

State& state() {
    static State st = [] {
        State s;
        std::random_device device;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        seedState(s, (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ now);
        return s;
    }();
    return st;
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::uint64_t Random::nextRaw() {
    auto& s = state().s;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

// Dropping 11 bits leaves 53, which a double holds exactly; the largest value scales to just below
// 1.
double Random::uniform() { return static_cast<double>(nextRaw() >> 11) * 0x1.0p-53; }

void Random::setSeed(std::uint64_t seed) { seedState(state(), seed); }

std::uint64_t Random::seed() { return state().seed; }

}  // namespace platform
