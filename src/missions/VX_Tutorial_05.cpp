/*
 * Runs the duel mission as a chain of steps: each one shows a dialog, waits or sends commands, and
 * passes the next step on as a callback. startMission opens the battle and keeps pointers to the
 * player's heroes; rovuzoriArrives adds the opposing party and keeps its heroes too. From there
 * the two answers in step19 set newTurnTime and meet again in step20, and step25 sends that time
 * with the end rules and hands over control. After that nothing advances until defeatRuleFired
 * picks one of the two endings. Steps and callbacks share the hero pointers, which destruct
 * clears.
 */
#include "missions/VX_Tutorial_05.hpp"

#include "foundation/Utils.hpp"
#include "foundation/VX_IconContainer.hpp"
#include "view/VX_GameInterface.hpp"
#include "view/VX_PassiveAbilityButton.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "missions/VX_MissionCommands.hpp"

namespace {
constexpr const char* kLayout =
    "XXOOOOOOOOOXXXXOOO202122OOOXXOOOOOXXXOOOOOOXOOOOOOOOOXOOOOXOOOOOXOOOOOXXOOOOOXXOOOOOXOOOOOXOOOOXOOOOOOOOOXOOOOO"
    "OXXXOOOOOXXOOO101112OOOXXXXOOOOOOOOOXX";

using Line = VX_Tutorial::StoryLine;
// Steps 2 to 4, before Rovuzori arrives.
const Line kBefore[] = {
    {"Vozevo", "dialogPaladin_art", "right", "We must get back to the palace. The Emperor is waiting.", true},
    {"Riro", "dialogSorceress_art", "left", "Look at these rocks: they are carved into a symmetrical grid!", true},
    {"Zereze", "dialogWarrior_art", "left", "What could happen? More skeletons?", false},
};
// Steps 6 to 18, the challenge.
const Line kDuel[] = {
    {"Zereze", "dialogWarrior_art", "left", "Me and my big mouth. I spoke too soon again.", true},
    {"Rovuzori", "dialogFighterMage_art", "left",
     "Only a joke! I am Rovuzori, king of the forest elves, and this cavern is one of our dueling grounds.", false},
    {"Vozevo", "dialogPaladin_art", "right", "A dueling ground?", false},
    {"Rovuzori", "dialogFighterMage_art", "left", "Here the elves test their magic and their swordplay.", false},
    {"Vozevo", "dialogPaladin_art", "right", "Quennith has not seen war in ages. Why fight?", false},
    {"Rovuzori", "dialogFighterMage_art", "left", "For the joy of rivalry, and of outwitting an opponent!", false},
    {"Rovuzori", "", "", "And who is this young lady?", false},
    {"Zereze", "dialogWarrior_art", "left", "Zereze moves close to Riro's side.", true},
    {"Riro", "dialogSorceress_art", "left", "I am Riro.", false},
    {"Rovuzori", "dialogFighterMage_art", "left", "Riro, I challenge you to a duel!", false},
    {"Vozevo", "dialogPaladin_art", "right", "She cannot. We must return to the palace.", false},
    {"Rovuzori", "dialogFighterMage_art", "left", "Nonsense! In my kingdom, guests fight.", false},
    {"Riro", "dialogSorceress_art", "left", "I accept your duel.", false},
};

// Accepts null for either unit and then does nothing, so callers can pass heroes that were not
// found at the start.
void faceUnit(VX_Unit* who, VX_Unit* toward) {
    if (who && toward) who->figure().face(who->x, who->y, toward->x, toward->y);
}
}  // namespace

std::string VX_Tutorial_05::startText() {
    std::string deck;
    // Joins the shuffled indices with commas and puts no comma before the first: an order
    // beginning 7, 0, 31 gives "7,0,31,...".
    for (int i : Utils::createRandomIndexArray(50)) deck += (deck.empty() ? "" : ",") + std::to_string(i);
    // The first literal is wrapped in std::string because kLayout is a plain char pointer, and two
    // such pointers cannot be joined with +.
    return std::string("cT=sG|r=0|mId=154|mT=0|mL=") + kLayout + "|t=0|rTO=0|sS=" + deck +
           "|sT=1,3,4,5,6,7,2,0|sZ=2|tT=0|dE=0|o=0|hS=0|"
           "pS=n:Emperor's Chosen;t:0;c:0;sZ:0;iB:0;uId:6;vxId:0;vxCId:2;g1CId:12;g2CId:7";
}

void VX_Tutorial_05::startMission() {
    // The battle has to be started first: the player and the heroes looked up below come from it.
    startBattle(startText(), "Emperor's Chosen");
    lockAll();
    tutorialPlayer = player(0);
    if (!tutorialPlayer) return;
    sorceress = unitOf(tutorialPlayer->thaumarch());
    // Both guardians are taken or neither is. Later steps therefore test each hero pointer before
    // using it.
    if (tutorialPlayer->guardians.size() >= 2) {
        warrior = unitOf(tutorialPlayer->guardians[0]);
        paladin = unitOf(tutorialPlayer->guardians[1]);
    }
    // Step 1: on the bottom row at once, then a walk into the cavern.
    const std::pair<VX_Unit*, int> heroes[] = {{warrior, 8}, {sorceress, 9}, {paladin, 10}};
    // All three heroes are placed before the second loop starts any walk. The warrior, for
    // example, is put on (8, 10) and then walks to (8, 8), keeping his column.
    for (auto [unit, x] : heroes)
        if (unit) issue(VX_MissionCommands::place(unit->unitId, x, 10));
    for (auto [unit, x] : heroes)
        if (unit) issue(VX_MissionCommands::walk(unit->unitId, x, 8, 8));
    if (sorceress) zoomToGridObject(*sorceress);
    wait(50, go(&VX_Tutorial_05::introduction));
}

void VX_Tutorial_05::introduction() {
    playSound(QUEST_BEGIN);
    dialogBox->useScreenWidth();
    sayThen("On the way back to the Emperor's palace, Riro insists on exploring a cavern.", "", "OK",
            go(&VX_Tutorial_05::before), true);
}

void VX_Tutorial_05::before() {
    // The callback holds the mission weakly and locks it on each call. If the mission is gone the
    // callback does nothing, and the story does not keep the mission alive. The cast is needed
    // because the weak pointer is typed to the base class.
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    tellStory(kBefore, go(&VX_Tutorial_05::rovuzoriArrives), [weak](std::size_t n) {
        auto t = weak.lock();
        if (!t) return;
        auto* self = static_cast<VX_Tutorial_05*>(t.get());
        // n is the index of the line in kBefore: at 0 Vozevo speaks and the paladin turns to the
        // sorceress, at 1 Riro speaks and she turns to him. Reordering kBefore means changing
        // these numbers as well.
        if (n == 0) faceUnit(self->paladin, self->sorceress);
        if (n == 1) faceUnit(self->sorceress, self->paladin);
    });
}

void VX_Tutorial_05::rovuzoriArrives() {
    // While commands are still running the step puts itself off and starts again from the top once
    // the queue is idle. Nothing may be done above this test, or it would be done twice.
    if (engine().queueRunning()) return whenIdle(go(&VX_Tutorial_05::rovuzoriArrives));
    hideDialog();
    // The squares are x, y pairs: (5, 1), (6, 1) and (7, 1), the same three squares step20 puts
    // this party back on.
    const VX_MissionCommands::Party elite{.name = "Rovuzori's Elite", .team = 2, .color = 1,
                                          .squares = {5, 1, 6, 1, 7, 1}, .mageClass = 1, .guardian1Class = 9,
                                          .guardian2Class = 6, .computer = true, .badgeSlot = 1};
    rovuzorisElite = arrive(elite);
    if (!rovuzorisElite) return;
    fighterMage = unitOf(rovuzorisElite->thaumarch());
    if (rovuzorisElite->guardians.size() >= 2) {
        rogue = unitOf(rovuzorisElite->guardians[0]);
        bard = unitOf(rovuzorisElite->guardians[1]);
    }
    if (!fighterMage) return;
    // The cast gives null both when the ability is missing and when it is not a targeting action,
    // so one test covers both cases.
    if (auto* flash = dynamic_cast<VX_TargetingAction*>(fighterMage->getAbility("Flash", false))) {
        // The target (8, 7) is the square in front of the warrior, who walked to (8, 8). The
        // waitUntil condition below tests for the same coordinates, so the two must be changed
        // together.
        if (auto* square = engine().grid->getSpace(8, 7))
            flash->setPrimaryTargets({std::static_pointer_cast<VX_GridObject>(square->weak_from_this().lock())});
        flash->useAction();
    }
    zoomToGridObject(*fighterMage);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // Reaching the square's coordinates is not enough: the figure must also be home, the queue
    // idle and actions enabled before the dialog opens. A mission that no longer exists counts as
    // true, which ends the wait instead of leaving it pending.
    waitUntil([weak] {
        auto t = weak.lock();
        if (!t) return true;
        auto* self = static_cast<VX_Tutorial_05*>(t.get());
        return self->fighterMage->x == 8 && self->fighterMage->y == 7 && self->figureHome(*self->fighterMage) &&
               !self->engine().queueRunning() && self->engine().actionFunctionsEnabled;
    }, go(&VX_Tutorial_05::rovuzoriLands));
}

void VX_Tutorial_05::rovuzoriLands() {
    for (VX_Unit* u : {sorceress, warrior, paladin}) faceUnit(u, fighterMage);
    zoomToGridObject(*fighterMage);
    picture("dialogFighterMage_art", "left");
    sayThen("Who dares to enter my cave?", "Rovuzori", "Continue", go(&VX_Tutorial_05::challenge), true);
}

void VX_Tutorial_05::challenge() { tellStory(kDuel, go(&VX_Tutorial_05::step19)); }

// The two answers lead to different steps, and each sets its own turn time before the story joins
// again at step20.
void VX_Tutorial_05::step19() {
    picture("dialogFighterMage_art", "left");
    say("Before we duel I insist on a turn time limit: players online will not wait for you forever. Two minutes a "
        "turn?",
        "Rovuzori",
        {{"Agreed", go(&VX_Tutorial_05::step19a)}, {"Two minutes?? Let's make it one!", go(&VX_Tutorial_05::step19b)}},
        false);
}

// Changes only what the resource bar displays. The limit itself is sent in step25 from
// newTurnTime.
void VX_Tutorial_05::showTurnTime(const std::string& text) {
    engine().resourceBar.infinityVisible = false;
    engine().resourceBar.timeField = text;
}

void VX_Tutorial_05::step19a() {
    // Seconds, with the text below written out by hand: 120 is "2:00", and step19b pairs 60 with
    // "1:00". Change the number and its text together.
    newTurnTime = 120;
    showTurnTime("2:00");
    step20();
}

void VX_Tutorial_05::step19b() {
    newTurnTime = 60;
    showTurnTime("1:00");
    say("A feisty one! I like that.", "Rovuzori", {{"Continue", go(&VX_Tutorial_05::step20)}}, false);
}

void VX_Tutorial_05::step20() {
    // Lines the parties up on columns 5 to 7, the elite on row 1 and the player's heroes on row 9.
    // The two mages face each other in column 6, at (6, 1) and (6, 9).
    const std::tuple<VX_Unit*, int, int> places[] = {{fighterMage, 6, 1}, {warrior, 5, 9}, {sorceress, 6, 9},
                                                     {paladin, 7, 9},     {rogue, 5, 1},   {bard, 7, 1}};
    for (auto [unit, x, y] : places)
        if (unit) issue(VX_MissionCommands::place(unit->unitId, x, y));
    // The direction is worked out from each unit's own x and y, so this follows the placing. The
    // rogue and the bard are placed above but not turned here.
    for (VX_Unit* u : {fighterMage, warrior, sorceress, paladin})
        if (u) u->figure().faceGridCenter(u->x, u->y);
    // The player may now look around the board during the explanations; actions and hints stay off
    // until step25.
    setGridEnabled(true);
    setPanEnabled(true);
    setZoomEnabled(true);
    showInterfacePane(true, true);
    zoomOut();
    picture("", "");
    dialogBox->useInterfaceWidth();
    portrait("fighterMage_Profile", rovuzorisElite ? rovuzorisElite->unitColor : 0);
    say("Each player starts with a random hand of 7 cards. A duel is won by defeating every enemy hero; summoned "
        "creatures vanish when their heroes fall. The last team standing wins.",
        "Rovuzori", {{"Continue", go(&VX_Tutorial_05::step20b)}}, true);
}

std::shared_ptr<platform::DisplayObject> VX_Tutorial_05::icon(const std::string& art) const {
    auto i = std::make_shared<VX_IconContainer>(art);
    i->mouseEnabled = false;
    // Three times the interface's item size, or 3 * 50 = 150 when there is no interface to ask.
    const unsigned side = 3 * (gameInterface() ? gameInterface()->itemSize() : 50);
    i->setSize(side, side);
    return i;
}

void VX_Tutorial_05::step20b() {
    dialogBox->attachRDrawClip(icon("time_icon"));
    if (auto* gi = gameInterface()) pointTo(gi->resourceBar, "top");
    dialogBox->showProfile(false);
    say("The time left in the current turn is shown in the resource bar.", "Turn Time",
        {{"Continue", go(&VX_Tutorial_05::step21)}}, false);
}

void VX_Tutorial_05::step21() {
    dialogBox->attachRDrawClip(icon("valor_icon"));
    dialogBox->showProfile(false);
    say("Attacking enemies earns Valor: 1 for each attack and at most 3 from one start of your turn to the next. In a "
        "free-for-all game there is bonus Valor for attacking more than one player in a turn, or for being attacked "
        "by several.",
        "Valor", {{"Continue", go(&VX_Tutorial_05::step22)}}, false);
}

// Looks through the sorceress's ability containers for Lightning Bolt to find the button to point
// at. If there is none, the text is still shown without a new pointer target.
void VX_Tutorial_05::step22() {
    setActiveUnit(sorceress);
    if (sorceress) sorceress->selectMe();
    picture("", "");
    std::shared_ptr<platform::DisplayObject> bolt;
    if (sorceress)
        for (const auto& c : sorceress->abilities) {
            // A container may hold no ability, so that is tested before the name is read.
            if (!c->ability() || c->ability()->abilityName() != "Lightning Bolt") continue;
            // The ability can sit in an action container or a passive one, and each type offers
            // its button through a different method. Both casts are tried and the one that fits
            // sets bolt.
            if (auto* a = dynamic_cast<VX_UnitAction*>(c.get())) bolt = a->actionButton();
            if (auto* p = dynamic_cast<VX_PassiveContainer*>(c.get())) bolt = p->passiveButton();
        }
    if (bolt) pointTo(bolt, "top");
    dialogBox->showProfile(false);
    say("At the Valor it requires, your mage unlocks special abilities by itself. Valor also measures how well you "
        "play.",
        "Valor", {{"Continue", go(&VX_Tutorial_05::step23)}}, false);
}

void VX_Tutorial_05::step23() {
    // Ends the pointing begun in step20b and step22 before the talk moves on to turn order.
    stopPoint();
    portrait("fighterMage_Profile", rovuzorisElite ? rovuzorisElite->unitColor : 0);
    say("Turn order is normally random, but my guest may take the first turn. The Hint button will help you here; it "
        "is not available online.",
        "Rovuzori", {{"Let us begin!", go(&VX_Tutorial_05::step24)}}, false);
}

void VX_Tutorial_05::step24() {
    portrait("warrior_Profile", tutorialPlayer ? tutorialPlayer->unitColor : 0);
    say("Don't worry, Riro. I have your back.", "Zereze", {{"Continue", go(&VX_Tutorial_05::step25)}}, false);
}

void VX_Tutorial_05::step25() {
    // Waits for an idle queue as rovuzoriArrives does, so the rules and the new turn time are not
    // sent in the middle of earlier commands.
    if (engine().queueRunning()) return whenIdle(go(&VX_Tutorial_05::step25));
    // Both sides get a "heroes" rule, the elite's with an extra true. defeatRuleFired later
    // receives the id of the player whose rule fired.
    if (rovuzorisElite) issue(VX_MissionCommands::rule(rovuzorisElite->playerId(), "heroes", true));
    issue(VX_MissionCommands::rule(0, "heroes"));
    issue(VX_MissionCommands::flags(0, 0));
    // The story's turn starts again, timed: its mana goes back and three new cards come.
    issue(VX_MissionCommands::turnTime(newTurnTime, true));
    playSound(QUEST_BEGIN);
    hideDialog();
    // Control is given back last, after the rules and the turn time have been issued, so the
    // player's first move already falls under them.
    setActionsEnabled(true);
    setHintsEnabled(true);
}

// Accepts the first "beaten" event and ignores every later one through ended_, so only one ending
// runs even if both sides are reported. Id 0 is the player and leads to defeat1; another id leads
// to battleIsOver. The ending is started through wait rather than from inside this notification.
void VX_Tutorial_05::defeatRuleFired(int playerId, const std::string& event, const std::string&) {
    if (event != "beaten" || ended_) return;
    ended_ = true;
    wait(0, go(playerId == 0 ? &VX_Tutorial_05::defeat1 : &VX_Tutorial_05::battleIsOver));
}

// Must run before an ending's first say, because it sets the dialog's width and picture. Stopping
// the timer keeps the turn from running out while the closing dialogs are read.
void VX_Tutorial_05::endOfDuel() {
    playSound(QUEST_BEGIN);
    dialogBox->useScreenWidth();
    showInterfacePane(false, true);
    setHintsEnabled(false);
    issue(VX_MissionCommands::flags(1, -1));
    engine().turnTimer->stopTimer();
    picture("dialogFighterMage_art", "left");
    dialogBox->showProfile(false);
}

void VX_Tutorial_05::defeat1() {
    endOfDuel();
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // A lambda is used here because go only takes steps without arguments, while defeat needs its
    // text.
    say("You must do better than that to survive outside this cave.", "Rovuzori",
        {{"Continue", [weak] {
              if (auto t = weak.lock())
                  static_cast<VX_Tutorial_05*>(t.get())->defeat(
                      "We all lose duels time to time. But that's why there are rematches! Would you like to try "
                      "again?");
          }}},
        true);
}

void VX_Tutorial_05::battleIsOver() {
    endOfDuel();
    say("Well fought, Riro. You are a worthy opponent.", "Rovuzori", {{"Continue", go(&VX_Tutorial_05::battleIsOver2)}},
        true);
}

void VX_Tutorial_05::battleIsOver2() {
    picture("dialogWarrior_art", "left");
    say("She certainly is.", "Zereze", {{"OK", go(&VX_Tutorial_05::battleIsOver3)}}, true);
}

void VX_Tutorial_05::battleIsOver3() {
    picture("dialogFighterMage_art", "left");
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    say("I wish you well on your travels, and many more duels online!", "Rovuzori",
        {{"Thank you, Rovuzori", [weak] {
              auto t = weak.lock();
              if (!t) return;
              auto* self = static_cast<VX_Tutorial_05*>(t.get());
              // The farewell dialog is hidden before victory is called with the closing text.
              self->hideDialog();
              self->victory(
                  "You have won your first duel and have all the experience you need to play online. Team up with "
                  "friends, play cooperatively against the bots, or dominate in free for all. What are you waiting "
                  "for? Go play some games!");
          }}},
        false);
}

void VX_Tutorial_05::destruct() {
    // These raw pointers own nothing. They are cleared before the base class tears down, so a
    // later null test does not meet a stale address.
    tutorialPlayer = rovuzorisElite = nullptr;
    sorceress = warrior = paladin = fighterMage = rogue = bard = nullptr;
    VX_Tutorial::destruct();
}
