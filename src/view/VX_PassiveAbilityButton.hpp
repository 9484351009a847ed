#pragma once

#include <memory>
#include <string>

#include "foundation/RTButton.hpp"
#include "vx/services/VX_ViewPieces.hpp"
#include "platform/display/Shape.hpp"

// The vector art of the passive ability button, held once for every passive button:
// the tile (with its icon slot) and the gradient behind it.
class VX_PassiveAbilityButton_VectorAssets : public platform::Sprite {
public:
    VX_PassiveAbilityButton_VectorAssets();
    static VX_PassiveAbilityButton_VectorAssets& shared();
    std::shared_ptr<platform::Sprite> tile;
    std::shared_ptr<platform::Sprite> iconSlot;
    std::shared_ptr<platform::Shape> gradient;
};

// One passive ability's tile among a unit's action buttons: dimmed with a valor badge
// until the passive is unlocked. Its only child after a draw is its bitmap.
class VX_PassiveAbilityButton : public VX_PassiveButtonPiece {
public:
    static constexpr double STATE_TINT = 0.5;

    VX_PassiveAbilityButton(const std::string& icon = "", bool requiresValor = false, unsigned valorAmount = 0);

    const std::string& icon() const { return icon_; }
    void setIcon(const std::string& name);
    bool requiresValor() const override { return requiresValor_; }
    void setRequiresValor(bool on) override;
    unsigned valorAmount() const { return valorAmount_; }
    void setValorAmount(unsigned v);

    std::shared_ptr<platform::Bitmap> orangeBM = std::make_shared<platform::Bitmap>(nullptr, true);
    // Whether the last draw showed the valor badge.
    bool badgeDrawn() const { return badgeDrawn_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 72; }
    std::uint32_t origHeight() const override { return 72; }
    void handleDraw() override;
    void showUpState() override;
    void showDownState() override {}
    void showDisabledState() override;

private:
    std::string icon_;
    bool requiresValor_ = false;
    unsigned valorAmount_ = 0;
    bool badgeDrawn_ = false;
};
