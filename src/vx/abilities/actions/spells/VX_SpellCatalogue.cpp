/*
 * Runs the registration of the spell families one after another, and does nothing on a repeated
 * call.
 */
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"

void VX_SpellCatalogue::registerAll() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEffectSpells();
    registerAttackSpells();
    registerModifierSpells();
    registerWallSpells();
    registerSpecialSpells();
    registerPlayAndDiscardSpells();
    registerSummonSpells();
}
