#pragma once

#include <memory>
#include <string>

#include "vx/abilities/actions/VX_Spell.hpp"

class VX_Unit;

// A spell that does its whole work when cast, shows one short clip on each unit or
// square it touched and lets the battle go on when the clip has played. As a deck
// card it goes to the bottom of the deck at the cast.
class VX_PlayAndDiscard : public VX_Spell {
public:
    static constexpr const char* RECOVERY_ANIMATION = "recovery_Animation";
    static constexpr const char* MANIPULATION_ANIMATION = "manipulation_Animation";
    static constexpr const char* MANIPULATION_FLASH = "manipulation_Flash";

    // The action group of Reposition (the school's name hides the group's here).
    static constexpr int MANIPULATION_GROUP = VX_AIAction::MANIPULATION;

    VX_PlayAndDiscard();

    // Frames of one play of the effect clip; 0 for a name that is not an effect clip.
    static int clipLength(const std::string& clip);
    // The last step of every effect: the clip on each target, then, after the last
    // clip has played (at once without animations), input re-opens and the next
    // command runs.
    void playAnimation(const std::string& clip, const Targets& targets);

    int actionGroup() const override { return actionGroup_; }

protected:
    virtual void myEffect() = 0;
    // The deck card set-up shared by every member.
    void describeCard(const std::string& name, const std::string& icon, int school, int cost,
                      const std::string& text);
    std::shared_ptr<VX_Unit> targetUnit(std::size_t index) const;
    Targets selfTarget() const;
    // Sets the remaining life of the unit through its setter by the change.
    static void changeLife(VX_Unit& unit, int change);
    // Whether the unit is of another team than the caster.
    bool isOtherTeam(const VX_AIUnit& unit) const;

    std::string myClip = RECOVERY_ANIMATION;
    int actionGroup_ = 0;
};
