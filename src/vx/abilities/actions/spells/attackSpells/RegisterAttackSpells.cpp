/*
 * Ties the class names of the attack spells to factories, so that a spell can be created from its
 * name alone. No spell is built here; that happens when a factory is called.
 */
#include <memory>

#include "vx/abilities/VX_AbilityClasses.hpp"
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_Blizzard.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_DemonicLash.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_Disintegrate.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_FinishingShot.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_FireBall.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_IceShards.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_LightningBolt.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_MeteorShower.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_PsychicBlast.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_SeekerMissile.hpp"

namespace {

// The factory makes a new object per call, so two holders of the same spell share no targets, dice
// or attacker. The name is passed by hand and must match the text used to look the class up; the
// compiler does not check it against the type.
template <class Spell>
void add(const char* className) {
    VX_AbilityClasses::registerAction(className, [] { return std::make_shared<Spell>(); });
}

}  // namespace

void VX_SpellCatalogue::registerAttackSpells() {
    add<VX_FireBall>("VX_FireBall");
    add<VX_IceShards>("VX_IceShards");
    add<VX_LightningBolt>("VX_LightningBolt");
    add<VX_SeekerMissile>("VX_SeekerMissile");
    add<VX_Blizzard>("VX_Blizzard");
    add<VX_Disintegrate>("VX_Disintegrate");
    add<VX_MeteorShower>("VX_MeteorShower");
    add<VX_DemonicLash>("VX_DemonicLash");
    add<VX_PsychicBlast>("VX_PsychicBlast");
    add<VX_FinishingShot>("VX_FinishingShot");
}
