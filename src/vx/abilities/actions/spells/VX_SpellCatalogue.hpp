#pragma once

// Hands the spell classes to the ability framework: the unit actions by class name and
// the effects that passives place on a hit. Idempotent.
class VX_SpellCatalogue {
public:
    VX_SpellCatalogue() = delete;
    static void registerAll();
};
