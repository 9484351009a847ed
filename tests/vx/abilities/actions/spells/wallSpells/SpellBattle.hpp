#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../../../support/UnitBattle.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"

namespace vxtest {

// An open board with the sides' start squares and walls on the given squares.
inline std::string startTextWithWalls(const std::vector<Side>& sides,
                                      const std::vector<std::pair<int, int>>& walls) {
    std::string text = startText(sides);
    const std::string open = layoutFor(sides);
    // Cells are "O", "X" or a two-digit start slot; rebuild the layout cell by cell.
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < open.size();) {
        const std::size_t n = open[i] >= '0' && open[i] <= '9' ? 2 : 1;
        cells.push_back(open.substr(i, n));
        i += n;
    }
    for (const auto& [x, y] : walls) cells[static_cast<std::size_t>(y * 13 + x)] = "X";
    std::string walled;
    for (const auto& c : cells) walled += c;
    const auto at = text.find("mL=" + open);
    if (at != std::string::npos) text.replace(at + 3, open.size(), walled);
    return text;
}

// Battles in which spells are cast straight at their targets, and the board looked at.
class SpellBattleTest : public UnitBattleTest {
protected:
    VX_Engine& startWithWalls(const std::vector<Side>& sides, const std::vector<std::pair<int, int>>& walls,
                              bool animated = false) {
        auto& m = makeMain("Bob");
        m.animated = animated;
        m.setUseAnimations(animated);
        m.addToCommandQue(startTextWithWalls(sides, walls));
        return engine();
    }
    void endTurn() {
        send("cT=eT");
        if (auto next = engine().playerTakingTurn(); next && !next->hasStartedTurn) send("cT=sT");
    }
    static VX_Target unitTarget(VX_Unit& u) {
        VX_Target t;
        t.unit = std::static_pointer_cast<VX_UnitApi>(std::static_pointer_cast<VX_Unit>(
            std::static_pointer_cast<VX_GridObject>(u.weak_from_this().lock())));
        return t;
    }
    static VX_Target squareTarget(int x, int y) {
        VX_Target t;
        t.isSpace = true;
        t.x = x;
        t.y = y;
        return t;
    }
    // Performs a spell of the class for the caster as a received command would.
    template <class S>
    std::shared_ptr<S> cast(VX_Unit& caster, const std::vector<VX_Target>& primary,
                            const std::vector<VX_Target>& secondary = {},
                            const VX_TargetingAction::Dice& dice = {}) {
        auto spell = std::make_shared<S>();
        spell->assignUser(&caster);
        spell->performAction(primary, secondary, {}, dice);
        settle();
        spells_.push_back(spell);
        return spell;
    }
    VX_Space& square(int x, int y) { return *engine().grid->getSpace(x, y); }
    std::shared_ptr<VX_GridObject> piece(int x, int y) { return engine().grid->getGamePiece(x, y); }
    std::shared_ptr<VX_WallBlock> wallAt(int x, int y) {
        return std::dynamic_pointer_cast<VX_WallBlock>(piece(x, y));
    }
    std::shared_ptr<VX_GridObject> gridObject(VX_Unit& u) {
        return std::static_pointer_cast<VX_GridObject>(u.weak_from_this().lock());
    }
    std::shared_ptr<VX_GridObject> squareObject(int x, int y) {
        return std::static_pointer_cast<VX_GridObject>(square(x, y).weak_from_this().lock());
    }
    // How many pictures of that name stand in the board layer.
    int clipsIn(const std::string& layer, const std::string& name) {
        auto* container = engine().grid->getLayer(layer);
        if (!container) return 0;
        int n = 0;
        for (int i = 0; i < container->numChildren(); ++i)
            if (container->getChildAt(i)->name == name) ++n;
        return n;
    }
    // What a silent run of the action's primary (or secondary) search offers.
    std::vector<std::shared_ptr<VX_GridObject>> offered(VX_TargetingAction& action, bool secondary = false) {
        action.selectTargets(false, secondary, true);
        return action.potentialTargets;
    }
    static bool contains(const std::vector<std::shared_ptr<VX_GridObject>>& list,
                         const std::shared_ptr<VX_GridObject>& object) {
        return std::find(list.begin(), list.end(), object) != list.end();
    }
    static std::vector<std::pair<int, int>> squaresOf(
        const std::vector<std::shared_ptr<VX_GridObject>>& list) {
        std::vector<std::pair<int, int>> out;
        for (const auto& o : list) out.emplace_back(o->gX(), o->gY());
        std::sort(out.begin(), out.end());
        return out;
    }
    nlohmann::json dump() { return VX_StateDump::dump(engine()); }
    // The spells cast here go before the battle they belong to.
    void endBattle() {
        spells_.clear();
        main.reset();
    }
    void TearDown() override {
        spells_.clear();
        UnitBattleTest::TearDown();
    }

    std::vector<std::shared_ptr<VX_TargetingAction>> spells_;
};

}  // namespace vxtest
