#include "vx/abilities/actions/spells/attackSpells/VX_LightningBolt.hpp"

#include <cstdlib>

#include "vx/VX_Grid.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

VX_LightningBolt::VX_LightningBolt() {
    myAbilityName = "Lightning Bolt";
    myIconClassName = "lightningBolt_icon";
    myAbilityDescription =
        "Roll 3 attack dice against a unit on same row, column, or diagonal and each unit in between.";
    setCost(0);
    hotKey = "B";
    myRequiredValor = 5;
    myStrengthValue = 3;
    myAttackAnimationClass = VX_SpellVisuals::LIGHTNING;
    chargeSound = "Spell_Pwr_cm_vilemorph_charge";
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetOnPath(); };
    secondaryTargetType = "unit";
    secondaryTargetCount = 0;
    secondaryTargetingMethod = [this] { targetBetweenUserAndPrimary(); };
    constructAssets();
}

// The squares strictly between caster and target, from the one next to the target
// toward the caster, along their shared row, column or diagonal. A computer query weighs
// a square the caster would cast from: the line runs from there, and the square the caster
// would have left holds nobody.
void VX_LightningBolt::targetBetweenUserAndPrimary() {
    if (!myAbilityUser || primaryTargetsToActOn.empty() || !primaryTargetsToActOn[0]) return;
    const auto& primary = primaryTargetsToActOn[0];
    const auto from = isAITargeting ? referenceObject() : nullptr;
    const int ux = from ? from->gX() : myAbilityUser->x;
    const int uy = from ? from->gY() : myAbilityUser->y;
    const bool castsFromElsewhere = ux != myAbilityUser->x || uy != myAbilityUser->y;
    const int tx = primary->gX();
    const int ty = primary->gY();
    const int dx = (ux > tx) - (ux < tx);
    const int dy = (uy > ty) - (uy < ty);
    const bool inLine = tx == ux || ty == uy || std::abs(tx - ux) == std::abs(ty - uy);
    if (!inLine) return;
    int x = tx + dx;
    int y = ty + dy;
    for (int guard = 0; (x != ux || y != uy) && guard < VX_Grid::gridWidth + VX_Grid::gridHeight; ++guard) {
        if (!castsFromElsewhere || x != myAbilityUser->x || y != myAbilityUser->y) offerUnitAt(x, y, primary.get());
        x += dx;
        y += dy;
    }
}
