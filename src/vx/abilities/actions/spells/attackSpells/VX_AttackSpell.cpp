/*
 * Resolves a dice attack on one or more units, first rolling the dice and later playing the
 * command out. myEffect splits the command into a strike per target and a closing sub-command;
 * attackTarget works out a strike, showAnimation plays the closing part, and its impacts apply the
 * results. finishCast then re-opens input and moves the queue on, unless a counter strike has
 * taken it over. The spell's own attacker carries the values throughout and is reset by
 * prepareAttacker before the roll and again before the effect. Delayed callbacks check alive_
 * before touching the spell.
 */
#include "vx/abilities/actions/spells/attackSpells/VX_AttackSpell.hpp"

#include "foundation/Animate.hpp"
#include "foundation/FlatRecord.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/abilities/actions/basicActions/VX_Attack.hpp"
#include "vx/abilities/actions/basicActions/VX_AttackRules.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"
#include "vx/ai/VX_AIUnit.hpp"
#include "vx/gridObjects/VX_SpellAttacker.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"
#include "vx/services/VX_SpellVisuals.hpp"

namespace {

// Writes one target's dice as command text: "4" and "17" become "4,17", and an empty list becomes
// an empty string.
std::string joinRolls(const std::vector<std::string>& rolls) {
    std::string out;
    for (std::size_t i = 0; i < rolls.size(); ++i) out += (i ? "," : "") + rolls[i];
    return out;
}

}  // namespace

VX_AttackSpell::VX_AttackSpell() {
    spellType = ATTACK_SPELL;
    setSpellSchool(DESTRUCTION);
    controlsProcessingQue = true;
    primaryTargetType = "unit";
    primaryTargetCount = 1;
    myActionEffect = [this] { myEffect(); };
}

VX_AttackSpell::~VX_AttackSpell() {
    Animate::killProcess(loop_);
}

void VX_AttackSpell::constructAssets() {
    VX_Spell::constructAssets();
    // The attack values are read at this moment, so a derived constructor must set them before it
    // calls this.
    mySpellAttacker =
        std::make_shared<VX_SpellAttacker>(*this, myStrengthValue, myAttackType, myHitPlus, myDamagePlus);
}

int VX_AttackSpell::actionGroup() const {
    return isDeckCardSpell() ? NON_STUNNING_DESTRUCTION : ABILITY_BASED_ATTACK;
}

bool VX_AttackSpell::makesSenseToUse(const VX_AIUnit* unit) const {
    return unit && myAbilityUser && unit->playerTeam() != myAbilityUser->playerTeam() &&
           !unit->hasEffect("Stunned");
}

VX_AIAttackerStats VX_AttackSpell::attackerStats() const {
    VX_AIAttackerStats s;
    s.attackType = myAttackType;
    s.strengthValue = myStrengthValue;
    s.precisionBonus = myHitPlus;
    s.damageBonus = myDamagePlus;
    // The attacker's numbers replace the plain fields once it exists, because they include
    // modifiers that the fields don't know.
    if (mySpellAttacker) {
        s.strengthValue = mySpellAttacker->strengthValue();
        s.precisionBonus = mySpellAttacker->precisionBonus();
        s.damageBonus = mySpellAttacker->damageBonus();
        s.exactDamage = mySpellAttacker->exactDamage;
        s.attackCausesStun = mySpellAttacker->attackCausesStun;
    }
    return s;
}

double VX_AttackSpell::getEstDamage(const VX_AIUnit& target) const {
    return VX_AIEstimates::getAverageDamage(attackerStats(), target);
}

double VX_AttackSpell::getMostDamage(const VX_AIUnit&) const {
    const VX_AIAttackerStats s = attackerStats();
    // Counts one damage per die: strength 5 with bonus 1 gives 6. An exact damage above 0 takes
    // the place of the dice, so 3 with bonus 1 gives 4.
    return (s.exactDamage > 0 ? s.exactDamage : s.strengthValue) + s.damageBonus;
}

void VX_AttackSpell::prepareAttacker() {
    if (!mySpellAttacker) constructAssets();
    // The reset comes before the hooks; otherwise their bonuses would pile up, as this runs more
    // than once per cast.
    mySpellAttacker->resetAttackStats();
    if (!isDeckCardSpell()) return;
    if (auto* mage = dynamic_cast<VX_Mage*>(myAbilityUser))
        mage->onCastDestruction.run({mySpellAttacker.get()});
}

VX_TargetingAction::Dice VX_AttackSpell::generateDiceRolls() {
    if (!mySpellAttacker) constructAssets();
    mySpellAttacker->resetAttackStats(myStrengthValue);
    // The hooks run before the roll because they may change the strength, which sets the number of
    // dice.
    prepareAttacker();
    auto* e = engine();
    VX_DiceRoller fallback;
    const VX_DiceRoller& roller = e && e->diceRoller ? *e->diceRoller : fallback;
    Dice out;
    const std::size_t count = primaryTargetsToActOn.size() + secondaryTargetsToActOn.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<std::string> group;
        for (int r : roller.generateDiceResults(mySpellAttacker->strengthValue()))
            group.push_back(std::to_string(r));
        out.push_back(std::move(group));
    }
    return out;
}

std::vector<std::shared_ptr<VX_Unit>> VX_AttackSpell::targetsToSpellAttack() const {
    std::vector<std::shared_ptr<VX_Unit>> out;
    for (const auto& w : targetsToSpellAttack_)
        if (auto u = w.lock()) out.push_back(u);
    return out;
}

void VX_AttackSpell::myEffect() {
    auto* e = engine();
    if (!e) return;
    prepareAttacker();
    targetsToSpellAttack_.clear();
    // Primary targets come first, the same order in which generateDiceRolls counts its groups.
    for (const auto* list : {&primaryTargetsToActOn, &secondaryTargetsToActOn})
        for (const auto& t : *list)
            if (auto u = std::dynamic_pointer_cast<VX_Unit>(t)) targetsToSpellAttack_.push_back(u);
    e->waitingOnAnimation = true;
    FlatRecord head;
    head.set("uId", myAbilityUser ? myAbilityUser->unitId : 0);
    head.set("aT", actionType.substr(0, 1));
    head.set("i", myAbilityIndex);
    FlatRecord closing = head;
    closing.set("sA", true);
    // Entries go to the front of the queue, so they are pushed in reverse: closing, then B, then A
    // leaves A, B, closing to be run.
    e->unshiftToCommandQue(SUB_COMMAND, closing);
    // The k-th target of the attack order takes the k-th dice list of the command.
    for (std::size_t k = targetsToSpellAttack_.size(); k-- > 0;) {
        auto unit = targetsToSpellAttack_[k].lock();
        FlatRecord strike = head;
        strike.set("tId", unit ? unit->unitId : 0);
        strike.set("dR", k < myDiceRolls.size() ? joinRolls(myDiceRolls[k]) : std::string());
        strike.set("sA", false);
        e->unshiftToCommandQue(SUB_COMMAND, strike);
    }
    e->processNextCommand();
}

void VX_AttackSpell::attackTarget(const std::shared_ptr<VX_UnitApi>& target,
                                  const std::vector<std::string>& rolls) {
    auto unit = std::dynamic_pointer_cast<VX_Unit>(target);
    auto* e = engine();
    // A target that is gone must still move the queue on, or the closing sub-command would not be
    // reached.
    if (!unit || !mySpellAttacker) {
        if (e) e->processNextCommand();
        return;
    }
    VX_Attack::attack(*mySpellAttacker, unit, VX_AttackRules::rollValues(rolls));
}

void VX_AttackSpell::showAnimation() {
    auto* e = engine();
    if (!e) return;
    // Taken before the first impact, so that finishCast can tell whether one of them started a
    // counter strike.
    handOversAtStart_ = VX_Attack::handOverCount();
    const auto targets = targetsToSpellAttack();
    if (targets.empty()) {
        finishCast();
        return;
    }
    // With a single primary target one animation is played and spellImpact1 applies the hits to
    // secondary targets too. With several, each target gets its own animation and impact, and only
    // the last closes the cast.
    if (primaryTargetsToActOn.size() <= 1) {
        animationFunction(targets.front(), &VX_AttackSpell::spellImpact1, true);
        return;
    }
    const int n = static_cast<int>(targets.size());
    if (!e->useAnimations()) {
        for (int i = 0; i < n; ++i)
            animationFunction(targets[static_cast<std::size_t>(i)], &VX_AttackSpell::spellImpact2,
                              i == n - 1);
        return;
    }
    // Weak pointers keep the places in the order: a unit lost during the loop yields null, and its
    // turn still comes, so the last one can finish the cast.
    std::vector<std::weak_ptr<VX_Unit>> order(targets.begin(), targets.end());
    std::weak_ptr<int> alive = alive_;
    Animate::killProcess(loop_);
    loop_ = Animate::overTimeForLoop(VX_SpellVisuals::iterationDelay(myAttackAnimationClass), n,
                                     [this, alive, order, n](int i) {
                                         if (!alive.lock() || i < 0 || i >= n) return;
                                         animationFunction(order[static_cast<std::size_t>(i)].lock(),
                                                           &VX_AttackSpell::spellImpact2, i == n - 1);
                                     });
}

void VX_AttackSpell::animationFunction(const std::shared_ptr<VX_Unit>& target, ImpactStep impactStep,
                                       bool last) {
    auto* e = engine();
    if (!e) return;
    std::shared_ptr<VX_SpellAnimationApi> animation;
    std::weak_ptr<VX_Unit> weakTarget = target;
    std::weak_ptr<int> alive = alive_;
    // Without a target or a user there is nothing to draw between; the hit then runs at once, and
    // a last one still ends the cast.
    const bool animate = e->useAnimations() && target && myAbilityUser;
    int frames = 0;
    if (animate) {
        const VX_GridObject& from = referencePoint.lock() ? *referencePoint.lock() : *myAbilityUser;
        animation = VX_SpellVisuals::makeAnimation(myAttackAnimationClass, from, *target);
        if (animation) animation->startAnimation();
        frames = VX_SpellVisuals::framesToImpact(myAttackAnimationClass, from.gX(), from.gY(), target->gX(),
                                                 target->gY());
    }
    auto hit = [this, alive, weakTarget, impactStep, last, animation] {
        if (!alive.lock()) return;
        if (animation) animation->impact();
        if (auto t = weakTarget.lock()) (this->*impactStep)(t);
        // Comes after the impact, since the impact is what may start a counter strike.
        if (last) finishCast();
    };
    if (animate) {
        e->afterFrames(frames, hit);
    } else {
        hit();
    }
}

void VX_AttackSpell::finishCast() {
    auto* e = engine();
    if (!e) return;
    // A counter strike started by one of the impacts now holds the queue; its own
    // impact re-opens input and goes on.
    if (VX_Attack::handOverCount() != handOversAtStart_) return;
    // Releases the wait that myEffect set before the sub-commands were queued.
    e->waitingOnAnimation = false;
    e->enableActionFunctions();
    e->processNextCommand();
}

void VX_AttackSpell::spellImpact1(const std::shared_ptr<VX_Unit>&) {
    if (!mySpellAttacker) return;
    // The target passed in only aimed the animation; the hits go to the whole attack order.
    for (const auto& t : targetsToSpellAttack()) VX_Attack::showHitOrMiss(*mySpellAttacker, t);
}

void VX_AttackSpell::spellImpact2(const std::shared_ptr<VX_Unit>& target) {
    if (mySpellAttacker && target) VX_Attack::showHitOrMiss(*mySpellAttacker, target);
}

void VX_AttackSpell::stunOnHit() {
    if (!mySpellAttacker) return;
    mySpellAttacker->attackCausesStun = true;
    // The hook belongs to the present attacker, so this needs constructAssets to have run before
    // it, and a second call would stun twice.
    mySpellAttacker->attackHitsFunctions.add([](const VX_Attacker::TargetList& hit) {
        // A new object per stun: the removal of its one effect keeps it.
        for (const auto& unit : hit)
            if (unit) std::make_shared<VX_Stun>()->stun(*unit);
    });
}

void VX_AttackSpell::offerUnitAt(int x, int y, const VX_GridObject* excluded) {
    auto* e = engine();
    if (!e || !e->grid) return;
    auto piece = e->grid->getGamePiece(x, y);
    if (!piece || piece.get() == excluded || !dynamic_cast<VX_Unit*>(piece.get())) return;
    // The square is marked only for a player's choice; the computer's targeting needs no display.
    if (!isAITargeting) e->grid->markSpace(true, x, y);
    enableTargeting(piece);
}

void VX_AttackSpell::destruct() {
    Animate::killProcess(loop_);
    loop_.reset();
    // Ends pending callbacks before the attacker is released, as they would otherwise reach a
    // spell already taken apart.
    alive_.reset();
    myAttackAnimationClass.clear();
    if (mySpellAttacker) mySpellAttacker->destruct();
    mySpellAttacker.reset();
    targetsToSpellAttack_.clear();
    VX_Spell::destruct();
}
