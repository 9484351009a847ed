#pragma once

#include "shell/prompts/statCards/VX_StatCard.hpp"

// One player's statistics: results and ratings by game type, then the totals of every game.
class VX_PlayerStats : public VX_StatCard {
public:
    VX_PlayerStats();
    // Fills the card from the `stats` of a "Game Stats" reply with op "Player".
    void show(const nlohmann::json& stats);
    // Only the guest's name and the default emblem.
    void showGuest(const std::string& name);
};
