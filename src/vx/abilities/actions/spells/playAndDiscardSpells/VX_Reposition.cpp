#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_Reposition.hpp"

#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Reposition::VX_Reposition() {
    describeCard("Reposition", "reposition_icon", MANIPULATION, 2, "Swap the positions of two units.");
    primaryTargetType = "unit";
    primaryTargetCount = 2;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "dmage_sphere";
    castSound = "Spell_Pwr_rg_repulse_hit";
    myClip = MANIPULATION_FLASH;
    actionGroup_ = MANIPULATION_GROUP;
    constructAssets();
}

// A goes to b first; moving B off b then leaves b's record alone, since it holds A.
void VX_Reposition::myEffect() {
    auto a = targetUnit(0);
    auto b = targetUnit(1);
    if (a && b && a != b) {
        const int ax = a->x;
        const int ay = a->y;
        const int bx = b->x;
        const int by = b->y;
        a->placeAt(bx, by);
        b->placeAt(ax, ay);
    }
    playAnimation(myClip, primaryTargetsToActOn);
}
