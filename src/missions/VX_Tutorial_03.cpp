/*
 * Runs a scripted battle as a chain of small step methods: a step shows a dialog, guides a click
 * or issues battle commands, and hands on the step that its button, timer or idle wait calls next.
 * startMission loads a fixed battle and locks the controls; the steps then bring in units and
 * parties and keep raw pointers to them in members for later steps. step36 ends the script and
 * gives the player control, after which defeatRuleFired picks the story to tell. The scenes for a
 * fallen mage pause the engine until carryOnBattle resumes it, while the scenes for the end of the
 * battle run on to the victory.
 */
#include "missions/VX_Tutorial_03.hpp"

#include "platform/display/MovieClip.hpp"
#include "view/VX_GameInterface.hpp"
#include "view/VX_HudArt.hpp"
#include "view/VX_PassiveAbilityButton.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/VX_TargetingAction.hpp"
#include "vx/abilities/abilityContainers/VX_PassiveContainer.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "missions/VX_MissionCommands.hpp"

// The adjacent literals join into one string of fields split by bars, so a line break here may
// fall inside a field and a comma at the end of a line is part of the data. The sS field holds the
// numbers 0 to 49 once each; swap entries instead of retyping one, or a number is lost or doubled.
// guideHand picks cards by hand position, so the guided casts depend on the state set up here.
const char* const VX_Tutorial_03::START =
    "cT=sG|r=0|mId=149|mT=2|mL=OOOOOOO1210XXXXOOOXOOOOOOXXXOOXOXO11OOOOXOOOOOOOOOOOOOOOOOOOOOOOOOOXOOXOOXXXOOOXXOOOXOOOO"
    "OOOOXOOOXOOOOOOOOO20OOOOOXOOOOOO21OOOOXXX303132XO22OOOOXXOOOXXX|t=0|rTO=0|"
    "sS=10,25,23,34,17,38,26,33,16,35,37,42,4,40,8,48,9,1,39,6,32,36,7,49,2,30,14,22,11,24,20,31,13,21,3,15,44,28,"
    "27,45,12,0,29,46,18,19,43,5,47,41|sT=3,2,1,0,5,7,6,4|sZ=2|tT=0|dE=0|o=0|hS=0|"
    "pS=n:Grimveil;t:0;c:2;sZ:0;iB:0;uId:0;vxId:0;vxCId:3;vxHId:3;r:1118;dR:1142;tR:944;fR:1067";

namespace {
// Played when a computer party arrives, in step15 and again in step32.
constexpr const char* kGrasp = "Spell_nm_graspingvine_hit";
// Gives null both for a missing unit and for a model of another class, so callers need a single
// test before they animate.
VX_UnitModel* modelOf(VX_Unit* u) { return u ? dynamic_cast<VX_UnitModel*>(u->unitModel.get()) : nullptr; }
// Turns who from its own square towards the other unit's square and does nothing if either is
// missing. The other unit does not turn, so a mutual look takes two calls, as in step16b.
void faceUnit(VX_Unit* who, VX_Unit* toward) {
    if (who && toward) who->figure().face(who->x, who->y, toward->x, toward->y);
}
// One dialog line of the cycle. An empty segment means that the picture is left as it is while the
// line is shown.
struct CycleLine {
    const char* text;
    const char* segment;
};
// Steps 2 to 7: the magic cycle, each with the segment of the picture it plays.
const CycleLine kCycle[] = {
    {"In the world of Quennith, magic is the essence of all existence.", ""},
    {"In the game, magic is one deck of 50 cards shared by all players.", "deck"},
    {"At the start of their turn players receive 3 face-down cards called mana. Mana casts spells, and only mages "
     "cast spells.",
     "mana"},
    {"Only mages wield the full power of magic: destruction, strength, life and minions.", ""},
    {"At the end of the turn unspent mana cards are turned face up into the hand. At most 7 spells are held; the "
     "excess returns to the deck.",
     "cards"},
    {"Guardians cannot cast spells, but they consume cards for their special abilities. Used cards return to the "
     "deck, completing the cycle.",
     "abilities"},
};
}  // namespace

// Shorthand for the common dialog with a single button. The member pointer goes through go to
// become the button's callback, so the chain moves on when the player presses it and not when this
// call returns.
void VX_Tutorial_03::line(const std::string& text, const std::string& header, const std::string& choice, Step next,
                          bool slide) {
    say(text, header, {{choice, go(next)}}, slide);
}

// Finds the unit that an addUnit command has just created, which relies on new units joining the
// back of the player's list. Call it straight after the command, before another unit joins the
// same player. Null comes back for a missing player or an empty list.
VX_Unit* VX_Tutorial_03::lastUnitOf(VX_Player* p) const {
    return p && !p->units.empty() ? unitOf(p->units.back()) : nullptr;
}

// Matches on the name of the ability, then lets the type of its container decide where the button
// is found: an action has an action button, a passive ability a passive one. A match in some other
// kind of container is passed over and the search goes on. step22 and step25 take a null result as
// a sign to skip the guided press.
std::shared_ptr<RTButton> VX_Tutorial_03::abilityButtonNamed(VX_Unit* unit, const std::string& name) const {
    if (!unit) return nullptr;
    for (const auto& c : unit->abilities) {
        if (!c->ability() || c->ability()->abilityName() != name) continue;
        if (auto* a = dynamic_cast<VX_UnitAction*>(c.get())) return a->actionButton();
        if (auto* p = dynamic_cast<VX_PassiveContainer*>(c.get())) return p->passiveButton();
    }
    return nullptr;
}

void VX_Tutorial_03::startMission() {
    startBattle(START, "Grimveil");
    if (auto* gi = gameInterface())
        explainButton(gi->chatButton, NOTE_TITLE,
                      "In a multiplayer game, this button allows you to chat with other players.");
    // The player starts with the controls locked; step9 opens the grid, panning and zooming again
    // before the first guided cast.
    lockAll();
    // The player and its mage exist once startBattle has read the start state, so these lookups
    // have to follow it.
    tutorialPlayer = player(0);
    if (tutorialPlayer) summoner = unitOf(tutorialPlayer->thaumarch());
    if (summoner) zoomToGridObject(*summoner);
    wait(duration, go(&VX_Tutorial_03::introduction));
}

void VX_Tutorial_03::introduction() {
    playSound(QUEST_BEGIN);
    if (summoner) {
        // Start and target are the same square, so the figure is not turned towards any other unit
        // before it takes the pose that looks at the player.
        summoner->figure().face(summoner->x, summoner->y, summoner->x, summoner->y);
        if (auto* m = modelOf(summoner)) m->setUnitAnimation("LookToPlayer");
    }
    dialogBox->useScreenWidth();
    picture("dialogSummoner_art", "left");
    // Yes leads straight into the lesson and No into step1b. cycle takes an argument, so it cannot
    // be passed through go like the other steps and gets a lambda of its own. The lambda holds a
    // weak pointer, so a button pressed after the mission has gone does nothing.
    say("Welcome to my lair, pupil. Tell me: did you enjoy my skeletons' little attack?", "Rarerid",
        {{"Yes! Teach me how to do that", [weak = std::weak_ptr<VX_Tutorial>(weak_from_this())] {
              if (auto t = weak.lock()) static_cast<VX_Tutorial_03*>(t.get())->cycle(0);
          }},
         {"No, that was mean!", go(&VX_Tutorial_03::step1b)}},
        true);
}

// A second chance after the answer No. Agreeing here joins the same cycle(0) as a Yes in the
// introduction; the other answer goes through step1c to the defeat.
void VX_Tutorial_03::step1b() {
    say("Liar! I can see it in you: you long to command a dark army of your own.", "Rarerid",
        {{"<i>You brought me here</i>, remember?", go(&VX_Tutorial_03::step1c)},
         {"I guess a dark army would be pretty cool", [weak = std::weak_ptr<VX_Tutorial>(weak_from_this())] {
              if (auto t = weak.lock()) static_cast<VX_Tutorial_03*>(t.get())->cycle(0);
          }}},
        false);
}

void VX_Tutorial_03::step1c() {
    line("How dare you insult me! I banish you to oblivion!", "Rarerid", "Continue", &VX_Tutorial_03::banishment);
}

void VX_Tutorial_03::banishment() { defeat(BANISHED); }

// Calls itself through the Continue button, one entry of kCycle at a time. The table has 6
// entries, so n runs from 0 to 5 and the call with 6 goes to step8; entries can be added or
// removed without touching this code.
void VX_Tutorial_03::cycle(int n) {
    if (n >= static_cast<int>(std::size(kCycle))) return step8();
    // The picture is built and attached on the first line and the later lines reuse it. magicCycle
    // keeps the part named flowMask inside it and stays null if that part is no movie clip, in
    // which case the lines are shown without playing segments.
    if (n == 0) {
        auto art = vxhud::art("flowOfMagic_animation");
        magicCycle = std::dynamic_pointer_cast<platform::MovieClip>(vxhud::part(*art, "flowMask"));
        dialogBox->attachImage(art, "center");
    }
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    say(kCycle[n].text, "", {{"Continue", [weak, n] {
                                 if (auto t = weak.lock()) static_cast<VX_Tutorial_03*>(t.get())->cycle(n + 1);
                             }}},
        false);
    // Plays the part of the animation that belongs to this line: with n = 1, for example, the clip
    // jumps to deck. Lines with no segment leave it alone.
    if (magicCycle && *kCycle[n].segment) magicCycle->gotoAndPlay(std::string(kCycle[n].segment));
}

void VX_Tutorial_03::step8() {
    picture("dialogSummoner_art", "left");
    line("Enough talk; I am no Doravuvu, droning on for hours. Watch: I shall summon minions.", "Rarerid", "Continue",
         &VX_Tutorial_03::step9, true);
}

// Guides the player through casting the card at a position of the hand, counted from 0, then runs
// next. If the hand is too short or that place holds no spell action, next runs at once, so the
// story does not wait for a cast that cannot happen.
void VX_Tutorial_03::guideHand(int position, Step next) {
    if (!tutorialPlayer) return;
    const auto& hand = tutorialPlayer->spellHand().spells();
    // The size is tested before the index is used: position 5 needs a hand of at least 6 cards.
    auto* card = position < static_cast<int>(hand.size())
                     ? dynamic_cast<VX_SpellAction*>(hand[static_cast<std::size_t>(position)].get())
                     : nullptr;
    if (card)
        generateActionSequence(*card, go(next));
    else
        (this->*next)();
}

// Leaves the conversation for the battlefield. The grid, the camera and the interface pane have to
// be usable, and the large picture gone, before the player is asked to play a card on the board.
void VX_Tutorial_03::step9() {
    if (auto* m = modelOf(summoner)) m->lookToBattle();
    setGridEnabled(true);
    setPanEnabled(true);
    setZoomEnabled(true);
    showInterfacePane(true, true);
    picture("", "");
    guideHand(1, &VX_Tutorial_03::step10);
}

void VX_Tutorial_03::step10() {
    // Steps that follow a guided action begin by switching actions off, so that nothing outside
    // the script can be played while the dialog is open. The guided calls and step36 are where the
    // player gets to act.
    setActionsEnabled(false);
    portrait("summoner_Profile", summoner ? summoner->unitColor() : 0);
    line("More minions: excellent. But I want more.", "Rarerid", "Let's do this!", &VX_Tutorial_03::step11);
}

void VX_Tutorial_03::step11() {
    if (summoner) zoomToGridObject(*summoner);
    // The position is looked up in the hand as it is now, after the first guided cast, and not in
    // the opening hand.
    guideHand(5, &VX_Tutorial_03::step12);
}

void VX_Tutorial_03::step12() {
    setActionsEnabled(false);
    portrait("summoner_Profile", summoner ? summoner->unitColor() : 0);
    line("Other mages control a single creature at a time. A summoner commands an army.", "Rarerid", "Continue",
         &VX_Tutorial_03::step13);
}

void VX_Tutorial_03::step13() {
    setActionsEnabled(false);
    // The pointer stays on the resource bar while its text is read; step14 takes it away.
    if (auto* gi = gameInterface()) pointTo(gi->resourceBar, "top");
    dialogBox->showProfile(false);
    line("The resource bar shows your resources. Spend all your mana on spells and you draw no cards at the end of the "
         "turn.",
         "", "Continue", &VX_Tutorial_03::step14);
}

void VX_Tutorial_03::step14() {
    stopPoint();
    line("The ground quakes, and fiery demons rise from the lava!", "", "Continue", &VX_Tutorial_03::step15);
}

void VX_Tutorial_03::step15() {
    // Comes back to this same step once the engine is idle, so the new party does not arrive in
    // the middle of actions that are still running. The check comes first because the rest of the
    // step must run once.
    if (engine().queueRunning()) return whenIdle(go(&VX_Tutorial_03::step15));
    hideDialog();
    playSound(kGrasp);
    // mageClass is not set here, unlike for the party in step32, so it keeps its default and the
    // party is described by its two guardians.
    const VX_MissionCommands::Party elementals{.name = "Fire Elementals", .team = 3, .color = 3,
                                               .squares = {8, 9, 9, 9, 10, 9}, .guardian1Class = 15,
                                               .guardian2Class = 15, .computer = true, .badgeSlot = 1};
    botPlayer = arrive(elementals);
    if (!botPlayer) return;
    issue(VX_MissionCommands::rule(botPlayer->playerId(), "none"));
    issue(VX_MissionCommands::flags(0, 0));
    // Both guardians are read together or not at all. If they are missing, the pointers stay null
    // and the later steps that use them test for that.
    if (botPlayer->guardians.size() >= 2) {
        fireDemon1 = unitOf(botPlayer->guardians[0]);
        fireDemon2 = unitOf(botPlayer->guardians[1]);
    }
    // The third elemental is not part of the party and joins by a command of its own, which is why
    // it is found with lastUnitOf. The last argument names the same animation that the loop below
    // starts for the other two.
    issue(VX_MissionCommands::addUnit(botPlayer->playerId(), "creatures.VX_FireElemental", 9, 10, false, false, "Cast"));
    fireDemon3 = lastUnitOf(botPlayer);
    for (VX_Unit* u : {fireDemon1, fireDemon2})
        if (auto* m = modelOf(u)) m->setUnitAnimation("Cast");
    if (fireDemon3) zoomToGridObject(*fireDemon3);
    wait(100, go(&VX_Tutorial_03::step15b));
}

void VX_Tutorial_03::step15b() {
    if (summoner) zoomToGridObject(*summoner);
    portrait("summoner_Profile", summoner ? summoner->unitColor() : 0);
    line("I did not summon these fire elementals; they seem to like living in lava. Brutus!", "Rarerid", "Continue",
         &VX_Tutorial_03::step16, true);
}

void VX_Tutorial_03::step16() {
    if (engine().queueRunning()) return whenIdle(go(&VX_Tutorial_03::step16));
    hideDialog();
    // Brutus enters at (8, 0) and walks to (8, 2). The command returns no unit, so the pointer is
    // fetched from the player's list before the walk can be ordered.
    issue(VX_MissionCommands::addUnit(0, "guardians.VX_Barbarian", 8, 0, true, true));
    barbarian = lastUnitOf(tutorialPlayer);
    if (!barbarian) return;
    issue(VX_MissionCommands::walk(barbarian->unitId, 8, 2, VX_Grid::longestDistance));
    zoomToSquare(8, 2);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    waitUntil([weak] {
        auto t = weak.lock();
        if (!t) return true;
        auto* self = static_cast<VX_Tutorial_03*>(t.get());
        // Three things must hold before the talk starts: the unit stands on row 2 in the game, its
        // drawn figure has come to rest, and no action is still queued. Testing the row alone
        // could open the dialog while the figure is still walking.
        return self->barbarian->y == 2 && self->figureHome(*self->barbarian) && !self->engine().queueRunning();
    }, go(&VX_Tutorial_03::step16b));
}

void VX_Tutorial_03::step16b() {
    faceUnit(barbarian, summoner);
    faceUnit(summoner, barbarian);
    portrait("barbarian_Profile", tutorialPlayer ? tutorialPlayer->unitColor : 0);
    line("You called, dark mistress?", "Brutus", "Continue", &VX_Tutorial_03::step17, true);
}

void VX_Tutorial_03::step17() {
    portrait("summoner_Profile", summoner ? summoner->unitColor() : 0);
    line("Dispose of these creatures.", "Rarerid", "Continue", &VX_Tutorial_03::step18);
}

void VX_Tutorial_03::step18() {
    portrait("barbarian_Profile", tutorialPlayer ? tutorialPlayer->unitColor : 0);
    line("With pleasure.", "Brutus", "Continue", &VX_Tutorial_03::step19);
}

// Guides an attack with the barbarian's second ability, index 1, then runs next. With fewer than
// two abilities next runs at once. Steps 19, 27 and 28 use it for three attacks in a row.
void VX_Tutorial_03::guideAttack(Step next) {
    if (!barbarian || barbarian->abilities.size() < 2) return (this->*next)();
    generateActionSequence(*barbarian->abilities[1], go(next));
}

void VX_Tutorial_03::step19() {
    if (fireDemon3) {
        // The raised priority favours fireDemon3 for the first attack. fireDemon1 should still be
        // there afterwards, because step21 asks the player to select it and step22 to press its
        // ability.
        fireDemon3->targetingPriority = 999;
        // Rigged: every set of dice begins with enough hits to defeat a Fire Elemental.
        if (engine().diceRoller) {
            // The defence value becomes the lowest fixed result and the remaining life the number
            // of fixed dice: with a defence of 4 and 3 life left, three dice would show at least
            // 4. The settings stay in force for the attacks of steps 27 and 28, until step30
            // clears them.
            engine().diceRoller->minFixedRollResult = static_cast<unsigned>(fireDemon3->defenseValue());
            engine().diceRoller->numFixedDice = static_cast<unsigned>(fireDemon3->lifeRemaining());
        }
    }
    guideAttack(&VX_Tutorial_03::step20);
}

void VX_Tutorial_03::step20() {
    setActionsEnabled(false);
    dialogBox->showProfile(false);
    // The damage is fixed wording and is not read from the unit, so a change to the rigged attack
    // or to Fire Shield has to be matched here.
    line("The fire elemental is defeated, but the Barbarian took 1 damage as well.", "", "Hey, why did that happen?",
         &VX_Tutorial_03::step21, true);
}

void VX_Tutorial_03::step21() {
    setActionsEnabled(false);
    dialogBox->showProfile(false);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    say("The enemy has a passive ability: an innate talent that gives a constant or conditional benefit by itself.", "",
        {{"OK", [weak] {
              // The selection starts when OK is pressed, not when the dialog opens, so the player
              // can read the explanation first. Selecting the unit then leads to step22.
              auto t = weak.lock();
              if (!t) return;
              auto* self = static_cast<VX_Tutorial_03*>(t.get());
              if (self->fireDemon1) self->instructUserToSelectUnit(*self->fireDemon1, self->go(&VX_Tutorial_03::step22));
          }}},
        false);
    actionToComplete = "select the fire elemental";
}

void VX_Tutorial_03::step22() {
    auto button = abilityButtonNamed(fireDemon1, "Fire Shield");
    // Without a button to press, the lesson goes straight to the text that explains the ability.
    if (!button) return step23();
    instructUserToPressButton(button, "Select the Fire Elemental's 'Fire Shield' ability.", go(&VX_Tutorial_03::step23));
}

void VX_Tutorial_03::step23() {
    setActionsEnabled(false);
    dialogBox->showProfile(false);
    line("Fire Shield burns any unit that attacks the fire elemental in melee. The Barbarian has a passive ability "
         "too.",
         "", "Continue", &VX_Tutorial_03::step24);
}

void VX_Tutorial_03::step24() {
    if (barbarian) instructUserToSelectUnit(*barbarian, go(&VX_Tutorial_03::step25));
}

void VX_Tutorial_03::step25() {
    auto button = abilityButtonNamed(barbarian, "Frenzy");
    if (!button) return step26();
    instructUserToPressButton(button, "Select the barbarian's 'Frenzy' ability.", go(&VX_Tutorial_03::step26));
}

void VX_Tutorial_03::step26() {
    setActionsEnabled(false);
    dialogBox->showProfile(false);
    line("There must be a smile on your face now. Use what you know to obliterate the remaining enemies.", "",
         "Oh, I will", &VX_Tutorial_03::step27);
}

void VX_Tutorial_03::step27() {
    if (auto* gi = gameInterface()) gi->switchView(VX_GameInterface::VIEW_UNIT);
    guideAttack(&VX_Tutorial_03::step28);
}

void VX_Tutorial_03::step28() { guideAttack(&VX_Tutorial_03::step29); }

void VX_Tutorial_03::step29() {
    // Removes whatever is left of the elementals, so the story goes on in the same way even if a
    // guided attack was skipped or left one standing.
    if (botPlayer) issue(VX_MissionCommands::eliminate(botPlayer->playerId()));
    setActionsEnabled(false);
    dialogBox->showProfile(false);
    line("Always examine each unit's special abilities.", "", "OK", &VX_Tutorial_03::step30);
}

void VX_Tutorial_03::step30() {
    // Ends the rigging from step19: with 0 fixed dice the rolls are free again. This has to happen
    // before the open battle that starts in step36.
    if (engine().diceRoller) {
        engine().diceRoller->minFixedRollResult = 1;
        engine().diceRoller->numFixedDice = 0;
    }
    setActionsEnabled(false);
    if (summoner) zoomToGridObject(*summoner);
    portrait("summoner_Profile", summoner ? summoner->unitColor() : 0);
    line("With those mongrels dealt with, back to raising my army of minions.", "Rarerid", "OK",
         &VX_Tutorial_03::step31);
}

void VX_Tutorial_03::step31() {
    setActionsEnabled(false);
    if (summoner) zoomToGridObject(*summoner);
    dialogBox->showProfile(false);
    line("An explosion echoes in the distance.", "", "Continue", &VX_Tutorial_03::step32);
}

void VX_Tutorial_03::step32() {
    if (engine().queueRunning()) return whenIdle(go(&VX_Tutorial_03::step32));
    hideDialog();
    playSound(kGrasp);
    const VX_MissionCommands::Party party{.name = "Orrinwake", .team = 2, .color = 4, .squares = {0, 8, 0, 9, 0, 10},
                                          .mageClass = 4, .guardian1Class = 10, .guardian2Class = 8, .computer = true,
                                          .badgeSlot = 2};
    orrinwake = arrive(party);
    if (!orrinwake) return;
    // The new party keeps the rule none while the story is still being told; step36 gives it the
    // heroes rule when the fight begins.
    issue(VX_MissionCommands::rule(orrinwake->playerId(), "none"));
    wizard = unitOf(orrinwake->thaumarch());
    if (orrinwake->guardians.size() >= 2) {
        samurai = unitOf(orrinwake->guardians[0]);
        psionist = unitOf(orrinwake->guardians[1]);
    }
    if (wizard) zoomToGridObject(*wizard);
    // Pairs units with the rows they walk to, all in column 1: the wizard to (1, 9), the samurai
    // to (1, 8) and the psionist to (1, 10). A unit that was not found is skipped.
    const std::pair<VX_Unit*, int> walks[] = {{wizard, 9}, {samurai, 8}, {psionist, 10}};
    for (auto [u, row] : walks)
        if (u) issue(VX_MissionCommands::walk(u->unitId, 1, row, VX_Grid::longestDistance));
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    waitUntil([weak] {
        auto t = weak.lock();
        if (!t) return true;
        auto* self = static_cast<VX_Tutorial_03*>(t.get());
        // Only the wizard's position is checked; the other two walks are covered by waiting for
        // the queue to empty. Without a wizard the wait ends at once, so the story cannot hang
        // here.
        return !self->wizard || (self->wizard->x == 1 && self->figureHome(*self->wizard) && !self->engine().queueRunning());
    }, [weak] {
        if (auto t = weak.lock()) static_cast<VX_Tutorial_03*>(t.get())->wait(30, static_cast<VX_Tutorial_03*>(t.get())->go(&VX_Tutorial_03::step33));
    });
}

void VX_Tutorial_03::step33() {
    hideDialog();
    issue(VX_MissionCommands::addUnit(0, "guardians.VX_SoulReaver", 8, 0, true, true));
    soulReaver = lastUnitOf(tutorialPlayer);
    // If the unit could not be added, its entrance and its line are left out and the summoner
    // speaks next.
    if (!soulReaver) return step34();
    issue(VX_MissionCommands::walk(soulReaver->unitId, 8, 2, VX_Grid::longestDistance));
    zoomToSquare(8, 2);
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    waitUntil([weak] {
        auto t = weak.lock();
        if (!t) return true;
        auto* self = static_cast<VX_Tutorial_03*>(t.get());
        return self->figureHome(*self->soulReaver) && !self->engine().queueRunning();
    }, go(&VX_Tutorial_03::step33b));
}

void VX_Tutorial_03::step33b() {
    faceUnit(soulReaver, summoner);
    faceUnit(summoner, soulReaver);
    portrait("soulReaver_Profile", tutorialPlayer ? tutorialPlayer->unitColor : 0);
    line("Mistress, Doravuvu's forces are attacking!", "Amelia", "Continue", &VX_Tutorial_03::step34, true);
}

void VX_Tutorial_03::step34() {
    portrait("summoner_Profile", summoner ? summoner->unitColor() : 0);
    line("Does nobody let me create minions in peace? Very well: my new pupil shall be put to the test.", "Rarerid",
         "I'm ready to fight, dark mistress!", &VX_Tutorial_03::step35);
}

void VX_Tutorial_03::step35() {
    dialogBox->showProfile(false);
    line("Defeat Doravuvu's forces with the techniques you have learned. The computer is fast and ruthless; this game "
         "takes practice.",
         "", "OK", &VX_Tutorial_03::step36);
}

// Opens the free battle. Both sides now get the heroes rule, and no next step is scheduled: from
// here on the story continues when defeatRuleFired is called.
void VX_Tutorial_03::step36() {
    if (orrinwake) issue(VX_MissionCommands::rule(orrinwake->playerId(), "heroes", true, true));
    issue(VX_MissionCommands::rule(0, "heroes", false, true));
    playSound(QUEST_BEGIN);
    hideDialog();
    setActionsEnabled(true);
    setHintsEnabled(true);
}

// Turns defeat events into story scenes. A beaten player on either side leads to battleIsOver, so
// losing the fight still ends in victory. The fall of a mage is told once for each side: if the
// event comes from a player other than 0, wizardDefeatTriggered is set and wizardDefeated1
// follows.
void VX_Tutorial_03::defeatRuleFired(int playerId, const std::string& event, const std::string&) {
    if (closing_) return;
    const bool ours = playerId == 0;
    if (event == "beaten") {
        // Set before the wait, so that a further event arriving before battleIsOver runs is
        // dropped by the test at the top.
        closing_ = true;
        wait(0, go(&VX_Tutorial_03::battleIsOver));
    } else if (event == "thaumarchDefeated") {
        if (ours && !summonerDefeatTriggered) {
            summonerDefeatTriggered = true;
            wait(0, go(&VX_Tutorial_03::summonerDefeated1));
        } else if (!ours && !wizardDefeatTriggered) {
            wizardDefeatTriggered = true;
            wait(0, go(&VX_Tutorial_03::wizardDefeated1));
        }
    }
}

// A mage's fall halts the battle for its story.
void VX_Tutorial_03::haltForStory() {
    setHintsEnabled(false);
    setActionsEnabled(false);
    // carryOnBattle holds the matching resumeGame, so a branch that returns to the fight has to
    // end there or the battle stays frozen.
    engine().pauseGame();
    dialogBox->showProfile(false);
}

// The story of a mage's fall is told across the whole screen.
void VX_Tutorial_03::wideScene() {
    showInterfacePane(false, true);
    dialogBox->useScreenWidth();
    dialogBox->showProfile(false);
}

void VX_Tutorial_03::summonerDefeated1() {
    haltForStory();
    line("Your mage is defeated: no more spells can be cast. Victory is still possible with your guardians.", "", "OK",
         &VX_Tutorial_03::summonerDefeated2, true);
}

void VX_Tutorial_03::summonerDefeated2() {
    wideScene();
    picture("dialogWizard_art", "right");
    // Accepting ends the mission at once through theVictory, without the scenes of the cave-in;
    // refusing returns to the paused battle with the guardians that are left.
    say("The path of darkness is no place for a young pupil. Come, complete your training at my academy.", "Doravuvu",
        {{"I will go with you, Doravuvu", go(&VX_Tutorial_03::theVictory)},
         {"Never! I want more minions", go(&VX_Tutorial_03::summonerDefeated3)}},
        true);
}

void VX_Tutorial_03::summonerDefeated3() {
    showInterfacePane(false, true);
    dialogBox->useScreenWidth();
    line("Carry on the battle, then.", "Doravuvu", "Carry on I shall!", &VX_Tutorial_03::carryOnBattle);
}

void VX_Tutorial_03::wizardDefeated1() {
    haltForStory();
    line("The enemy mage is defeated and can no longer cast spells: a great advantage.", "", "OK",
         &VX_Tutorial_03::wizardDefeated2, true);
}

void VX_Tutorial_03::wizardDefeated2() {
    wideScene();
    picture("dialogSummoner_art", "left");
    line("Ha! The old fool's magic is as weak as ever.", "Rarerid", "Continue", &VX_Tutorial_03::wizardDefeated3, true);
}

void VX_Tutorial_03::wizardDefeated3() {
    showInterfacePane(false, true);
    picture("dialogWizard_art", "right");
    line("You saw only what I wanted you to see. My purpose is served.", "Doravuvu", "Continue",
         &VX_Tutorial_03::carryOnBattle);
}

// Undoes haltForStory and wideScene together. The engine resumes last, when the dialog is hidden
// and the interface is back, so play does not restart behind the story screen.
void VX_Tutorial_03::carryOnBattle() {
    setHintsEnabled(true);
    setActionsEnabled(true);
    dialogBox->useInterfaceWidth();
    picture("", "");
    hideDialog();
    showInterfacePane(true, true);
    engine().resumeGame();
}

void VX_Tutorial_03::battleIsOver() {
    dialogBox->useScreenWidth();
    showInterfacePane(false, true);
    setHintsEnabled(false);
    issue(VX_MissionCommands::flags(1, -1));
    dialogBox->showProfile(false);
    picture("", "");
    line("The ground shakes violently, and lava floods the cavern!", "", "OK", &VX_Tutorial_03::battleIsOver2, true);
}

void VX_Tutorial_03::battleIsOver2() {
    picture("dialogSummoner_art", "left");
    line("The cavern is unstable! Minions, fall back!", "Rarerid", "Continue", &VX_Tutorial_03::battleIsOver3, true);
}

void VX_Tutorial_03::battleIsOver3() {
    // Takes the player's own side off the board as the army flees. closing_ is already set by now,
    // so a defeat event raised by this command starts no new scene.
    issue(VX_MissionCommands::eliminate(0));
    dialogBox->showProfile(false);
    picture("", "");
    line("Rarerid and her army have left the cavern, and left you behind.", "", "OK", &VX_Tutorial_03::battleIsOver4);
}

void VX_Tutorial_03::battleIsOver4() {
    picture("dialogWizard_art", "right");
    line("Her vengeance made her forget you. Come, complete your training at my academy.", "Doravuvu", "OK",
         &VX_Tutorial_03::theVictory);
}

// The shared ending, reached by accepting the offer in summonerDefeated2 or by the last scene
// after the battle.
void VX_Tutorial_03::theVictory() {
    hideDialog();
    victory("You agree to join Doravuvu and continue your training at the Academy of Arcane Arts. Congratulations, you "
            "have completed this tutorial!");
}

void VX_Tutorial_03::destruct() {
    // The clip is stopped before the pointer is dropped, since the picture it belongs to may still
    // hold it and letting go here would not stop it.
    if (magicCycle) magicCycle->stop();
    magicCycle.reset();
    // These pointers own nothing. They are cleared before the base class cleans up, so none of
    // them is left pointing at a unit or player that has gone.
    tutorialPlayer = botPlayer = orrinwake = nullptr;
    summoner = barbarian = soulReaver = fireDemon1 = fireDemon2 = fireDemon3 = wizard = samurai = psionist = nullptr;
    VX_Tutorial::destruct();
}
