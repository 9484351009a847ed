#pragma once

#include <memory>
#include <string>

#include "foundation/RDrawClip.hpp"
#include "platform/text/TextField.hpp"

// A coloured bar with a stat icon at its left and a live value at its right.
class VX_StatBar : public RDrawClip {
public:
    explicit VX_StatBar(bool openGate = false, const std::string& stat = "life");

    const std::string& stat() const { return myStat; }
    void setStat(const std::string& s);
    // The value as plain text; setting shows the HTML at once and marks the bar dirty.
    std::string statText() const { return value->text(); }
    void setStatText(const std::string& html);
    void destruct() override;

    std::shared_ptr<platform::TextField> value = std::make_shared<platform::TextField>();
    const std::shared_ptr<platform::Sprite>& iconSlotPart() const { return iconSlot; }
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return statBM; }
    // The art name of the bar for a stat.
    static std::string barArtFor(const std::string& stat);

protected:
    std::uint32_t origWidth() const override { return 58; }
    std::uint32_t origHeight() const override { return 22; }
    void handleDraw() override;
    void convertToBitmap() override;

private:
    std::string myStat;
    std::shared_ptr<platform::Sprite> iconSlot = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::DisplayObject> statBar;
    std::shared_ptr<platform::Bitmap> statBM = std::make_shared<platform::Bitmap>(nullptr, true);
    std::shared_ptr<platform::DisplayObject> myIcon;
};
