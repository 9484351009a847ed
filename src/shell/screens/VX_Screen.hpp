#pragma once

#include <functional>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/DisplayObject.hpp"

// The base of every screen: its slide-in and slide-out, the hand-over from a leaving
// screen to the entering one (through the main controller), its release and a resize
// hook. The main controller switches screens only through this protocol.
class VX_Screen : public platform::DisplayObjectContainer {
public:
    static constexpr int transitionInSpeed = 30;
    static constexpr int transitionOutSpeed = 20;

    ~VX_Screen() override;

    virtual void transitionIn(bool animate = true);
    virtual void transitionOut(bool animate = true);
    // Cuts a leaving screen short: off the display at once, no hand-over.
    virtual void killTransition();
    virtual void resizeScreen() {}
    // A screen that lays itself out for the stage and DPI is not fitted to the reference box.
    virtual bool laysItselfOut() const { return false; }
    // Where the screen stands once its entrance is over: the controller's fit centres a fitted
    // screen on a stage of other proportions, and the slide ends there, not at the stage's top.
    void setRestingY(double restingY) { restingY_ = restingY; }
    double restingY() const { return restingY_; }
    void destruct() override;

    // Whether the screen takes input now (its children's input is on).
    bool takesInput() const { return mouseChildren; }
    // Whether an entrance or an exit of the screen is still moving it or its parts.
    bool inTransition() const;

protected:
    // The end of every exit: off the display, clips stopped, the next screen brought in.
    virtual void transitionOutComplete();
    void killTransitionAnimations();
    void setTakesInput(bool on) { mouseChildren = on; }
    // How far the whole screen slides: in from this far below, out to this far above.
    virtual double slideDistance() const;
    // The screen slides up to its place, or stands there at once; `arrived` runs when it does.
    void slideIn(bool animate, std::function<void()> arrived = {});
    // The start of every exit: input off, running slides stopped, the next screen told whether
    // to slide in. Without animation the exit completes at once and false comes back.
    bool beginTransitionOut(bool animate);
    // The screen slides up and away; the exit completes when it has gone.
    void slideOut();

    bool animateTransition = true;
    std::vector<AnimateProcessPtr> transitionAnimations;

private:
    double restingY_ = 0;
};
