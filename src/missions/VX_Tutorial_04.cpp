/*
 * Plays a guided lecture as one numbered script: step runs the case for a number, and the button
 * or guided press set up there calls step again with the next one. startMission loads a fixed
 * battle and opens with a choice between the lesson at 9 and a side talk from 3 to 8 that joins
 * it. The school lessons refill one shared block with cards from the deck, and later cases put
 * status effects on the wizard by command and point at parts of the interface. Callbacks hold weak
 * pointers to the mission, so they do nothing once it is gone.
 */
#include "missions/VX_Tutorial_04.hpp"

#include "foundation/RM.hpp"
#include "view/VX_GameInterface.hpp"
#include "view/VX_SpellButton.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "view/card/VX_UnitDetailsPane.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "missions/VX_MissionCommands.hpp"

// One string built from adjacent literals, so the breaks carry no meaning and the commas at the
// line ends are data. Case 15 casts the card at position 1 of the hand and case 16 then looks for
// the Shield effect, so a change to the start state must still put that spell there.
const char* const VX_Tutorial_04::START =
    "r=0|mId=151|mL=OOOOOXXXOOOOOOOOOXXXXXOOOOOOOOXOXOXOOOOOOOOOOOOOOOOOXXO10OO11OO12OXXXXOOOOOOOOOXXOOOOOOOOOOOOO20OOOXOXOX"
    "OOO3022OOOXXXXXOOO32OOOOOXXXOOOOO21OOOXXXXXOOO31|pS=t:0;c:4;iB:0;sZ:0;n:Doravuvu;vxCId:4;vxId:0|t=0|rTO=0|"
    "sS=43,22,31,44,37,47,25,17,26,6,1,10,3,0,36,40,15,11,45,18,46,27,33,14,24,8,20,13,2,42,4,35,12,34,49,41,30,5,"
    "21,32,7,23,16,38,28,48,39,29,9,19|sZ=0|tT=0|dE=0|o=0|hS=0|cT=sG|mT=1";

namespace {
// The school lessons in order: summon, destruction, recovery, augmentation, manipulation.
constexpr int kLessonFirstCard[] = {40, 10, 30, 0, 20};
// Fills the block of 4 by 2 that startMission creates, so the two have to change together. The
// first cards above lie 10 apart, so a board of 8 stays clear of the next group: lesson 1 shows
// cards 40 to 47.
constexpr int kBoardCards = 8;

// The index is the step number less 9: case 9 reads entry 0 and case 14 reads entry 5. Later cases
// carry their text themselves, so a line inserted here shifts the text of the cases after it.
const char* const kSteps[] = {
    // 9 to 14 (lessons before the guided cast; 11 to 14 show a board).
    "Knowing your spells and what they do is power.",
    ("There are five schools of magic, and every card is coloured by its school. Press any card shown to read it; "
     "the same works in any battle."),
    "Summon spells call creatures to fight beside you; each mage can keep only so many at once.",
    "Destruction spells strike enemies from afar with fire, ice and lightning.",
    "Recovery spells heal wounds and bring fallen allies back.",
    "Augmentation spells make your units stronger, faster or harder to hit.",
};
}  // namespace

// Lessons count from 1, so lesson 1 gives 40 and lesson 5 gives 20. Outside 1 to 5 the result is
// -1 and not 0, because 0 is a real first card, that of lesson 4.
int VX_Tutorial_04::firstCardOfLesson(int lesson) {
    return lesson >= 1 && lesson <= 5 ? kLessonFirstCard[lesson - 1] : -1;
}

void VX_Tutorial_04::talk(const std::string& text, bool header, const std::string& choice, Step next, bool slide) {
    say(text, header ? "Doravuvu" : "", {{choice, go(next)}}, slide);
}

void VX_Tutorial_04::startMission() {
    startBattle(START, "Doravuvu");
    lockAll();
    tutorialPlayer = player(0);
    if (tutorialPlayer) wizard = unitOf(tutorialPlayer->thaumarch());
    // Created empty, with 4 columns and 2 rows. showSchool fills it later and destruct takes it
    // apart.
    spellSetBlock = std::make_shared<VX_9Block>(4, 2);
    spellSetBlock->name = "spellSetBlock";
    if (wizard) zoomToGridObject(*wizard);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // The welcome runs from a timer, so the mission may have ended before it fires; the weak
    // pointer is tested before anything is touched. The buttons inside take a weak pointer of
    // their own for the same reason.
    wait(duration, [weak] {
        auto t = weak.lock();
        if (!t) return;
        auto* self = static_cast<VX_Tutorial_04*>(t.get());
        self->playSound(QUEST_BEGIN);
        if (self->wizard) {
            self->wizard->figure().face(self->wizard->x, self->wizard->y, self->wizard->x, self->wizard->y);
            if (auto* m = dynamic_cast<VX_UnitModel*>(self->wizard->unitModel.get())) m->setUnitAnimation("LookToPlayer");
        }
        self->dialogBox->useScreenWidth();
        self->picture("dialogWizard_art", "right");
        // Continue jumps to the lesson at 9; the other answer starts the side talk at 3, which
        // runs up to 8 and then reaches 9 as well.
        self->say("Welcome to the Academy of Arcane Arts, and to its dungeon of ancient scrolls.", "Doravuvu",
                  {{"Continue", [weak] {
                        if (auto t2 = weak.lock()) static_cast<VX_Tutorial_04*>(t2.get())->step(9);
                    }},
                   {"When do we get to summon more minions?", [weak] {
                        if (auto t2 = weak.lock()) static_cast<VX_Tutorial_04*>(t2.get())->step(3);
                    }}},
                  true);
    });
}

// Sizes the block from the interface's current item size, with cards half as large again. At the
// fallback size of 50 a card measures 75, and the block is 300 by 150, times the minimum spacing.
// The factors 4 and 2 must match the columns and rows given when the block was made.
void VX_Tutorial_04::resizeSpellBlock() {
    auto* gi = gameInterface();
    const double s = gi ? gi->itemSize() : 50;
    const double m = VX_GameInterface::minSpacing;
    spellSetBlock->setSize(1.5 * 4 * m * s, 1.5 * 2 * m * s);
    spellSetBlock->setItemSize(1.5 * s, 1.5 * s);
    spellSetBlock->draw();
}

// Puts the eight cards of a school on the board and attaches it to the dialog. Lesson 2, for
// instance, starts at 10 and puts cards 10 to 17 into slots 0 to 7. Without a deck or for an
// unknown lesson it leaves the dialog as it was.
void VX_Tutorial_04::showSchool(int lesson) {
    const int first = firstCardOfLesson(lesson);
    auto* deck = engine().spellDeck();
    if (!deck || first < 0) return;
    for (int i = 0; i < kBoardCards; ++i)
        if (auto* card = dynamic_cast<VX_SpellAction*>(deck->getSpellAt(first + i).get()))
            spellSetBlock->addMenuItemAt(card->createActionButton(), static_cast<unsigned>(i));
    // Sizing follows the filling, so the block is drawn with the new cards before the dialog takes
    // it.
    resizeSpellBlock();
    dialogBox->attachRDrawClip(spellSetBlock);
}

// Holds the whole script in one switch. A number without a case does nothing, so a wrong target in
// a button would stop the lesson silently.
void VX_Tutorial_04::step(int n) {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // Makes the callback for a given step number. The number is copied into it, so the callback
    // stays valid after this call has returned.
    auto next = [weak](int to) {
        return [weak, to] {
            if (auto t = weak.lock()) static_cast<VX_Tutorial_04*>(t.get())->step(to);
        };
    };
    switch (n) {
        // The side conversation.
        case 3: say("Beware the fallen one's madness, and her reasons.", "Doravuvu", {{"What is this reason?", next(4)}}, false); return;
        case 4: say("She seeks the forbidden magic.", "Doravuvu", {{"The forbidden magic?", next(5)}}, false); return;
        case 5: say("Necromancy: the power of immortality.", "Doravuvu", {{"What is this reason?", next(6)}}, false); return;
        case 6: say("Life without death has no purpose.", "Doravuvu", {{"Why?", next(7)}}, false); return;
        case 7: say("Enough philosophy. Your training must be completed.", "Doravuvu", {{"My purpose?", next(8)}}, false); return;
        case 8: say("Your destiny... another time. Back to your training.", "Doravuvu", {{"Continue", next(9)}}, false); return;
        case 9: say(kSteps[0], "Doravuvu", {{"Continue", next(10)}}, false); return;
        case 10: say(kSteps[1], "Doravuvu", {{"Continue", next(11)}}, false); return;
        case 11:
            // The first board also moves the scene from the full-width talk to the battlefield:
            // the wizard looks away from the player, the locked controls open and the dialog
            // narrows. Cases 12 to 14 count on this and just change the cards and the text.
            if (auto* m = wizard ? dynamic_cast<VX_UnitModel*>(wizard->unitModel.get()) : nullptr) m->lookToBattle();
            setGridEnabled(true);
            setPanEnabled(true);
            setZoomEnabled(true);
            showInterfacePane(true, true);
            setActiveUnit(wizard);
            picture("", "");
            dialogBox->useInterfaceWidth();
            showSchool(1);
            say(kSteps[2], "", {{"Continue", next(12)}}, false);
            return;
        case 12: showSchool(2); say(kSteps[3], "", {{"Continue", next(13)}}, false); return;
        case 13: showSchool(3); say(kSteps[4], "", {{"Continue", next(14)}}, false); return;
        case 14: showSchool(4); say(kSteps[5], "", {{"Continue", next(15)}}, false); return;
        case 15: {
            // The board goes and the dialog closes before the guided cast, so that neither covers
            // what the player has to click.
            dialogBox->removeImage();
            hideDialog();
            shieldSpell = nullptr;
            // Index 1 needs at least two cards in the hand. The pointer is reset first, so a card
            // that fails the test or the cast leaves null for case 16 to check.
            if (tutorialPlayer && tutorialPlayer->spellHand().numSpells() > 1)
                shieldSpell = dynamic_cast<VX_SpellAction*>(tutorialPlayer->spellHand().spells()[1].get());
            if (shieldSpell) generateActionSequence(*shieldSpell, next(16));
            return;
        }
        case 16: {
            if (shieldSpell) shieldSpell->destroyActionButton();
            pressEffectIcon("Shield",
                            "Status effects show as small icons on the unit card. Press the Shield icon to read what "
                            "it does.",
                            next(17));
            return;
        }
        case 17:
            // The guided cast is over, so actions are switched off again for the rest of the talk.
            setActionsEnabled(false);
            setActiveUnit(wizard);
            say("Shield protects me: until my next turn only natural 20s can hit me.", "",
                {{"I thought there were 5 schools...", next(18)}}, false);
            return;
        case 18:
            playSound(NOTE_ALERT);
            portrait("wizard_Profile", tutorialPlayer ? tutorialPlayer->unitColor : 0);
            say("Ah yes, at last, my favourite school!", "Doravuvu", {{"Continue", next(19)}}, false);
            return;
        case 19:
            // The fifth school comes after the Shield cast and not with the other four boards; the
            // wizard's line in case 18 leads up to it.
            showSchool(5);
            dialogBox->showProfile(false);
            say("Manipulation spells bend the rules of the battle: they move, bind and confuse.", "",
                {{"Continue", next(20)}}, false);
            return;
        case 20:
            playSound(NOTE_ALERT);
            picture("", "");
            // Brings back the portrait set in case 18, which case 19 hid while the board was
            // shown.
            dialogBox->showProfile(true);
            say("Two effects are especially important: immobilize and stun.", "Doravuvu", {{"Continue", next(21)}},
                false);
            return;
        case 21:
            if (wizard) issue(VX_MissionCommands::effect(wizard->unitId, "Immobilized", true));
            effectLesson("Immobilized", "An immobilized unit cannot move; it is tinted purple.", 22);
            return;
        case 22:
            if (wizard) {
                // The first effect comes off before the second goes on, so the wizard shows one
                // effect at a time. Both commands are issued before effectLesson starts to wait
                // for the engine.
                issue(VX_MissionCommands::effect(wizard->unitId, "Immobilized", false));
                issue(VX_MissionCommands::effect(wizard->unitId, "Stunned", true));
            }
            effectLesson("Stunned", "A stunned unit can do nothing at all; it is tinted blue.", 23);
            return;
        case 23:
            // Clears up after the two effect lessons: the selection, the active unit, the
            // remaining effect and the pointer that effectLesson set.
            engine().deselectSelectedUnit();
            setActionsEnabled(false);
            setActiveUnit(nullptr);
            if (wizard) issue(VX_MissionCommands::effect(wizard->unitId, "Stunned", false));
            stopPoint();
            say("Both effects end at the end of the affected player's next turn, or sooner with a cure.", "",
                {{"Continue", next(24)}}, false);
            return;
        case 24:
            say("Attacking your own stunned unit wakes it up.", "", {{"Continue", next(25)}}, false);
            return;
        case 25:
            playSound(NOTE_ALERT);
            dialogBox->showProfile(true);
            say("Actions need a target in sight, unless they say otherwise.", "Doravuvu", {{"Continue", next(26)}},
                false);
            return;
        case 26:
            engine().deselectSelectedUnit();
            if (auto* gi = gameInterface()) {
                gi->switchView(VX_GameInterface::VIEW_SUMMARY);
                dialogBox->showProfile(false);
                // The lesson moves on when the button itself is pressed. That press leaves the
                // display of visible squares in use for case 27, and case 28 turns it off.
                instructUserToPressButton(gi->lineOfSightButton,
                                          "Press the line of sight button to check what can be seen.", next(27));
            }
            return;
        case 27:
            dialogBox->showProfile(false);
            say("Tap any square: the lit squares are what a unit standing there can see.", "", {{"Continue", next(28)}},
                false);
            return;
        case 28:
            if (auto* gi = gameInterface()) gi->toggleOff_LOS();
            say("Check visibility to plan your moves, also during your opponents' turns.", "", {{"Continue", next(29)}},
                false);
            return;
        case 29:
            engine().deselectSelectedUnit();
            if (auto* gi = gameInterface()) {
                gi->switchView(VX_GameInterface::VIEW_SUMMARY);
                instructUserToPressButton(gi->logButton, "Press the log button to open the game log.", next(30));
            }
            return;
        case 30:
            setActiveUnit(wizard);
            say("The log records every move. Its underlined links select units, spells and abilities.", "",
                {{"Continue", next(31)}}, false);
            return;
        case 31:
            playSound(QUEST_BEGIN);
            // Closes the log that the player opened by the press asked for in case 29, before the
            // closing scene takes the full width.
            if (engine().log) engine().log->hideLog();
            dialogBox->useScreenWidth();
            showInterfacePane(false, true);
            setHintsEnabled(false);
            issue(VX_MissionCommands::flags(1, -1));
            picture("dialogWizard_art", "right");
            dialogBox->showProfile(false);
            say("Congratulations, my pupil. You are ready for your first challenge.", "Doravuvu",
                {{"Thank you, Doravuvu", next(32)}}, false);
            return;
        case 32:
            victory("You have learned about the five schools of magic, status effects, line of sight, and the game "
                    "log. Wow, that's a lot! Time to put those skills to practice in the next mission.");
            return;
        default:
            return;
    }
}

// Asks the player to press the icon of an effect on the wizard and runs then afterwards. The icon
// is reached in stages, from the wizard to the effect to its small graphic, and a missing link at
// any stage gives null and counts as no icon.
void VX_Tutorial_04::pressEffectIcon(const std::string& effect, const std::string& text, std::function<void()> then) {
    auto status = wizard ? wizard->getEffect(effect) : nullptr;
    auto icon = status ? std::dynamic_pointer_cast<RTButton>(status->getSmallEffectGraphic()) : nullptr;
    // An icon the unit card does not show cannot be pressed: the lesson goes on without it.
    if (!icon || !icon->stage()) {
        if (then) then();
        return;
    }
    instructUserToPressButton(icon, text, then);
    // Set after the instruction, so the pointer ends on the bar that holds the icons.
    if (auto* gi = gameInterface()) pointTo(gi->unitDetailsPane->effectsBar, "left");
}

// Explains an effect already ordered by the caller. Once the engine is idle, the wizard is
// selected, the card of the effect is opened and the dialog continues with the given step. The
// texts are captured by value because the callback can run long after the caller's strings are
// gone.
void VX_Tutorial_04::effectLesson(const std::string& effect, const std::string& text, int next) {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // The effect is put on by a command: the lesson goes on once it has run.
    whenIdle([weak, effect, text, next] {
        auto t = weak.lock();
        if (!t) return;
        auto* self = static_cast<VX_Tutorial_04*>(t.get());
        self->engine().deselectSelectedSpell();
        if (self->wizard) {
            // The selection is held as a weak pointer to the unit's interface type, so the wizard
            // is cast to that type to compare like with like. A wizard that is already selected is
            // not selected again.
            if (self->engine().selectedUnit.lock().get() != static_cast<VX_UnitApi*>(self->wizard))
                self->wizard->selectMe();
            // Looked up after the wait and not before it, as the effect does not exist until its
            // command has run.
            if (auto status = self->wizard->getEffect(effect)) status->showEffectCard();
            self->zoomToGridObject(*self->wizard);
        }
        if (auto* gi = self->gameInterface()) self->pointTo(gi->spellDetailsPane, "top");
        self->dialogBox->showProfile(false);
        self->say(text, "", {{"Continue", [weak, next] {
                                 if (auto t2 = weak.lock()) static_cast<VX_Tutorial_04*>(t2.get())->step(next);
                             }}},
                  false);
    });
}

void VX_Tutorial_04::destruct() {
    // The block is missing if the mission ends before startMission has made it.
    if (spellSetBlock) {
        // The card buttons belong to their cards.
        RM::removeAllChildren(spellSetBlock.get());
        RM::destruct(spellSetBlock);
    }
    // Plain pointers that own nothing, cleared before the base class takes the rest of the mission
    // down.
    wizard = nullptr;
    tutorialPlayer = nullptr;
    shieldSpell = nullptr;
    VX_Tutorial::destruct();
}
