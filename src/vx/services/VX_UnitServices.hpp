#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class VX_Engine;
class VX_Player;
class VX_Unit;
class VX_UnitApi;

// One decoded target of an action command: a unit (null when the id named none in
// play) or a board square.
struct VX_Target {
    std::shared_ptr<VX_UnitApi> unit;
    bool isSpace = false;
    int x = -1;
    int y = -1;
};

// An action of a unit or a spell card as the command handlers run it.
class VX_ActionApi {
public:
    virtual ~VX_ActionApi() = default;
    // Runs the action on every client; it continues the queue when it is over,
    // on every path.
    virtual void performAction(const std::vector<VX_Target>& primary, const std::vector<VX_Target>& secondary,
                               const std::vector<std::string>& paidCards,
                               const std::vector<std::vector<std::string>>& dice) = 0;
    virtual std::string describe() const { return "action"; }
    // Attack spells only: one strike and the closing animation step.
    virtual bool isAttackSpell() const { return false; }
    virtual void attackTarget(const std::shared_ptr<VX_UnitApi>& /*target*/,
                              const std::vector<std::string>& /*rolls*/) {}
    virtual void showAnimation() {}
    // Takes the action's target marks and highlights off the board.
    virtual void clearAnimations() {}
};

// The counters of a hero read at the end of the game.
struct VX_UnitCounters {
    int attacksMade = 0, diceRolled = 0, diceRolledAgainst = 0, damageDealt = 0, damageTaken = 0;
    int timesDefeated = 0, creaturesDefeated = 0, guardiansDefeated = 0, magesDefeated = 0;
    int abilitiesUsed = 0;
    int augSpellsCast = 0, desSpellsCast = 0, manSpellsCast = 0, recSpellsCast = 0, sumSpellsCast = 0;
};

// What the rules engine uses of a unit. Until the unit classes exist, every hero
// is the null unit below: it stands on its square, never acts and falls only when
// removed from play.
class VX_UnitApi {
public:
    virtual ~VX_UnitApi() = default;
    int unitId = 0;
    std::string className;
    std::string label;  // the class's display name
    std::weak_ptr<VX_Player> owner;
    int team = -1;  // the owner's team; -1 while the unit has none
    int x = -1;
    int y = -1;
    bool isMage = false;
    VX_UnitCounters counters;

    virtual bool isDefeated() const { return defeated_; }
    // The unit of the rules behind this entry, or null (the null unit): asked for every
    // unit by the computer player's estimates, answered without a cast.
    virtual VX_Unit* asUnit() { return nullptr; }
    virtual bool canBeStunned() const { return true; }
    virtual bool hasEffect(const std::string& /*name*/) const { return false; }
    virtual void placeAt(int col, int row) { x = col; y = row; }
    // Logs the removal, marks the unit defeated and takes it off the board.
    virtual void removeFromPlay(VX_Engine& engine);
    virtual void resetActions() {}
    virtual void refreshAbilities() {}
    virtual void markTeam(bool /*show*/) {}
    virtual void selectMe() {}
    virtual void deselectMe() {}
    virtual void enableSelection() {}
    virtual int numAbilities() const { return 0; }
    // The action at an ability index, or null.
    virtual VX_ActionApi* abilityAction(int /*index*/) { return nullptr; }
    // The ability containers as the keyboard and the links use them.
    virtual bool isUnitAction(int /*index*/) const { return false; }
    virtual std::string hotKey(int /*index*/) const { return ""; }
    virtual bool actionButtonEnabled(int /*index*/) const { return false; }
    virtual void pressActionButton(int /*index*/) {}
    virtual void showAbilityCard(int /*index*/) {}
    virtual bool hasSelectFunction() const { return true; }
    virtual void runSelectFunction() { selectMe(); }
    // Out of play (removed or left the board): the register no longer finds it.
    bool outOfPlay = false;
    virtual std::string unitLinkName() const;
    // The rules state the battle digest adds for this unit; empty for the null unit.
    virtual std::string stateSummary() const { return {}; }
    // Releases the unit; the engine calls it exactly once per unit.
    void destruct();
    int timesReleased() const { return released_; }

protected:
    virtual void onDestruct() {}
    bool defeated_ = false;

private:
    int released_ = 0;
};

// The null hero: a unit of the hero table whose class does not exist yet.
class VX_NullUnit : public VX_UnitApi {};

// Unit classes by qualified name; an unknown name gives a null unit of that name.
class VX_UnitRegistry {
public:
    using Factory = std::function<std::shared_ptr<VX_UnitApi>()>;
    static void add(const std::string& className, Factory factory);
    static std::shared_ptr<VX_UnitApi> create(const std::string& className);
    static void clearForTests();

private:
    static std::map<std::string, Factory>& table();
};
