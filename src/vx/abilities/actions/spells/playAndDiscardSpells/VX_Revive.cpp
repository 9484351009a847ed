#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Revive.hpp"

#include "vx/VX_Player.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Revive::VX_Revive() {
    describeCard("Revive", "revive_icon", RECOVERY, 3,
             "Place your last defeated hero on target space with 1 life remaining.  Hero may use actions "
             "immediately.");
    primaryTargetType = "space";
    primaryTargetCount = 1;
    // Squares are offered only while a hero waits to come back.
    primaryTargetingMethod = [this] {
        if (unitToRevive()) targetVisible();
    };
    chargeSound = "Spell_nh_healing_cascade_charge";
    castSound = "Spell_nh_healing_cascade_hit";
    actionGroup_ = REVIVE;
    constructAssets();
}

std::shared_ptr<VX_Unit> VX_Revive::unitToRevive() const {
    VX_Player* p = player();
    if (!p || p->defeatedHeroes.empty()) return nullptr;
    return std::dynamic_pointer_cast<VX_Unit>(p->defeatedHeroes.back());
}

// With no hero left to revive (it came back in between) nothing is placed, and the
// command still ends as every effect does.
void VX_Revive::myEffect() {
    VX_Player* p = player();
    auto hero = unitToRevive();
    auto* square =
        primaryTargetsToActOn.empty() ? nullptr : dynamic_cast<VX_Space*>(primaryTargetsToActOn[0].get());
    if (p && hero && hero->isDefeated() && square) {
        p->defeatedHeroes.pop_back();
        hero->reviveOnSpace(*square);
    }
    playAnimation(myClip, primaryTargetsToActOn);
}
