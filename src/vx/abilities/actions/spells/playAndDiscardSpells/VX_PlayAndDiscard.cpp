/*
 * Shared machinery for spells that finish their work at the cast. The constructor hooks the
 * subclass's myEffect() in as the action effect; that method changes the units and then calls
 * playAnimation, which shows the clips and hands control back to the engine. An effect that
 * returns without calling it leaves input closed and the next command waiting.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_PlayAndDiscard.hpp"

#include "vx/VX_BoardArt.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace {

// Lengths of the one-shot effect clips of the art.
constexpr int kRecoveryFrames = 55;
constexpr int kManipulationFrames = 60;
constexpr int kFlashFrames = 31;

}  // namespace

VX_PlayAndDiscard::VX_PlayAndDiscard() {
    spellType = PLAY_AND_DISCARD;
    controlsProcessingQue = true;
    // The virtual call is resolved when the effect runs, so it reaches the subclass. The lambda
    // holds this object's address and must not outlive it.
    myActionEffect = [this] { myEffect(); };
}

int VX_PlayAndDiscard::clipLength(const std::string& clip) {
    if (clip == RECOVERY_ANIMATION) return kRecoveryFrames;
    if (clip == MANIPULATION_ANIMATION) return kManipulationFrames;
    if (clip == MANIPULATION_FLASH) return kFlashFrames;
    return 0;
}

void VX_PlayAndDiscard::describeCard(const std::string& name, const std::string& icon, int school, int cost,
                                     const std::string& text) {
    myAbilityName = name;
    myIconClassName = icon;
    setSpellSchool(school);
    setCost(cost);
    myAbilityDescription = text;
}

// Gives null for an index past the end and for a target that is not a unit, so callers test the
// result.
std::shared_ptr<VX_Unit> VX_PlayAndDiscard::targetUnit(std::size_t index) const {
    if (index >= primaryTargetsToActOn.size()) return nullptr;
    return std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[index]);
}

// If no shared pointer owns the user, the list holds one null entry, which playAnimation skips.
VX_TargetingAction::Targets VX_PlayAndDiscard::selfTarget() const {
    if (!myAbilityUser) return {};
    return {std::static_pointer_cast<VX_GridObject>(myAbilityUser->weak_from_this().lock())};
}

bool VX_PlayAndDiscard::isOtherTeam(const VX_AIUnit& unit) const {
    return !myAbilityUser || unit.playerTeam() != myAbilityUser->playerTeam();
}

void VX_PlayAndDiscard::changeLife(VX_Unit& unit, int change) {
    unit.setLifeRemaining(unit.lifeRemaining() + change);
}

// For a 55-frame clip the art is removed after 54 frames and the finish step runs after 56, so the
// board is clear before the next command. An empty target list still waits that long.
void VX_PlayAndDiscard::playAnimation(const std::string& clip, const Targets& targets) {
    auto* e = engine();
    if (!e) return;
    auto finish = [e] {
        e->enableActionFunctions();
        e->processNextCommand();
    };
    if (!e->useAnimations() || !e->grid) {
        finish();
        return;
    }
    const int length = clipLength(clip);
    for (const auto& target : targets) {
        if (!target) continue;
        auto art = VX_BoardArt::create(clip);
        if (!art) continue;
        e->grid->centerToSpace(*art, *target, "animationsLayer");
        // The clip plays once and leaves the board at its last frame.
        std::weak_ptr<platform::DisplayObject> weak = art;
        // The weak pointer keeps the timer from holding on to art that has already been dropped.
        e->afterFrames(length - 1, [weak] {
            if (auto a = weak.lock()) a->removeFromParent();
        });
    }
    e->afterFrames(length + 1, finish);
}
