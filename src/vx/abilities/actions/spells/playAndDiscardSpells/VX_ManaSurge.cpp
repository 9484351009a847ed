/*
 * Draws one card from the spell deck into the caster's mana and shows the clip on the caster.
 */
#include "vx/abilities/actions/spells/playAndDiscardSpells/VX_ManaSurge.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"

VX_ManaSurge::VX_ManaSurge() {
    describeCard("Mana Surge", "manaSurge_icon", RECOVERY, 0, "Generate 1 mana.");
    primaryTargetType = "unit";
    primaryTargetCount = 0;
    primaryTargetingMethod = [this] { targetSelf(); };
    chargeSound = "Spell_nh_healing_cascade_charge";
    castSound = "Spell_nu_transmute";
    actionGroup_ = ENERGIZING;
    constructAssets();
}

void VX_ManaSurge::myEffect() {
    auto* e = engine();
    // Without a player, engine or deck the draw is skipped, yet the clip step below still ends the
    // command.
    if (VX_Player* p = player(); p && e && e->spellDeck()) {
        e->spellDeck()->drawMana(*p);
        p->refreshManaPool();
    }
    playAnimation(myClip, selfTarget());
}
