#pragma once

#include <functional>
#include <string>

#include "platform/display/DisplayObject.hpp"

// What the rules ask of a unit's figure. Each call finishes by running the given step
// at the moment the figure's clip reaches it (the attack's impact, the cast's effect,
// the end of a defeat or fade-out); a figure without animations runs it at once.
class VX_UnitFigure : public platform::DisplayObjectContainer {
public:
    using Step = std::function<void()>;

    // Turns toward the target's square and plays the attack; impact at its impact frame.
    virtual void attack(int targetX, int targetY, Step impact) = 0;
    // Turns toward the target (none: -1, -1), plays the cast; the charge sound at the
    // charge frame, then the effect at the cast-complete frame.
    virtual void cast(int targetX, int targetY, const std::string& chargeSound, Step complete) = 0;
    // The defeat clip, its hold, then the fade-out; gone when it has left the display.
    virtual void playDefeat(Step gone) = 0;
    // Fades out after a short hold (removal from play); gone when it has left.
    virtual void fadeOut(Step gone) = 0;
    virtual void takeDamage() {}
    virtual void block() {}
    virtual void playMove(bool /*sprint*/) {}
    virtual void stopMoving() {}
    // Faces the square (x, y) from the square (fromX, fromY).
    virtual void face(int fromX, int fromY, int x, int y);
    // Puts the figure at the square's board position.
    void placeOnSquare(int x, int y);
    double facing() const { return facing_; }

protected:
    double facing_ = 0;
};

// The figure with animations off: every step runs inside the call.
class VX_StillFigure : public VX_UnitFigure {
public:
    void attack(int, int, Step impact) override;
    void cast(int, int, const std::string&, Step complete) override;
    void playDefeat(Step gone) override;
    void fadeOut(Step gone) override;
};

// A headless figure with animations on: it fires the clip events of its art's Attack,
// Cast and Defeat labels on their frames, counted by the frame clock.
class VX_AnimatedFigure : public VX_UnitFigure {
public:
    static constexpr int DEFEAT_HOLD_FRAMES = 15;
    static constexpr int FADE_FRAMES = 20;

    explicit VX_AnimatedFigure(std::string art);
    const std::string& art() const { return art_; }
    // Frames of the art's clips on which the events fire (frame 1 is the first shown).
    int impactFrame() const;
    int castFrame() const;
    int chargeFrame() const;
    int defeatFrame() const;

    void attack(int targetX, int targetY, Step impact) override;
    void cast(int targetX, int targetY, const std::string& chargeSound, Step complete) override;
    void playDefeat(Step gone) override;
    void fadeOut(Step gone) override;
    std::string currentLabel;

private:
    // Runs the step when the clip shown now reaches that frame.
    void atFrame(int frame, Step step);
    std::string art_;
};
