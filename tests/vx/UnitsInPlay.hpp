#pragma once
// The units of a battle still standing on the board, as a test picks them.

#include <vector>

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace vxtest {

inline std::vector<VX_Unit*> unitsInPlay(const VX_Player& player) {
    std::vector<VX_Unit*> out;
    for (auto& u : player.units)
        if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && unit->inPlay && !unit->isDefeated())
            out.push_back(unit);
    return out;
}

// Every other player's units in play.
inline std::vector<VX_Unit*> enemiesOf(const VX_Engine& engine, const VX_Player& me) {
    std::vector<VX_Unit*> out;
    for (auto& p : engine.players)
        if (p.get() != &me)
            for (auto* u : unitsInPlay(*p)) out.push_back(u);
    return out;
}

}  // namespace vxtest
