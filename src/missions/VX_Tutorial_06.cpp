/*
 * Plays a mission made only of dialog: a fixed battle is started and locked, the view moves to the
 * Psionist, and her answers follow one another until the mission ends in victory. startMission
 * leads through a timed wait to introduction, which hands over to answers. The unit pointer found
 * at the start is shared by the first two steps and may be null, in which case they skip the zoom
 * and the animation but still talk.
 */
#include "missions/VX_Tutorial_06.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

// The sS field holds a fixed order of the numbers 0 to 49, where mission 5 fills the same field
// with a new shuffle for each start.
const char* const VX_Tutorial_06::START =
    "cT=sG|r=1|mId=150|mT=4|mL=OOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO111012OOOOOOOOOO"
    "202122OOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO|t=0|rTO=0|sZ=0|tT=0|dE=0|o=0|hS=0|"
    "sS=20,35,37,40,7,21,44,0,5,14,48,8,33,32,45,13,2,47,22,29,4,28,17,46,15,31,6,39,16,49,34,36,3,11,18,23,12,1,"
    "24,19,38,42,10,43,41,30,25,9,27,26|sT=2,7,5,1,6,0,4,3|pS=n:Zivazuvez;iB:0;sZ:0;t:0;c:0;g1CId:8;vxId:0";

namespace {
constexpr const char* kSpeaker = "Zivazuvez";
// Steps 3 to 10: Zivazuvez's answers and the player's next question.
const VX_Tutorial::StoryLine kLines[] = {
    {.header = kSpeaker,
     .text = "A mage will rise above all others and rule Quennith, and the tribes of the world will unite "
             "for war.",
     .choice = "Continue"},
    {.header = kSpeaker,
     .text = "The prophecy mirrors your own world: this game is the portal through which the influence of "
             "its online community flows into Quennith.",
     .choice = "Who created this awesome game?"},
    {.header = kSpeaker,
     .text = "Quennith was created by one person of your world, who was not alone in the making.",
     .choice = "Continue"},
    {.header = kSpeaker,
     .text = "Family and friends stood behind every day of the work; they have the creator's thanks.",
     .choice = "Continue"},
    {.header = kSpeaker,
     .text = "The world keeps growing, with new content and new features still to come.",
     .choice = "How can I help?"},
    {.header = kSpeaker,
     .text = "Rate the game, share your ideas on the forums, invite your friends, and join the multiplayer "
             "community.",
     .choice = "Continue"},
    {.header = kSpeaker, .text = "Above all, have fun.", .choice = "Continue"},
    {.header = kSpeaker,
     .text = "Farewell. Master new strategies, meet new friends, and strive to become the Thaumarch.",
     .choice = "Farewell, Zivazuvez"},
};
}  // namespace

void VX_Tutorial_06::startMission() {
    // This mission keeps the player's own single-player name.
    startBattle(START, "");
    lockAll();
    // The Psionist is the player's first guardian, not the mage. With no player or no guardian the
    // pointer stays null.
    if (auto* p = player(0); p && !p->guardians.empty()) psionist = unitOf(p->guardians[0]);
    showDialog();
    dialogBox->useScreenWidth();
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    say("You awaken in a cold and hostile place. Within your mind you feel the voice of a woman.", "",
        {{"Continue", [weak] {
              auto t = weak.lock();
              if (!t) return;
              auto* self = static_cast<VX_Tutorial_06*>(t.get());
              // The view moves first, and introduction follows only after duration has passed. The
              // inner callback locks the mission again because it may have ended during that wait.
              if (self->psionist) self->zoomToGridObject(*self->psionist);
              self->wait(self->duration, [weak] {
                  if (auto t2 = weak.lock()) static_cast<VX_Tutorial_06*>(t2.get())->introduction();
              });
          }}},
        true);
}

void VX_Tutorial_06::introduction() {
    playSound(QUEST_BEGIN);
    if (psionist) {
        // Start and target are the same square, so no other square is named to look at; the
        // animation below turns her to the player.
        psionist->figure().face(psionist->x, psionist->y, psionist->x, psionist->y);
        // Only a VX_UnitModel has this animation call, so another kind of model, or none, is
        // passed over.
        if (auto* m = dynamic_cast<VX_UnitModel*>(psionist->unitModel.get())) m->setUnitAnimation("LookToPlayer");
    }
    dialogBox->useScreenWidth();
    picture("dialogPsionist_art", "left");
    sayThen("Greetings, traveller. I am Zivazuvez, prophetess of Quennith. Ask, and I shall answer.", kSpeaker,
            "What is the fate of Quennith?", stepOf(&VX_Tutorial_06::answers), true);
}

void VX_Tutorial_06::answers() {
    std::weak_ptr<VX_Tutorial> weak = weak_from_this();
    // No per-line callback is needed here, as nothing on the board changes between lines. The
    // choice on the last line of kLines leads to the victory text, which carries the address of
    // the information page.
    tellStory(kLines, [weak] {
        if (auto t = weak.lock())
            static_cast<VX_Tutorial_06*>(t.get())->victory(
                "The vision of Zivazuvez fades away. Enjoy the game, and follow the link below to learn more about it.",
                true, infoPageUrl);
    });
}

// Forgets the unit before the base class tears the mission down, as the pointer does not own it.
void VX_Tutorial_06::destruct() {
    psionist = nullptr;
    VX_Tutorial::destruct();
}
