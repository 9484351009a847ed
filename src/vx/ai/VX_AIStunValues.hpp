#pragma once

// While a scope lives, the stun value of a unit (VX_AIEstimates::getEstDamageStun) is worked
// out once: what it reads (the unit's effects, its allies' usable actions and the reach their
// probes found) does not change while the own actions' targeting data is gathered, and every
// attack that stuns asks it again for every target it weighs.
class VX_AIStunValues {
public:
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    // Off: every estimate works the stun value out again (the benchmarks compare the two).
    static inline bool keep = true;
};
