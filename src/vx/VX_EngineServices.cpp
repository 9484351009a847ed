#include "vx/VX_EngineServices.hpp"

#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Shape.hpp"
#include "vx/VX_DeckCard.hpp"

std::shared_ptr<VX_DeckCard> VX_EngineServices::createSpellCard(const std::string& spellClass,
                                                                const std::string& cardName, int deckIndex) {
    return std::make_shared<VX_DeckCard>(this, spellClass, cardName, deckIndex);
}

std::shared_ptr<platform::DisplayObject> VX_EngineServices::createEffectIcon(const std::string& art,
                                                                             const IconRect& rect,
                                                                             std::function<void()> onTap) {
    auto icon = std::make_shared<platform::Sprite>();
    icon->name = art;
    icon->x = rect.x;
    icon->y = rect.y;
    icon->mouseChildren = false;  // a tap anywhere on the picture is the icon's
    if (auto picture = platform::ArtLibrary::instance().create(art)) {
        picture->setWidth(rect.width);
        picture->setHeight(rect.height);
        icon->addChild(picture);
    }
    if (onTap) icon->addEventListener(platform::EventType::Click, [onTap](platform::Event&) { onTap(); });
    return icon;
}
