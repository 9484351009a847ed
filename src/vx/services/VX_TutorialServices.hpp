#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/FlatRecord.hpp"

class VX_Engine;
class VX_UnitApi;
namespace platform {
class DisplayObject;
}

// What the battle asks of a running tutorial mission.
class VX_TutorialApi {
public:
    virtual ~VX_TutorialApi() = default;
    virtual bool actionsEnabled() const { return true; }
    virtual bool hasActiveButton() const { return false; }
    // The one button the current step allows, or null.
    virtual const platform::DisplayObject* activeButton() const { return nullptr; }
    virtual void showInstructionPrompt() {}
    // The one unit the current step lets the player select, or null.
    virtual const VX_UnitApi* activeUnit() const { return nullptr; }
    virtual void showIncorrectUnitPrompt() {}
    virtual void enableHint() {}
    virtual void disableHint() {}
    virtual void clearHintSequence() {}
    // The battle screen's layout after every pass: the screen width, the board's free width
    // between the side panes, the item size, the left side bar's width (or 0), the top of
    // the bottom bar (or the stage height) and the height above the bottom bar.
    virtual void resizeTutorial(unsigned /*screenWidth*/, unsigned /*interfaceWidth*/, unsigned /*itemSize*/,
                                unsigned /*interfaceX*/, unsigned /*dialogY*/, unsigned /*maxHeight*/) {}
    // A mission's own defeat rule (installed by a mission command) found its event
    // ("eliminated", "heroDefeated", "beaten", "thaumarchDefeated") for that player.
    virtual void defeatRuleFired(int /*playerId*/, const std::string& /*event*/, const std::string& /*unitName*/) {}
    // Builds the mission's start command and calls the engine's startGame.
    virtual void startMission(VX_Engine& engine) = 0;
    virtual void destruct() {}
};

// Mission classes by qualified name ("vx.tutorials.VX_Tutorial_01" ...).
class VX_TutorialRegistry {
public:
    using Factory = std::function<std::shared_ptr<VX_TutorialApi>()>;
    static void add(const std::string& className, Factory factory) { table()[className] = std::move(factory); }
    static std::shared_ptr<VX_TutorialApi> create(const std::string& className) {
        auto it = table().find(className);
        return it == table().end() ? nullptr : it->second();
    }
    // What runs the missions' own commands ("tMCommand"); the missions install it with their
    // classes, and without them such a command does nothing.
    using CommandRunner = std::function<void(VX_Engine&, FlatRecord&)>;
    static CommandRunner& commandRunner() {
        static CommandRunner r;
        return r;
    }

private:
    static std::map<std::string, Factory>& table() {
        static std::map<std::string, Factory> t;
        return t;
    }
};
