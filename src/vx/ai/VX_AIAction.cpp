#include "vx/ai/VX_AIAction.hpp"

#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_TargetingData.hpp"

VX_AIAction::VX_AIAction() : tD_(std::make_unique<VX_TargetingData>(this)) {}

VX_AIAction::~VX_AIAction() = default;

void VX_AIAction::setTD(std::unique_ptr<VX_TargetingData> record) {
    tD_ = record ? std::move(record) : std::make_unique<VX_TargetingData>(this);
}

double VX_AIAction::getThreat(const VX_AIUnit& target) const {
    return VX_AIEstimates::getThreatAgainstTargetWithAvgDamage(getEstDamage(target), target);
}
