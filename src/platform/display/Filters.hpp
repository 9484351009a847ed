#pragma once

#include <array>
#include <cstdint>
#include <variant>

namespace platform {

// A soft halo of one colour around (or inside) the object's opaque pixels.
struct GlowFilter {
    std::uint32_t color = 0xFF0000;  // 0xRRGGBB
    double alpha = 1;
    double blurX = 6, blurY = 6;     // pixels
    double strength = 2;             // how strongly the halo is filled (0..255)
    int quality = 1;                 // blur passes
    bool inner = false;
    bool knockout = false;           // draw the halo only
    bool operator==(const GlowFilter&) const = default;
};

// A 4 x 5 matrix over (r, g, b, a, 1) in 0..255 units, row by row:
// r' = m[0]*r + m[1]*g + m[2]*b + m[3]*a + m[4], and so on for g', b', a'.
struct ColorMatrixFilter {
    std::array<double, 20> matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    bool operator==(const ColorMatrixFilter&) const = default;
};

using Filter = std::variant<GlowFilter, ColorMatrixFilter>;

// Builds colour matrices from the four usual picture adjustments.
// brightness, contrast and saturation run from -100 to 100, hue from -180 to 180 degrees.
class ColorMatrix {
public:
    static ColorMatrixFilter adjust(double brightness, double contrast, double saturation, double hue);
    static std::array<double, 20> brightness(double value);
    static std::array<double, 20> contrast(double value);
    static std::array<double, 20> saturation(double value);
    static std::array<double, 20> hue(double degrees);
    // `second` applied after `first`.
    static std::array<double, 20> concat(const std::array<double, 20>& second, const std::array<double, 20>& first);
};

}  // namespace platform
