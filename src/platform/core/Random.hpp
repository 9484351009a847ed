#pragma once

#include <cstdint>

namespace platform {

// The one uniform random source of the program. The generator is xoshiro256** seeded
// through splitmix64, so a seed gives the same sequence on every machine and library.
// Unseeded runs take a seed from the system at start; tests and headless runs set one.
class Random {
public:
    Random() = delete;

    // A real in [0, 1) with 53 random bits.
    static double uniform();
    // The next raw 64-bit output.
    static std::uint64_t nextRaw();
    static void setSeed(std::uint64_t seed);
    // The seed last set (or drawn at start).
    static std::uint64_t seed();
};

}  // namespace platform
