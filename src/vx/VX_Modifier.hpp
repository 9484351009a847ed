#pragma once

#include <string>

// A signed amount added to one stat of a unit. The holder picks its typed operation
// from the type: "add"/"remove" + type + "Modifier".
class VX_Modifier {
public:
    // The type codes.
    static constexpr const char* ATTACK = "Attack";
    static constexpr const char* PRECISION_BONUS = "PrecisionBonus";
    static constexpr const char* DAMAGE_BONUS = "DamageBonus";
    static constexpr const char* DEFENSE = "Defense";
    static constexpr const char* LIFE = "Life";

    VX_Modifier(std::string name, int amount, std::string type = "", bool permanent = false)
        : myModifierName(std::move(name)), myModifierAmount(amount), myModifierType(std::move(type)),
          myIsPermanent(permanent) {}

    const std::string& modifierName() const { return myModifierName; }
    int modifierAmount() const { return myModifierAmount; }
    const std::string& modifierType() const { return myModifierType; }
    bool isPermanent() const { return myIsPermanent; }

    // Changes the amount before the holder adds it (a stronger augmentation).
    void augmentModifierAmount(int delta) { myModifierAmount += delta; }

private:
    std::string myModifierName;
    int myModifierAmount;
    std::string myModifierType;
    bool myIsPermanent;
};
