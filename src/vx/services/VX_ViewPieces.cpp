/*
 * Supplies battle screen pieces that store what the rules write and draw nothing. The plain makers
 * fill one shared set on first use, and whoever writes to that set changes what later calls make.
 * The spell card's base behaviour is here too: it shows either a container or a status effect, not
 * both.
 */
#include "vx/services/VX_ViewPieces.hpp"

#include "vx/gridObjects/attackers/VX_UnitFigure.hpp"

namespace {

class PlainProfileButton : public VX_ProfileButtonPiece {
public:
    void setValueHtml(const std::string& html) override { valueHtml_ = html; }
    int tintColor() const override { return tintColor_; }
    // An alpha of 0 stores -1 whatever the colour, so tintColor() reports no tint.
    void tintProfile(int color, double alpha) override { tintColor_ = alpha == 0 ? -1 : color; }
    bool defeated() const override { return defeated_; }
    void setDefeated(bool on) override { defeated_ = on; }

private:
    std::string valueHtml_;
    int tintColor_ = -1;
    bool defeated_ = false;
};

class PlainPassiveButton : public VX_PassiveButtonPiece {
public:
    bool requiresValor() const override { return requiresValor_; }
    void setRequiresValor(bool on) override { requiresValor_ = on; }

private:
    bool requiresValor_ = false;
};

}  // namespace

// Null is ignored, so the card keeps its present user. Setting a container clears the effect, and
// the overload below does the reverse.
void VX_SpellCardPiece::setCardUser(VX_AbilityContainer* container) {
    if (!container) return;
    cardUser_ = container;
    effectUser_ = nullptr;
}

void VX_SpellCardPiece::setCardUser(VX_StatusEffect* effect) {
    if (!effect) return;
    effectUser_ = effect;
    cardUser_ = nullptr;
}

// The pointer is only compared, not dereferenced. Passing a user the card does not show changes
// nothing.
void VX_SpellCardPiece::forget(const void* user) {
    if (user == cardUser_) cardUser_ = nullptr;
    if (user == effectUser_) effectUser_ = nullptr;
}

VX_ViewPieces VX_ViewPieces::plain() {
    VX_ViewPieces p;
    p.spellButton = [](const std::string&, std::uint32_t) { return std::make_shared<VX_SpellButtonPiece>(); };
    p.profileButton = [](const std::string&, std::uint32_t, const std::string&, int tintColor,
                         double tintAlpha) {
        auto b = std::make_shared<PlainProfileButton>();
        b->tintProfile(tintColor, tintAlpha);
        return std::shared_ptr<VX_ProfileButtonPiece>(b);
    };
    p.passiveButton = [](const std::string&, bool requiresValor, unsigned) {
        auto b = std::make_shared<PlainPassiveButton>();
        b->setRequiresValor(requiresValor);
        return std::shared_ptr<VX_PassiveButtonPiece>(b);
    };
    p.teamMarker = [](std::uint32_t) -> std::shared_ptr<platform::DisplayObject> {
        return std::make_shared<platform::Sprite>();
    };
    // Yields an empty pointer, so code that asks for a figure must accept null.
    p.unitFigure = [](VX_Unit&) { return std::shared_ptr<VX_UnitFigure>(); };
    p.spellCard = [] { return std::make_shared<VX_SpellCardPiece>(); };
    p.spellActions = [] { return std::make_shared<VX_SpellActionsPiece>(); };
    p.inDeckCounter = [] { return std::make_shared<VX_CardCounterPiece>(); };
    p.inPlayCounter = [] { return std::make_shared<VX_CardCounterPiece>(); };
    p.serifText = [](double, std::uint32_t) { return std::make_shared<platform::TextField>(); };
    // An empty function rather than an unset one: calling an unset std::function throws.
    p.registerArt = [] {};
    return p;
}

// Returns a mutable reference to the one set. Pieces made before a maker is replaced stay as they
// are.
VX_ViewPieces& VX_ViewPieces::installed() {
    static VX_ViewPieces pieces = plain();
    return pieces;
}
