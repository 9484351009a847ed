#pragma once

#include "platform/display/Events.hpp"
#include "missions/VX_Tutorial.hpp"

// Mission 1, Gameplay Basics: panning and pinch-zooming the board (on a multi-touch
// device), selecting the Warrior, moving, sprinting and ending the turn, then a short
// scene with the Paladin Vozevo.
class VX_Tutorial_01 : public VX_Tutorial {
public:
    using VX_Tutorial::startMission;
    static const char* const START;
    static constexpr int kPanDistance = 100;
    std::string missionNumber() const override { return "01"; }
    void destruct() override;

protected:
    void startMission() override;

private:
    using Step = void (VX_Tutorial_01::*)();
    std::function<void()> go(Step step) { return stepOf(step); }
    void step1();
    void introduction();
    void step2();
    void panLesson();
    // One gesture lesson: the icon and text, then the pinch that makes the board smaller or larger.
    void pinchLesson(const char* iconName, const std::string& text, bool zoomingOut, Step next);
    // From a touch on the board to the end of a touch that `done` accepts, then `next`; with
    // `trackPan` the board's furthest pan from its start is kept.
    void awaitGesture(std::function<bool(VX_Tutorial_01&)> done, Step next, bool trackPan);
    void step3();
    void step4();
    void step5();
    void step6();
    void step7();
    void step8();
    void step9();
    void step10();
    void step11();
    void step12();
    void step13();
    void step14();
    void step15();
    void step16();
    void step17();
    void step18();
    void removeStageListeners();
    void listen(const char* type, std::function<void(platform::Event&)> fn, platform::EventListenerId& id);
    bool confirmsSquare(int x, int y) const;

    VX_Unit* warrior = nullptr;
    VX_Unit* paladin = nullptr;
    double startingX = 0, startingY = 0, deltaX = 0, deltaY = 0, startingScale = 1;
    platform::EventListenerId touchBegin_ = 0, touchMove_ = 0, touchEnd_ = 0;
};
