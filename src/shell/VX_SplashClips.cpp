/*
 * Turns SVG text into bitmaps at the size a clip is given, so a resized clip gets newly made
 * pixels instead of stretched ones. The background and the logos supply art and a reference size,
 * and the shared draw handler does the rest; the background can also let its pixels go and skip
 * drawing while hidden. The progress bar keeps two bitmaps and shows a step by scaling the fill,
 * which needs no new raster.
 */
#include "shell/VX_SplashClips.hpp"

#include <algorithm>

#include "foundation/RM.hpp"
#include "platform/resources/BundleArt.hpp"
#include "vx/SplashArt.hpp"

VX_SvgClip::VX_SvgClip(std::string svg, std::uint32_t referenceWidth, std::uint32_t referenceHeight)
    : svg_(std::move(svg)), refWidth_(referenceWidth), refHeight_(referenceHeight) {
    mouseEnabled = false;
    mouseChildren = false;
    bitmap_ = std::make_shared<platform::Bitmap>(nullptr, true);
    addChild(bitmap_);
    setSize(refWidth_, refHeight_);
    setZDraw(true);
}

void VX_SvgClip::handleDraw() {
    if (myWidth > 0 && myHeight > 0) {
        // The old pixels go before the new raster is made, so the two need not be held together.
        bitmap_->clearContent();
        bitmap_->setBitmapData(
            platform::rasterizeSvgText(svg_, static_cast<int>(myWidth), static_cast<int>(myHeight)));
    }
    RDrawClip::handleDraw();
}

void VX_SvgClip::destruct() {
    if (bitmap_) bitmap_->clearContent();
    RM::destruct(bitmap_);
    RDrawClip::destruct();
}

VX_Background::VX_Background() : VX_SvgClip(vx::kBackgroundSvg, 800, 480) {}

void VX_Background::setShown(bool shown) {
    visible = shown;
    if (!shown) {
        if (released_) return;
        released_ = true;
        if (bitmap()) bitmap()->clearContent();
        previewDraw();
        return;
    }
    if (!released_) return;
    // The flag must be cleared before draw(), because handleDraw returns at once while it is set.
    released_ = false;
    draw();
}

void VX_Background::handleDraw() {
    // A size given while hidden is drawn when the background shows again.
    if (released_) return;
    VX_SvgClip::handleDraw();
}
VX_VexmoorLogo::VX_VexmoorLogo() : VX_SvgClip(vx::kVexmoorLogoSvg, 405, 105) {}
VX_QuillstoneLogo::VX_QuillstoneLogo() : VX_SvgClip(vx::kQuillstoneLogoSvg, 300, 118) {}
VX_VexmoorLogo2::VX_VexmoorLogo2() : VX_SvgClip(vx::kVexmoorLogoSvg, 405, 105) {}

VX_ProgressBar::VX_ProgressBar() {
    mouseEnabled = false;
    mouseChildren = false;
    frame_ = std::make_shared<platform::Bitmap>(nullptr, true);
    progressFill_ = std::make_shared<platform::Bitmap>(nullptr, true);
    progressFill_->name = "progressFill";
    addChild(frame_);
    addChild(progressFill_);
    setSize(origWidth(), origHeight());
    setZDraw(true);
}

void VX_ProgressBar::showStep(int step) {
    // Steps outside 1 to 100 are pulled in: 0 gives a scaleX of 0.01, 50 gives 0.5 and 150 gives
    // 1.
    step_ = std::clamp(step, 1, kSteps);
    progressFill_->scaleX = step_ / static_cast<double>(kSteps);
}

void VX_ProgressBar::handleDraw() {
    if (myWidth > 0 && myHeight > 0) {
        const double sx = myWidth / static_cast<double>(origWidth());
        const double sy = myHeight / static_cast<double>(origHeight());
        frame_->setBitmapData(
            platform::rasterizeSvgText(vx::kProgressFrameSvg, static_cast<int>(myWidth), static_cast<int>(myHeight)));
        // The fill is 396 by 20 inside the 400 by 24 frame, leaving 2 on each side. At 800 by 48
        // both scales are 2, so it becomes 792 by 40 at (4, 4). The lower limit of 1 keeps a tiny
        // bar from asking for an empty raster.
        const int fw = std::max(1, static_cast<int>(396 * sx));
        const int fh = std::max(1, static_cast<int>(20 * sy));
        progressFill_->setBitmapData(platform::rasterizeSvgText(vx::kProgressFillSvg, fw, fh));
        progressFill_->x = 2 * sx;
        progressFill_->y = 2 * sy;
        showStep(step_);
    }
    RDrawClip::handleDraw();
}

void VX_ProgressBar::destruct() {
    RM::destruct(frame_);
    RM::destruct(progressFill_);
    RDrawClip::destruct();
}
