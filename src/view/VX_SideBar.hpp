#pragma once

#include <memory>
#include <string>

#include "foundation/RDrawClip.hpp"

// The plain background of a side bar: a black pane with a black and a gold border on
// the edge that faces the board ("left" puts them at its right edge).
class VX_SideBar : public RDrawClip {
public:
    static constexpr double BLACK_BORDER = 2;
    static constexpr double GOLD_BORDER = 1;

    explicit VX_SideBar(bool openGate = false, const std::string& alignment = "right");
    const std::string& alignment() const { return alignment_; }
    void setAlignment(const std::string& a);
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 50; }
    std::uint32_t origHeight() const override { return 50; }
    void handleDraw() override;

private:
    std::string alignment_;
    std::shared_ptr<platform::Bitmap> bitmap_ = std::make_shared<platform::Bitmap>();
};
