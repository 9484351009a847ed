/*
 * Turns four picture adjustments into a single 4 x 5 colour matrix. Each adjustment first becomes
 * its own matrix, with the input limited to its range. These are then multiplied together, so a
 * pixel passes through hue, saturation, contrast and brightness in that order, with alpha
 * unchanged.
 */
#include "platform/display/Filters.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
using M = std::array<double, 20>;
constexpr M kIdentity{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
// Luminance weights of linear red, green and blue.
constexpr double kLumR = 0.3086, kLumG = 0.6094, kLumB = 0.0820;
// Infinity counts as 0 like NaN, not as the limit, so a bad input means no adjustment.
double clampTo(double v, double lim) { return std::clamp(std::isfinite(v) ? v : 0.0, -lim, lim); }
}  // namespace

M ColorMatrix::concat(const M& second, const M& first) {
    M out{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            double v = 0;
            for (int k = 0; k < 4; ++k) v += second[row * 5 + k] * first[k * 5 + col];
            // Both matrices act as if they had a fifth row 0 0 0 0 1, so only the last column
            // picks up the second offset.
            if (col == 4) v += second[row * 5 + 4];
            out[row * 5 + col] = v;
        }
    }
    return out;
}

M ColorMatrix::brightness(double value) {
    double off = clampTo(value, 100) / 100.0 * 255.0;
    M m = kIdentity;
    m[4] = m[9] = m[14] = off;
    return m;
}

M ColorMatrix::contrast(double value) {
    double v = clampTo(value, 100);
    // Up to 4x steeper at +100, flat grey at -100.
    double scale = v >= 0 ? 1 + 3 * v / 100.0 : 1 + v / 100.0;
    // Keeps level 128 fixed: at +100 the scale is 4 and the offset -384, and 4 * 128 - 384 = 128.
    double off = 128 * (1 - scale);
    M m = kIdentity;
    m[0] = m[6] = m[12] = scale;
    m[4] = m[9] = m[14] = off;
    return m;
}

M ColorMatrix::saturation(double value) {
    double s = 1 + clampTo(value, 100) / 100.0;  // 0 grey .. 2 twice as vivid
    // The weights add up to 1, so each row does too and greys stay unchanged.
    double ir = (1 - s) * kLumR, ig = (1 - s) * kLumG, ib = (1 - s) * kLumB;
    return {ir + s, ig, ib, 0, 0, ir, ig + s, ib, 0, 0, ir, ig, ib + s, 0, 0, 0, 0, 0, 1, 0};
}

M ColorMatrix::hue(double degrees) {
    double r = clampTo(degrees, 180) * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    // Rotation about the grey axis keeping luminance.
    return {kLumR + cs * (1 - kLumR) + sn * (-kLumR), kLumG + cs * (-kLumG) + sn * (-kLumG),
            kLumB + cs * (-kLumB) + sn * (1 - kLumB), 0, 0,
            kLumR + cs * (-kLumR) + sn * 0.143, kLumG + cs * (1 - kLumG) + sn * 0.140,
            kLumB + cs * (-kLumB) + sn * -0.283, 0, 0,
            kLumR + cs * (-kLumR) + sn * (-(1 - kLumR)), kLumG + cs * (-kLumG) + sn * kLumG,
            kLumB + cs * (1 - kLumB) + sn * kLumB, 0, 0,
            0, 0, 0, 1, 0};
}

ColorMatrixFilter ColorMatrix::adjust(double b, double c, double s, double h) {
    // Brightness comes last so that contrast does not multiply its offset: brightness 10 adds 25.5
    // even at contrast 100.
    M m = concat(brightness(b), concat(contrast(c), concat(saturation(s), hue(h))));
    ColorMatrixFilter f;
    f.matrix = m;
    return f;
}

}  // namespace platform
