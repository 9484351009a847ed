/*
 * Plays a combat tutorial as a chain of short steps, in which a step sets up the dialog, camera
 * and controls and hands the next step to a button, a timer or the end of an action. Board changes
 * such as arrivals, walks and rule changes go through issue(), and steps that must not overlap
 * running commands first wait for the engine's queue. The chain breaks off at two points, the free
 * battle and the Fireball, where the story resumes only when defeatRuleFired reads
 * onEliminateStepFunction. That field must therefore name the right continuation before the
 * computer's units can be wiped out. The unit and player pointers are filled in as parties arrive,
 * shared by later steps and cleared in destruct.
 */
#include "missions/VX_Tutorial_02.hpp"

#include <algorithm>

#include "view/VX_GameInterface.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/abilities/actions/spells/targetingShortcuts/VX_TS_LOS.hpp"
#include "missions/VX_MissionCommands.hpp"

const char* const VX_Tutorial_02::START =
    "cT=sG|r=1|mId=148|mT=3|mL=OOOOOOOOOOOOOOOOOOOOOOOOOOOOXXOXOXOXXOOOOXXOOOOOXXOOOOOOOOOOOOOO10OOOOO202122OOOO12OOOO"
    "OOOOOOOO11OOXXOOOOOXXOOOOXXOXOXOXXOOOOOOOOOOOOOOOOOOOOOOOOOOOO|t=0|rTO=0|sZ=2|tT=0|dE=1|o=0|hS=0|"
    "sS=17,42,27,10,20,45,26,46,25,21,32,3,39,34,36,49,35,23,14,37,19,44,0,38,43,22,30,13,48,8,4,18,1,29,12,28,2,"
    "15,11,40,9,41,6,47,24,33,16,5,31,7|sT=2,1,7,5,3,0,4,6|"
    "pS=n:Emperor's Chosen;iB:0;sZ:0;t:0;c:0;g1CId:12;g2CId:7;g1HId:30;g2HId:29;vxId:0;uId:1;r:1118";

namespace {
constexpr const char* kSkeleton = "creatures.VX_SkeletonWarrior";
constexpr const char* kSummoner = "mages.VX_Summoner";
constexpr const char* kGrasp = "Spell_nm_graspingvine_hit";
constexpr int kWaveDelay = 60;

// Gives null both for a missing unit and for a model of another type, so callers test the result
// before posing the figure.
VX_UnitModel* modelOf(VX_Unit* u) { return u ? dynamic_cast<VX_UnitModel*>(u->unitModel.get()) : nullptr; }

// Does nothing unless both units exist, which lets introduction call it without checking its
// pointers.
void faceUnit(VX_Unit* who, VX_Unit* toward) {
    if (who && toward) who->figure().face(who->x, who->y, toward->x, toward->y);
}

// Steps 2 to 7.
const VX_Tutorial_02::StoryLine kStory[] = {
    {"Vozevo", "dialogPaladin_art", "right",
     "Do not be afraid, child. You have a gift, and the Emperor sent us to escort you to safety.", true},
    {"Riro", "dialogSorceress_art", "left",
     "Fire... fire shot out of my hands. It burned our house to the ground.", true},
    {"Vozevo", "dialogPaladin_art", "right",
     "The Emperor believes you have a great purpose. But these ruins are not safe.", false},
    {"Riro", "dialogSorceress_art", "left", "What about my family? Where are they?", false},
    {"Vozevo", "dialogPaladin_art", "right", "The Emperor will care for them. We must leave at once.", false},
    {"", "dialogSorceress_art", "left", "The young sorceress wipes her tears and stands, ready to go.", false},
};
}  // namespace

// Wraps the member function pointer in a callback through go, so a step can name its successor
// directly instead of building a lambda.
void VX_Tutorial_02::dialogStep(const std::string& text, const std::string& header, const std::string& choice,
                                Step next, bool slide) {
    sayThen(text, header, choice, go(next), slide);
}

// The index is checked for being negative before it is cast to size_t, where -1 would turn into a
// huge number. Null comes back for a missing unit, an index out of range or an ability that is not
// a VX_UnitAction. The drill uses index 0 for Move and 1 for Attack.
std::shared_ptr<VX_TouchButton> VX_Tutorial_02::abilityButton(VX_Unit* unit, int index) const {
    if (!unit || index < 0 || index >= static_cast<int>(unit->abilities.size())) return nullptr;
    auto* c = dynamic_cast<VX_UnitAction*>(unit->abilities[static_cast<std::size_t>(index)].get());
    return c ? c->actionButton() : nullptr;
}

// Compares only the first chosen target of action 0 with the square. With no warrior, no such
// action or nothing chosen yet the answer is false, so combat2 cannot go on by accident.
bool VX_Tutorial_02::moveTargetIs(int x, int y) const {
    auto* move = warrior ? warrior->getActionAt(0) : nullptr;
    if (!move) return false;
    const auto& chosen = move->targetsToActOn();
    return !chosen.empty() && chosen.front()->gX() == x && chosen.front()->gY() == y;
}

// The order matters: the battle has to be started before player(0) can be looked up, and Riro's
// party has to be issued before player(1) can be. Guardian 0 becomes the warrior and guardian 1
// the paladin.
void VX_Tutorial_02::startMission() {
    startBattle(START, "Emperor's Chosen");
    explainBasicButtons();
    lockAll();
    // Riro arrives as a player of her own and stays outside the turn order. She comes under the
    // tutorial player's command only in step8.
    const VX_MissionCommands::Party riro{
        .name = "Riro", .squares = {6, 5, 6, 5, 6, 5}, .guardian1Class = 2, .inTurnOrder = false};
    issue(VX_MissionCommands::party(riro));
    tutorialPlayer = player(0);
    if (tutorialPlayer && tutorialPlayer->guardians.size() >= 2) {
        warrior = unitOf(tutorialPlayer->guardians[0]);
        paladin = unitOf(tutorialPlayer->guardians[1]);
    }
    // The party issued above is expected at index 1. If it is absent, sorceress stays null, and
    // the later steps test for that.
    if (auto* r = player(1); r && !r->guardians.empty()) sorceress = unitOf(r->guardians[0]);
    step1();
}

void VX_Tutorial_02::step1() {
    if (warrior) issue(VX_MissionCommands::walk(warrior->unitId, 7, 4, 8));
    if (paladin) issue(VX_MissionCommands::walk(paladin->unitId, 7, 5, 8));
    if (sorceress) zoomToGridObject(*sorceress);
    wait(101, go(&VX_Tutorial_02::introduction));
}

void VX_Tutorial_02::introduction() {
    playSound(QUEST_BEGIN);
    faceUnit(sorceress, paladin);
    dialogBox->useScreenWidth();
    dialogStep("At last the two heroes reach the temple ruins. In a clearing they find a young girl, weeping.", "",
               "OK", &VX_Tutorial_02::story, true);
}

// The spoken lines come from the kStory table, which stands in for steps 2 to 7. That is why the
// numbering jumps to step8.
void VX_Tutorial_02::story() { tellStory(kStory, go(&VX_Tutorial_02::step8)); }

void VX_Tutorial_02::step8() {
    // Assigning her to player 0 keeps the same unit, so the sorceress pointer remains in use for
    // the Fireball and the walk off the board.
    if (sorceress && tutorialPlayer) issue(VX_MissionCommands::assign(sorceress->unitId, 0));
    playSound(NOTE_ALERT);
    picture("", "");
    dialogStep("Riro has joined your party!", "", "OK", &VX_Tutorial_02::step9, true);
}

void VX_Tutorial_02::step9() {
    dialogStep("The stench of death rises from the ground...", "", "Continue", &VX_Tutorial_02::step10, false);
}

// Uses the computer player's current id, so nothing is added before step10 has set botPlayer.
void VX_Tutorial_02::addSkeleton(int x, int y) {
    if (botPlayer) issue(VX_MissionCommands::addUnit(botPlayer->playerId(), kSkeleton, x, y, false, false, "Cast"));
}

void VX_Tutorial_02::step10() {
    // Commands still in the queue put the whole step off: it calls itself again once the engine is
    // idle. The test comes first, so a postponed run has changed nothing.
    if (engine().queueRunning()) return whenIdle(go(&VX_Tutorial_02::step10));
    hideDialog();
    playSound(kGrasp);
    const VX_MissionCommands::Party minions{.name = "Dark Minions", .team = 2, .color = 2,
                                            .squares = {3, 4, 3, 4, 3, 4}, .guardian1Class = 14, .computer = true,
                                            .badgeSlot = 1};
    botPlayer = arrive(minions);
    // Without a computer player there is nothing to fight, so the chain stops here rather than
    // scheduling the next wave.
    if (!botPlayer) return;
    // The rule stays at "none" during the guided drill. A skeleton killed there should not advance
    // the story, and step11 switches the rule to "allUnits" for the free battle.
    issue(VX_MissionCommands::rule(botPlayer->playerId(), "none"));
    issue(VX_MissionCommands::flags(0, 0));
    if (!botPlayer->guardians.empty()) skeletonLeader = unitOf(botPlayer->guardians[0]);
    if (auto* m = modelOf(skeletonLeader)) m->setUnitAnimation("Cast");
    addSkeleton(3, 5);
    addSkeleton(3, 6);
    wait(kWaveDelay, go(&VX_Tutorial_02::firstWaveRight));
}

void VX_Tutorial_02::firstWaveRight() {
    playSound(kGrasp);
    // Adds skeletons at 9,4, 9,5 and 9,6, facing the group in column 3 across the clearing.
    for (int y = 4; y <= 6; ++y) addSkeleton(9, y);
    wait(kWaveDelay, go(&VX_Tutorial_02::firstWaveDialog));
}

void VX_Tutorial_02::firstWaveDialog() {
    portrait("warrior_Profile", tutorialPlayer ? tutorialPlayer->unitColor : 0);
    dialogStep("Skeleton warriors! Attack!", "Zereze", "OK", &VX_Tutorial_02::combat1, true);
}

void VX_Tutorial_02::combat1() {
    // Ability use is switched off while the grid, panning and zooming are on, so the player can
    // look around and select, but acts only through the controls the drill opens one by one.
    setActionsEnabled(false);
    setGridEnabled(true);
    setPanEnabled(true);
    setZoomEnabled(true);
    showInterfacePane(true, true);
    if (!warrior) return;
    zoomToGridObject(*warrior);
    setActiveUnit(warrior);
    dialogBox->useInterfaceWidth();
    dialogBox->showProfile(false);
    say("Select the warrior.", "", {}, true);
    actionToComplete = "select the warrior";
    // Selecting the warrior is what leads to combat1b. No dialog choice is offered, so the lesson
    // waits here until that happens.
    replaceSelectionOnce(*warrior, go(&VX_Tutorial_02::combat1b));
    pointToSpace(warrior->x, warrior->y);
}

void VX_Tutorial_02::combat1b() {
    stopPoint();
    playSound(RIGHT_ACTION);
    auto move = abilityButton(warrior, 0);
    setActiveButton(move);
    pointTo(move, "top");
    // The Move button is made active, pointed at and redirected together, so that pressing it
    // continues the lesson in combat2.
    overrideButton(move, go(&VX_Tutorial_02::combat2), false);
    say("Select the Move command.", "", {}, false);
    actionToComplete = "select the blinking foot icon";
}

void VX_Tutorial_02::combat2() {
    playSound(RIGHT_ACTION);
    setActiveButton(nullptr);
    pointToSpace(4, 4);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // The third argument decides whether the chosen square is accepted, and the fourth shows the
    // instruction again when it is not. Only 4,4 passes: it borders 3,4 from the side and 3,5 on a
    // diagonal, while 3,6 is two rows away. Both callbacks hold the mission weakly, so they do
    // nothing once it has been destroyed.
    overrideConfirm(
        go(&VX_Tutorial_02::combat3), true,
        [weak] {
            auto t = weak.lock();
            return t && static_cast<VX_Tutorial_02*>(t.get())->moveTargetIs(4, 4);
        },
        [weak] {
            if (auto t = weak.lock()) t->showInstructionPrompt();
        });
    dialogBox->showProfile(false);
    say("To attack, the Warrior must stand next to the enemy, beside it or on a diagonal. Select the marked square.",
        "", {}, false);
    actionToComplete = "select the space marked by the arrow";
}

void VX_Tutorial_02::combat3() {
    playSound(RIGHT_ACTION);
    stopPoint();
    hideDialog();
    if (warrior) zoomToGridObject(*warrior);
    // The Strength lesson waits for the move to finish, so its dialog does not appear while the
    // warrior is still walking.
    whenActionEnds(go(&VX_Tutorial_02::combat3b));
}

void VX_Tutorial_02::combat3b() {
    playSound(NOTE_ALERT);
    setActionsEnabled(false);
    setActiveButton(nullptr);
    dialogStep("Strength is the number of twenty-sided dice a unit rolls when it attacks.", "Combat (1 of 3): Strength",
               "OK", &VX_Tutorial_02::combat4, true);
    if (auto* gi = gameInterface()) pointTo(gi->unitDetailsPane->strengthStat, "bottom");
}

void VX_Tutorial_02::combat4() {
    playSound(RIGHT_ACTION);
    // The leader is made active and selected before the arrow is placed, so that the Defense
    // lesson is about an enemy's value rather than the warrior's. combat5 selects nothing new and
    // goes on with the same unit for Life.
    setActiveUnit(skeletonLeader);
    if (skeletonLeader) {
        skeletonLeader->selectMe();
        zoomToGridObject(*skeletonLeader);
    }
    dialogStep("Each die that equals or beats the enemy's Defense takes away 1 Life.", "Combat (2 of 3): Defense", "OK",
               &VX_Tutorial_02::combat5, false);
    if (auto* gi = gameInterface()) pointTo(gi->unitDetailsPane->defenseStat, "bottom");
}

void VX_Tutorial_02::combat5() {
    playSound(RIGHT_ACTION);
    dialogStep("At 0 Life a unit is defeated and leaves the board.", "Combat (3 of 3): Life", "OK",
               &VX_Tutorial_02::combat6, false);
    if (auto* gi = gameInterface()) pointTo(gi->unitDetailsPane->lifeStat, "bottom");
}

void VX_Tutorial_02::combat6() {
    hideDialog();
    setActiveUnit(warrior);
    if (warrior) warrior->selectMe();
    playSound(RIGHT_ACTION);
    if (warrior) zoomToGridObject(*warrior);
    setActionsEnabled(false);
    setGridEnabled(true);
    setPanEnabled(true);
    setZoomEnabled(true);
    // selectedUnit is a weak reference. If it is empty after the controls have been reopened, the
    // warrior is selected once more, because the Attack button used next belongs to him.
    if (warrior && engine().selectedUnit.expired()) warrior->selectMe();
    auto attack = abilityButton(warrior, 1);
    setActiveButton(attack);
    pointTo(attack, "top");
    overrideButton(attack, go(&VX_Tutorial_02::combat7), false);
    say("Select the Attack command.", "", {}, true);
    actionToComplete = "select the Attack command";
}

void VX_Tutorial_02::combat7() {
    setActiveButton(nullptr);
    stopPoint();
    playSound(RIGHT_ACTION);
    // Unlike combat2, no test for the target is passed, so whichever target the player confirms
    // leads on to combat8.
    overrideConfirm(go(&VX_Tutorial_02::combat8), true);
    say("The lit squares show the attack's range; units with a blue reticle can be targeted. Attack one of the "
        "skeletons.",
        "", {}, false);
    actionToComplete = "attack one of the skeletons";
}

void VX_Tutorial_02::combat8() {
    // Dice and events are turned on for this one attack so that the roll can be seen. The settings
    // are not saved here; that waits for the player's own choice in diceChosen.
    engine().diceEventsCode = 1;
    if (auto* main = engine().VXMain) {
        main->setSetting("showDice", true);
        main->setSetting("showEvents", true);
    }
    hideDialog();
    // The target is noted before the attack is carried out, so that combat8b can ask afterwards
    // whether it was defeated. An empty target list, or a first target that is not a unit, leaves
    // drillTarget null.
    auto* attack = warrior ? warrior->getActionAt(1) : nullptr;
    drillTarget = nullptr;
    if (attack && !attack->targetsToActOn().empty())
        drillTarget = dynamic_cast<VX_Unit*>(attack->targetsToActOn().front().get());
    // The redirect is removed before the button is pressed from code, so that the press reaches
    // the button's own handler instead of this step.
    restoreConfirm();
    if (auto* c = confirmButton()) c->click();
    whenActionEnds(go(&VX_Tutorial_02::combat8b));
}

void VX_Tutorial_02::combat8b() {
    playSound(NOTE_ALERT);
    // With no recorded target the result counts as a miss, and the lesson continues either way.
    const bool defeated = drillTarget && drillTarget->isDefeated();
    dialogStep(defeated ? "A good roll! The skeleton is defeated."
                        : "The roll was not high enough: such is the luck of the dice.",
               "", "OK", &VX_Tutorial_02::combat9, true);
}

void VX_Tutorial_02::combat9() {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // Two choices need two callbacks, so say is called directly here rather than through
    // dialogStep, which offers a single choice.
    say("Dice animations give the game a board-game feel, but they can be switched off for faster action. Which do "
        "you prefer?",
        "", {{"Board Game Feel", [weak] {
                  if (auto t = weak.lock()) static_cast<VX_Tutorial_02*>(t.get())->diceChosen(true);
              }},
             {"Faster Action", [weak] {
                  if (auto t = weak.lock()) static_cast<VX_Tutorial_02*>(t.get())->diceChosen(false);
              }}},
        false);
}

// Sets the engine's dice code and both display settings to the same choice, overriding what
// combat8 forced on, and then saves them. Choosing faster action, for example, gives code 0 and
// both settings false.
void VX_Tutorial_02::diceChosen(bool boardGame) {
    engine().diceEventsCode = boardGame ? 1 : 0;
    if (auto* main = engine().VXMain) {
        main->setSetting("showDice", boardGame);
        main->setSetting("showEvents", boardGame);
        main->saveSettings();
    }
    dialogStep(boardGame ? "Board game feel it is! Dice and many other settings can be changed in the menu."
                         : "Fast action it is! Dice and many other settings can be changed in the menu.",
               "", "OK", &VX_Tutorial_02::step11, false);
}

void VX_Tutorial_02::step11() {
    playSound(NOTE_ALERT);
    // The continuation is stored before the rule becomes "allUnits", so an elimination found at
    // once already has a step to go to.
    onEliminateStepFunction = &VX_Tutorial_02::step13;
    if (botPlayer) issue(VX_MissionCommands::rule(botPlayer->playerId(), "allUnits"));
    issue(VX_MissionCommands::rule(0, "anyHero"));
    dialogBox->showProfile(false);
    dialogStep("Command your units to dispatch the skeletons, and press End Turn when you are finished. All of your "
               "heroes must survive!",
               "", "OK", &VX_Tutorial_02::freeBattle, true);
}

// Gives the player full control. From here there are two ways on: pressing End Turn leads to
// step12, and wiping out the computer's units leads to step13 through defeatRuleFired.
void VX_Tutorial_02::freeBattle() {
    playSound(QUEST_BEGIN);
    hideDialog();
    auto* gi = gameInterface();
    if (gi) {
        // The End Turn button is shielded from the hint system while it carries the redirect.
        // step12 lifts both, so the players lesson interrupts only the first press.
        protectFromHintOverride = gi->endTurnButton;
        restoreButton(gi->endTurnButton);
        overrideButton(gi->endTurnButton, go(&VX_Tutorial_02::step12), true);
        restoreButton(gi->playersButton);
    }
    showInterfacePane(true, true);
    setPanEnabled(true);
    setZoomEnabled(true);
    setActionsEnabled(true);
    setGridEnabled(true);
    setHintsEnabled(true);
}

void VX_Tutorial_02::step12() {
    auto* gi = gameInterface();
    if (!gi) return;
    restoreButton(gi->endTurnButton);
    protectFromHintOverride.reset();
    setHintsEnabled(false);
    setActionsEnabled(false);
    playSound(NOTE_ALERT);
    gi->switchView(VX_GameInterface::VIEW_SUMMARY);
    // A pane without a stage is not on display. In that case the player must open it with the
    // button first; otherwise the lesson starts at once.
    if (!gi->playersPane->stage()) {
        instructUserToPressButton(gi->playersButton, "Select the Player's button.", go(&VX_Tutorial_02::playersLesson));
        return;
    }
    playersLesson();
}

void VX_Tutorial_02::playersLesson() {
    auto* gi = gameInterface();
    if (!gi) return;
    gi->switchView(VX_GameInterface::VIEW_PLAYERS);
    // The arrow goes on the side facing the board: to the right of the pane when it sits in the
    // left side bar, and to the left otherwise.
    const bool inLeftBar = gi->playersPane->parent() == gi->leftSideBar.get();
    pointTo(gi->playersPane, inLeftBar ? "right" : "left");
    dialogBox->useInterfaceWidth();
    dialogBox->showProfile(false);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // The turn is ended from this OK choice, after the explanation has been read. No next step is
    // scheduled, so the battle simply resumes until a defeat rule fires.
    say("The list shows each player's name, resources and leader portrait. The gold arrow marks the player taking the "
        "turn, which is about to pass to the computer.",
        "", {{"OK", [weak] {
                  auto t = weak.lock();
                  if (!t) return;
                  auto* self = static_cast<VX_Tutorial_02*>(t.get());
                  self->hideDialog();
                  self->stopPoint();
                  self->engine().sendEndTurnCommand();
                  self->setActionsEnabled(true);
                  self->setHintsEnabled(true);
              }}},
        true);
}

// Turns two rule events into story. Losing a hero of player 0 offers another try, while
// elimination of the computer player runs the stored continuation. Other events and other players
// are ignored, as is an elimination before step11 has stored a step.
void VX_Tutorial_02::defeatRuleFired(int playerId, const std::string& event, const std::string& unitName) {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // The story goes on after the winner check that found it.
    if (event == "heroDefeated" && playerId == 0) {
        // The name is captured by value, because the parameter is a reference and the callback
        // runs after this call has returned.
        wait(0, [weak, unitName] {
            if (auto t = weak.lock())
                static_cast<VX_Tutorial_02*>(t.get())->defeat(
                    "Your " + unitName +
                    " was defeated. All of your heroes must survive to complete this tutorial. Would you like to try "
                    "again?");
        });
        return;
    }
    if (event == "eliminated" && botPlayer && playerId == botPlayer->playerId() && onEliminateStepFunction) {
        // The step is copied now, so the scheduled call keeps its destination even if the field is
        // given a new one before the callback runs.
        const Step next = onEliminateStepFunction;
        wait(0, go(next));
    }
}

void VX_Tutorial_02::step13() {
    setHintsEnabled(false);
    playSound(QUEST_BEGIN);
    showInterfacePane(false, true);
    setActionsEnabled(false);
    setGridEnabled(false);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // The pause leaves the last blow on screen before the full-width dialog covers it.
    wait(kWaveDelay, [weak] {
        auto t = weak.lock();
        if (!t) return;
        auto* self = static_cast<VX_Tutorial_02*>(t.get());
        self->dialogBox->useScreenWidth();
        self->dialogBox->showProfile(false);
        self->picture("dialogWarrior_art", "left");
        self->dialogStep("Ha! Back to the grave with you!", "Zereze", "Continue", &VX_Tutorial_02::step14, true);
    });
}

void VX_Tutorial_02::step14() {
    picture("dialogPaladin_art", "right");
    dialogStep("Quiet... I heard something.", "Vozevo", "Continue", &VX_Tutorial_02::secondWave, true);
}

int VX_Tutorial_02::summoningColumn() const {
    auto* grid = engine().grid.get();
    if (!grid) return 1;
    // Tries columns from left to right and takes the first that is clear. Three rows with their
    // neighbours cover x-1 to x+1 in rows 3 to 7, so a hero at 2,4 rules out columns 1, 2 and 3,
    // and column 4 is the first that can be chosen. If no column is clear, the fallback is 1.
    for (int x = 1; x <= 11; ++x) {
        bool free = true;
        for (int y = 4; y <= 6 && free; ++y)
            for (int dx = -1; dx <= 1 && free; ++dx)
                for (int dy = -1; dy <= 1 && free; ++dy) {
                    auto piece = grid->getGamePiece(x + dx, y + dy);
                    // An empty square counts as 0. Only codes 1 to 9 other than 2 block the
                    // column, so the computer's own team and codes of 10 or more do not.
                    const int team = piece ? piece->occupied() : 0;
                    if (team > 0 && team < 10 && team != 2) free = false;
                }
        if (free) return x;
    }
    return 1;
}

void VX_Tutorial_02::secondWave() {
    if (engine().queueRunning()) return whenIdle(go(&VX_Tutorial_02::secondWave));
    hideDialog();
    // The column is worked out before the new skeletons are placed.
    const int x = summoningColumn();
    playSound(kGrasp);
    // Remembering the old size lets the new units be picked out afterwards. If the list held 6
    // units, the wave is at indexes 6, 7 and 8. They were added from row 4 to row 6, so entry 1 of
    // secondWaveSkeletons is the middle one, which later steps aim at.
    const std::size_t before = botPlayer ? botPlayer->units.size() : 0;
    for (int y = 4; y <= 6; ++y) addSkeleton(x, y);
    secondWaveSkeletons.clear();
    if (botPlayer)
        for (std::size_t i = before; i < botPlayer->units.size(); ++i)
            secondWaveSkeletons.push_back(unitOf(botPlayer->units[i]));
    // The next elimination must lead to step17 instead of replaying step13. The computer player
    // was eliminated to get here, so it is also resurrected; otherwise the loss of this wave could
    // not be reported.
    onEliminateStepFunction = &VX_Tutorial_02::step17;
    if (botPlayer) issue(VX_MissionCommands::resurrect(botPlayer->playerId()));
    if (secondWaveSkeletons.size() == 3 && secondWaveSkeletons[1]) zoomToGridObject(*secondWaveSkeletons[1]);
    wait(kWaveDelay, go(&VX_Tutorial_02::step15));
}

void VX_Tutorial_02::step15() {
    picture("", "");
    portrait("warrior_Profile", tutorialPlayer ? tutorialPlayer->unitColor : 0);
    dialogStep("I spoke too soon...", "Zereze", "Continue", &VX_Tutorial_02::step16, true);
}

void VX_Tutorial_02::step16() {
    if (engine().queueRunning()) return whenIdle(go(&VX_Tutorial_02::step16));
    hideDialog();
    // The scene needs the complete trio with a middle skeleton, since entries 0 and 2 are used as
    // the Fireball's secondary targets.
    if (!sorceress || secondWaveSkeletons.size() != 3 || !secondWaveSkeletons[1]) return;
    VX_Unit* middle = secondWaveSkeletons[1];
    issue(VX_MissionCommands::passUnits(sorceress->unitId, false));
    // The squares the middle skeleton sees: a unit probe's silent search lists every square
    // it looks over (its targets are only the units standing there).
    std::vector<VX_Space*> sight;
    if (middle->TS_LOS) {
        // The search is run from the skeleton's side, and its list of squares shows where Riro
        // could stand to have a line to it. The list is copied, so it stays usable while her own
        // move is being searched.
        middle->TS_LOS->selectTargets(true, false, true);
        sight = middle->TS_LOS->engageSpaces;
    }
    const bool seen = std::any_of(sight.begin(), sight.end(),
                                  [&](VX_Space* s) { return s->gX() == sorceress->x && s->gY() == sorceress->y; });
    // She moves only if her present square is not in that list. The first attempt finds a square
    // without passing through other units; the second allows passing, for the case where she is
    // boxed in.
    if (!seen) {
        VX_TargetingAction* move = sorceress->getActionAt(0);
        VX_Space* to = nullptr;
        for (int attempt = 0; attempt < 2 && move && !to; ++attempt) {
            if (attempt == 1) {
                issue(VX_MissionCommands::passUnits(sorceress->unitId, true));
            }
            // Recorded, so the replay's Move has its use back as well.
            issue(VX_MissionCommands::resetMove(sorceress->unitId));
            move->selectTargets(true, false, true);
            // Walks the sight list from its end and takes the first square that is also a legal
            // move target, comparing by object identity. If neither attempt finds one, she stays
            // where she is.
            for (auto it = sight.rbegin(); it != sight.rend() && !to; ++it)
                for (const auto& t : move->potentialTargets)
                    if (t.get() == *it) to = *it;
        }
        if (move && to) {
            move->setPrimaryTargets({std::static_pointer_cast<VX_GridObject>(to->weak_from_this().lock())});
            move->useAction();
        }
    }
    // Rigged: every set of dice begins with enough hits to end each skeleton.
    if (engine().diceRoller) {
        // The minimum result is the skeleton's Defense and the number of fixed dice is its
        // remaining Life. With Defense 12 and Life 2, the first two dice show at least 12 and take
        // both Life points. Raising the values to at least 1 also keeps a negative number from
        // becoming enormous in the cast to unsigned.
        engine().diceRoller->minFixedRollResult = static_cast<unsigned>(std::max(1, middle->defenseValue()));
        engine().diceRoller->numFixedDice = static_cast<unsigned>(std::max(1, middle->lifeRemaining()));
    }
    if (VX_TargetingAction* fireball = sorceress->getActionAt(3)) {
        // The targets are set in code before useAction, with the middle skeleton as primary and
        // its two neighbours as secondary. The story then continues through the elimination event,
        // not through a callback set here.
        fireball->setPrimaryTargets({std::static_pointer_cast<VX_GridObject>(middle->weak_from_this().lock())});
        VX_TargetingAction::Targets others;
        for (std::size_t i : {std::size_t(0), std::size_t(2)})
            if (secondWaveSkeletons[i])
                others.push_back(std::static_pointer_cast<VX_GridObject>(secondWaveSkeletons[i]->weak_from_this().lock()));
        fireball->setSecondaryTargets(others);
        fireball->useAction();
    }
    zoomToGridObject(*sorceress);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // The camera starts on Riro as she casts and then moves to the middle skeleton.
    wait(45, [weak] {
        auto t = weak.lock();
        if (!t) return;
        auto* self = static_cast<VX_Tutorial_02*>(t.get());
        if (self->secondWaveSkeletons.size() == 3 && self->secondWaveSkeletons[1])
            self->zoomToGridObject(*self->secondWaveSkeletons[1]);
    });
}

void VX_Tutorial_02::step17() {
    // The heroes are about to be taken out of play in step20, which must not count as a lost hero,
    // so player 0's "anyHero" rule is dropped first.
    issue(VX_MissionCommands::rule(0, "none"));
    if (engine().diceRoller) {
        // A minimum of 1 with no fixed dice ends the rigging, so later rolls are ordinary again.
        // Riro's permission to pass units, which step16 may have granted, is withdrawn as well.
        engine().diceRoller->minFixedRollResult = 1;
        engine().diceRoller->numFixedDice = 0;
    }
    if (sorceress) issue(VX_MissionCommands::passUnits(sorceress->unitId, false));
    dialogBox->showProfile(false);
    picture("dialogPaladin_art", "right");
    dialogStep("By the Emperor... did you see that?", "Vozevo", "Continue", &VX_Tutorial_02::step18, true);
}

void VX_Tutorial_02::step18() {
    picture("dialogWarrior_art", "left");
    dialogStep("I saw it.", "Zereze", "Continue", &VX_Tutorial_02::step19, true);
}

void VX_Tutorial_02::step19() {
    picture("dialogSorceress_art", "left");
    dialogStep("Shall we go?", "Riro", "Continue", &VX_Tutorial_02::step20, true);
}

void VX_Tutorial_02::step20() {
    hideDialog();
    auto* grid = engine().grid.get();
    // Each hero leaves by column 0: its own square there, or the first free one of the column.
    std::vector<std::pair<VX_Unit*, int>> leaving = {{sorceress, 5}, {warrior, 4}, {paladin, 6}};
    for (const auto& leaver : leaving) {
        VX_Unit* unit = leaver.first;
        if (!unit || unit->isDefeated() || !grid) continue;
        int y = leaver.second;
        // The unit's own piece does not count as an obstacle, so a hero already standing in column
        // 0 can keep the square.
        auto taken = [grid, unit](int r) {
            auto piece = grid->getGamePiece(0, r);
            return piece && piece.get() != static_cast<VX_GridObject*>(unit);
        };
        // If the preferred row is taken, the search restarts from row 0 and stops at the first
        // free one. In a full column it ends on the last row without testing it, which is why the
        // walk is guarded by another check. The unit is removed from play even when it cannot
        // walk.
        for (int r = 0; r < VX_Grid::gridHeight && taken(y); ++r) y = r;
        if (!taken(y)) issue(VX_MissionCommands::walk(unit->unitId, 0, y, VX_Grid::longestDistance));
        issue(VX_MissionCommands::removeFromPlay(unit->unitId));
    }
    picture("", "");
    portrait("warrior_Profile", tutorialPlayer ? tutorialPlayer->unitColor : 0);
    say("What a mysterious young woman...", "Zereze", {}, true);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // Waits until the heroes count as defeated, their figures have left the display and the queue
    // is empty. A destroyed mission answers true, so the wait does not go on without it.
    waitUntil([weak] {
        auto t = weak.lock();
        if (!t) return true;
        auto* self = static_cast<VX_Tutorial_02*>(t.get());
        for (VX_Unit* u : {self->sorceress, self->warrior, self->paladin})
            if (u && (!u->isDefeated() || (u->unitModel && u->unitModel->parent()))) return false;
        return !self->engine().queueRunning();
    }, go(&VX_Tutorial_02::step21));
}

void VX_Tutorial_02::step21() {
    if (engine().queueRunning()) return whenIdle(go(&VX_Tutorial_02::step21));
    hideDialog();
    if (!botPlayer) return;
    issue(VX_MissionCommands::addUnit(botPlayer->playerId(), kSummoner, 6, 0, false, false));
    // The summoner is found as the last unit in the list, so this lookup must directly follow the
    // command that adds her.
    summoner = botPlayer->units.empty() ? nullptr : unitOf(botPlayer->units.back());
    if (!summoner) return;
    issue(VX_MissionCommands::walk(summoner->unitId, 6, 3, VX_Grid::longestDistance));
    zoomToSquare(6, 3);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    waitUntil([weak] {
        auto t = weak.lock();
        if (!t) return true;
        auto* self = static_cast<VX_Tutorial_02*>(t.get());
        // Her grid row alone is not enough: the figure must also have reached its place and the
        // queue must be empty before she speaks.
        return self->summoner && self->summoner->y == 3 && self->figureHome(*self->summoner) &&
               !self->engine().queueRunning();
    }, [weak] {
        auto t = weak.lock();
        if (!t) return;
        auto* self = static_cast<VX_Tutorial_02*>(t.get());
        self->dialogBox->showProfile(false);
        self->picture("dialogSummoner_art", "left");
        self->dialogStep("My army failed against that girl's power... I will return with a greater one.", "Rarerid",
                         "Continue", &VX_Tutorial_02::step22, true);
    });
}

void VX_Tutorial_02::step22() {
    if (auto* m = modelOf(summoner)) m->setUnitAnimation("LookToPlayer");
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    say("And who are you? I sense potential in you. You are coming with me.", "Rarerid",
        {{"OK", [weak] {
              if (auto t = weak.lock())
                  static_cast<VX_Tutorial_02*>(t.get())->victory(
                      "You and Rarerid the Summoner teleport away back to her lair. You have successfully completed "
                      "this tutorial.");
          }}},
        false);
}

// These pointers do not own what they point to, so they are dropped before the base class tears
// the mission down. With the stored step cleared too, a late elimination event starts nothing.
void VX_Tutorial_02::destruct() {
    tutorialPlayer = botPlayer = nullptr;
    warrior = paladin = sorceress = skeletonLeader = summoner = drillTarget = nullptr;
    secondWaveSkeletons.clear();
    onEliminateStepFunction = nullptr;
    VX_Tutorial::destruct();
}
