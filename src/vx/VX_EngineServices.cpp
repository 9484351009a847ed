/*
 * Supplies the default builders for deck cards and tappable icons, handing each new object to the
 * caller as a shared pointer.
 */
#include "vx/VX_EngineServices.hpp"

#include "foundation/VX_IconContainer.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"

std::shared_ptr<VX_DeckCard> VX_EngineServices::createSpellCard(const std::string& spellClass,
                                                                const std::string& cardName, int deckIndex) {
    // The card gets this object as a plain pointer, which confers no ownership of it.
    return std::make_shared<VX_SpellAction>(this, spellClass, cardName, deckIndex);
}

std::shared_ptr<platform::DisplayObject> VX_EngineServices::createEffectIcon(const std::string& art,
                                                                             const IconRect& rect,
                                                                             std::function<void()> onTap) {
    auto icon = std::make_shared<VX_IconContainer>(art);
    icon->x = rect.x;
    icon->y = rect.y;
    icon->setSize(rect.width, rect.height);
    // An empty callback is never wrapped, because calling it on a tap would throw; a real one is
    // copied into the handler, so what it captured must outlive the icon's taps.
    if (onTap) icon->setOnClick([onTap] { onTap(); });
    icon->draw();
    return icon;
}
