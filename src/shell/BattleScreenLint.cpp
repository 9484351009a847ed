/*
 * Lists pieces of the battle screen together with the size each is meant to have, so that drawn
 * and intended sizes can be compared. Bars, unit card and dice take their rectangles from the
 * interface's layout, while the marks on the board are measured against one square at the current
 * zoom. Pieces that do not exist are left out.
 */
#include "shell/BattleScreenLint.hpp"

#include <string_view>

#include "view/VX_BattleScreen.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_Log.hpp"
#include "vx/gridObjects/VX_Space.hpp"

namespace shell {

namespace {

using platform::Rectangle;

Rectangle stageRect(const vxlayout::Rect& r) {
    return {double(r.x), double(r.y), double(r.width), double(r.height)};
}

// The board's marks that cover one square (by the art's name), and the layers that hold them.
constexpr std::string_view kSquareMarks[] = {
    "hitMarker",
    "VX_TargetHighlighter",
    "potentialUnitTargetingAnimation",
    "confirmedUnitTargetingAnimation",
    "confirmedSpaceTargetingAnimation",
};
constexpr const char* kMarkLayers[] = {"markersLayer", "animationsLayer", "indicatorLayer"};

void addBoardMarks(const VX_Grid& grid, std::vector<LaidOutPiece>& pieces) {
    // A square's side on the stage, at the board's zoom.
    const platform::Matrix m = grid.concatenatedMatrix();
    // Only the width and height of the result are used. At half zoom, for example, a square
    // measures half of spaceSize each way.
    const Rectangle square = m.apply(Rectangle{0, 0, double(VX_Space::spaceSize), double(VX_Space::spaceSize)});
    for (const char* layerName : kMarkLayers) {
        const auto* layer = grid.getLayer(layerName);
        if (!layer) continue;
        for (const auto& child : layer->children()) {
            bool known = false;
            // Names must match exactly; other children of these layers are not bound to one square
            // and are skipped.
            for (auto name : kSquareMarks) known = known || child->name == name;
            if (!known) continue;
            pieces.push_back({child->name, child, {0, 0, square.width, square.height}});
        }
    }
}

}  // namespace

std::vector<LaidOutPiece> battleScreenPieces(const VX_Engine& engine) {
    std::vector<LaidOutPiece> pieces;
    // The cast gives null when there is no view or one of another type, and the list is then
    // empty.
    auto* screen = dynamic_cast<const VX_BattleScreen*>(engine.view());
    if (!screen) return pieces;
    auto& gi = const_cast<VX_BattleScreen*>(screen)->gameInterface();
    if (!gi.hasLayout()) return pieces;
    const auto& L = gi.layout();
    if (gi.resourceBar) pieces.push_back({"resourceBar", gi.resourceBar, stageRect(L.resourceBar)});
    // The bar may exist while the layout does without it, and then has no size to be held to.
    if (gi.bottomBar && L.useBottomBar) pieces.push_back({"bottomBar", gi.bottomBar, stageRect(L.bottomBar)});
    if (gi.unitDetailsPane) pieces.push_back({"unitCard", gi.unitDetailsPane, stageRect(L.unitCard)});
    if (engine.diceRoller) pieces.push_back({"diceRoller", engine.diceRoller, stageRect(L.diceRoller)});
    if (engine.grid) addBoardMarks(*engine.grid, pieces);
    return pieces;
}

}  // namespace shell
