#pragma once

#include <functional>
#include <memory>
#include <string>

#include "missions/VX_Tutorial.hpp"

namespace platform {
class MovieClip;
}

// Mission 3, Spells and Abilities: Rarerid the Summoner teaches the magic cycle, guides
// two summons, calls Brutus the Barbarian against fire elementals (rigged attacks and the
// passive abilities Fire Shield and Frenzy), then the Wizard Doravuvu's party Orrinwake
// arrives for a free battle whose every outcome ends in victory. Only insolence in the
// opening dialog loses the mission.
class VX_Tutorial_03 : public VX_Tutorial {
public:
    using VX_Tutorial::startMission;
    static const char* const START;
    static constexpr const char* BANISHED =
        "You have been banished to a dark oblivion. Next time, try to remember Rarerid's soft spot for summoning "
        "minions.";
    std::string missionNumber() const override { return "03"; }
    void defeatRuleFired(int playerId, const std::string& event, const std::string& unitName) override;
    void destruct() override;

protected:
    void startMission() override;

private:
    using Step = void (VX_Tutorial_03::*)();
    std::function<void()> go(Step step) { return stepOf(step); }
    void line(const std::string& text, const std::string& header, const std::string& choice, Step next,
              bool slide = false);
    void introduction();
    void step1b();
    void step1c();
    void banishment();
    void cycle(int n);
    void step8();
    void step9();
    void step10();
    void step11();
    void step12();
    void step13();
    void step14();
    void step15();
    void step15b();
    void step16();
    void step16b();
    void step17();
    void step18();
    void step19();
    void step20();
    void step21();
    void step22();
    void step23();
    void step24();
    void step25();
    void step26();
    void step27();
    void step28();
    void step29();
    void step30();
    void step31();
    void step32();
    void step33();
    void step33b();
    void step34();
    void step35();
    void step36();
    void haltForStory();
    void wideScene();
    void summonerDefeated1();
    void summonerDefeated2();
    void summonerDefeated3();
    void wizardDefeated1();
    void wizardDefeated2();
    void wizardDefeated3();
    void carryOnBattle();
    void battleIsOver();
    void battleIsOver2();
    void battleIsOver3();
    void battleIsOver4();
    void theVictory();
    void guideHand(int position, Step next);
    void guideAttack(Step next);
    std::shared_ptr<RTButton> abilityButtonNamed(VX_Unit* unit, const std::string& name) const;
    VX_Unit* lastUnitOf(VX_Player* p) const;

    VX_Player* tutorialPlayer = nullptr;
    VX_Unit* summoner = nullptr;
    VX_Unit* barbarian = nullptr;
    VX_Unit* soulReaver = nullptr;
    VX_Player* botPlayer = nullptr;
    VX_Unit* fireDemon1 = nullptr;
    VX_Unit* fireDemon2 = nullptr;
    VX_Unit* fireDemon3 = nullptr;
    VX_Player* orrinwake = nullptr;
    VX_Unit* wizard = nullptr;
    VX_Unit* samurai = nullptr;
    VX_Unit* psionist = nullptr;
    std::shared_ptr<platform::MovieClip> magicCycle;
    bool summonerDefeatTriggered = false;
    bool wizardDefeatTriggered = false;
    bool closing_ = false;
};
