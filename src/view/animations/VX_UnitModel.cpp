/*
 * Plays a unit's labelled clips in turn and tells the battle rules when a blow or a spell takes
 * effect. attack() and cast() store a step through await(), queue their labels and return. The
 * art's frame scripts later reach handleEvent() through shared hooks, which moves the queue on or
 * runs the stored step; a watchdog timer runs the step if the event stays out. init() has to find
 * modelClip first, as the requests for animation depend on it. After destruct(), released_ shuts
 * both the queue and the event handlers.
 */
#include "view/animations/VX_UnitModel.hpp"

#include <cctype>
#include <cmath>
#include <set>

#include "foundation/Animate.hpp"
#include "foundation/RDrawClip.hpp"
#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Filters.hpp"
#include "platform/resources/BundleArt.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/abilities/passiveAbilities/VX_BullCharge.hpp"
#include "view/animations/VX_UnitArt.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace platform;

namespace {

constexpr const char* kIdle = "Idle";
// This entry is no label of the art: runNextEntry() answers it with fadeOut().
constexpr const char* kFadeAway = "FadeAway";
constexpr const char* kBullChargeLoop = "grgntrx_move";
constexpr int kBullChargeLoops = 10;
constexpr int kBoardCentreX = 6;
constexpr int kBoardCentreY = 5;
// The art's origin is the centre of the square; the figure stands at its corner.
constexpr double kHalfSquare = VX_Space::spaceSize / 2.0;
constexpr double kTeamBrightness = -70, kTeamContrast = 20, kTeamSaturation = 100, kTeamHue = 0;

// Art faults are traced once per figure art and label, however often they recur.
void traceOnce(const std::string& art, const std::string& what) {
    static std::set<std::string> told;
    if (told.insert(art + "|" + what).second) trace("unit art " + art + "_Model: " + what);
}

bool isCreature(const VX_Unit& unit) { return dynamic_cast<const VX_Creature*>(&unit) != nullptr; }

// The target is a weak reference, so an activated charge whose target has been released does not
// count.
bool bullChargeHasTarget(VX_Unit& unit) {
    for (const auto& c : unit.abilities)
        if (auto* b = dynamic_cast<VX_BullCharge*>(c->ability()); b && c->isActivated && !b->target.expired())
            return true;
    return false;
}

// Null also when the unit's figure is of another class, so callers must test the result.
VX_UnitModel* figureOf(const std::shared_ptr<VX_Unit>& unit) {
    return unit ? dynamic_cast<VX_UnitModel*>(unit->unitModel.get()) : nullptr;
}

}  // namespace

std::shared_ptr<VX_UnitModel> VX_UnitModel::create(VX_Unit& unit) {
    auto figure = std::make_shared<VX_UnitModel>(unit.art);
    // The unit is set before init(), because the art's scripts may ask for the team colour while
    // it is being placed, and unitColor() gives 0 without a unit. The unit must already be owned
    // by a shared pointer, or myUnit stays empty.
    figure->myUnit = std::static_pointer_cast<VX_Unit>(unit.weak_from_this().lock());
    figure->init();
    return figure;
}

VX_UnitModel::VX_UnitModel(std::string art) : art_(std::move(art)) {
    name = art_ + "_Model";
    // The figure takes no mouse input of its own; mouseIsOver is set through setSelected().
    mouseEnabled = false;
    mouseChildren = false;
    installHooks();
}

void VX_UnitModel::installHooks() {
    auto& hooks = ClipScriptHooks::shared();
    // The hooks are shared by the clips of all figures, so they capture no figure and find the
    // right one from the clip that calls.
    if (hooks.fireEvent) return;
    hooks.fireEvent = [](const std::string& event, MovieClip& clip) {
        VX_UnitModel* figure = enclosingFigure(clip);
        if (!figure) return;
        // A handler may show another label and so drop the clip whose script runs now,
        // or end the figure's own life: both stay valid until the frame ends.
        RM::deferRelease(clip.shared_from_this());
        RM::deferRelease(figure->shared_from_this());
        figure->handleEvent(event);
    };
    hooks.setTeamColor = [](MovieClip& clip) {
        if (VX_UnitModel* figure = enclosingFigure(clip)) teamColorize(clip, figure->unitColor());
    };
}

VX_UnitModel* VX_UnitModel::enclosingFigure(DisplayObject& object) {
    // The search begins with the object itself, so a figure passed in is its own answer.
    for (DisplayObject* o = &object; o; o = o->parent())
        if (auto* f = dynamic_cast<VX_UnitModel*>(o)) return f;
    return nullptr;
}

// Tints the children one by one, filters them together under one holder, then replaces them with a
// snapshot, so the tint and filter need not be worked out again when the part is drawn.
void VX_UnitModel::teamColorize(DisplayObject& part, std::uint32_t colour) {
    auto* container = dynamic_cast<DisplayObjectContainer*>(&part);
    if (!container) return;
    auto holder = std::make_shared<Sprite>();
    while (container->numChildren() > 0) {
        // Adding the child to the holder takes it out of the container, so index 0 is the next
        // child each time and the drawing order is kept.
        auto child = container->getChildAt(0);
        RDrawClip::tintClip(child.get(), colour, TEAM_TINT);
        holder->addChild(child);
    }
    holder->setFilters({ColorMatrix::adjust(kTeamBrightness, kTeamContrast, kTeamSaturation, kTeamHue)});
    container->addChild(holder);
    // Measured before the children go, as an emptied part has no bounds. If they start at (-12,
    // -8), the bitmap is placed there and the picture does not shift.
    const Rectangle bounds = part.getBounds(&part);
    auto pixels = RDrawClip::snapClip(part);
    RM::removeAllChildren(container);
    auto bitmap = std::make_shared<Bitmap>(pixels, true);
    bitmap->x = bounds.x;
    bitmap->y = bounds.y;
    container->addChild(bitmap);
    // The part's own clip would place its art again on its next frame.
    if (auto* clip = dynamic_cast<MovieClip*>(&part)) clip->stop();
}

void VX_UnitModel::init() {
    artClip_ = ArtLibrary::instance().tryCreate(art_ + "_Model");
    auto* holder = dynamic_cast<DisplayObjectContainer*>(artClip_.get());
    auto model = holder ? holder->getChildByName("myModel") : nullptr;
    modelClip = std::dynamic_pointer_cast<MovieClip>(model);
    if (!modelClip) {
        // Art without a usable myModel is dropped whole; modelClip stays null, which is what the
        // other methods test for.
        artClip_.reset();
        traceOnce(art_, "no art; the figure's steps run at once");
        return;
    }
    artClip_->x = kHalfSquare;
    artClip_->y = kHalfSquare;
    addChild(artClip_);
    // Everything is stopped first, so that just the idle clip is set playing again below.
    RM::stopAllInClip(modelClip.get());
    modelClip->gotoAndStop(kIdle);
    if (auto* idle = idleClip()) Utils::playAllInClip(idle);
    currentAnimationName = kIdle;
}

std::uint32_t VX_UnitModel::unitColor() const {
    auto unit = myUnit.lock();
    return unit ? unit->unitColor() : 0;
}

MovieClip* VX_UnitModel::idleClip() const {
    return modelClip ? dynamic_cast<MovieClip*>(modelClip->getChildByName(kIdle).get()) : nullptr;
}

// ---- the queue ----

void VX_UnitModel::addToQue(const std::string& entry) {
    // With nothing running the entry starts at once; otherwise it waits for the clip now shown to
    // report its end.
    animationQue.push_back(entry);
    if (!queIsRunning) runNextEntry();
}

// Takes one entry and returns; the next call comes from an event of the clip it showed. For an
// attack, "Attack" is shown and "Idle" waits; the clip's completion event brings "Idle", whose
// animateIdle() calls back here, finds the queue empty and clears queIsRunning.
void VX_UnitModel::runNextEntry() {
    if (released_) return;
    if (animationQue.empty()) {
        queIsRunning = false;
        return;
    }
    queIsRunning = true;
    const std::string entry = animationQue.front();
    animationQue.pop_front();
    if (entry == kIdle) return animateIdle();
    if (entry == kFadeAway) return fadeOut(std::move(gone_));
    // The figure that animates is drawn over its neighbours.
    if (auto* p = parent()) p->addChild(shared_from_this());
    setUnitAnimation(entry);
}

// Returns the figure to the Idle frame with nothing queued, so the next addToQue() plays at once.
// It leaves isIdle to the caller and does not drop a step held by await(): if its clip is cut
// short here, the watchdog still runs that step.
void VX_UnitModel::clearQue() {
    isMocking = false;
    setUnitAnimation(kIdle);
    animationQue.clear();
    queIsRunning = false;
}

void VX_UnitModel::setUnitAnimation(const std::string& label) {
    if (!modelClip) return;
    RM::stopAllInClip(modelClip.get());
    currentAnimationName = label;
    // Fetched before the frame changes, since the idle clip is hidden rather than removed while
    // another label shows.
    auto* idle = idleClip();
    if (label == kIdle) {
        modelClip->gotoAndStop(kIdle);
        if (idle) {
            idle->visible = true;
            Utils::playAllInClip(idle);
            // A cached pose is one bitmap: its own timeline would draw the parts again.
            if (poseCached_ && idle->numChildren() > 0)
                if (auto* pose = dynamic_cast<MovieClip*>(idle->getChildAt(idle->numChildren() - 1).get()))
                    pose->stop();
        }
        return;
    }
    if (modelClip->frameOfLabel(label) == 0) traceOnce(art_, "no label \"" + label + "\"");
    // Held across the frame change, so that a new clip cannot take the old one's address and pass
    // for it in the comparison below.
    auto before = labelClip_.lock();
    modelClip->gotoAndStop(label);
    if (idle) idle->visible = false;
    auto shown = std::dynamic_pointer_cast<MovieClip>(modelClip->getChildByName(label));
    // The same label again keeps its clip instance: play it from its start once more.
    if (shown && shown == before) shown->gotoAndPlay(1);
    // onAnimationComplete() stops this clip; it is empty when the label's frame holds no movie
    // clip of that name.
    labelClip_ = shown;
}

void VX_UnitModel::animateIdle() {
    isMocking = false;
    isMoving = false;
    isIdle = true;
    // A hovered figure looks at the player instead of idling. Neither label holds the queue: the
    // next entry is taken straight away.
    setUnitAnimation(mouseIsOver ? "LookToPlayer" : kIdle);
    runNextEntry();
}

void VX_UnitModel::lookToPlayer() {
    auto unit = myUnit.lock();
    if (!isIdle || (unit && unit->isDefeated())) return;
    // Serves both the start and the end of a hover, because animateIdle() chooses the label from
    // mouseIsOver when the entry runs.
    addToQue(kIdle);
}

void VX_UnitModel::mock() {
    auto unit = myUnit.lock();
    if (!isIdle || (unit && unit->isDefeated()) || !mouseIsOver) return;
    isMocking = true;
    // Cleared so that further hovers cannot queue another look or mock until the Idle entry sets
    // it again.
    isIdle = false;
    addToQue("Mock");
    addToQue(kIdle);
}

void VX_UnitModel::setSelected(bool selected, bool mockPlayer) {
    // Stored before the calls below, which read it to choose the label and to allow the mock.
    mouseIsOver = selected;
    if (!modelClip) return;
    lookToPlayer();
    if (selected && mockPlayer) mock();
}

void VX_UnitModel::showIdle() {
    // fade_ holds the waiting timer or the tween, whichever is running, so a fade is stopped in
    // either stage.
    Animate::killProcess(fade_);
    alpha = 1;
    clearQue();
    animateIdle();
}

// ---- what the rules ask ----

int VX_UnitModel::framesQueuedAhead() const {
    // The label now playing counts in full even when part of it has passed, so the estimate errs
    // toward a later deadline.
    int frames = queIsRunning ? VX_UnitArt::length(art_, currentAnimationName) : 0;
    for (const auto& entry : animationQue) frames += VX_UnitArt::length(art_, entry);
    return frames;
}

void VX_UnitModel::await(const std::string& label, const std::string& event, Step step) {
    runAwaited();  // a step still waiting is overtaken: it runs now
    const int frame = modelClip ? VX_UnitArt::eventFrame(art_, label, event) : 0;
    if (frame == 0) {
        traceOnce(art_, label + " fires no " + event + "; its step runs at once");
        if (step) step();
        return;
    }
    awaited_ = std::move(step);
    awaitedEvent_ = event;
    // With 30 frames ahead and a clip of 24, the deadline is 30 + 24 + 20 = 74 frames. The label
    // must be queued after this call, or its length would count twice.
    const int deadline = framesQueuedAhead() + VX_UnitArt::length(art_, label) + EVENT_MARGIN_FRAMES;
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    watchdog_ = Animate::onFramesElapsed(deadline, [this, weak, label, event] {
        if (!weak.lock() || !awaited_) return;
        traceOnce(art_, label + " did not fire " + event + " in time; its step ran without it");
        runAwaited();
    });
}

void VX_UnitModel::runAwaited() {
    // The watchdog goes first, so that it cannot fire for a step that has already run.
    Animate::killProcess(watchdog_);
    watchdog_.reset();
    awaitedEvent_.clear();
    if (auto step = std::move(awaited_)) {
        // Emptied before the call, as a moved-from step need not be empty and the step may start a
        // new attack or cast, whose await() comes back through here.
        awaited_ = nullptr;
        step();
    }
}

void VX_UnitModel::attack(int targetX, int targetY, Step impact) {
    if (auto unit = myUnit.lock()) face(unit->gX(), unit->gY(), targetX, targetY);
    if (!modelClip) return impact ? impact() : void();
    // A mock is cut short so that it does not delay the blow; other queued labels are kept and
    // play first.
    if (isMocking) clearQue();
    isIdle = false;
    await("Attack", ATTACK_IMPACT, std::move(impact));
    // When the art fires no impact, await() has already run the step and the Attack label is not
    // queued.
    if (!awaited_) return;
    addToQue("Attack");
    addToQue(kIdle);
}

void VX_UnitModel::cast(int targetX, int targetY, const std::string& chargeSound, Step complete) {
    auto unit = myUnit.lock();
    // A negative coordinate leaves the figure facing as it was.
    if (unit && targetX >= 0 && targetY >= 0) face(unit->gX(), unit->gY(), targetX, targetY);
    // Kept for onChargeSpell(), which the Cast clip's script triggers later.
    chargeSound_ = chargeSound;
    if (!modelClip) return complete ? complete() : void();
    clearQue();
    isIdle = false;
    // Without a step the cast is still shown, but nothing waits for its event.
    if (complete) {
        await("Cast", CAST_COMPLETE, std::move(complete));
        if (!awaited_) return;
    }
    addToQue("Cast");
    addToQue(kIdle);
}

void VX_UnitModel::playDefeat(Step gone) {
    gone_ = std::move(gone);
    // The queue leaves Defeat when its clip reports completion. A clip without that event would
    // hold the queue there and FadeAway would never be reached, so the fade starts directly.
    if (!modelClip || VX_UnitArt::eventFrame(art_, "Defeat", ANIMATION_COMPLETE) == 0) {
        if (modelClip) traceOnce(art_, "Defeat never ends; the figure fades at once");
        return fadeOut(std::move(gone_));
    }
    clearQue();
    // gone_ keeps the caller's step while Defeat plays; the FadeAway entry hands it on to
    // fadeOut().
    addToQue("Defeat");
    addToQue(kFadeAway);
}

// Holds for 15 frames, then fades for 20, so the figure leaves the board 35 frames after the call.
// fade_ is reused for the second stage, which lets one kill stop either.
void VX_UnitModel::fadeOut(Step gone) {
    gone_ = std::move(gone);
    Animate::killProcess(fade_);
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    fade_ = Animate::onFramesElapsed(FADE_HOLD_FRAMES, [this, weak] {
        auto self = weak.lock();
        if (!self) return;
        fade_ = Animate::changeMyPropToOverTime(self, "alpha", 0, FADE_FRAMES, [this, weak] {
            if (weak.lock()) removeFromBoard();
        });
    });
}

void VX_UnitModel::removeFromBoard() {
    // The unit's answer may release the unit and this figure: both last until the frame ends.
    RM::deferRelease(shared_from_this());
    if (auto unit = myUnit.lock()) RM::deferRelease(unit);
    clearQue();
    isIdle = true;
    RM::stopAllInClip(this);
    removeFromParent();
    // Taken out of the member before it runs, and called last, when the figure is already off the
    // board.
    if (auto gone = std::move(gone_)) {
        gone_ = nullptr;
        gone();
    }
}

void VX_UnitModel::takeDamage() {
    if (!modelClip) return;
    clearQue();
    isIdle = false;
    addToQue("TakeDamage");
    addToQue(kIdle);
}

// Queues no way back: the figure stays on guard until the attacker's onAttackImpact() adds
// BlockToIdle and Idle.
void VX_UnitModel::guard() {
    clearQue();
    isIdle = false;
    addToQue("Block");
}

void VX_UnitModel::block() {
    // The rules ask for the guard on a miss: the art raised it at the attacker's
    // prepare event already, unless the attacker's art has none.
    if (!modelClip || currentAnimationName == "Block" || currentAnimationName == "BlockToIdle") return;
    // A waiting BlockToIdle means a guard is already due to end, so a second one is not raised.
    for (const auto& e : animationQue)
        if (e == "BlockToIdle") return;
    guard();
    addToQue("BlockToIdle");
    addToQue(kIdle);
}

void VX_UnitModel::playMove(bool sprint) {
    if (!modelClip) return;
    // While this is set, onMoveCycleComplete() lets the Move clip go round again. After
    // stopMoving() the next completed cycle moves the queue on to MoveToIdle and then Idle.
    isMoving = true;
    clearQue();
    isIdle = false;
    if (!sprint) {
        for (const char* l : {"IdleToMove", "Move", "MoveToIdle", kIdle}) addToQue(l);
        return;
    }
    addToQue("IdleToSprint");
    addToQue("Sprint");
    auto unit = myUnit.lock();
    // A sprint with an activated charge and a target still present has its own sound and its own
    // closing label.
    if (unit && bullChargeHasTarget(*unit)) {
        VX_SoundEffects::playSound(kBullChargeLoop, kBullChargeLoops);
        addToQue("SprintToIdle2");
    } else {
        addToQue("SprintToIdle");
    }
    addToQue(kIdle);
}

void VX_UnitModel::setRotation(double degrees, bool tween) {
    if (!modelClip) return;
    // An earlier turn is stopped first, or two tweens would pull at the same rotation.
    Animate::killProcess(turn_);
    if (!tween) {
        modelClip->setRotation(degrees);
        return;
    }
    turn_ = Animate::changeMyPropToOverTime(modelClip, "rotation", degrees, FACE_FRAMES);
}

void VX_UnitModel::face(int fromX, int fromY, int x, int y) {
    VX_UnitFigure::face(fromX, fromY, x, y);
    auto* e = VX_Engine::VXEngine;
    // The turn is gradual just when an engine exists and has animations on; otherwise it is
    // immediate.
    setRotation(facing_, e && e->useAnimations());
}

void VX_UnitModel::faceGridCenter(int x, int y) {
    // Calls the base directly, because this class's face() could start a tween and the turn here
    // has to be immediate.
    VX_UnitFigure::face(x, y, kBoardCentreX, kBoardCentreY);
    setRotation(facing_, false);
}

int VX_UnitModel::castClipLength() const { return modelClip ? VX_UnitArt::length(art_, "Cast") : 0; }

// Tries the most specific key first and takes "none" as no entry. For a custom weapon "flail",
// weapon "mace", kind "metal" and a hit, the keys are FLAIL_TO_METAL_HIT, MACE_TO_METAL_HIT and
// METAL_HIT, then the empty string.
std::string VX_UnitModel::impactSoundName(const std::string& customWeapon, const std::string& weapon,
                                          const std::string& kind, bool hit) {
    auto upper = [](std::string s) {
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char.
        for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string ending = hit ? "_HIT" : "_BLOCK";
    auto lookUp = [&](const std::string& key) { return VX_SoundEffects::impactSound(upper(key)); };
    if (!customWeapon.empty())
        if (auto s = lookUp(customWeapon + "_TO_" + kind + ending); s != "none") return s;
    if (auto s = lookUp(weapon + "_TO_" + kind + ending); s != "none") return s;
    if (auto s = lookUp(kind + ending); s != "none") return s;
    return "";
}

// ---- events ----

void VX_UnitModel::handleEvent(const std::string& event) {
    using Handler = void (VX_UnitModel::*)();
    // A null handler marks an event that is known but needs no action, which keeps it from being
    // traced as unknown.
    static const std::map<std::string, Handler> handlers = {
        {ANIMATION_COMPLETE, &VX_UnitModel::onAnimationComplete},
        {ATTACK_COMPLETE, nullptr},
        {ATTACK_IMPACT, &VX_UnitModel::onAttackImpact},
        {PREPARE_BLOCK, &VX_UnitModel::onPrepareBlock},
        {CAST_COMPLETE, &VX_UnitModel::onCastComplete},
        {CHARGE_SPELL, &VX_UnitModel::onChargeSpell},
        {MOVE_CYCLE_COMPLETE, &VX_UnitModel::onMoveCycleComplete},
        {IDLE_BREATH_CHECK, &VX_UnitModel::onIdleBreathCheck},
    };
    // A released figure can stay in memory until the frame ends, so its scripts may still fire
    // events here.
    if (released_) return;
    auto it = handlers.find(event);
    if (it == handlers.end()) return traceOnce(art_, "unknown event \"" + event + "\"");
    if (it->second) (this->*(it->second))();
}

void VX_UnitModel::onAnimationComplete() {
    // Movie clips loop by default; unstopped, this one would start over and report completion
    // again.
    if (auto shown = labelClip_.lock()) shown->stop();
    runNextEntry();
}

void VX_UnitModel::onMoveCycleComplete() {
    if (!isMoving) runNextEntry();
}

// Runs on the attacker's figure and acts on the target's. Zero damageReceived is read as a blow
// that does no harm, and the target then turns to its attacker and raises its guard before the
// impact.
void VX_UnitModel::onPrepareBlock() {
    auto unit = myUnit.lock();
    auto target = unit ? unit->myTarget.lock() : nullptr;
    if (!target || target->damageReceived != 0) return;
    if (auto* figure = figureOf(target)) {
        if (auto attacker = std::dynamic_pointer_cast<VX_Unit>(target->myAttacker.lock()))
            figure->face(target->gX(), target->gY(), attacker->gX(), attacker->gY());
        figure->guard();
    }
}

void VX_UnitModel::playImpactSound(bool hit) {
    auto unit = myUnit.lock();
    auto target = unit ? unit->myTarget.lock() : nullptr;
    if (!unit || !target) return;
    // The target's hit type or block type serves as the kind in the key, depending on the outcome.
    const std::string sound = impactSoundName(unit->se_customWeaponType, unit->se_weaponType,
                                                              hit ? target->se_hitType : target->se_blockType, hit);
    if (!sound.empty()) VX_SoundEffects::playSound(sound);
}

void VX_UnitModel::onAttackImpact() {
    // runAwaited() clears awaitedEvent_, so an impact arriving after the watchdog, or a second one
    // from the same clip, is ignored.
    if (awaitedEvent_ != ATTACK_IMPACT) return;
    auto unit = myUnit.lock();
    auto target = unit ? unit->myTarget.lock() : nullptr;
    if (target && target->damageReceived == 0) {
        playImpactSound(false);
        if (auto* figure = figureOf(target)) {
            // Ends the guard raised by onPrepareBlock(); if the Block clip is still running, these
            // entries wait for it.
            figure->addToQue("BlockToIdle");
            figure->addToQue(kIdle);
        }
    } else if (target) {
        playImpactSound(true);
    }
    // The step comes last because it is the caller's code and may change the target or the damage
    // read above.
    runAwaited();
}

void VX_UnitModel::onCastComplete() {
    auto unit = myUnit.lock();
    if (unit && isCreature(*unit)) {
        lookToBattle();
        return;
    }
    // The name is compared so that a Cast clip cannot set off a step that waits for an attack's
    // impact.
    if (awaitedEvent_ == CAST_COMPLETE) runAwaited();
}

void VX_UnitModel::onChargeSpell() {
    if (!chargeSound_.empty()) VX_SoundEffects::playSound(chargeSound_);
}

// Replaces the idle pose's parts with one bitmap, once in a figure's life, so that later idling
// has less to draw.
void VX_UnitModel::onIdleBreathCheck() {
    if (poseCached_) return;
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    Animate::onFramesElapsed(0, [this, weak] {
        // Checked again because the figure may have been released, or the pose cached by an
        // earlier request, since this was scheduled.
        if (!weak.lock() || poseCached_ || myUnit.expired()) return;
        auto* idle = idleClip();
        if (!idle || idle->numChildren() == 0) return;
        // The last child is the topmost one; setUnitAnimation() picks the pose the same way, and
        // the two must agree.
        auto pose = idle->getChildAt(idle->numChildren() - 1);
        auto* poseContainer = dynamic_cast<DisplayObjectContainer*>(pose.get());
        if (!poseContainer) return;
        // The pixels and the bounds are both taken before the parts are removed below.
        auto pixels = RDrawClip::snapClip(*pose);
        const Rectangle bounds = pose->getBounds(pose.get());
        if (auto* clip = dynamic_cast<MovieClip*>(pose.get())) clip->stop();
        RM::removeAllChildren(poseContainer);
        auto bitmap = std::make_shared<Bitmap>(pixels, true);
        // The snapshot covers the pose's bounds; it is drawn where those bounds were.
        bitmap->x = bounds.x;
        bitmap->y = bounds.y;
        poseContainer->addChild(bitmap);
        poseCached_ = true;
    });
}

void VX_UnitModel::destruct() {
    // A second call does nothing. The flag is set before the teardown, so events fired during it
    // are ignored.
    if (released_) return;
    released_ = true;
    animationQue.clear();
    Animate::killProcess(watchdog_);
    Animate::killProcess(fade_);
    Animate::killProcess(turn_);
    // Waiting steps are dropped without being run: once the figure is released, its callers get no
    // impact, cast or gone call from it.
    awaited_ = nullptr;
    gone_ = nullptr;
    effectFunction_ = nullptr;
    modelClip.reset();  // the art clip holds it
    RM::destruct(artClip_);
    myUnit.reset();
    VX_UnitFigure::destruct();
}
