#pragma once

#include <memory>
#include <vector>

#include "foundation/RDrawClip.hpp"

// Scales a whole layout uniformly to a size in pixels, keeping its aspect
// ratio: drawn parts are resized and redrawn, plain parts are scaled. The
// parts are the children present when the layout is captured: a subclass (or
// a bundle factory) adds its authored parts and calls captureLayout().
class RScaler : public RDrawClip {
public:
    RScaler();

    struct Coord {
        double x = 0, y = 0, width = 0, height = 0, scaleX = 1, scaleY = 1;
        bool drawn = false;
    };

    // The part whose size is the layout's reference size (taken off the display).
    std::shared_ptr<platform::DisplayObject> scaleArea;
    std::vector<Coord> origCoords;

    virtual void setScale(double factor);
    std::uint32_t originalWidth() const { return origWidth(); }
    std::uint32_t originalHeight() const { return origHeight(); }
    // Fits the reference aspect ratio inside the box; never draws. Skipped (no
    // change) while the reference size is 0.
    void setSize(double w, double h) override;
    void destruct() override;

protected:
    // Takes "scaleArea" off the display, records the authored size and every
    // remaining part in display order, and opens the gates of drawn parts.
    void captureLayout();
    std::uint32_t origWidth() const override;
    std::uint32_t origHeight() const override;
    void handleDraw() override;
    void convertToBitmap() override {}

private:
    std::vector<std::shared_ptr<platform::DisplayObject>> parts_;
};
