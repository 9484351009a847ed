#pragma once

#include <string>
#include <vector>

#include "vx/VX_Engine.hpp"

// The battle command handlers, one per type code, registered by the name code +
// "Command" in one table. A queued handler ends by asking for the next command on
// every path; a command that names nothing (a bad player index, unit id, deck
// index or target) is skipped with a developer trace, alike on every client.
class VX_CommandQueFunctions {
public:
    VX_CommandQueFunctions() = delete;
    using Handler = VX_Engine::Handler;

    // The handler registered as type + "Command", or null.
    static Handler find(const std::string& type);
    static Handler findByName(const std::string& name);
    // Types run at once on admission, outside the queue.
    static bool isImmediate(const std::string& type);
    static std::vector<std::string> handlerNames();

    static void sTCommand(VX_Engine&, VX_Record&);
    static void eTCommand(VX_Engine&, VX_Record&);
    static void uACommand(VX_Engine&, VX_Record&);
    static void sACommand(VX_Engine&, VX_Record&);
    static void dSCommand(VX_Engine&, VX_Record&);
    static void sPCommand(VX_Engine&, VX_Record&);
    static void dPCommand(VX_Engine&, VX_Record&);
    static void pTCommand(VX_Engine&, VX_Record&);
    static void rTCommand(VX_Engine&, VX_Record&);
    static void cRCommand(VX_Engine&, VX_Record&);
    static void cSCommand(VX_Engine&, VX_Record&);
    static void dLCommand(VX_Engine&, VX_Record&);
    static void dCCommand(VX_Engine&, VX_Record&);
    static void rPRCommand(VX_Engine&, VX_Record&);
    static void rPCommand(VX_Engine&, VX_Record&);
    static void uWTCommand(VX_Engine&, VX_Record&);
    static void delayCommand(VX_Engine&, VX_Record&);
    static void endSessionLoadCommand(VX_Engine&, VX_Record&);
    static void sendStartTurnCommand(VX_Engine&, VX_Record&);
    static void rAICommand(VX_Engine&, VX_Record&);
    static void eECommand(VX_Engine&, VX_Record&);

    // Decodes "u", "s", "indexArray" and "diceArray" texts; throws
    // std::invalid_argument for any other type code.
    struct Decoded {
        std::vector<VX_Target> targets;
        std::vector<std::string> items;
        std::vector<std::vector<std::string>> groups;
    };
    static Decoded convertStringToTargetsArray(VX_Engine& engine, const std::string& type, const std::string& text);

private:
    static void checkForWinnerAndProceed(VX_Engine& engine) { engine.processNextCommand(); }
};
