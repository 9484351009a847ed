#pragma once

#include <memory>
#include <string>

#include "foundation/RDrawClip.hpp"
#include "foundation/VX_StatBar.hpp"
#include "platform/text/TextField.hpp"
#include "view/VX_EffectsBar.hpp"
#include "vx/VX_EngineServices.hpp"

class VX_Unit;

// The unit card of the battle screen: the shown unit's portrait, its strength, defense
// and life bars, its owner's name (or the link back to the spell for a summon's
// creature), its name and card type, and its status-effect icons. It holds no rules;
// the portrait (the unit's card art) belongs to the unit and is only shown here.
class VX_UnitDetailsPane : public RDrawClip {
public:
    static constexpr const char* RETURN_LINK = "previousCard";
    static constexpr const char* RETURN_TEXT = "Return to Spell";

    VX_UnitDetailsPane();

    VX_Unit* cardUser() const { return cardUserLife_.expired() ? nullptr : cardUser_; }
    // Another unit fills the card; null empties the portrait and the icons and keeps the texts.
    void setCardUser(VX_Unit* unit);
    // Writes the shown unit's strength, defense and life into the bars.
    void refreshStats();
    // Makes the effects bar hold the shown unit's effect icons, in the unit's order: an
    // effect gained adds its icon at the end, one lost takes its icon off.
    void refreshEffects();
    // Where the card writes the portrait and effect-icon rectangles of its layout.
    VX_EngineServices* engine = nullptr;

    std::shared_ptr<VX_StatBar> strengthStat = std::make_shared<VX_StatBar>(true, "strength");
    std::shared_ptr<VX_StatBar> defenseStat = std::make_shared<VX_StatBar>(true, "defense");
    std::shared_ptr<VX_StatBar> lifeStat = std::make_shared<VX_StatBar>(true, "life");
    std::shared_ptr<platform::TextField> playerName;
    std::shared_ptr<platform::TextField> cardName;
    std::shared_ptr<VX_EffectsBar> effectsBar = std::make_shared<VX_EffectsBar>();
    const std::shared_ptr<platform::DisplayObject>& cardArt() const { return cardArt_; }
    // The rectangles of the last layout.
    VX_EngineServices::IconRect portraitRect() const { return portraitRect_; }
    VX_EngineServices::IconRect effectIconRect() const { return effectRect_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 234; }
    std::uint32_t origHeight() const override { return 204; }
    void handleDraw() override;

private:
    void placeCardArt();
    void fitWidth();
    void nameEffectIcons();
    VX_Unit* cardUser_ = nullptr;
    std::weak_ptr<platform::DisplayObject> cardUserLife_;
    std::shared_ptr<platform::DisplayObject> cardArt_;
    std::shared_ptr<platform::Bitmap> back_ = std::make_shared<platform::Bitmap>(nullptr, true);
    VX_EngineServices::IconRect portraitRect_{6, 6, 110, 110};
    VX_EngineServices::IconRect effectRect_{0, 0, 39, 39};
};
