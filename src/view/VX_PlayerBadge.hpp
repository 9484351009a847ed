#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/RDrawClip.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/text/TextField.hpp"

struct VX_BadgeState;

// One player's row in the players pane: portrait, name, counts of cards, mana and
// valor, a team strip in team games, the looks of an eliminated, disconnected or
// departed player, and the "Drop" button of the disconnect allowance. The static
// parts are flattened into one bitmap at the bottom; the three counts stay live.
class VX_PlayerBadge : public RDrawClip {
public:
    static constexpr const char* DROP_LABEL = "<font size = '33'>Drop</font>";
    static constexpr double TEAM_TINT = 0.1;

    // The name is the player's own text: the badge escapes it wherever it shows it.
    explicit VX_PlayerBadge(const std::string& name = "", const std::string& art = "", std::uint32_t profileColor = 0,
                            std::uint32_t teamColor = 0, int teamNumber = 0);

    const std::string& playerName() const { return name_; }
    const std::string& art() const { return art_; }
    void setArt(const std::string& name);
    std::uint32_t profileColor() const { return profileColor_; }
    void setProfileColor(std::uint32_t color);
    std::uint32_t pteamColor() const { return teamColor_; }
    void setPteamColor(std::uint32_t color);
    int teamNumber() const { return teamNumber_; }
    // Does not mark for redrawing: the strip changes at the next draw.
    void setTeamNumber(int n) { teamNumber_ = n; }
    bool eliminated() const { return eliminated_; }
    void setEliminated(bool on);
    bool disconnected() const { return disconnected_; }
    void setDisconnected(bool on);
    bool asyncDisconnected() const { return asyncDisconnected_; }
    void setAsyncDisconnected(bool on);
    bool showDropButton() const { return showDrop_; }
    void setShowDropButton(bool on);
    void addArt(const std::string& name, std::uint32_t color);
    // Writes the rules' badge record (counts, looks, drop button) and draws.
    void applyState(const VX_BadgeState& state);

    // The height is never more than width x 70 / 278.
    void setSize(double w, double h) override;

    // Written by the owner as decimal text.
    std::shared_ptr<platform::TextField> cardsLeft;
    std::shared_ptr<platform::TextField> manaLeft;
    std::shared_ptr<platform::TextField> valor;
    std::shared_ptr<platform::TextField> dropTimerField;
    // Made at the first showDropButton(true), kept afterwards; null before.
    const std::shared_ptr<VX_TouchButton>& dropButton() const { return dropButton_; }
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }
    // The team text drawn ("T2"), empty without a team.
    const std::string& teamText() const { return teamText_; }
    // The mark over the portrait drawn last: "disconnect_icon", "xMarker_icon" or empty.
    const std::string& markShown() const { return markShown_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 309; }
    std::uint32_t origHeight() const override { return 70; }
    void handleDraw() override;

private:
    std::string name_;
    std::string art_;
    std::uint32_t profileColor_ = 0;
    std::uint32_t teamColor_ = 0;
    int teamNumber_ = 0;
    bool eliminated_ = false;
    bool disconnected_ = false;
    bool asyncDisconnected_ = false;
    bool showDrop_ = false;
    std::string teamText_;
    std::string markShown_;
    std::shared_ptr<platform::TextField> nameField_;
    std::shared_ptr<platform::Bitmap> bitmap_ = std::make_shared<platform::Bitmap>(nullptr, true);
    std::shared_ptr<VX_TouchButton> dropButton_;
};
