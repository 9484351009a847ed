#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/RDrawClip.hpp"
#include "platform/text/TextField.hpp"

// A plain drawn panel of the battle screen: a filled, bordered rectangle with one HTML
// text. It stands in for the side bars, the bottom bar and the heads-up pieces whose
// own art is drawn elsewhere, so the screen is laid out and readable in the meantime.
class VX_BattlePanel : public RDrawClip {
public:
    VX_BattlePanel(std::string panelName, std::uint32_t fill, double fillAlpha = 1);

    // The text shown; set again with the same text it changes nothing.
    void setText(const std::string& html);
    const std::string& text() const { return html_; }
    // The item size the layout gives; kept for the text size.
    void setItemSize(double w, double h);
    unsigned itemWidth() const { return itemWidth_; }
    const std::shared_ptr<platform::TextField>& field() const { return field_; }

protected:
    void handleDraw() override;

private:
    std::uint32_t fill_;
    double fillAlpha_;
    std::string html_;
    unsigned itemWidth_ = 0, itemHeight_ = 0;
    std::shared_ptr<platform::TextField> field_;
};
