#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// The Psionist's action: one die; on 5 or more the enemy is moved up to 5 squares,
// counted from its own square with its own ability to pass units.
class VX_MindControl : public VX_Spell {
public:
    static constexpr int SUCCESS_ROLL = 5;
    static constexpr int RANGE = 5;

    VX_MindControl();
    int actionGroup() const override { return VX_AIAction::MANIPULATION; }
    Dice generateDiceRolls() override;
    // Primary: an enemy that is neither immobilized nor stunned. Secondary: an empty square.
    void enableTargeting(const std::shared_ptr<VX_GridObject>& object) override;
    // The squares are counted from the enemy's square, wherever the Psionist would stand.
    bool secondaryUnitsDependOnPosition() const override { return false; }

private:
    void myEffect();
    void resolve();
};
