#pragma once

#include "vx/abilities/actions/VX_Spell.hpp"

// Stands in a unit's list for a special action of the spell catalogue until that
// catalogue provides the class: it keeps the name, index and valor gate and refuses use.
class VX_PendingSpell : public VX_Spell {
public:
    static constexpr const char* NOT_AVAILABLE = "This ability is not available yet.";

    VX_PendingSpell(const std::string& name, const std::string& className, int requiredValor);
    const std::string& spellClassName() const { return className_; }
    std::string validateTargeting(bool ignoreTurn = false, bool ignoreCost = false) override;

private:
    std::string className_;
};
