#pragma once

#include <memory>
#include <string>
#include <vector>

class VX_AIUnit;
class VX_Space;
class VX_TargetingData;

// What the computer player reads of one targeting action (an ability, a deck card or a
// shortcut probe). The real actions implement it; tests implement it with plain numbers.
class VX_AIAction {
public:
    // The action groups that the computer player's rules name.
    static constexpr int RESTORATIVE = 1;
    static constexpr int CLEANSE = 2;
    static constexpr int REVIVE = 5;
    static constexpr int HEALING = 6;
    static constexpr int SUPPORT = 8;
    static constexpr int SUMMONING = 9;
    static constexpr int OFFENSIVE_POSITIONING = 13;
    static constexpr int SACRIFICE = 21;
    static constexpr int DEFENSIVE_POSITIONING = 22;

    VX_AIAction();
    virtual ~VX_AIAction();

    virtual std::string abilityName() const = 0;
    virtual VX_AIUnit* abilityUser() const = 0;
    // Below 1 for free actions such as the basic move and attack.
    virtual int cost() const { return 0; }
    // "Mana" for deck cards, "Discard" for unit abilities paid with hand cards.
    virtual std::string costType() const { return ""; }
    virtual bool isDeckCard() const { return false; }
    // An activated ability of the unit (not the move action, not a probe).
    virtual bool isUnitAbility() const { return false; }
    // The unit's basic attack.
    virtual bool isBasicAttack() const { return false; }
    virtual int actionGroup() const { return 0; }
    virtual bool isAttack() const { return actionGroup() >= 14 && actionGroup() <= 19; }
    virtual bool posesThreat() const { return false; }
    // Empty when the action may be used now, else the reason.
    virtual std::string canBeUsedByAI(bool ignoreCosts) const = 0;
    // The name of the user's probe whose reach matches this action.
    virtual std::string targetingShortcut() const { return "TS_8Spaces"; }
    virtual double getEstDamage(const VX_AIUnit& target) const = 0;
    // The action's expected damage weighted by the target's worth, unless it says otherwise.
    virtual double getThreat(const VX_AIUnit& target) const;
    virtual double choicePriority() const { return 0; }
    // An attack, or an offensive buff, negative buff or disruption.
    virtual bool isEngageAction() const {
        const int g = actionGroup();
        return isAttack() || g == 10 || g == 11 || g == 20;
    }
    // 0 means every target in reach.
    virtual int primaryTargetCount() const { return 1; }
    virtual bool usesSecondaryTargeting() const { return false; }
    virtual int secondaryTargetCount() const { return 0; }
    // Cards in the hand of the action's player.
    virtual int handSize() const { return 0; }
    // Squares a mover offers from the reference square, in the order offered.
    virtual std::vector<VX_Space*> offeredSquares(const VX_Space& /*reference*/) { return {}; }
    // The move action's kind, "Move" or "Sprint"; other actions ignore it.
    virtual void setMoveType(const std::string& /*type*/) {}

    VX_TargetingData& tD() { return *tD_; }
    const VX_TargetingData& tD() const { return *tD_; }
    void setTD(std::unique_ptr<VX_TargetingData> record);

private:
    std::unique_ptr<VX_TargetingData> tD_;
};
