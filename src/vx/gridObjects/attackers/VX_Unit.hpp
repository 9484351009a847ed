#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/VX_StatusEffect.hpp"
#include "vx/ai/VX_AIEstimates.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/gridObjects/VX_Attacker.hpp"
#include "vx/gridObjects/attackers/VX_UnitFigure.hpp"
#include "vx/gridObjects/attackers/VX_UnitRoster.hpp"
#include "vx/services/VX_UnitServices.hpp"

class VX_Ability;
class VX_ProfileButtonPiece;
class VX_AbilityContainer;
class VX_Attack;
class VX_Engine;
class VX_Space;
class VX_TargetingAction;
class VX_TS_8Spaces;
class VX_TS_Adjacent;
class VX_TS_LOS;
class VX_TS_Surrounding;

// A figure on the board that belongs to a player: a thaumarch, a guardian or a
// summoned creature. Its numbers come from modifiers, its rules hooks from passives
// and spells, and its abilities are named by their position in `abilities`. The
// computer player reads it through VX_AIUnit.
class VX_Unit : public VX_Attacker, public VX_UnitApi, public VX_AIUnit {
public:
    static constexpr std::uint32_t NO_OWNER_COLOR = 0x46290E;
    static constexpr int DEFAULT_SPACES_PER_MOVE = 5;

    VX_Unit();
    ~VX_Unit() override;

    // The board square (the figure has its own display position).
    using VX_UnitApi::x;
    using VX_UnitApi::y;

    // Data of the class; set by the class constructor.
    std::string myUnitName;
    std::string mySex;
    std::string cardType;
    std::string profileArtClassName;
    std::string unitModelClassName;
    std::string art;
    std::string se_customWeaponType;
    std::string se_weaponType = "slice";
    std::string se_hitType = "flesh";
    std::string se_blockType = "metal";

    // State.
    int damageReceived = 0;
    bool inPlay = true;
    bool clearAllEffects = false;
    bool attackedLastTurn = false;
    int numSpacesPerMove = DEFAULT_SPACES_PER_MOVE;
    bool myCanBeStunned = true;
    bool myCanBeImmobilized = true;
    bool canPassUnits = false;
    std::uint32_t tintColor = 0;
    double tintAlpha = 0;
    std::weak_ptr<VX_Attacker> myAttacker;
    std::weak_ptr<VX_Unit> lastTargeter;
    std::weak_ptr<VX_Unit> bodyGuard;

    std::vector<std::shared_ptr<VX_AbilityContainer>> abilities;
    std::vector<std::shared_ptr<VX_StatusEffect>> statusEffects;
    // Removal closures; run with false they may keep an effect that outlives the call.
    VX_HookList<bool> removableEffects;
    VX_HookList<> amDefeatedFunctions;
    VX_HookList<> amAttackedFunctions;
    VX_HookList<> myAttackerMisses;

    // The four reach probes, made with the unit and released with it.
    std::shared_ptr<VX_TS_LOS> TS_LOS;
    std::shared_ptr<VX_TS_Surrounding> TS_Surrounding;
    std::shared_ptr<VX_TS_Adjacent> TS_Adjacent;
    std::shared_ptr<VX_TS_8Spaces> TS_8Spaces;

    // Names and derived values.
    std::string unitName() const override { return myUnitName; }
    std::string unitLinkName() const override;
    std::string unitPronoun() const;
    std::string unitPPronoun() const;
    std::string ownerPrefix() const;
    std::uint32_t unitColor() const;
    std::string getProfileArtClassName() const { return profileArtClassName; }
    int defenseValue() const override { return defense_.value(); }
    int lifeValue() const override { return life_.value(); }
    int lifeRemaining() const override { return lifeRemaining_; }
    int baseDefenseValue() const { return defense_.base; }
    int baseLifeValue() const { return life_.base; }
    // The life its temporary modifiers add: what taking all its effects away (Dispel Magic) takes.
    int lifeFromEffects() const;
    std::uint32_t defenseColor() const { return defense_.color(); }
    std::uint32_t lifeColor() const { return life_.color(); }
    int buffValue() const;
    int bodyGuardLife() const;
    double pointValue() const override { return 0; }
    VX_Player* ownerPlayer() const;

    // VX_Attacker.
    VX_Unit* abilityUser() override { return this; }
    std::string attackerName() const override { return unitLinkName(); }
    VX_Player* player() const override { return ownerPlayer(); }
    int occupied() const override { return team; }
    VX_Unit* asUnit() override { return this; }

    // Statistics.
    void setBaseDefenseValue(int v);
    void setBaseLifeValue(int v);
    std::shared_ptr<VX_Modifier> addDefenseModifier(std::shared_ptr<VX_Modifier> modifier);
    std::shared_ptr<VX_Modifier> addLifeModifier(std::shared_ptr<VX_Modifier> modifier);
    void removeDefenseModifier(const std::shared_ptr<VX_Modifier>& modifier);
    void removeLifeModifier(const std::shared_ptr<VX_Modifier>& modifier);
    void addModifiers(const std::vector<std::shared_ptr<VX_Modifier>>& modifiers);
    void removeThisModifier(const std::shared_ptr<VX_Modifier>& modifier);

    // Life: losses go to a body guard; a loss to 0 defeats.
    void setLifeRemaining(int v);
    void defeat() { setLifeRemaining(0); }
    void reviveForAITargeting() { defeated_ = false; }
    void removeFromPlay(VX_Engine& engine) override;
    void removeFromPlay();
    // Brings a defeated unit back onto a free square with 1 life (Revive).
    void reviveOnSpace(VX_Space& square);

    // Abilities.
    VX_TargetingAction* getActionAt(int index) const;
    VX_Ability* getAbility(const std::string& name, bool activatedOnly = true) const;
    bool hasAbility(const std::string& name) const { return getAbility(name) != nullptr; }
    void appendAbility(std::shared_ptr<VX_AbilityContainer> container) { abilities.push_back(std::move(container)); }
    int numAbilities() const override { return static_cast<int>(abilities.size()); }
    VX_ActionApi* abilityAction(int index) override;
    void resetActions() override;
    void refreshAbilities() override;

    // Status effects, compared with every "Superior " taken out of both names.
    static std::string effectKey(const std::string& name);
    void addEffect(const std::shared_ptr<VX_StatusEffect>& effect);
    void removeEffect(const VX_StatusEffect* effect);
    bool hasEffect(const std::string& name) const override;
    std::shared_ptr<VX_StatusEffect> getEffect(const std::string& name) const;
    void removeEffectByName(const std::string& name);
    bool hasNegativeEffect() const;
    void removeNegativeEffects();
    void removeAllEffects();
    void refreshUnitTint();

    // VX_AIUnit.
    int playerTeam() const override;
    bool isThaumarch() const override { return isMage; }
    bool isGuardian() const override { return cardType == "Guardian"; }
    VX_Space* square() const override;
    std::vector<VX_AIAction*> aiActions() const override;
    VX_AIAction* probe(const std::string& name) const override;
    std::vector<VX_AIUnit*> playerUnits() const override;
    std::vector<VX_AIAction*> movers() const override;
    bool playerTakingTurn() const override;
    std::vector<VX_AIUnit*> enemyUnits() const override;
    // The unit's numbers as the damage estimate reads them.
    VX_AIAttackerStats attackerStats() const;
    // Points advanceAction at the line-of-sight probe (thaumarchs and the Psionist).
    void advanceByLineOfSight();

    // VX_UnitApi.
    bool isDefeated() const override { return defeated_; }
    bool canBeStunned() const override { return myCanBeStunned; }
    void placeAt(int col, int row) override;
    void markTeam(bool show) override;
    void selectMe() override;
    void deselectMe() override;
    void enableSelection() override;
    // A unit is tapped through its select function; the board piece's form stays the base's.
    void enableSelection(Callback select, Callback over, Callback out) override {
        VX_GridObject::enableSelection(std::move(select), std::move(over), std::move(out));
    }
    void destruct() override { VX_UnitApi::destruct(); }
    bool isUnitAction(int index) const override;
    std::string hotKey(int index) const override;
    bool actionButtonEnabled(int index) const override;
    void pressActionButton(int index) override;
    // A log link to an ability: that container's pointer-click handling without an event.
    void showAbilityCard(int index) override;
    bool hasSelectFunction() const override { return static_cast<bool>(selectFunction); }
    void runSelectFunction() override {
        if (selectFunction) selectFunction();
    }

    // The portrait the unit card shows (a portrait widget), made by the card the first
    // time the unit is shown there; the unit owns it.
    std::shared_ptr<platform::DisplayObject> cardArt;
    // The life portrait of the own-units pane, made when the owner becomes the local player.
    std::shared_ptr<VX_ProfileButtonPiece> profileButton;
    // The team-coloured disc under the figure in team games.
    std::shared_ptr<platform::DisplayObject> teamMarker;
    static constexpr std::uint32_t RING_OWN = 0x70EA52;
    static constexpr std::uint32_t RING_ENEMY = 0xF35640;
    static constexpr std::uint32_t RING_OTHER = 0x6D9AE9;
    // A new portrait with one stat ("mind" reads as "defense"); the caller owns it, and a
    // click on it runs the unit's selection while the board takes the pointer.
    std::shared_ptr<VX_ProfileButtonPiece> createActionProfile(std::string stat = "life");
    void constructProfileButton();
    // After a change of the numbers or of the defeated state: the portrait's value and,
    // when the card shows the unit, the card.
    void updateAssets();
    // The selection ring's colour for the local user.
    std::uint32_t selectionRingColor() const;

    // The figure; without animations the still figure acts at once.
    VX_UnitFigure& figure();
    std::shared_ptr<VX_UnitFigure> unitModel;
    // Makes the animated figure of a unit with an owner; the view may replace it.
    static std::function<std::shared_ptr<VX_UnitFigure>(VX_Unit&)> figureFactory;

    // Called by the figure once its defeat or fade-out has left the display.
    virtual void removedFromDisplay() {}
    // A release asked for during a rules pass waits until the outermost pass ends,
    // so a creature released inside its own defeat stays valid until then.
    class RulesPass {
    public:
        RulesPass();
        ~RulesPass();
        RulesPass(const RulesPass&) = delete;
        RulesPass& operator=(const RulesPass&) = delete;
        static void whenDone(std::function<void()> fn);
    };

    // Canonical text of the rules state, for the battle digest.
    std::string stateSummary() const override;

protected:
    // Builds name, numbers, abilities, art and sounds of a roster class.
    void buildFromRoster(const std::string& className);
    virtual void defeated();
    void onDestruct() override;
    VX_Engine* engine() const;

private:
    void leaveTheBoard(const std::shared_ptr<VX_Unit>& self);
    void logLine(const std::string& text) const;
    void afterDefeatDisplay();
    void makeProbes();
    // The separate attack that advanceAction names unless the family says otherwise.
    std::shared_ptr<VX_Attack> advanceAttack_;
    VX_Stat defense_;
    VX_Stat life_;
    int lifeRemaining_ = 0;
    std::shared_ptr<VX_StillFigure> still_;
};
