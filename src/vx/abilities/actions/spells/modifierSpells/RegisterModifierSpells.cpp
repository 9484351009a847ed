/*
 * Registers one factory for each modifier spell that can be made by name. The registered lambdas
 * capture nothing and build a new spell on every call, so two spells made from the same name have
 * separate amounts and effect lists.
 */
#include <memory>

#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_ArchonsMight.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_ArmorOfAegis.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_BattleHorn.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_Bloodlust.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_Bloom.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_DragonsFury.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_Hex.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_Inspire.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_Shield.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_SongOfValor.hpp"
#include "vx/abilities/actions/spells/modifierSpells/VX_SunderArmor.hpp"

namespace {

// make_shared matters because the spells derive from enable_shared_from_this, which works only for
// an object that a shared_ptr owns.
template <class Spell>
void add(const char* className) {
    VX_AbilityClasses::registerAction(className, [] { return std::make_shared<Spell>(); });
}

}  // namespace

// The internal spells (Dual Wield Penalty, Protect Penalty, Protect) are owned by the
// passive and the action that place them, and are never made by name.
void VX_SpellCatalogue::registerModifierSpells() {
    // The string and the template argument are separate, so a misspelled name still compiles and
    // registers under the wrong key.
    add<VX_ArmorOfAegis>("VX_ArmorOfAegis");
    add<VX_Hex>("VX_Hex");
    add<VX_Bloodlust>("VX_Bloodlust");
    add<VX_SunderArmor>("VX_SunderArmor");
    add<VX_Bloom>("VX_Bloom");
    add<VX_ArchonsMight>("VX_ArchonsMight");
    add<VX_BattleHorn>("VX_BattleHorn");
    add<VX_Shield>("VX_Shield");
    add<VX_DragonsFury>("VX_DragonsFury");
    add<VX_Inspire>("VX_Inspire");
    add<VX_SongOfValor>("VX_SongOfValor");
}
