#pragma once

#include <memory>
#include <string>

#include "foundation/RDrawClip.hpp"
#include "platform/text/TextField.hpp"

struct VX_ResourceBarState;

// The local player's card, mana and valor counts and the turn clock, or the game's
// logo for a spectator. Icons, background and logo are flattened; the four texts live.
class VX_ResourceBar : public RDrawClip {
public:
    static constexpr std::uint32_t TIME_RUNNING = 0xFFFFFF;
    static constexpr std::uint32_t TIME_PAUSED = 0x999999;

    explicit VX_ResourceBar(bool openGate = false);

    bool resourcesVisible() const { return resourcesVisible_; }
    void setResourcesVisible(bool on);
    bool turnTimeVisible() const { return turnTimeVisible_; }
    void setTurnTimeVisible(bool on);
    bool infinityVisible() const { return infinityVisible_; }
    void setInfinityVisible(bool on);
    bool logoVisible() const { return logoVisible_; }
    void setLogoVisible(bool on);

    void refreshCardPool(int n) { cardField->setText(std::to_string(n)); }
    void refreshManaPool(int n) { manaField->setText(std::to_string(n)); }
    void refreshValorPool(int n) { valorField->setText(std::to_string(n)); }
    void refreshTime(const std::string& text) { timeField->setText(text); }
    // Writes the rules' record of the bar (counts, clock text and colour, faces) and draws.
    void applyState(const VX_ResourceBarState& state);

    std::shared_ptr<platform::TextField> cardField;
    std::shared_ptr<platform::TextField> manaField;
    std::shared_ptr<platform::TextField> valorField;
    std::shared_ptr<platform::TextField> timeField;
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }
    // Where the logo was drawn (x in pixels); -1 when not shown.
    double logoX() const { return logoX_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 234; }
    std::uint32_t origHeight() const override { return 39; }
    void handleDraw() override;

private:
    bool resourcesVisible_ = true;
    bool turnTimeVisible_ = true;
    bool infinityVisible_ = false;
    bool logoVisible_ = false;
    double logoX_ = -1;
    std::shared_ptr<platform::Bitmap> bitmap_ = std::make_shared<platform::Bitmap>(nullptr, true);
};
