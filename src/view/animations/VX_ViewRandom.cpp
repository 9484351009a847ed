/*
 * One engine, seeded with a constant on first use, feeds every caller in turn.
 */
#include "view/animations/VX_ViewRandom.hpp"

#include <random>

namespace VX_ViewRandom {

double between(double low, double high) {
    static std::minstd_rand engine(20261226u);
    std::uniform_real_distribution<double> d(low, high);
    return d(engine);
}

}  // namespace VX_ViewRandom
