#pragma once

#include <string>

#include "missions/VX_Tutorial.hpp"

// Mission 6, Fate of Quennith: a vision in which Zivazuvez the Psionist answers the
// player's questions; no gameplay, only the dialog's answers, and a "Learn More" link.
class VX_Tutorial_06 : public VX_Tutorial {
public:
    using VX_Tutorial::startMission;
    static const char* const START;
    // The information page "Learn More" opens (a setting of the build).
    static inline std::string infoPageUrl = "https://vexmoor.example/about";
    std::string missionNumber() const override { return "06"; }
    void destruct() override;

protected:
    void startMission() override;

private:
    void answers();
    void introduction();
    VX_Unit* psionist = nullptr;
};
