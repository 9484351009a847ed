#pragma once

#include <memory>
#include <string>

#include "foundation/RTButton.hpp"

// An icon-only button without pressed or disabled looks: one bitmap of the
// named icon art, drawn at the container's size.
class VX_IconContainer : public RTButton {
public:
    explicit VX_IconContainer(const std::string& icon = "");

    const std::string& icon() const { return myIconClassName; }
    void setIcon(const std::string& name);
    void enable() override;
    void destruct() override;

    std::shared_ptr<platform::Bitmap> bitmap = std::make_shared<platform::Bitmap>(nullptr, true);

protected:
    std::uint32_t origWidth() const override { return kReference; }
    std::uint32_t origHeight() const override { return kReference; }
    void convertToBitmap() override;
    void showEnabledState() override {}
    void showDisabledState() override {}
    void showUpState() override {}
    void showDownState() override {}

private:
    static constexpr std::uint32_t kReference = 44;
    std::string myIconClassName;
};
