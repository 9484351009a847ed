#pragma once

#include <memory>

#include "vx/abilities/VX_PassiveAbility.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"

class VX_PassiveButtonPiece;

class VX_Unit;

// A passive ability in a unit's list. It activates once, at the first refresh at
// which its player's valor meets the requirement.
class VX_PassiveContainer : public VX_AbilityContainer {
public:
    VX_PassiveContainer(VX_Unit& unit, std::shared_ptr<VX_PassiveAbility> passive);

    VX_PassiveAbility* passive() const { return static_cast<VX_PassiveAbility*>(ability()); }
    std::string getDisabledExplanation(bool ignoreTurn = false, bool ignoreCost = false) override;
    void refreshAbility() override;
    // The card's instructions.
    std::string cardInstructions() const;
    // The tile among the unit's action buttons: disabled, with the valor badge while
    // the passive waits for valor; a tap shows the passive's card, enabled or not.
    const std::shared_ptr<VX_PassiveButtonPiece>& passiveButton() const { return passiveButton_; }
    // Shows the passive's card with its instructions under it.
    void actionButton_Click(platform::Event* event = nullptr) override;
    void destruct() override;

private:
    void updateButton();
    std::shared_ptr<VX_PassiveButtonPiece> passiveButton_;
};
