#pragma once

#include <functional>
#include <memory>

#include "foundation/VX_TouchButton.hpp"
#include "vx/abilities/abilityContainers/VX_ActionContainer.hpp"

class VX_Engine;
class VX_Unit;

// An active ability in a unit's list (Move, Attack, a special action), paid in cards.
// It owns the ability's button with its valor badge, shows the ability's card and
// starts targeting through the cost panel.
class VX_UnitAction : public VX_ActionContainer {
public:
    VX_UnitAction(VX_Unit& unit, std::shared_ptr<VX_TargetingAction> action);
    ~VX_UnitAction() override;

    const std::shared_ptr<VX_TouchButton>& actionButton() const { return actionButton_; }
    // The button's click action: starts the ability unless something replaced it.
    std::function<void()> buttonClick;

    // Starts the ability: shows its card and lets the cost panel start targeting.
    void actionButtonFunction();
    // Shows the card when the button is disabled or the click came from elsewhere.
    void actionButton_Click(platform::Event* event = nullptr) override;
    void popSpellCard() { populateSpellCard(); }
    // The spell card and its actions pane show the ability.
    void populateSpellCard();

    std::string getDisabledExplanation(bool ignoreTurn = false, bool ignoreCost = false) override;
    void refreshAbility() override;
    void prepAction() override;
    VX_PanelAction panelAction() override;
    void destruct() override;

private:
    VX_Engine* battle() const;
    bool isShownOnCard() const;
    void setButtonEnabled(bool on);
    void dropButton();

    VX_Unit* unit_;
    std::shared_ptr<VX_TouchButton> actionButton_;
    platform::EventListenerId pointerClickId_ = 0;
};
