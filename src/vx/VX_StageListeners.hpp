#pragma once

#include <string>

namespace platform {
class Stage;
}

// The battle's keyboard shortcuts and text links. They press the same buttons and
// select the same things a touch would, so every rule and tutorial gate of those
// controls still applies; neither issues a command of its own.
class VX_StageListeners {
public:
    VX_StageListeners() = delete;

    // Installed by the engine's initGame, removed by its release. On a stage they listen
    // to its key-down and link events (the stage holds only these small listeners); off a
    // stage (headless) the handlers still answer direct calls while a battle runs.
    static void addStageListeners(platform::Stage* stage);
    static void removeStageListeners();
    static bool installed();
    static bool listensToStage();

    // A key press (key codes of Utils::keyCodeOf) and a tapped "event:" link code.
    // Both read everything else from the running engine.
    static void keyDownHandler(int keyCode, bool shift);
    static void linkHandler(const std::string& code);

    static constexpr int KEY_ENTER = 13;
    static constexpr int KEY_ESC = 27;
    static constexpr int KEY_END = 35;
    static constexpr int KEY_C = 67;
    static constexpr int KEY_D = 68;
    static constexpr int KEY_E = 69;
    static constexpr int KEY_L = 76;
    static constexpr int KEY_T = 84;
    static constexpr int KEY_1 = 49;
    static constexpr int KEY_7 = 55;
    static constexpr int KEY_F1 = 112;
    static constexpr int KEY_F12 = 123;
};
