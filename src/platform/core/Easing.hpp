#pragma once

#include <cmath>
#include <numbers>

namespace platform {

// Easing curves: the value after t of d ticks of a change c starting at b.
// A duration of 0 or less gives the end value.
struct Easing {
    Easing() = delete;

    static double linear(double t, double b, double c, double d) {
        if (d <= 0) return b + c;
        return c * t / d + b;
    }
    static double quadraticIn(double t, double b, double c, double d) {
        if (d <= 0) return b + c;
        t /= d;
        return c * t * t + b;
    }
    static double quadraticOut(double t, double b, double c, double d) {
        if (d <= 0) return b + c;
        t /= d;
        return -c * t * (t - 2) + b;
    }
    static double quadraticInOut(double t, double b, double c, double d) {
        if (d <= 0) return b + c;
        t /= d / 2;
        if (t < 1) return c / 2 * t * t + b;
        t -= 1;
        return -c / 2 * (t * (t - 2) - 1) + b;
    }
    static double quinticOut(double t, double b, double c, double d) {
        if (d <= 0) return b + c;
        t = t / d - 1;
        return c * (t * t * t * t * t + 1) + b;
    }
    // Overshoots and settles; period 0.3 of the duration, amplitude the change.
    static double elasticOut(double t, double b, double c, double d) {
        if (d <= 0) return b + c;
        if (t == 0) return b;
        t /= d;
        if (t == 1) return b + c;
        const double period = d * 0.3;
        const double shift = period / 4;
        return c * std::pow(2.0, -10 * t) * std::sin((t * d - shift) * (2 * std::numbers::pi) / period) + c + b;
    }
};

}  // namespace platform
