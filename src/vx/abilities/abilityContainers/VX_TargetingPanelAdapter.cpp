/*
 * Presents a targeting action to the cost panel as a small set of questions and commands. Each
 * call goes straight to the action and nothing is cached, so the answers follow its current state.
 * The kind of action is found from its runtime type. The action has to outlive the adapter's use,
 * because its pointer is followed without a null check.
 */
#include "vx/abilities/abilityContainers/VX_TargetingPanelAdapter.hpp"

#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/abilities/actions/VX_Spell.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {
constexpr int kSummoningGroup = 9;
}

VX_Player* VX_TargetingPanelAdapter::player() const {
    return action_->player();
}
std::string VX_TargetingPanelAdapter::abilityName() const {
    return action_->abilityName();
}
std::string VX_TargetingPanelAdapter::targetActionVerb() const {
    return action_->targetActionVerb;
}
int VX_TargetingPanelAdapter::cost() const {
    return action_->cost();
}
std::string VX_TargetingPanelAdapter::costType() const {
    return action_->costType;
}
std::string VX_TargetingPanelAdapter::targetType() const {
    return action_->targetType();
}
int VX_TargetingPanelAdapter::targetCount() const {
    return action_->targetCount();
}
int VX_TargetingPanelAdapter::numPotentialTargets() const {
    return action_->numPotentialTargets();
}
int VX_TargetingPanelAdapter::numMarkedTargets() const {
    // The size is unsigned while the panel's interface counts in int, hence the cast.
    return static_cast<int>(action_->targetsToActOn().size());
}
bool VX_TargetingPanelAdapter::usesSecondaryTargeting() const {
    return action_->usesSecondaryTargeting();
}
int VX_TargetingPanelAdapter::getSecondaryTargetCount() const {
    return action_->secondaryTargetCount;
}
bool VX_TargetingPanelAdapter::isMoveAction() const {
    // Tests the runtime type, so a class derived from VX_Move counts as a move as well.
    return dynamic_cast<VX_Move*>(action_) != nullptr;
}
bool VX_TargetingPanelAdapter::isAttackAction() const {
    return dynamic_cast<VX_Attack*>(action_) != nullptr;
}

bool VX_TargetingPanelAdapter::isSummonSpell() const {
    // The spell type is tried first. A spell of another type, or an action that is no spell, still
    // counts as a summon when its action group matches below.
    if (auto* spell = dynamic_cast<VX_Spell*>(action_); spell && spell->spellType == VX_Spell::SUMMON_SPELL)
        return true;
    return action_->actionGroup() == kSummoningGroup;
}

void VX_TargetingPanelAdapter::indicatePotentialTargets(bool secondStep) {
    action_->indicatePotentialTargets(secondStep);
}

void VX_TargetingPanelAdapter::selectTargets(bool makeSelectable, bool secondStep) {
    action_->selectTargets(makeSelectable, secondStep);
}

void VX_TargetingPanelAdapter::useAction() {
    action_->useAction();
}

void VX_TargetingPanelAdapter::acceptSprint() {
    auto* move = dynamic_cast<VX_Move*>(action_);
    // An action that is not a move ignores the answer.
    if (!move) return;
    // Only a flag: the sprint's own command spends the Attack on every client, so a
    // sprint cancelled after this answer leaves no client apart from the others.
    move->acceptSprintWarning();
}
