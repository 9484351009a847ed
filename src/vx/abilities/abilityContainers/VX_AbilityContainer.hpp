#pragma once

#include <memory>
#include <string>

#include "vx/VX_Ability.hpp"

namespace platform {
class DisplayObject;
class Event;
}
class VX_Engine;

// Binds an ability to its owner, its button and its card. The button's look is kept
// as state for the game view to draw: enabled, and the valor badge.
class VX_AbilityContainer {
public:
    virtual ~VX_AbilityContainer() = default;
    VX_AbilityContainer(const VX_AbilityContainer&) = delete;
    VX_AbilityContainer& operator=(const VX_AbilityContainer&) = delete;

    VX_Ability* ability() const { return ability_.get(); }
    bool isActivated = false;
    std::string disabledExplanation;
    bool buttonEnabled = false;
    bool requiresValor = false;
    int valorAmount = 0;
    // The large icon of the ability's card, made by the card the first time it shows
    // the ability; the container owns it and releases it with itself.
    std::shared_ptr<platform::DisplayObject> iconContainer;

    // Why the ability cannot be used now; empty when it can.
    virtual std::string getDisabledExplanation(bool ignoreTurn = false, bool ignoreCost = false);
    // Recomputes the explanation and the button.
    virtual void refreshAbility() {}
    // A pointer click on the ability's button, or a log link to the ability (no event).
    virtual void actionButton_Click(platform::Event* /*event*/ = nullptr) {}
    // Takes the container off the card panes that show it, then releases the ability.
    virtual void destruct();

protected:
    VX_AbilityContainer() = default;
    void setAbility(std::shared_ptr<VX_Ability> ability);
    // Shows this container on the spell card with only its cancel button, which goes back
    // to the unit card (or closes the card when no unit is selected).
    void showOnSpellCard(VX_Engine& e, const std::string& instructions);
    std::shared_ptr<VX_Ability> ability_;
};
