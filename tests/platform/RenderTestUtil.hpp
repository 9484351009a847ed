#pragma once
// Test helpers: render a display tree headless and look at its pixels.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/Renderer.hpp"

namespace vxtest {

// Renders a stage (its size) and returns the frame.
inline std::shared_ptr<platform::BitmapData> renderStage(const platform::Stage& stage) {
    platform::Renderer r;
    r.renderStage(stage);
    return r.frameShared();
}

// Renders any object at its own transform onto a w x h image of `background`.
inline std::shared_ptr<platform::BitmapData> render(const platform::DisplayObject& root, int w, int h,
                                                    std::uint32_t background = 0x000000) {
    return platform::renderToImage(root, w, h, background);
}

// The RGB of a pixel (alpha dropped).
inline std::uint32_t rgbAt(const platform::BitmapData& img, int x, int y) { return img.getPixel(x, y); }

// Whether each channel of two RGB colours differs by at most `tolerance`.
inline ::testing::AssertionResult colorNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 2) {
    for (int sh : {16, 8, 0}) {
        int a = int((actual >> sh) & 0xFF), e = int((expected >> sh) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            std::ostringstream os;
            os << std::hex << "colour 0x" << actual << " is not near 0x" << expected;
            return ::testing::AssertionFailure() << os.str();
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace vxtest
