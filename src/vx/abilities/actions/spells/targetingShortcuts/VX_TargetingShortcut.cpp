/*
 * Fills in the fields the probes share: the name "LOS" yields probeName_ "TS_LOS", the cost is -1,
 * and the effect is a callable that does nothing.
 */
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TargetingShortcut.hpp"

VX_TargetingShortcut::VX_TargetingShortcut(const std::string& name, Search search)
    : probeName_("TS_" + name) {
    myAbilityName = name;
    myIconClassName = "attack_icon";
    myAbilityDescription = "Targeting shortcut";
    setCost(-1);
    setSpellSchool(PROBE_SCHOOL);
    spellType = PROBE_SPELL_TYPE;
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    primarySearch = search;
    myActionEffect = [] {};
    reachProbe_ = true;
}
