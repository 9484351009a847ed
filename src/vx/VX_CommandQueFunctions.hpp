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
    static std::vector<std::string> handlerNames();

    static void sTCommand(VX_Engine&, FlatRecord&);
    static void eTCommand(VX_Engine&, FlatRecord&);
    static void uACommand(VX_Engine&, FlatRecord&);
    static void sACommand(VX_Engine&, FlatRecord&);
    static void dSCommand(VX_Engine&, FlatRecord&);
    static void sPCommand(VX_Engine&, FlatRecord&);
    static void dPCommand(VX_Engine&, FlatRecord&);
    static void pTCommand(VX_Engine&, FlatRecord&);
    static void rTCommand(VX_Engine&, FlatRecord&);
    static void cRCommand(VX_Engine&, FlatRecord&);
    static void cSCommand(VX_Engine&, FlatRecord&);
    static void dLCommand(VX_Engine&, FlatRecord&);
    static void dCCommand(VX_Engine&, FlatRecord&);
    static void rPRCommand(VX_Engine&, FlatRecord&);
    static void rPCommand(VX_Engine&, FlatRecord&);
    static void uWTCommand(VX_Engine&, FlatRecord&);
    static void delayCommand(VX_Engine&, FlatRecord&);
    static void endSessionLoadCommand(VX_Engine&, FlatRecord&);
    static void sendStartTurnCommand(VX_Engine&, FlatRecord&);
    static void rAICommand(VX_Engine&, FlatRecord&);
    static void eECommand(VX_Engine&, FlatRecord&);
    // A tutorial mission's own board change (VX_MissionCommands).
    static void tMCommand(VX_Engine&, FlatRecord&);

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
