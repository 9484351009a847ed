/*
 * Lets tests play units and actions through public fields: the overrides hand the values back, so
 * a test can change a field between two calls and the next call sees it. Units and actions refer
 * to each other by bare pointer and own nothing, so the test must keep both alive. A probe is an
 * ordinary fake action filed in its unit's map by name, and the test writes what it reaches into
 * its targeting data.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vx/ai/VX_AIAction.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/ai/VX_TargetingData.hpp"

// A unit given by its numbers, with actions and probes that tests set up.
class FakeAIUnit : public VX_AIUnit {
public:
    std::string name = "Unit";
    int teamNo = 1;
    int defense = 11;
    int life = 6;
    int lifeLeft = 6;
    double points = 3.5;
    bool stunnable = true;
    bool defeated = false;
    bool mage = false;
    bool guardian = false;
    std::vector<std::string> effects;
    VX_Space* on = nullptr;
    std::vector<VX_AIAction*> actions;
    // Looked up by the exact name, which has to equal the targetingShortcut() of the action whose
    // reach the probe measures.
    std::map<std::string, VX_AIAction*> probes;
    std::vector<VX_AIUnit*> sameSide;
    std::vector<VX_AIAction*> moverList;

    std::string unitName() const override { return name; }
    int playerTeam() const override { return teamNo; }
    int defenseValue() const override { return defense; }
    int lifeValue() const override { return life; }
    int lifeRemaining() const override { return lifeLeft; }
    double pointValue() const override { return points; }
    bool canBeStunned() const override { return stunnable; }
    bool isDefeated() const override { return defeated; }
    bool isThaumarch() const override { return mage; }
    bool isGuardian() const override { return guardian; }
    bool hasEffect(const std::string& e) const override {
        for (const auto& x : effects)
            if (x == e) return true;
        return false;
    }
    VX_Space* square() const override { return on; }
    // Defeat hides the actions without clearing the list, so a test can flip the flag alone. The
    // mover list is not filtered this way.
    std::vector<VX_AIAction*> aiActions() const override {
        return defeated ? std::vector<VX_AIAction*>{} : actions;
    }
    // A name the test did not register gives null rather than an empty probe.
    VX_AIAction* probe(const std::string& n) const override {
        auto it = probes.find(n);
        return it == probes.end() ? nullptr : it->second;
    }
    std::vector<VX_AIUnit*> playerUnits() const override { return sameSide; }
    std::vector<VX_AIAction*> movers() const override { return moverList; }
};

// An action given by its numbers; its damage estimate is a fixed amount or an attacker's average damage.
class FakeAIAction : public VX_AIAction {
public:
    std::string name = "Action";
    VX_AIUnit* user = nullptr;
    int costValue = 0;
    std::string costKind;
    bool deckCard = false;
    bool unitAbility = false;
    bool basicAttack = false;
    int group = 0;
    bool threatening = false;
    std::string reason;          // given whatever the costs
    std::string reasonWithCost;  // given only when costs count
    std::string shortcut = "TS_Surrounding";
    double damage = 0;
    double mostDamage = 0;
    // Borrowed, and read again at each estimate, so the stats must outlive the action. While it is
    // set, the fixed damage is ignored.
    const VX_AIAttackerStats* attacker = nullptr;
    double choice = 0;
    int targetCount = 1;
    bool secondary = false;
    int secondaryCount = 0;
    int hand = 0;

    std::string abilityName() const override { return name; }
    VX_AIUnit* abilityUser() const override { return user; }
    int cost() const override { return costValue; }
    std::string costTypeName() const override { return costKind; }
    bool isDeckCard() const override { return deckCard; }
    bool isUnitAbility() const override { return unitAbility; }
    bool isBasicAttack() const override { return basicAttack; }
    int actionGroup() const override { return group; }
    bool posesThreat() const override { return threatening; }
    // An empty string means usable. The unconditional reason wins over the cost reason, so with
    // both set the caller sees the first one even when costs count.
    std::string canBeUsedByAI(bool ignoreCosts) const override {
        if (!reason.empty()) return reason;
        return ignoreCosts ? "" : reasonWithCost;
    }
    std::string targetingShortcut() const override { return shortcut; }
    // With stats set, the estimate depends on the target's defense and other numbers; without them
    // it is the same for whichever target is passed.
    double getEstDamage(const VX_AIUnit& t) const override {
        return attacker ? VX_AIEstimates::getAverageDamage(*attacker, t) : damage;
    }
    double getMostDamage(const VX_AIUnit&) const override { return mostDamage; }
    double choicePriority() const override { return choice; }
    int getPrimaryTargetCount() const override { return targetCount; }
    bool usesSecondaryTargeting() const override { return secondary; }
    int getSecondaryTargetCount() const override { return secondaryCount; }
    int handSize() const override { return hand; }
};

// A probe: no cost, no effect; tests fill its targeting data.
inline std::unique_ptr<FakeAIAction> makeProbe(VX_AIUnit* user, const std::string& name) {
    auto p = std::make_unique<FakeAIAction>();
    p->name = name;
    p->user = user;
    // The default shortcut would otherwise stay in place and disagree with the name the probe is
    // looked up by.
    p->shortcut = name;
    return p;
}
