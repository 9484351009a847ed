#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.hpp"

class VX_DeckCard;
class VX_DeckPlayer;
class VX_SpellDeck;
class VX_StatusEffect;

// What the deck, the hands and the status effects ask of the battle engine and its
// screen. VX_Engine implements it; every call has a default that does nothing (or
// builds a plain object), so these rules run headless and in tests without an engine.
class VX_EngineServices {
public:
    struct IconRect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };
    static constexpr IconRect DEFAULT_EFFECT_ICON = {0, 0, 39, 39};
    static constexpr IconRect DEFAULT_ABILITY_ICON = {8, 13, 56, 56};

    virtual ~VX_EngineServices() = default;

    // The local player (`activePlayer`), or null.
    virtual VX_DeckPlayer* activePlayer() { return nullptr; }
    // Every player of the battle, in player-record order.
    virtual std::vector<VX_DeckPlayer*> deckPlayers() { return {}; }
    // The battle's spell deck (`spellDeck`), or null before the start.
    virtual VX_SpellDeck* spellDeck() { return nullptr; }
    // A new card of the deck: the spell container (VX_SpellAction) of that spell class at that deck index.
    virtual std::shared_ptr<VX_DeckCard> createSpellCard(const std::string& spellClass,
                                                         const std::string& cardName, int deckIndex);

    // The counters of the `inDeck` and `inPlay` widgets.
    virtual void setInDeckCounter(const std::string& /*text*/, std::uint32_t /*color*/) {}
    virtual void setInPlayCounter(const std::string& /*text*/, std::uint32_t /*color*/) {}
    // The spell bar of the local player (`addCard`, `removeCard`).
    virtual void spellBarAddCard(VX_DeckCard&) {}
    virtual void spellBarRemoveCard(VX_DeckCard&) {}
    virtual void spellBarRemoveAllCards() {}

    // The unit card's effect-icon size and the spell card's ability-icon rectangle.
    virtual IconRect effectIconRect() { return DEFAULT_EFFECT_ICON; }
    virtual IconRect abilityIconRect() { return DEFAULT_ABILITY_ICON; }
    // An icon of the art, placed and sized by the rectangle; a tap runs onTap.
    virtual std::shared_ptr<platform::DisplayObject> createEffectIcon(const std::string& art, const IconRect& rect,
                                                                      std::function<void()> onTap);
    // The unit card's layout writes its portrait and effect-icon rectangles, the spell
    // card's layout its ability-icon rectangle; icons made later follow them.
    virtual void setUnitPortraitRect(const IconRect&) {}
    virtual void setEffectIconRect(const IconRect&) {}
    virtual void setAbilityIconRect(const IconRect&) {}
    // The status effect the spell card shows (`cardUser` of the spell details pane).
    virtual VX_StatusEffect* spellCardEffect() { return nullptr; }
    virtual void setSpellCardEffect(VX_StatusEffect*) {}
    // `switchView` of the game interface.
    virtual void switchView(const std::string& /*viewName*/) {}
};
