#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vx/abilities/actions/VX_Spell.hpp"

class VX_Creature;
class VX_DeckCard;
class VX_Player;
class VX_Space;
class VX_Unit;

// Places creatures of one class on empty squares around the caster. As a deck card
// it stays in play while a creature of its latest cast stands, and a player may hold
// only maxSummons such cards in play: one more removes the oldest card's creatures.
class VX_SummonSpell : public VX_Spell, public std::enable_shared_from_this<VX_SummonSpell> {
public:
    VX_SummonSpell();

    // The roster class of every creature placed ("VX_IronGolem").
    std::string unitToSummonClass;
    // The creatures of the latest cast that are still standing.
    std::vector<std::weak_ptr<VX_Unit>> summonsCreated;
    // Frames to wait after placing: the last creature's appearance + 1; kept between casts.
    unsigned animationLength = 0;

    void constructAssets() override;
    // The creature of the class with no player, id, figure or square, its passives active.
    const std::shared_ptr<VX_Creature>& creature() const { return creature_; }
    std::string abilityDescription() const override;
    std::string abilityNameLink() const;
    // Removes from play every creature of the latest cast that still stands.
    void removeSummonCardFromPlay();
    // The deck card that holds this spell, or null for a unit's action.
    std::shared_ptr<VX_DeckCard> deckCard() const;
    // The summon spell a deck card holds, or null.
    static VX_SummonSpell* spellOfCard(const std::shared_ptr<VX_DeckCard>& card);

    int actionGroup() const override { return SUMMONING; }
    std::string targetingShortcut() const override { return TS_8SPACES; }
    double choicePriority() const override { return choicePriority_; }
    // Every summon spell, the Summoner's action included, waits while the player's
    // summon cards in play reach its limit.
    bool makesSenseToUse(const VX_AIUnit* unit) const override;
    // The prototype creature's average damage against the unit, under the limit.
    double getEstDamage(const VX_AIUnit& target) const override;
    bool underSummonLimit() const;

    void destruct() override;

protected:
    // The subclass's set-up: name, icon, cost, count, creature class and sounds.
    void describeCard(const std::string& name, const std::string& icon, int cost, int count,
                      const std::string& creatureClass, int choicePriority);
    virtual void myEffect();
    void placeCreature(VX_Space& square, std::vector<std::shared_ptr<VX_Unit>>& placed);
    // Drops the defeated creatures; the card is released with the last of them.
    void creatureGone();
    std::string qualifiedCreatureClass() const;

    mutable std::string myCardText;
    int choicePriority_ = 0;

private:
    std::shared_ptr<VX_Creature> creature_;
    // The player of the latest cast, whose in-play list holds the card.
    std::weak_ptr<VX_Player> castingPlayer_;
};
