#pragma once

#include "shell/prompts/statCards/VX_StatCard.hpp"

// The spells a mage cast, by school.
class VX_SpellsCast : public VX_StatCard {
public:
    VX_SpellsCast();
    void show(const nlohmann::json& stats);
};
