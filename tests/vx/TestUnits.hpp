/*
 * Supplies battle units whose abilities do whatever a test asks, and registers them under three
 * unit class names so that a start command can build them. The units look their abilities up in
 * one static list, so a change to an action shows in all of them. Install them before the battle
 * is built and remove them after it is gone, since abilityAction hands out raw pointers into that
 * list. An action has to end in processNextCommand, or the queue keeps waiting.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/VX_Engine.hpp"
#include "vx/services/VX_UnitServices.hpp"

namespace vxtest {

// An action whose effect the test decides; by default it proceeds at once.
class ScriptedAction : public VX_ActionApi {
public:
    std::function<void(const std::vector<VX_Target>&, const std::vector<std::string>&,
                       const std::vector<std::vector<std::string>>&)>
        effect;
    int performed = 0;
    bool attackSpell = false;
    std::vector<std::string> strikes;  // "target id:rolls" of each attack step
    int closingSteps = 0;
    void performAction(const std::vector<VX_Target>& primary, const std::vector<VX_Target>&,
                       const std::vector<std::string>& cards,
                       const std::vector<std::vector<std::string>>& dice) override {
        ++performed;
        // A set effect takes over the duty to continue the queue; one that leaves out
        // processNextCommand keeps its command pending.
        if (effect) {
            effect(primary, cards, dice);
        } else if (VX_Engine::VXEngine) {
            VX_Engine::VXEngine->processNextCommand();
        }
    }
    bool isAttackSpell() const override { return attackSpell; }
    void attackTarget(const std::shared_ptr<VX_UnitApi>& target, const std::vector<std::string>& rolls) override {
        // A dot follows each roll, so target 1 with rolls 1 and 9 is kept as "1:1.9.".
        std::string s = std::to_string(target->unitId) + ":";
        for (const auto& r : rolls) s += r + ".";
        strikes.push_back(s);
        VX_Engine::VXEngine->processNextCommand();
    }
    void showAnimation() override {
        ++closingSteps;
        VX_Engine::VXEngine->processNextCommand();
    }
};

// A hero whose abilities are scripted actions shared by every unit of the class.
class ScriptedUnit : public VX_UnitApi {
public:
    static std::vector<std::shared_ptr<ScriptedAction>>& actions() {
        static std::vector<std::shared_ptr<ScriptedAction>> a;
        return a;
    }
    static int& releases() {
        static int n = 0;
        return n;
    }
    int numAbilities() const override { return static_cast<int>(actions().size()); }
    VX_ActionApi* abilityAction(int index) override { return actions()[static_cast<std::size_t>(index)].get(); }

protected:
    void onDestruct() override { ++releases(); }
};

inline void installScriptedUnits(int numActions) {
    // The list and the counter are static and outlive a test, so both start afresh here; valid
    // indexes then run from 0 to numActions - 1.
    ScriptedUnit::actions().clear();
    ScriptedUnit::releases() = 0;
    for (int i = 0; i < numActions; ++i) ScriptedUnit::actions().push_back(std::make_shared<ScriptedAction>());
    for (const char* cls : {"vx.gridObjects.attackers.units.mages.VX_FighterMage",
                            "vx.gridObjects.attackers.units.guardians.VX_Barbarian",
                            "vx.gridObjects.attackers.units.guardians.VX_Paladin"})
        VX_UnitRegistry::add(cls, [] { return std::make_shared<ScriptedUnit>(); });
}

inline void removeScriptedUnits() {
    VX_UnitRegistry::clearForTests();
    ScriptedUnit::actions().clear();
}

}  // namespace vxtest
