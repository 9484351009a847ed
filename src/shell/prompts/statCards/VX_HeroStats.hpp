#pragma once

#include "shell/prompts/statCards/VX_StatCard.hpp"

class VX_SpellsCast;

// One hero's statistics, with the spells it cast when it is a mage.
class VX_HeroStats : public VX_StatCard {
public:
    VX_HeroStats();
    // Fills the card from the `stats` of a "Game Stats" reply with op "Hero".
    void show(const nlohmann::json& stats);
    void destruct() override;

    std::shared_ptr<platform::TextField> heroName;
    std::shared_ptr<VX_SpellsCast> spellsCast;
};
