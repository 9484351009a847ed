#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vx/abilities/actions/spells/effectSpells/VX_StatusEffectSpell.hpp"
#include "vx/ai/VX_AIEstimates.hpp"

class VX_Modifier;

// A status-effect spell that raises or lowers a unit's numbers while its effect lasts:
// four amounts become stat modifiers named after the spell, added when the effect is
// placed and taken off by its removal, whatever ends it. A thaumarch with "Augment
// Superior" casts the deck cards one further from zero, as "Superior " + the name.
class VX_ModifierSpell : public VX_StatusEffectSpell {
public:
    // Frames after the effect clip before the queue goes on: the clip's length + 1.
    static constexpr int CLIP_EXTRA_FRAMES = 1;

    VX_ModifierSpell();

    int attackModifier = 0;
    int defenseModifier = 0;
    int lifeModifier = 0;
    int precisionBonusModifier = 0;
    double persistentBonus = 1;

    bool isModifierSpell() const override { return true; }
    int actionGroup() const override { return OFFENSIVE_BUFF; }
    std::string effectText() const override;

    // True when a deck card holds the spell.
    bool isDeckCardSpell() const { return actionType == "Spell" || !deckCard.expired(); }
    // A deck card cast by a thaumarch whose "Augment Superior" is active.
    bool isSuperiorCast() const;
    // The amount the spell would place now: moved one further from zero for a Superior cast.
    int castAmount(int amount) const;

    // What the computer player's average-damage estimate adds (no spell has a damage amount).
    int strengthMod() const { return castAmount(attackModifier); }
    int precisionBonusMod() const { return castAmount(precisionBonusModifier); }
    int damageBonusMod() const { return 0; }
    int defenseMod() const { return castAmount(defenseModifier); }

    // The computer player's hooks: an offensive buff makes sense on a unit whose attack
    // reaches an enemy, a negative buff where it gains damage; never on a unit that
    // already carries the effect.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    double getEstDamage(const VX_AIUnit& target) const override;
    double getThreat(const VX_AIUnit& target) const override;

protected:
    // The damage and threat an offensive buff adds to the unit's best attack.
    struct Gain {
        double damage = 0;
        double threat = 0;
    };
    Gain offensiveGain(const VX_AIUnit& unit) const;
    VX_AIModifierAmounts estimateAmounts() const;
    // The damage the caster's units gain against the unit when they attack it first.
    double negativeBuffEstimate(const VX_AIUnit& unit) const;
    Parts customEffect(const std::shared_ptr<VX_GridObject>& target) override;
    void customRemoveEffect(const std::shared_ptr<VX_GridObject>& target, const Parts& parts) override;
    // One effect clip and one effect per primary target; the queue goes on after the
    // clip's wait, or at once without animations.
    void myEffect() override;
    // The internal spells' placing: the effect at once, without a command, clip or wait.
    void placeOn(VX_Unit& unit);
};
