#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vx/VX_Modifier.hpp"
#include "vx/gridObjects/VX_GridObject.hpp"
#include "vx/gridObjects/VX_HookList.hpp"

class VX_Player;
class VX_Unit;

// One statistic of an attacker or unit: a base value and its temporary and permanent
// modifiers. The colour shows the sign of the temporary modifiers alone.
class VX_Stat {
public:
    static constexpr std::uint32_t COLOR_NORMAL = 0xFFFFFF;
    static constexpr std::uint32_t COLOR_RAISED = 0x00FF00;
    static constexpr std::uint32_t COLOR_LOWERED = 0xFF0000;

    int base = 0;
    std::vector<std::shared_ptr<VX_Modifier>> temporary;
    std::vector<std::shared_ptr<VX_Modifier>> permanent;

    int value() const { return value_; }
    std::uint32_t color() const { return color_; }
    // Files the modifier by its permanent flag; recomputes.
    void add(const std::shared_ptr<VX_Modifier>& modifier);
    // Takes the modifier out of the list its flag names (nothing when absent); recomputes.
    void remove(const std::shared_ptr<VX_Modifier>& modifier);
    // value = base + permanent sum + temporary sum.
    void recompute();

private:
    int value_ = 0;
    std::uint32_t color_ = COLOR_NORMAL;
};

// Whatever strikes with dice: a unit, or the attacker object of an attack spell.
class VX_Attacker : public VX_GridObject {
public:
    using TargetList = std::vector<std::shared_ptr<VX_Unit>>;

    // How the attacker reaches targets: "L" surrounding, "S" adjacent, "R" visible,
    // "P" visible with a fixed hit number of 13.
    std::string attackType = "L";
    int exactDamage = 0;
    bool attackCausesStun = false;
    bool attackCausesImmobilize = false;
    std::weak_ptr<VX_Unit> myTarget;

    VX_HookList<> onAttackImpactFunctions;
    VX_HookList<const TargetList&> attackHitsFunctions;
    VX_HookList<const TargetList&> defeatedEnemyFunctions;

    // Accepts "L", "S", "R" or "P"; any other code keeps the type and is traced.
    bool setAttackType(const std::string& code);
    static bool isAttackTypeCode(const std::string& code);

    int baseStrengthValue() const { return strength_.base; }
    int basePrecisionBonusValue() const { return precision_.base; }
    int baseDamageBonusValue() const { return damage_.base; }
    void setBaseStrengthValue(int v);
    void setBasePrecisionBonusValue(int v);
    void setBaseDamageBonusValue(int v);

    int strengthValue() const { return strength_.value(); }
    int precisionBonus() const { return precision_.value(); }
    int damageBonus() const { return damage_.value(); }
    std::uint32_t strengthColor() const { return strength_.color(); }
    const VX_Stat& strengthStat() const { return strength_; }
    const VX_Stat& precisionStat() const { return precision_; }
    const VX_Stat& damageStat() const { return damage_; }

    std::shared_ptr<VX_Modifier> addAttackModifier(std::shared_ptr<VX_Modifier> modifier);
    std::shared_ptr<VX_Modifier> addPrecisionBonusModifier(std::shared_ptr<VX_Modifier> modifier);
    std::shared_ptr<VX_Modifier> addDamageBonusModifier(std::shared_ptr<VX_Modifier> modifier);
    void removeAttackModifier(const std::shared_ptr<VX_Modifier>& modifier);
    void removePrecisionBonusModifier(const std::shared_ptr<VX_Modifier>& modifier);
    void removeDamageBonusModifier(const std::shared_ptr<VX_Modifier>& modifier);

    // The unit that acts: the attacker itself for a unit, the spell's user for a spell.
    virtual VX_Unit* abilityUser() { return nullptr; }
    // The name written in attack log lines.
    virtual std::string attackerName() const { return ""; }
    virtual VX_Player* player() const { return nullptr; }
    // Recomputes the strength (units also refresh their displays).
    virtual void setStrengthValue();
    virtual void setPrecisionBonus();
    virtual void setDamageBonus();
    void destruct() override;

protected:
    VX_Stat strength_;
    VX_Stat precision_;
    VX_Stat damage_;
};
