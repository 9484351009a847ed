#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/MovieClip.hpp"
#include "vx/gridObjects/attackers/VX_UnitFigure.hpp"

class VX_Unit;

// A unit's figure drawn from its art: the art's "<art>_Model" clip holds `myModel`, whose
// labelled frames show one animation clip each. The figure plays labels one after another
// from a queue; the clips' frame scripts call back through fireEvent, and two of those
// events are moments of the rules (the attack's impact, the cast's effect). Art that does
// not fire them never holds a battle up: the step runs after the clip's length and a
// margin, or at once when the art has no such clip, with one trace line.
class VX_UnitModel : public VX_UnitFigure {
public:
    static constexpr const char* ANIMATION_COMPLETE = "onAnimationComplete";
    static constexpr const char* ATTACK_COMPLETE = "onAttackComplete";
    static constexpr const char* ATTACK_IMPACT = "onAttackImpact";
    static constexpr const char* PREPARE_BLOCK = "onPrepareBlock";
    static constexpr const char* CAST_COMPLETE = "onCastComplete";
    static constexpr const char* CHARGE_SPELL = "onChargeSpell";
    static constexpr const char* MOVE_CYCLE_COMPLETE = "onMoveCycleComplete";
    static constexpr const char* IDLE_BREATH_CHECK = "onIdleBreathCheck";

    static constexpr int FACE_FRAMES = 10;
    static constexpr int FADE_HOLD_FRAMES = 15;
    static constexpr int FADE_FRAMES = 20;
    // Frames an awaited event may come late before the figure steps in itself.
    static constexpr int EVENT_MARGIN_FRAMES = 20;
    static constexpr double TEAM_TINT = 0.15;

    // The figure of a unit, made from its art; without the art it shows nothing and
    // every awaited step runs at once.
    static std::shared_ptr<VX_UnitModel> create(VX_Unit& unit);
    explicit VX_UnitModel(std::string art);
    // The hooks of the art's frame scripts (events and team colour); set once.
    static void installHooks();
    // The figure that holds the object, or null.
    static VX_UnitModel* enclosingFigure(platform::DisplayObject& object);
    // Paints a team-colour part in the colour and turns it into one bitmap.
    static void teamColorize(platform::DisplayObject& part, std::uint32_t colour);

    // The impact sound of a blow by its weapon types on the target's hit or block type
    // (the constants of the sound service, with their fall-backs); empty for silence.
    static std::string impactSoundName(const std::string& customWeapon, const std::string& weapon,
                                       const std::string& kind, bool hit);

    void init();
    const std::string& art() const { return art_; }
    bool hasArt() const { return static_cast<bool>(modelClip); }
    std::uint32_t unitColor() const;

    // What the rules ask (VX_UnitFigure).
    void attack(int targetX, int targetY, Step impact) override;
    void cast(int targetX, int targetY, const std::string& chargeSound, Step complete) override;
    void playDefeat(Step gone) override;
    void fadeOut(Step gone) override;
    void takeDamage() override;
    void block() override;
    void playMove(bool sprint) override;
    void stopMoving() override { isMoving = false; }
    void face(int fromX, int fromY, int x, int y) override;
    void faceGridCenter(int x, int y) override;
    int castClipLength() const override;
    void showIdle() override;
    void setSelected(bool selected, bool mockPlayer) override;

    // Queue requests.
    void setUnitAnimation(const std::string& label);
    void animateIdle();
    void lookToPlayer();
    void lookToBattle() { lookToPlayer(); }
    void mock();
    void guard();

    // Handlers of the art's events.
    void handleEvent(const std::string& event);
    void onAnimationComplete();
    void onAttackImpact();
    void onPrepareBlock();
    void onCastComplete();
    void onChargeSpell();
    void onMoveCycleComplete();
    void onIdleBreathCheck();

    void destruct() override;

    std::shared_ptr<platform::MovieClip> modelClip;
    std::weak_ptr<VX_Unit> myUnit;
    bool mouseIsOver = false;
    bool isMoving = false;
    bool queIsRunning = false;
    bool isIdle = true;
    bool isMocking = false;
    std::string currentAnimationName;
    std::deque<std::string> animationQue;
    bool idlePoseCached() const { return poseCached_; }

private:
    void addToQue(const std::string& entry);
    void runNextEntry();
    void clearQue();
    void removeFromBoard();
    void playImpactSound(bool hit);
    void setRotation(double degrees, bool tween);
    // Keeps a step the art must reach; it runs at the event, or by the watchdog.
    void await(const std::string& label, const std::string& event, Step step);
    void runAwaited();
    int framesQueuedAhead() const;
    platform::MovieClip* idleClip() const;

    std::string art_;
    std::shared_ptr<platform::DisplayObject> artClip_;
    Step awaited_;
    std::string awaitedEvent_;
    AnimateProcessPtr watchdog_;
    Step effectFunction_;
    bool actionControlsQue_ = false;
    std::string chargeSound_;
    Step gone_;
    AnimateProcessPtr fade_;
    AnimateProcessPtr turn_;
    std::weak_ptr<platform::MovieClip> labelClip_;
    bool poseCached_ = false;
    bool released_ = false;
};
