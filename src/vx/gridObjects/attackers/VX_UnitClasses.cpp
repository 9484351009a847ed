/*
 * Turns a qualified class name into a new unit object. A fixed table pairs each name with a
 * factory, and create looks the name up and runs the factory it finds, so each successful call
 * yields a separate unit. The keys have the form that qualifiedName in VX_UnitRoster builds, which
 * lets a roster row lead to its class. The two lists are written separately: a class added to the
 * roster needs its header and its table entry here as well, or create returns null for it.
 */
#include "vx/gridObjects/attackers/VX_UnitClasses.hpp"

#include <functional>
#include <map>

#include "vx/gridObjects/attackers/units/mages/VX_FighterMage.hpp"
#include "vx/gridObjects/attackers/units/mages/VX_Sorceress.hpp"
#include "vx/gridObjects/attackers/units/mages/VX_Summoner.hpp"
#include "vx/gridObjects/attackers/units/mages/VX_Wizard.hpp"
#include "vx/gridObjects/attackers/units/guardians/VX_Barbarian.hpp"
#include "vx/gridObjects/attackers/units/guardians/VX_Bard.hpp"
#include "vx/gridObjects/attackers/units/guardians/VX_Paladin.hpp"
#include "vx/gridObjects/attackers/units/guardians/VX_Psionist.hpp"
#include "vx/gridObjects/attackers/units/guardians/VX_Rogue.hpp"
#include "vx/gridObjects/attackers/units/guardians/VX_Samurai.hpp"
#include "vx/gridObjects/attackers/units/guardians/VX_SoulReaver.hpp"
#include "vx/gridObjects/attackers/units/guardians/VX_Warrior.hpp"
#include "vx/gridObjects/attackers/units/guardians/VX_Minotaur.hpp"
#include "vx/gridObjects/attackers/units/creatures/VX_SkeletonWarrior.hpp"
#include "vx/gridObjects/attackers/units/creatures/VX_FireElemental.hpp"
#include "vx/gridObjects/attackers/units/creatures/VX_IronGolem.hpp"
#include "vx/gridObjects/attackers/units/creatures/VX_CrystalGolem.hpp"
#include "vx/gridObjects/attackers/units/creatures/VX_WaterElemental.hpp"
#include "vx/gridObjects/attackers/units/creatures/VX_AirElemental.hpp"
#include "vx/gridObjects/attackers/units/creatures/VX_FleshGolem.hpp"
#include "vx/gridObjects/attackers/units/creatures/VX_EarthElemental.hpp"

// The match is exact and case-sensitive. "vx.gridObjects.attackers.units.guardians.VX_Rogue" gives
// a Rogue, while the bare "VX_Rogue", which VX_UnitRoster::find also accepts, gives null. Callers
// need to test the result before using it.
std::shared_ptr<VX_UnitApi> VX_UnitClasses::create(const std::string& qualifiedName) {
    using Factory = std::function<std::shared_ptr<VX_UnitApi>()>;
    // Built on the first call and kept for the rest of the program; the factories run only when
    // asked, so filling the table makes no units. The lambdas return different shared_ptr types,
    // and Factory converts them all to VX_UnitApi. make_shared also sets up the weak_from_this
    // link through which a unit such as VX_Creature finds its own shared pointer.
    static const std::map<std::string, Factory> table = {
        {"vx.gridObjects.attackers.units.mages.VX_FighterMage", [] { return std::make_shared<VX_FighterMage>(); }},
        {"vx.gridObjects.attackers.units.mages.VX_Sorceress", [] { return std::make_shared<VX_Sorceress>(); }},
        {"vx.gridObjects.attackers.units.mages.VX_Summoner", [] { return std::make_shared<VX_Summoner>(); }},
        {"vx.gridObjects.attackers.units.mages.VX_Wizard", [] { return std::make_shared<VX_Wizard>(); }},
        {"vx.gridObjects.attackers.units.guardians.VX_Barbarian", [] { return std::make_shared<VX_Barbarian>(); }},
        {"vx.gridObjects.attackers.units.guardians.VX_Bard", [] { return std::make_shared<VX_Bard>(); }},
        {"vx.gridObjects.attackers.units.guardians.VX_Paladin", [] { return std::make_shared<VX_Paladin>(); }},
        {"vx.gridObjects.attackers.units.guardians.VX_Psionist", [] { return std::make_shared<VX_Psionist>(); }},
        {"vx.gridObjects.attackers.units.guardians.VX_Rogue", [] { return std::make_shared<VX_Rogue>(); }},
        {"vx.gridObjects.attackers.units.guardians.VX_Samurai", [] { return std::make_shared<VX_Samurai>(); }},
        {"vx.gridObjects.attackers.units.guardians.VX_SoulReaver", [] { return std::make_shared<VX_SoulReaver>(); }},
        {"vx.gridObjects.attackers.units.guardians.VX_Warrior", [] { return std::make_shared<VX_Warrior>(); }},
        {"vx.gridObjects.attackers.units.guardians.VX_Minotaur", [] { return std::make_shared<VX_Minotaur>(); }},
        {"vx.gridObjects.attackers.units.creatures.VX_SkeletonWarrior", [] { return std::make_shared<VX_SkeletonWarrior>(); }},
        {"vx.gridObjects.attackers.units.creatures.VX_FireElemental", [] { return std::make_shared<VX_FireElemental>(); }},
        {"vx.gridObjects.attackers.units.creatures.VX_IronGolem", [] { return std::make_shared<VX_IronGolem>(); }},
        {"vx.gridObjects.attackers.units.creatures.VX_CrystalGolem", [] { return std::make_shared<VX_CrystalGolem>(); }},
        {"vx.gridObjects.attackers.units.creatures.VX_WaterElemental", [] { return std::make_shared<VX_WaterElemental>(); }},
        {"vx.gridObjects.attackers.units.creatures.VX_AirElemental", [] { return std::make_shared<VX_AirElemental>(); }},
        {"vx.gridObjects.attackers.units.creatures.VX_FleshGolem", [] { return std::make_shared<VX_FleshGolem>(); }},
        {"vx.gridObjects.attackers.units.creatures.VX_EarthElemental", [] { return std::make_shared<VX_EarthElemental>(); }},
    };
    auto it = table.find(qualifiedName);
    // The factory is called only on a hit, since end() refers to no entry and has no second to
    // call.
    return it == table.end() ? nullptr : it->second();
}
