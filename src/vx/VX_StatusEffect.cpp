/*
 * Holds an effect's texts and creates its two icons on demand. A tap on the small icon registers
 * the effect with the engine as the one on the card and switches the view. After destruct no icon
 * is made and no card is opened, and the engine's pointer to this effect is cleared if it was the
 * one shown.
 */
#include "vx/VX_StatusEffect.hpp"

#include "foundation/RM.hpp"
#include "vx/VX_EngineServices.hpp"

VX_StatusEffect::VX_StatusEffect(VX_EngineServices& engine, std::string iconClassName, std::string name,
                                 std::string text, bool negative)
    : effectName(std::move(name)), effectText(std::move(text)), negativeEffect(negative), engine_(&engine),
      iconClassName_(std::move(iconClassName)), self_(std::make_shared<VX_StatusEffect*>(this)) {}

VX_StatusEffect::~VX_StatusEffect() {
    // The effect card must never be left pointing at a freed effect.
    if (!released_ && engine_ && engine_->spellCardEffect() == this) engine_->setSpellCardEffect(nullptr);
}

std::string VX_StatusEffect::baseName(const std::string& name) {
    // Only a match at position 0 counts: "Superior Haste" becomes "Haste", while a name with the
    // word further in stays whole.
    const std::string prefix = SUPERIOR_PREFIX;
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

std::shared_ptr<platform::DisplayObject> VX_StatusEffect::getSmallEffectGraphic() {
    if (!smallIcon_ && !released_) {
        std::weak_ptr<VX_StatusEffect*> self = self_;
        smallIcon_ = engine_->createEffectIcon(iconClassName_, engine_->effectIconRect(), [self] {
            if (auto effect = self.lock()) (*effect)->showEffectCard();
        });
    }
    return smallIcon_;
}

std::shared_ptr<platform::DisplayObject> VX_StatusEffect::iconContainer() {
    if (!largeIcon_ && !released_) largeIcon_ = engine_->createEffectIcon(iconClassName_, engine_->abilityIconRect(), {});
    return largeIcon_;
}

void VX_StatusEffect::showEffectCard() {
    if (released_) return;
    engine_->setSpellCardEffect(this);
    engine_->switchView("statusEffect");
}

void VX_StatusEffect::destruct() {
    if (released_) return;
    // Set before the icons go, so that a call arriving during the release cannot create new ones.
    released_ = true;
    self_.reset();
    RM::destruct(smallIcon_);
    RM::destruct(largeIcon_);
    removeFunction = nullptr;
    // If this effect's card is open, the view returns to the unit card; the destructor only clears
    // the pointer.
    if (engine_->spellCardEffect() == this) {
        engine_->setSpellCardEffect(nullptr);
        engine_->switchView("unit");
    }
}
