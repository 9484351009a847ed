#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "foundation/RDrawClip.hpp"
#include "vx/services/VX_ViewPieces.hpp"

// The portrait widget of the whole program: a square portrait of a piece of portrait
// art tinted with a colour, optionally marked as defeated, flattened into one smoothed
// bitmap (its only child once drawn). Takes no touches.
class VX_ProfilePane : public RDrawClip, public VX_PortraitPiece {
public:
    static constexpr const char* EMBLEM_ART = "vx.main.screens.chatLobbyAssets.VX_ManaEmblemProfile";
    static constexpr std::uint32_t EMBLEM_COLOR = 0x663300;
    static constexpr const char* BOT_ART = "bot_Profile";
    static constexpr double TEAM_TINT = 0.1;

    explicit VX_ProfilePane(const std::string& art = "", std::uint32_t profileColor = 0, bool defeated = false);

    const std::string& art() const { return art_; }
    void setArt(const std::string& name);
    std::uint32_t profileColor() const { return profileColor_; }
    void setProfileColor(std::uint32_t color);
    bool defeated() const { return defeated_; }
    // The unit's state tint and defeat mark, on the unit card.
    void showUnitState(std::uint32_t tintColor, double tintAlpha, bool defeated) override;
    // Stores, marks and opens the draw gate, so a shown widget redraws at once.
    void setDefeated(bool on);
    void addArt(const std::string& name, std::uint32_t color);
    // Reads an avatar text ("minotaur_Profile-0xFF8000.jpg", "bot", empty) and shows it.
    void createAvatar(const std::string& avatar);
    // The art and colour an avatar text names.
    static std::pair<std::string, std::uint32_t> readAvatar(const std::string& avatar);

    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }
    // The defeat mark, made the first time it is needed; null before.
    const std::shared_ptr<platform::DisplayObject>& defeatMark() const { return defeatMark_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 70; }
    std::uint32_t origHeight() const override { return 70; }
    void handleDraw() override;

private:
    std::string art_;
    std::uint32_t profileColor_ = 0;
    bool defeated_ = false;
    std::shared_ptr<platform::Bitmap> bitmap_ = std::make_shared<platform::Bitmap>(nullptr, true);
    std::shared_ptr<platform::DisplayObject> defeatMark_;
};
