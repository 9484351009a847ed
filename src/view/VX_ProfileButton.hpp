#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/RTButton.hpp"
#include "vx/services/VX_ViewPieces.hpp"
#include "platform/text/TextField.hpp"

// One unit's portrait with one of its stats under it: the own-units pane, the event
// pop-up and the dice display show units through it. Only the bitmap and the live
// value text stay on display.
class VX_ProfileButton : public VX_ProfileButtonPiece {
public:
    static constexpr double TEAM_TINT = 0.1;
    static constexpr double STATE_TINT = 0.5;

    VX_ProfileButton(const std::string& art = "", std::uint32_t profileColor = 0, const std::string& stat = "life",
                     int tintColor = 0, double tintAlpha = 0);

    // The bar art of a stat: orange for strength, green for defense, red otherwise.
    static std::string barArtFor(const std::string& stat);

    const std::string& art() const { return art_; }
    void setArt(const std::string& name);
    std::uint32_t profileColor() const { return profileColor_; }
    void setProfileColor(std::uint32_t c);
    const std::string& stat() const { return stat_; }
    void setStat(const std::string& s);
    std::string statText() const { return value->text(); }
    void setStatText(const std::string& html);
    bool defeated() const override { return defeated_; }
    // Marks and draws at once when shown.
    void setDefeated(bool on) override;
    void addArt(const std::string& name, std::uint32_t color);
    // Alpha 0: no tint; any other alpha tints the portrait at 0.5.
    void tintProfile(int color, double alpha) override;
    int tintColor() const override { return tintColor_; }
    void setValueHtml(const std::string& html) override { value->setHtmlText(html); }

    std::shared_ptr<platform::TextField> value;
    std::shared_ptr<platform::Bitmap> profileButtonBM = std::make_shared<platform::Bitmap>(nullptr, true);
    // What the last draw flattened, for the looks a test checks.
    bool markDrawn() const { return markDrawn_; }
    const std::string& barDrawn() const { return barDrawn_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 70; }
    std::uint32_t origHeight() const override { return 91; }
    void handleDraw() override;
    void showUpState() override;
    void showDownState() override;
    void showDisabledState() override;

private:
    void drawNowIfShown();
    std::string art_;
    std::uint32_t profileColor_ = 0;
    std::string stat_ = "life";
    int tintColor_ = -1;
    bool defeated_ = false;
    bool markDrawn_ = false;
    std::string barDrawn_;
    double valueX_ = 0, valueY_ = 0;
};
