#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/VX_9Block.hpp"
#include "foundation/VX_IconContainer.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/text/TextField.hpp"
#include "vx/VX_EngineServices.hpp"
#include "vx/services/VX_ViewPieces.hpp"

class VX_AbilityContainer;
class VX_StatusEffect;

// The card of a spell-deck card, a unit ability, a passive ability or a status effect:
// large icon, name, card type, cost and text, and a cancel button on an effect's card.
// The rules fill it through its card user; the large icon belongs to the card user and
// the card only places it (and detaches it, never releases it).
class VX_SpellDetailsPane : public VX_SpellCardPiece {
public:
    static constexpr std::uint32_t EFFECT_TINT = 0xFF9900;
    static constexpr double EFFECT_TINT_STRENGTH = 0.75;

    VX_SpellDetailsPane();

    // Fills the card from the container; null keeps what is shown.
    void setCardUser(VX_AbilityContainer* container) override;
    // Fills the card from a status effect; null keeps what is shown.
    void setCardUser(VX_StatusEffect* effect) override;
    // Fills the card again from the same user.
    void refresh() override;
    // The user is being released: the card lets go of it and its icon, keeping its texts.
    void forget(const void* user) override;
    // Detaches the previous icon and places this one at the ability-icon rectangle.
    void addIcon(const std::shared_ptr<platform::DisplayObject>& icon);

    // `engine`: where the card's layout writes the ability-icon rectangle, and what makes
    // icons; `onCloseEffectCard`: what the cancel button of an effect's card does. The texts
    // the card shows are plain state (the rules' tests read them).
    int fills = 0;

    std::shared_ptr<platform::TextField> cardName, cardTypeField, costLabel, castingCost, cardText;
    std::shared_ptr<VX_IconContainer> spellCard, manaIcon, cardIcon;
    std::shared_ptr<VX_TouchButton> cancelButton;
    const std::shared_ptr<platform::DisplayObject>& shownIcon() const { return icon_; }
    VX_EngineServices::IconRect abilityIconRect() const { return iconRect_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 234; }
    std::uint32_t origHeight() const override { return 234; }
    void handleDraw() override;

private:
    // A long title or card type shrinks to stay inside the card.
    void fitTitles();
    void clearParts();
    void placeIcon();
    void showCost(bool mana);
    std::shared_ptr<platform::DisplayObject> icon_;
    std::shared_ptr<platform::Bitmap> back_ = std::make_shared<platform::Bitmap>(nullptr, true);
    VX_EngineServices::IconRect iconRect_{8, 13, 56, 56};
};
