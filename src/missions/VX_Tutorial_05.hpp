#pragma once

#include <string>

#include "missions/VX_Tutorial.hpp"

// Mission 5, Duel: Rovuzori, king of the forest elves, challenges Riro to a duel. After
// the story the player chooses the turn time, learns where it shows and how Valor is
// earned, and fights a timed duel with hints under the mission's own end rules.
class VX_Tutorial_05 : public VX_Tutorial {
public:
    using VX_Tutorial::startMission;
    std::string missionNumber() const override { return "05"; }
    void defeatRuleFired(int playerId, const std::string& event, const std::string& unitName) override;
    void destruct() override;
    // The start command, with a new deck order each time.
    static std::string startText();
    int newTurnTime = 120;

protected:
    void startMission() override;

private:
    using Step = void (VX_Tutorial_05::*)();
    std::function<void()> go(Step step) { return stepOf(step); }
    void introduction();
    void before();
    void rovuzoriArrives();
    void rovuzoriLands();
    void challenge();
    void step19();
    void step19a();
    void step19b();
    void step20();
    void step20b();
    void step21();
    void step22();
    void step23();
    void step24();
    void step25();
    void defeat1();
    void battleIsOver();
    // What both ends of the duel do first: the clock stopped, hints off, Rovuzori speaks.
    void endOfDuel();
    void battleIsOver2();
    void battleIsOver3();
    void showTurnTime(const std::string& text);
    std::shared_ptr<platform::DisplayObject> icon(const std::string& art) const;

    VX_Player* tutorialPlayer = nullptr;
    VX_Unit* sorceress = nullptr;
    VX_Unit* warrior = nullptr;
    VX_Unit* paladin = nullptr;
    VX_Player* rovuzorisElite = nullptr;
    VX_Unit* fighterMage = nullptr;
    VX_Unit* rogue = nullptr;
    VX_Unit* bard = nullptr;
    bool ended_ = false;
};
