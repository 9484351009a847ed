#pragma once

#include <functional>

#include "missions/VX_Tutorial.hpp"

// Mission 2, Combat: the party finds the young sorceress Riro, who joins it; a guided
// combat drill against the first wave of skeletons (move, Strength, Defense, Life,
// attack) with the player's choice of dice; a free battle under the mission's own
// defeat rules; the players-pane lesson; a second wave destroyed by Riro's Fireball;
// the walk off the board and the Summoner Rarerid.
class VX_Tutorial_02 : public VX_Tutorial {
public:
    using VX_Tutorial::startMission;
    static const char* const START;
    std::string missionNumber() const override { return "02"; }
    void defeatRuleFired(int playerId, const std::string& event, const std::string& unitName) override;
    void destruct() override;

    // The summoning column of the second wave: the first of 1 to 11 whose squares in rows
    // 4 to 6 and their eight neighbours hold no piece of a team other than 2.
    int summoningColumn() const;

protected:
    void startMission() override;

private:
    using Step = void (VX_Tutorial_02::*)();
    std::function<void()> go(Step step) { return stepOf(step); }
    void dialogStep(const std::string& text, const std::string& header, const std::string& choice, Step next,
                    bool slide);
    void step1();
    void introduction();
    void story();
    void step8();
    void step9();
    void step10();
    void firstWaveRight();
    void firstWaveDialog();
    void combat1();
    void combat1b();
    void combat2();
    void combat3();
    void combat3b();
    void combat4();
    void combat5();
    void combat6();
    void combat7();
    void combat8();
    void combat8b();
    void combat9();
    void diceChosen(bool boardGame);
    void step11();
    void freeBattle();
    void step12();
    void playersLesson();
    void step13();
    void step14();
    void secondWave();
    void step15();
    void step16();
    void step17();
    void step18();
    void step19();
    void step20();
    void step21();
    void step22();
    void addSkeleton(int x, int y);
    std::shared_ptr<VX_TouchButton> abilityButton(VX_Unit* unit, int index) const;
    bool moveTargetIs(int x, int y) const;

    VX_Player* tutorialPlayer = nullptr;
    VX_Unit* warrior = nullptr;
    VX_Unit* paladin = nullptr;
    VX_Unit* sorceress = nullptr;
    VX_Player* botPlayer = nullptr;
    VX_Unit* skeletonLeader = nullptr;
    VX_Unit* summoner = nullptr;
    VX_Unit* drillTarget = nullptr;
    std::vector<VX_Unit*> secondWaveSkeletons;
    Step onEliminateStepFunction = nullptr;
    bool endTurnLessonDone = false;
};
