#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.hpp"

namespace platform {

// A text drawn into a bitmap's pixels, kept so that a check of the screen can still read
// it: its box and its drawn glyphs in the bitmap's pixels, and whether the box cut it.
struct BakedText {
    std::string text;
    Rectangle box, ink;
    bool cut = false;
};

// Pixel data: 32-bit ARGB, kept premultiplied in memory as the renderer needs
// it; the pixel accessors speak plain (straight) ARGB.
class BitmapData {
public:
    // The largest side accepted; larger or negative sizes give empty data.
    static constexpr int kMaxSide = 8192;

    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillArgb = 0xFFFFFFFF);
    static std::shared_ptr<BitmapData> create(int width, int height, bool transparent = true,
                                              std::uint32_t fillArgb = 0xFFFFFFFF) {
        return std::make_shared<BitmapData>(width, height, transparent, fillArgb);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    bool disposed() const { return pixels_.empty(); }
    Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }

    // Straight ARGB of a pixel; 0 outside the bitmap.
    std::uint32_t getPixel32(int x, int y) const;
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb);
    // Fills a rectangle with one colour (replacing, not blending).
    void fillRect(const Rectangle& r, std::uint32_t argb);
    // Copies a rectangle of `source` to `dest`; with mergeAlpha the source is
    // blended over what is there, otherwise it replaces it.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point dest, bool mergeAlpha = false);
    // Renders a display object (and its children, ignoring its own position)
    // into this bitmap through `matrix`, optionally colour-transformed.
    void draw(const DisplayObject& source, const Matrix& matrix = {}, const ColorTransform* ct = nullptr,
              bool smoothing = false);
    // Frees the pixels; the bitmap then reads as 0 x 0. Shared pixels are left alone: they
    // go when the last holder lets go of them.
    void dispose();
    // Marks pixels that many bitmaps show at once (art made once per name); nobody writes them.
    void markShared() { shared_ = true; }
    bool isShared() const { return shared_; }
    std::shared_ptr<BitmapData> clone() const;
    // The texts drawn into these pixels by whoever flattened a piece into them (pixels drawn
    // into again and again keep the first kMaxBakedTexts).
    static constexpr std::size_t kMaxBakedTexts = 256;
    std::vector<BakedText> bakedTexts;

    // Raw premultiplied pixels, row by row, `width()` per row.
    std::uint32_t* data() { return pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.data(); }
    // Changes whenever the pixels change; call touch() after writing data() directly.
    std::uint64_t revision() const { return revision_; }
    void touch() { ++revision_; }

    // For the renderer: whether every pixel is opaque, and the box of the pixels that are
    // not fully transparent (x1 <= x0 when none is), worked out once per revision.
    struct Coverage {
        bool opaque = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    const Coverage& coverage() const;
    // For the renderer: the pixels at half the size on each side (each one the mean of up to
    // four), made once per revision; drawing far below the full size samples these instead.
    const BitmapData& halfSize() const;

private:
    int width_ = 0, height_ = 0;
    bool transparent_ = true;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t revision_ = 1;
    bool shared_ = false;
    mutable std::uint64_t coverageRevision_ = 0;
    mutable Coverage coverage_;
    mutable std::uint64_t halfRevision_ = 0;
    mutable std::shared_ptr<BitmapData> half_;
};

// Writes a bitmap as a PNG file; false (with a trace line) on failure.
bool saveImagePng(const BitmapData& image, const std::string& path);
// Reads a PNG file; null (with a trace line) when it cannot be read.
std::shared_ptr<BitmapData> loadImagePng(const std::string& path);

// A display object that shows pixel data at its origin.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false)
        : bitmapData_(std::move(data)), smoothing_(smoothing) {
        kind_ = NodeKind::Bitmap;
    }

    const std::shared_ptr<BitmapData>& bitmapData() const { return bitmapData_; }
    void setBitmapData(std::shared_ptr<BitmapData> data) {
        bitmapData_ = std::move(data);
        markContentChanged();
    }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool on) {
        smoothing_ = on;
        markContentChanged();
    }
    // Small moving art that turns, grows and fades every frame (particles): drawn turned or
    // scaled, it is painted at the whole pixel nearest its place from a picture of its pixels
    // turned and scaled once (smoothed) to the nearest of fixed angle and size steps, kept per
    // pixels and step within a bound of memory, instead of being resampled every frame.
    bool turnsInSteps() const { return turnsInSteps_; }
    void setTurnsInSteps(bool on) {
        turnsInSteps_ = on;
        markContentChanged();
    }
    // Snap to whole pixels when drawn unscaled.
    bool pixelSnapping = true;

    Rectangle contentBounds() const override;
    // Frees the pixel data (unless it is shared) and drops it.
    void clearContent() override;
    std::uint64_t contentSignature() const override;
    std::string describe() const override { return name.empty() ? "[object Bitmap]" : "[object Bitmap " + name + "]"; }

private:
    std::shared_ptr<BitmapData> bitmapData_;
    bool smoothing_ = false;
    bool turnsInSteps_ = false;
};

}  // namespace platform
