#pragma once

#include "vx/VX_ManaGenerator.hpp"

class VX_TargetingAction;

// How the cost panel reads and drives a targeting action: the panel's questions are
// answered by the action and its steps run the action's own searches and command.
class VX_TargetingPanelAdapter : public VX_TargetingApi {
public:
    explicit VX_TargetingPanelAdapter(VX_TargetingAction& action) : action_(&action) {}

    VX_Player* player() const override;
    std::string abilityName() const override;
    std::string targetActionVerb() const override;
    int cost() const override;
    std::string costType() const override;
    std::string targetType() const override;
    int targetCount() const override;
    int numPotentialTargets() const override;
    int numMarkedTargets() const override;
    bool usesSecondaryTargeting() const override;
    int getSecondaryTargetCount() const override;
    bool isMoveAction() const override;
    bool isAttackAction() const override;
    bool isSummonSpell() const override;
    void indicatePotentialTargets(bool secondStep) override;
    void selectTargets(bool makeSelectable, bool secondStep) override;
    void useAction() override;
    // The sprint question answered: the warning is accepted and the unit's attack is spent here.
    void acceptSprint() override;

private:
    VX_TargetingAction* action_;
};
