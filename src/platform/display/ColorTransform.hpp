#pragma once

#include <cstdint>

namespace platform {

// Per-channel colour change: channel' = channel * multiplier + offset (offsets
// in 0..255 units), applied to un-premultiplied colour.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // Only the opacity changes (drawn with a plain alpha, no pixel pass).
    bool isAlphaOnly() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 &&
               greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // A tint toward `rgb` by `amount` (0 removes it); opacity untouched.
    static ColorTransform tint(std::uint32_t rgb, double amount) {
        ColorTransform t;
        double keep = 1 - amount;
        t.redMultiplier = t.greenMultiplier = t.blueMultiplier = keep;
        t.redOffset = amount * ((rgb >> 16) & 0xFF);
        t.greenOffset = amount * ((rgb >> 8) & 0xFF);
        t.blueOffset = amount * (rgb & 0xFF);
        return t;
    }
    // Every colour channel set to `rgb`, opacity kept (the colour property).
    static ColorTransform solid(std::uint32_t rgb) { return tint(rgb, 1.0); }

    // `inner` applied first, then this.
    ColorTransform concat(const ColorTransform& inner) const {
        ColorTransform r;
        r.redMultiplier = redMultiplier * inner.redMultiplier;
        r.greenMultiplier = greenMultiplier * inner.greenMultiplier;
        r.blueMultiplier = blueMultiplier * inner.blueMultiplier;
        r.alphaMultiplier = alphaMultiplier * inner.alphaMultiplier;
        r.redOffset = redOffset + redMultiplier * inner.redOffset;
        r.greenOffset = greenOffset + greenMultiplier * inner.greenOffset;
        r.blueOffset = blueOffset + blueMultiplier * inner.blueOffset;
        r.alphaOffset = alphaOffset + alphaMultiplier * inner.alphaOffset;
        return r;
    }
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform
