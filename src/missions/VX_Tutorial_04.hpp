#pragma once

#include <memory>
#include <string>

#include "foundation/VX_9Block.hpp"
#include "missions/VX_Tutorial.hpp"

class VX_SpellAction;

// Mission 4, School of Magic: the old wizard Doravuvu shows the five schools of magic as
// boards of spell cards, guides a cast of Shield, shows the Immobilized and Stunned
// effects on himself, and introduces the line-of-sight tool and the game log.
class VX_Tutorial_04 : public VX_Tutorial {
public:
    using VX_Tutorial::startMission;
    static const char* const START;
    std::string missionNumber() const override { return "04"; }
    void destruct() override;
    // The deck cards of a lesson's board: the first eight of that school's ten entries.
    static int firstCardOfLesson(int lesson);

protected:
    void startMission() override;

private:
    using Step = void (VX_Tutorial_04::*)();
    std::function<void()> go(Step step) { return stepOf(step); }
    void talk(const std::string& text, bool header, const std::string& choice, Step next, bool slide = false);
    void showSchool(int lesson);
    void resizeSpellBlock();
    void step(int n);
    void effectLesson(const std::string& effect, const std::string& text, int next);
    void pressEffectIcon(const std::string& effect, const std::string& text, std::function<void()> then);

    VX_Unit* wizard = nullptr;
    VX_Player* tutorialPlayer = nullptr;
    VX_SpellAction* shieldSpell = nullptr;
    std::shared_ptr<VX_9Block> spellSetBlock;
};
