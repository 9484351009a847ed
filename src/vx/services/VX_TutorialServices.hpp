#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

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

private:
    static std::map<std::string, Factory>& table() {
        static std::map<std::string, Factory> t;
        return t;
    }
};
