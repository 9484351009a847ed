/*
 * Turns ability class names into ability objects. Special actions come from a table that
 * registerAction fills at run time, and a lookup first has the spell catalogue register its
 * classes; passives come from a fixed table inside makePassive. An unknown name is not an error:
 * makeAction then returns a placeholder and makePassive a passive without effect, while
 * createAction returns null for callers who need to know.
 */
#include "vx/abilities/VX_AbilityClasses.hpp"

#include <map>

#include "platform/core/Trace.hpp"
#include "vx/abilities/VX_PassiveAbility.hpp"
#include "vx/abilities/actions/VX_PendingSpell.hpp"
#include "vx/abilities/actions/spells/VX_SpellCatalogue.hpp"
#include "vx/abilities/passiveAbilities/VX_BullCharge.hpp"
#include "vx/abilities/passiveAbilities/VX_Sage.hpp"
#include "vx/abilities/passiveAbilities/VX_ArcaneInsight.hpp"
#include "vx/abilities/passiveAbilities/VX_DestructionAura.hpp"
#include "vx/abilities/passiveAbilities/VX_NaturesWrath.hpp"
#include "vx/abilities/passiveAbilities/VX_ArmyOfDarkness.hpp"
#include "vx/abilities/passiveAbilities/VX_SummonMastery.hpp"
#include "vx/abilities/passiveAbilities/VX_AugmentSuperior.hpp"
#include "vx/abilities/passiveAbilities/VX_Relentless.hpp"
#include "vx/abilities/passiveAbilities/VX_Frenzy.hpp"
#include "vx/abilities/passiveAbilities/VX_DualWield.hpp"
#include "vx/abilities/passiveAbilities/VX_CounterAttack.hpp"
#include "vx/abilities/passiveAbilities/VX_BowAndArrow.hpp"
#include "vx/abilities/passiveAbilities/VX_CriticalStrike.hpp"
#include "vx/abilities/passiveAbilities/VX_FireShield.hpp"
#include "vx/abilities/passiveAbilities/VX_ShortAttack.hpp"
#include "vx/abilities/passiveAbilities/VX_StunningBlow.hpp"
#include "vx/abilities/passiveAbilities/VX_StaggeringBlow.hpp"
#include "vx/abilities/passiveAbilities/VX_GiverOfLife.hpp"
#include "vx/abilities/passiveAbilities/VX_Ethereal.hpp"
#include "vx/abilities/passiveAbilities/VX_Unique.hpp"
#include "vx/abilities/passiveAbilities/VX_BodyGuard.hpp"
#include "vx/abilities/passiveAbilities/VX_CrushingBlow.hpp"

namespace {

// The table is a local static, so it is built on first use, even when another file registers
// actions during its own static initialisation.
std::map<std::string, VX_AbilityClasses::ActionFactory>& actions() {
    static std::map<std::string, VX_AbilityClasses::ActionFactory> table;
    return table;
}

}  // namespace

void VX_AbilityClasses::registerAction(const std::string& className, ActionFactory factory) {
    // A later registration under the same name replaces the earlier one. An empty factory stays in
    // the table as an entry, and the lookup hands it back just as it answers a missing name, so
    // callers have one case to test.
    actions()[className] = std::move(factory);
}

VX_AbilityClasses::ActionFactory VX_AbilityClasses::actionFactory(const std::string& className) {
    // Because of this line a lookup needs no set-up call before it. As it runs on each lookup,
    // registerAll must not put back a class that registerAction has since replaced or taken out.
    VX_SpellCatalogue::registerAll();
    auto it = actions().find(className);
    return it == actions().end() ? ActionFactory() : it->second;
}

std::shared_ptr<VX_TargetingAction> VX_AbilityClasses::createAction(const std::string& className) {
    auto factory = actionFactory(className);
    // Calling an empty std::function would throw, so a missing class is turned into null here.
    return factory ? factory() : nullptr;
}

std::shared_ptr<VX_TargetingAction> VX_AbilityClasses::makeAction(const VX_UnitRoster::Ability& ability, VX_Unit&) {
    if (auto action = createAction(ability.className)) return action;
    // The placeholder keeps the ability's own name, class and valor, so the caller gets an object
    // in either case.
    return std::make_shared<VX_PendingSpell>(ability.name, ability.className, ability.requiredValor);
}

std::shared_ptr<VX_PassiveAbility> VX_AbilityClasses::makePassive(const std::string& className, VX_Unit& unit) {
    using Factory = std::function<std::shared_ptr<VX_PassiveAbility>(VX_Unit&)>;
    // Built once, at the first call, and only read after that. A new passive needs a row here as
    // well as its class; without the row its name falls through to the base passive below.
    static const std::map<std::string, Factory> passives = {
        {"VX_BullCharge", [](VX_Unit& u) { return std::make_shared<VX_BullCharge>(u); }},
        {"VX_Sage", [](VX_Unit& u) { return std::make_shared<VX_Sage>(u); }},
        {"VX_ArcaneInsight", [](VX_Unit& u) { return std::make_shared<VX_ArcaneInsight>(u); }},
        {"VX_DestructionAura", [](VX_Unit& u) { return std::make_shared<VX_DestructionAura>(u); }},
        {"VX_NaturesWrath", [](VX_Unit& u) { return std::make_shared<VX_NaturesWrath>(u); }},
        {"VX_ArmyOfDarkness", [](VX_Unit& u) { return std::make_shared<VX_ArmyOfDarkness>(u); }},
        {"VX_SummonMastery", [](VX_Unit& u) { return std::make_shared<VX_SummonMastery>(u); }},
        {"VX_AugmentSuperior", [](VX_Unit& u) { return std::make_shared<VX_AugmentSuperior>(u); }},
        {"VX_Relentless", [](VX_Unit& u) { return std::make_shared<VX_Relentless>(u); }},
        {"VX_Frenzy", [](VX_Unit& u) { return std::make_shared<VX_Frenzy>(u); }},
        {"VX_DualWield", [](VX_Unit& u) { return std::make_shared<VX_DualWield>(u); }},
        {"VX_CounterAttack", [](VX_Unit& u) { return std::make_shared<VX_CounterAttack>(u); }},
        {"VX_BowAndArrow", [](VX_Unit& u) { return std::make_shared<VX_BowAndArrow>(u); }},
        {"VX_CriticalStrike", [](VX_Unit& u) { return std::make_shared<VX_CriticalStrike>(u); }},
        {"VX_FireShield", [](VX_Unit& u) { return std::make_shared<VX_FireShield>(u); }},
        {"VX_ShortAttack", [](VX_Unit& u) { return std::make_shared<VX_ShortAttack>(u); }},
        {"VX_StunningBlow", [](VX_Unit& u) { return std::make_shared<VX_StunningBlow>(u); }},
        {"VX_StaggeringBlow", [](VX_Unit& u) { return std::make_shared<VX_StaggeringBlow>(u); }},
        {"VX_GiverOfLife", [](VX_Unit& u) { return std::make_shared<VX_GiverOfLife>(u); }},
        {"VX_Ethereal", [](VX_Unit& u) { return std::make_shared<VX_Ethereal>(u); }},
        {"VX_Unique", [](VX_Unit& u) { return std::make_shared<VX_Unique>(u); }},
        {"VX_BodyGuard", [](VX_Unit& u) { return std::make_shared<VX_BodyGuard>(u); }},
        {"VX_CrushingBlow", [](VX_Unit& u) { return std::make_shared<VX_CrushingBlow>(u); }},
    };
    auto it = passives.find(className);
    if (it != passives.end()) return it->second(unit);
    platform::trace("VX_AbilityClasses: no passive class " + className);
    // The base class has an empty myEffect, so an unknown passive changes no rule, yet its
    // constructor still gives it an ability index on the unit.
    return std::make_shared<VX_PassiveAbility>(unit);
}
