/*
 * Connects the drawn view classes to the hooks through which the rules ask for them. installPieces
 * fills the shared VX_ViewPieces table with factories, so a caller that knows just the interface
 * of a button, portrait, card or figure receives the drawn class behind it; no piece is built
 * until its hook is called. registerAll does this first and then lets the unit model, the board
 * pictures and the log window put in their own hooks.
 */
#include "view/VX_GameViewClasses.hpp"

#include "view/VX_HudArt.hpp"
#include "view/VX_LogWindow.hpp"
#include "view/VX_PassiveAbilityButton.hpp"
#include "view/VX_ProfileButton.hpp"
#include "view/VX_SpellActionsPane.hpp"
#include "view/VX_SpellButton.hpp"
#include "view/VX_SpellDetailsPane.hpp"
#include "view/VX_UnitTeamMarker.hpp"
#include "view/animations/VX_BoardPictures.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "view/ui/VX_InDeck.hpp"
#include "view/ui/VX_InPlay.hpp"
#include "vx/services/VX_ViewPieces.hpp"

namespace VX_GameViewClasses {

void installPieces() {
    // p refers to the installed table itself, so the assignments take effect at once and a second
    // call simply replaces the hooks with equal ones.
    VX_ViewPieces& p = VX_ViewPieces::installed();
    p.spellButton = [](const std::string& icon,
                       std::uint32_t tintColor) -> std::shared_ptr<VX_SpellButtonPiece> {
        return std::make_shared<VX_SpellButton>(icon, tintColor);
    };
    p.profileButton = [](const std::string& art, std::uint32_t profileColor, const std::string& stat,
                         int tintColor, double tintAlpha) -> std::shared_ptr<VX_ProfileButtonPiece> {
        return std::make_shared<VX_ProfileButton>(art, profileColor, stat, tintColor, tintAlpha);
    };
    p.passiveButton = [](const std::string& icon, bool requiresValor,
                         unsigned valorAmount) -> std::shared_ptr<VX_PassiveButtonPiece> {
        return std::make_shared<VX_PassiveAbilityButton>(icon, requiresValor, valorAmount);
    };
    p.teamMarker = [](std::uint32_t teamColor) -> std::shared_ptr<platform::DisplayObject> {
        return std::make_shared<VX_UnitTeamMarker>(teamColor);
    };
    p.unitFigure = [](VX_Unit& unit) -> std::shared_ptr<VX_UnitFigure> { return VX_UnitModel::create(unit); };
    p.spellCard = []() -> std::shared_ptr<VX_SpellCardPiece> {
        return std::make_shared<VX_SpellDetailsPane>();
    };
    p.spellActions = []() -> std::shared_ptr<VX_SpellActionsPiece> {
        return std::make_shared<VX_SpellActionsPane>();
    };
    p.inDeckCounter = []() -> std::shared_ptr<VX_CardCounterPiece> { return std::make_shared<VX_InDeck>(); };
    p.inPlayCounter = []() -> std::shared_ptr<VX_CardCounterPiece> { return std::make_shared<VX_InPlay>(); };
    // The caller picks size and colour; the weight is fixed to regular and the alignment falls
    // back to textField's default, left.
    p.serifText = [](double size, std::uint32_t color) {
        return vxhud::textField(size, color, false, vxhud::SERIF);
    };
    // ensureArtRegistered remembers that it has run, so this hook can be called repeatedly at
    // little cost.
    p.registerArt = [] { vxhud::ensureArtRegistered(); };
}

void registerAll() {
    installPieces();
    VX_UnitModel::installHooks();
    VX_BoardPictures::install();
    VX_LogWindow::registerClass();
}

}  // namespace VX_GameViewClasses
