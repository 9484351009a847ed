#pragma once

#include <memory>

#include "foundation/RDrawClip.hpp"

// The plain background of the bottom bar: its one part stretched to the bar's size.
class VX_BottomBar : public RDrawClip {
public:
    explicit VX_BottomBar(bool openGate = false);
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 50; }
    std::uint32_t origHeight() const override { return 50; }
    void handleDraw() override;

private:
    std::shared_ptr<platform::Bitmap> bitmap_ = std::make_shared<platform::Bitmap>();
};
