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
    // Turns at once toward the board's centre from the square (a unit just placed).
    virtual void faceGridCenter(int x, int y);
    // Frames of the figure's cast clip (a creature's appearance); 0 when it has none.
    virtual int castClipLength() const { return 0; }
    // Back in the idle pose and fully shown (a revived unit).
    virtual void showIdle() { alpha = 1; }
    // The unit was selected (it looks to the player, and mocks an enemy's owner) or
    // deselected (it looks back to the battle).
    virtual void setSelected(bool /*selected*/, bool /*mock*/) {}
    // Puts the figure at the square's board position.
    void placeOnSquare(int x, int y);
    double facing() const { return facing_; }

protected:
    double facing_ = 0;
};

// The figure with animations off: every step runs inside the call. When the unit has a
// drawn figure (animations were on, or will be again), that figure is the one taken off
// the board and turned, at once and without its clips.
class VX_StillFigure : public VX_UnitFigure {
public:
    void attack(int, int, Step impact) override;
    void cast(int, int, const std::string&, Step complete) override;
    void playDefeat(Step gone) override;
    void fadeOut(Step gone) override;
    void face(int fromX, int fromY, int x, int y) override;
    void faceGridCenter(int x, int y) override;
    void showIdle() override;
    // The drawn figure this one stands for (none: only itself).
    void standFor(const std::shared_ptr<VX_UnitFigure>& shown) { shown_ = shown; }

private:
    std::weak_ptr<VX_UnitFigure> shown_;
};
