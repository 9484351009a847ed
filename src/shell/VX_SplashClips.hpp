#pragma once

#include <memory>
#include <string>

#include "foundation/RDrawClip.hpp"
#include "platform/display/Bitmap.hpp"

// A drawn clip that shows one piece of the program's own vector art as a bitmap made at
// the size it is given (each axis stretched on its own). Takes no pointer input unless
// its holder turns it on.
class VX_SvgClip : public RDrawClip {
public:
    VX_SvgClip(std::string svg, std::uint32_t referenceWidth, std::uint32_t referenceHeight);
    void destruct() override;
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }

protected:
    std::uint32_t origWidth() const override { return refWidth_; }
    std::uint32_t origHeight() const override { return refHeight_; }
    void handleDraw() override;

private:
    std::string svg_;
    std::uint32_t refWidth_;
    std::uint32_t refHeight_;
    std::shared_ptr<platform::Bitmap> bitmap_;
};

// The stage background behind the menu screens, for the whole run.
class VX_Background : public VX_SvgClip {
public:
    VX_Background();
    // Hidden (while a battle covers the stage), its stage-sized pixels go; shown again, it
    // draws them anew at the size it has been given meanwhile.
    void setShown(bool shown);
    bool pixelsReleased() const { return released_; }

protected:
    void handleDraw() override;

private:
    bool released_ = false;
};

// The product logo of the splash and the title screen.
class VX_VexmoorLogo : public VX_SvgClip {
public:
    VX_VexmoorLogo();
};

// The maker logo.
class VX_QuillstoneLogo : public VX_SvgClip {
public:
    VX_QuillstoneLogo();
};

// The product logo of the chat lobby.
class VX_VexmoorLogo2 : public VX_SvgClip {
public:
    VX_VexmoorLogo2();
};

// The loader's bar: a frame and its fill `progressFill`, which shows one of 100 steps.
class VX_ProgressBar : public RDrawClip {
public:
    static constexpr int kSteps = 100;
    VX_ProgressBar();
    void showStep(int step);
    int step() const { return step_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 400; }
    std::uint32_t origHeight() const override { return 24; }
    void handleDraw() override;

private:
    int step_ = 1;
    std::shared_ptr<platform::Bitmap> frame_;
    std::shared_ptr<platform::Bitmap> progressFill_;
};
