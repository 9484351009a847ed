#pragma once

#include <memory>
#include <string>

#include "foundation/RTButton.hpp"
#include "platform/display/Bitmap.hpp"

namespace platform {
class TextField;
class Shape;
}

// A picture button of the menus: a mission's picture inside a frame, a dark band with
// its title and its description below, composed into one cached bitmap. It has no
// click callback of its own: owners listen for the pointer going down on it.
class VX_MissionButton : public RTButton {
public:
    static constexpr unsigned kWidth = 386, kHeight = 400;
    static constexpr unsigned kAltWidth = 230, kAltHeight = 296;

    // Vertical places of the parts in reference units, for the normal and the alternative size.
    struct Placement {
        double borderHeight, blackPaneTop, blackPaneHeight, titleTop, descriptionTop;
    };
    static Placement placement(bool alt);

    explicit VX_MissionButton(const std::string& image = "", const std::string& title = "",
                              const std::string& description = "");

    bool useAltSize() const { return useAltSize_; }
    void setUseAltSize(bool on);
    const std::string& missionImageClass() const { return image_; }
    void setMissionImageClass(const std::string& name);
    const std::string& missionTitleText() const { return title_; }
    void setMissionTitleText(const std::string& text);
    const std::string& missionDescriptionText() const { return description_; }
    void setMissionDescriptionText(const std::string& text);

    // Where the title and the description stood at the last drawing (button pixels).
    double titleTop() const { return titleTop_; }
    double descriptionTop() const { return descriptionTop_; }
    const std::shared_ptr<platform::Bitmap>& snapshot() const { return snapshot_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return useAltSize_ ? kAltWidth : kWidth; }
    std::uint32_t origHeight() const override { return useAltSize_ ? kAltHeight : kHeight; }
    void handleDraw() override;
    bool followsDensity() const override { return true; }

private:
    void changed();
    std::string image_, title_, description_;
    bool useAltSize_ = false;
    double titleTop_ = 0, descriptionTop_ = 0;
    std::shared_ptr<platform::Bitmap> snapshot_ = std::make_shared<platform::Bitmap>(nullptr, true);
};
