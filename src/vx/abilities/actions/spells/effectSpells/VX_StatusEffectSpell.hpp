#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "vx/abilities/actions/VX_Spell.hpp"

class VX_DeckCard;
class VX_GridObject;
class VX_Player;
class VX_StatusEffect;
class VX_Unit;

// Places every lasting status effect of the battle: picks the unit that carries it,
// names and words it, replaces an effect of the same name, and registers its removal
// on the turn lists its duration keyword names, so that it ends at the same point of
// the command list on every client.
class VX_StatusEffectSpell : public VX_Spell, public std::enable_shared_from_this<VX_StatusEffectSpell> {
public:
    // What customEffect hands to its undoing; a list opening with CANCEL_EFFECT stops
    // the placing of the effect.
    using Parts = std::vector<std::any>;
    static constexpr const char* CANCEL_EFFECT = "cancelEffect";

    // The seven duration keywords.
    static constexpr const char* UNTIL_DEFEATED = "untilDefeated";
    static constexpr const char* UNTIL_START_OF_ITS_NEXT_TURN = "untilStartOfItsNextTurn";
    static constexpr const char* UNTIL_END_OF_TURN_IT_DID_NOT_ATTACK = "untilEndOfTurnItDidNotAttack";
    static constexpr const char* UNTIL_END_OF_ITS_NEXT_TURN = "untilEndOfItsNextTurn";
    static constexpr const char* UNTIL_START_OF_NEXT_TURN = "untilStartOfNextTurn";
    static constexpr const char* UNTIL_END_OF_TURN = "untilEndOfTurn";
    static constexpr const char* UNTIL_ATTACKED_OR_END_OF_ITS_NEXT_TURN = "untilAttackedOrEndOfItsNextTurn";
    static bool isDurationKeyword(const std::string& keyword);

    VX_StatusEffectSpell();

    bool negativeEffect = false;
    // Set when a deck card holds the spell: its last effect ending sends the card to
    // the bottom of the deck.
    std::weak_ptr<VX_DeckCard> deckCard;

    const std::string& effectDuration() const { return effectDuration_; }
    // A text that is not a keyword is refused and the keyword stays.
    void setEffectDuration(const std::string& keyword);
    virtual std::string effectText() const { return myEffectText; }
    // The duration phrase of the latest enchant call.
    const std::string& durationText() const { return durationText_; }
    std::shared_ptr<VX_Unit> targetUnit() const { return targetUnit_.lock(); }
    const std::vector<std::shared_ptr<VX_StatusEffect>>& myStatusEffects() const { return myStatusEffects_; }
    // True for the augmentation spells, whose effects a thaumarch may make superior.
    virtual bool isModifierSpell() const { return false; }

    // Places one effect on the unit that a target stands for and registers its removal.
    void enchant(const std::shared_ptr<VX_GridObject>& target);

    static bool isCancel(const Parts& parts);
    static Parts cancelParts() { return {std::string(CANCEL_EFFECT)}; }

    void destruct() override;

protected:
    // The subclass's own step inside enchant, before the effect is made.
    virtual Parts customEffect(const std::shared_ptr<VX_GridObject>& target);
    // Undoes what customEffect made.
    virtual void customRemoveEffect(const std::shared_ptr<VX_GridObject>& target, const Parts& parts);
    // The action's effect: one enchant per primary target.
    virtual void myEffect();
    void clearStatusEffects() { myStatusEffects_.clear(); }
    void logLine(const std::string& html) const;

    std::string myEffectText;

private:
    class Removal;
    std::string durationTextFor(const std::string& keyword, const VX_Unit& unit, const VX_Player* caster) const;
    std::string effectNameNow() const;
    void forget(const VX_StatusEffect* effect);

    std::string effectDuration_ = UNTIL_DEFEATED;
    std::string durationText_;
    std::weak_ptr<VX_Unit> targetUnit_;
    std::vector<std::shared_ptr<VX_StatusEffect>> myStatusEffects_;
};
