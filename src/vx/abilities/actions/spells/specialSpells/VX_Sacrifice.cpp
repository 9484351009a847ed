/*
 * Destroys a friendly creature to give the user back up to 3 life. Targeting admits creatures
 * alone, the AI test looks at the user's own wounds, and the sort picks the cheapest victim.
 */
#include "vx/abilities/actions/spells/specialSpells/VX_Sacrifice.hpp"

#include "vx/ai/VX_AISort.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

VX_Sacrifice::VX_Sacrifice() {
    myAbilityName = "Sacrifice";
    myIconClassName = "sacrifice_icon";
    myAbilityDescription = "Destroy a visible ally creature to recover 3 lost life.";
    spellType = PLAY_AND_DISCARD;
    setCost(1);
    hotKey = "S";
    myRequiredValor = 10;
    primaryTargetType = "ally";
    primaryTargetCount = 1;
    primaryTargetingMethod = [this] { targetVisible(); };
    chargeSound = "Spell_x_fos_enchant_charge";
    castSound = "Spell_cm_leechlife_hit";
    myActionEffect = [this] {
        if (!myAbilityUser || primaryTargetsToActOn.empty()) return;
        auto creature = std::dynamic_pointer_cast<VX_Unit>(primaryTargetsToActOn[0]);
        // Without a creature to give up, no life is gained.
        if (!creature) return;
        // The price is paid before the life is raised.
        creature->defeat();
        // The raise is capped at the life value; the line still reads 3.
        myAbilityUser->setLifeRemaining(myAbilityUser->lifeRemaining() + LIFE_RECOVERED);
    };
}

void VX_Sacrifice::enableTargeting(const std::shared_ptr<VX_GridObject>& object) {
    auto* unit = dynamic_cast<VX_Unit*>(object.get());
    if (unit && unit->cardType == VX_UnitRoster::CREATURE) VX_Spell::enableTargeting(object);
}

bool VX_Sacrifice::makesSenseToUse(const VX_AIUnit*) const {
    // Judged by the user and not the target: 1 life lost is too little, 2 is enough.
    return myAbilityUser && myAbilityUser->lifeLost() >= LIFE_LOST_WORTH_IT;
}

std::vector<VX_AITarget> VX_Sacrifice::sortPrimaryTargets(const std::vector<VX_AITarget>& targets) const {
    // Points decide first and life breaks ties, so a creature of 1 point with 3 life goes before
    // one of 2 points with 1 life.
    return VX_AISort::shuffledByKeys(
        targets,
        [](const VX_AITarget& t) {
            if (!t.unit) return std::vector<double>{0, 0};
            return std::vector<double>{t.unit->pointValue(), static_cast<double>(t.unit->lifeRemaining())};
        },
        {VX_AISort::Dir::Ascending, VX_AISort::Dir::Ascending});
}
