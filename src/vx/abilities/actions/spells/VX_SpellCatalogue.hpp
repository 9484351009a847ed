#pragma once

// Registers every spell class of the deck and every special action by class name.
// Each family registers its own classes in its own folder.
class VX_SpellCatalogue {
public:
    VX_SpellCatalogue() = delete;
    static void registerAll();

    static void registerEffectSpells();
    static void registerAttackSpells();
    static void registerModifierSpells();
    static void registerWallSpells();
    static void registerSpecialSpells();
    static void registerPlayAndDiscardSpells();
    static void registerSummonSpells();
};
