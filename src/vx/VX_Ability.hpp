#pragma once

#include <memory>
#include <string>

class VX_AbilityContainer;
class VX_Player;
class VX_Unit;

// The root of every ability: a name, a card text, an icon, the index commands name it
// by, and the valor its player must have earned first.
class VX_Ability {
public:
    VX_Ability() = default;
    virtual ~VX_Ability() = default;
    VX_Ability(const VX_Ability&) = delete;
    VX_Ability& operator=(const VX_Ability&) = delete;

    virtual std::string abilityName() const { return myAbilityName; }
    virtual std::string abilityDescription() const { return myAbilityDescription; }
    const std::string& iconClassName() const { return myIconClassName; }
    int abilityIndex() const { return myAbilityIndex; }
    int requiredValor() const { return myRequiredValor; }
    VX_Unit* abilityUser() const { return myAbilityUser; }
    VX_AbilityContainer* abilityContainer() const { return myAbilityContainer; }
    // The user's player, or null without a user.
    VX_Player* player() const;

    // Finishes the set-up of a concrete ability; empty here.
    virtual void constructAssets() {}
    // Forgets user and container.
    virtual void destruct();

protected:
    friend class VX_AbilityContainer;
    std::string myAbilityName = "null";
    std::string myAbilityDescription;
    std::string myIconClassName;
    int myAbilityIndex = 0;
    int myRequiredValor = 0;
    // The unit owns its abilities through their containers, so these are not owners.
    VX_Unit* myAbilityUser = nullptr;
    VX_AbilityContainer* myAbilityContainer = nullptr;
};
