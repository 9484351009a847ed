#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/Bitmap.hpp"
#include "platform/display/DisplayObject.hpp"

namespace platform {

class Stage;

// Draws a display tree with cairo into an ARGB frame. A frame in which nothing
// changed is not drawn again; objects with filters, colour transforms or
// cacheAsBitmap keep a cached bitmap that is reused while they do not change.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the stage at its size times its content scale. Returns false when
    // nothing changed since the last call (the frame is left as it was).
    bool renderStage(const Stage& stage);
    // The last frame (0 x 0 before the first, or for a stage of zero size).
    const BitmapData& frame() const { return *frame_; }
    std::shared_ptr<BitmapData> frameShared() const { return frame_; }
    // Forget the previous frame so that the next call draws everything.
    void invalidate() { lastSignature_ = 0; }

    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t framesSkipped() const { return framesSkipped_; }

    // Draws `source` and its children (ignoring its own transform) into
    // `target` through `matrix`.
    static void drawInto(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                         const ColorTransform* ct, bool smoothing);

private:
    std::shared_ptr<BitmapData> frame_;
    std::uint64_t lastSignature_ = 0;
    std::uint64_t framesDrawn_ = 0, framesSkipped_ = 0;
};

// Renders `root` (at its own position, scale and rotation) onto a new opaque
// image of the given size filled with `background` (0xRRGGBB). For tests and tools.
std::shared_ptr<BitmapData> renderToImage(const DisplayObject& root, int width, int height,
                                          std::uint32_t background = 0x000000);

}  // namespace platform
