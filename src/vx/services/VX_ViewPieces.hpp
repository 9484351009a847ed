#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/RTButton.hpp"
#include "foundation/VX_9Block.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/text/TextField.hpp"
#include "vx/VX_EngineServices.hpp"
#include "vx/VX_ManaGenerator.hpp"

class VX_AbilityContainer;
class VX_StatusEffect;
class VX_Unit;
class VX_UnitFigure;

// The pieces of the battle screen that the rules make and write. The rules know them only by
// these bases and make them through `VX_ViewPieces::installed()`; the drawn view installs its
// own makers (`VX_GameViewClasses::installPieces`), and without it the plain bases below keep
// what the rules write and draw nothing, so the rules run where nothing can draw.

// A spell's button: on the spell bar, in the cost panel and in the event pop-up.
class VX_SpellButtonPiece : public RTButton {
public:
    virtual void toggleOn() {}
    virtual void toggleOff() {}
};

// A unit's portrait button with one of its numbers ("life", "strength", "defense").
class VX_ProfileButtonPiece : public RTButton {
public:
    // The number as markup, written as it stands.
    virtual void setValueHtml(const std::string& html) = 0;
    // The state tint (-1: none).
    virtual int tintColor() const = 0;
    // Tints the portrait (alpha 0: no tint).
    virtual void tintProfile(int color, double alpha) = 0;
    virtual bool defeated() const = 0;
    virtual void setDefeated(bool on) = 0;
};

// A passive ability's button on the unit card.
class VX_PassiveButtonPiece : public RTButton {
public:
    virtual bool requiresValor() const = 0;
    virtual void setRequiresValor(bool on) = 0;
};

// A unit's portrait on the unit card, which the view makes; the rules show its state on it.
class VX_PortraitPiece {
public:
    virtual ~VX_PortraitPiece() = default;
    virtual void showUnitState(std::uint32_t tintColor, double tintAlpha, bool defeated) = 0;
};

// The spell card (`spellDetailsPane`): which container or status effect it shows, and what it says.
class VX_SpellCardPiece : public VX_9Block {
public:
    VX_AbilityContainer* cardUser() const { return cardUser_; }
    VX_StatusEffect* effectUser() const { return effectUser_; }
    virtual void setCardUser(VX_AbilityContainer* container);
    virtual void setCardUser(VX_StatusEffect* effect);
    virtual void refresh() {}
    // Drops a container or effect that is going away, if the card shows it.
    virtual void forget(const void* user);

    VX_EngineServices* engine = nullptr;
    // Runs when the card of a status effect is closed (its cancel button).
    std::function<void()> onCloseEffectCard;
    // What the card says, as the drawn card writes it.
    std::string name;
    std::string text;
    std::string icon;
    std::string costText;
    std::uint32_t costColor = 0xFFFFFF;
    std::string cardType;

protected:
    VX_AbilityContainer* cardUser_ = nullptr;
    VX_StatusEffect* effectUser_ = nullptr;
};

// The actions pane under the spell card: the rules' cast, discard and cancel buttons and the
// instructions; the drawn pane shows them.
class VX_SpellActionsPiece : public VX_9Block {
public:
    // The container whose card is shown, or null. Containers clear it when released.
    VX_AbilityContainer* cardUser = nullptr;
    VX_PanelButton castSpellButton;
    VX_PanelButton discardSpellButton;
    VX_PanelButton cancelButton;
    std::string instructions;
};

// The counters of the cards in the deck and in play.
class VX_CardCounterPiece : public platform::Sprite {
public:
    virtual void setCount(const std::string& /*text*/, std::uint32_t /*color*/) {}
};

struct VX_ViewPieces {
    std::function<std::shared_ptr<VX_SpellButtonPiece>(const std::string& icon, std::uint32_t tintColor)>
        spellButton;
    std::function<std::shared_ptr<VX_ProfileButtonPiece>(const std::string& art, std::uint32_t profileColor,
                                                         const std::string& stat, int tintColor,
                                                         double tintAlpha)>
        profileButton;
    std::function<std::shared_ptr<VX_PassiveButtonPiece>(const std::string& icon, bool requiresValor,
                                                         unsigned valorAmount)>
        passiveButton;
    // The team colour's ring under a unit's figure (team games).
    std::function<std::shared_ptr<platform::DisplayObject>(std::uint32_t teamColor)> teamMarker;
    // A unit's figure on the board; without a maker a unit has none.
    std::function<std::shared_ptr<VX_UnitFigure>(VX_Unit& unit)> unitFigure;
    std::function<std::shared_ptr<VX_SpellCardPiece>()> spellCard;
    std::function<std::shared_ptr<VX_SpellActionsPiece>()> spellActions;
    std::function<std::shared_ptr<VX_CardCounterPiece>()> inDeckCounter;
    std::function<std::shared_ptr<VX_CardCounterPiece>()> inPlayCounter;
    // A text field in the battle screen's serif face, and the art its panels draw with.
    std::function<std::shared_ptr<platform::TextField>(double size, std::uint32_t color)> serifText;
    std::function<void()> registerArt;

    // The makers in use: the plain ones until the view installs its own.
    static VX_ViewPieces& installed();
    // The plain makers (what a battle uses where nothing draws).
    static VX_ViewPieces plain();
};
