/*
 * Lets the player set a party of one mage and two guardians and start a game in one of three ways.
 * The hero lists are rebuilt from the roster at each entrance, the three indexes point into them,
 * and the application object keeps the remembered party between visits. The picture buttons go
 * through a press animation that blocks input and then runs the action, while the party button
 * opens the builder at once. The builder works back on this screen through the host methods.
 */
#include "shell/screens/VX_MultiplayerGameScreen.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/Easing.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_HeroLists.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/multiplayerGameScreenAssets/VX_MultiplayerGameOptions.hpp"
#include "view/VX_ProfilePane.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

// Turns an index outside the list into 0: with five entries, 4 stays 4, while 5 and -1 become 0.
// An empty list also gives 0, so a caller must test for emptiness before it uses the result as an
// index.
int withinList(int index, std::size_t size) { return index < 0 || index >= static_cast<int>(size) ? 0 : index; }

}  // namespace

VX_MultiplayerGameScreen::VX_MultiplayerGameScreen() {
    screenHeader = multiuser::label("<p align='center'><b>New Game</b></p>", 0, 0, 300, 36, 24);
    lobbyButton = multiuser::button("Back", 0, 0, 140, 40);
    lobbyButton->name = "lobbyButton";
    multiplayerOptions = std::make_shared<VX_MultiplayerGameOptions>();
    addChild(multiplayerOptions);
    addChild(lobbyButton);
    addChild(screenHeader);
    lobbyButton->setOnClick([] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
        if (auto* p = multiuser::part()) p->gotoMultiplayerGateway();
    });
    multiplayerOptions->chooseHeroesButton->setOnClick([this] { chooseHeroes(); });
    wirePress(multiplayerOptions->randomOpponentButton, &VX_MultiplayerGameScreen::findRandomOpponent);
    wirePress(multiplayerOptions->liveGameButton, &VX_MultiplayerGameScreen::createLiveGame);
    wirePress(multiplayerOptions->inviteFriendsButton, &VX_MultiplayerGameScreen::inviteFriends);
}

VX_MultiplayerGameScreen::~VX_MultiplayerGameScreen() { Animate::killProcessArray(animations); }

// The listener is stored inside the button, so it holds the button weakly; a shared pointer there
// would make the button keep itself alive. The listener's id is kept with the target so that
// destruct can take it off again.
void VX_MultiplayerGameScreen::wirePress(const std::shared_ptr<platform::DisplayObject>& button,
                                         void (VX_MultiplayerGameScreen::*action)()) {
    std::weak_ptr<platform::DisplayObject> weak = button;
    const auto id = button->addEventListener(platform::EventType::MouseDown, [this, weak, action](platform::Event&) {
        if (auto b = weak.lock()) jiveIt(b, [this, action] { (this->*action)(); });
    });
    pressListeners_.emplace_back(weak, id);
}

// ---- the party ----

void VX_MultiplayerGameScreen::assignDataProviders() {
    auto* main = VX_Main::VXMain;
    const auto lists = VX_HeroLists::fromRoster(main ? main->heroesList() : nlohmann::json::array());
    magesDP_ = lists.mages;
    guardiansDP_ = lists.guardians;
    // The remembered party is stored in the order mage, first guardian, second guardian. Without
    // one, all three start at entry 0.
    if (main && main->selectedHeroes) {
        const auto& s = *main->selectedHeroes;
        mageIndex = withinList(s[0], magesDP_.size());
        guard1Index = withinList(s[1], guardiansDP_.size());
        guard2Index = withinList(s[2], guardiansDP_.size());
    } else {
        mageIndex = guard1Index = guard2Index = 0;
    }
    // Passing false leaves the remembered party as it was, even if an index just fell back to 0
    // because the roster was shorter.
    updatePartyProfiles(false);
}

// Stores the indexes unchecked; updatePartyProfiles brings them into range before they are used,
// so it has to follow.
void VX_MultiplayerGameScreen::setPartyIndexes(const Party& party) {
    mageIndex = party.mage;
    guard1Index = party.guard1;
    guard2Index = party.guard2;
}

void VX_MultiplayerGameScreen::updatePartyProfiles(bool remember) {
    mageIndex = withinList(mageIndex, magesDP_.size());
    guard1Index = withinList(guard1Index, guardiansDP_.size());
    guard2Index = withinList(guard2Index, guardiansDP_.size());
    auto show = [](VX_ProfilePane& pane, const std::vector<Hero>& list, int index) {
        // An empty list has no entry 0 to read, so the pane then takes the random hero's picture.
        const std::string asset = list.empty() ? "randomHero" : list[static_cast<std::size_t>(index)].asset;
        pane.setArt(asset + "_Profile");
        pane.setProfileColor(kPortraitColor);
        pane.draw();
    };
    show(*multiplayerOptions->magePane, magesDP_, mageIndex);
    show(*multiplayerOptions->guard1Pane, guardiansDP_, guard1Index);
    show(*multiplayerOptions->guard2Pane, guardiansDP_, guard2Index);
    if (remember && VX_Main::VXMain)
        VX_Main::VXMain->selectedHeroes = std::array<int, 3>{mageIndex, guard1Index, guard2Index};
}

// The rebuild reads the remembered party again, so indexes set with setPartyIndexes but not yet
// remembered are replaced by it, or by 0 if there is none.
void VX_MultiplayerGameScreen::updateHeroRoster() { assignDataProviders(); }

void VX_MultiplayerGameScreen::chooseHeroes() {
    auto* main = VX_Main::VXMain;
    if (!main) return;
    if (partyBuilder) RM::destruct(partyBuilder);
    // shared_from_this needs a shared pointer to own this screen already, so the builder can't be
    // opened from the constructor.
    auto self = std::static_pointer_cast<VX_Screen>(shared_from_this());
    partyBuilder = std::make_shared<VX_PartyBuilder>(*this, self);
    partyBuilder->onReleased = [this] {
        // Freed at the end of the frame: the builder is still inside its own exit here.
        if (partyBuilder) RM::destruct(partyBuilder);
    };
    main->switchScreen(partyBuilder, false);
}

// ---- the three ways to play ----

void VX_MultiplayerGameScreen::jiveIt(const std::shared_ptr<platform::DisplayObject>& button,
                                      std::function<void()> action) {
    // A second press during the animation ends here, so one press can't start two actions.
    if (!takesInput()) return;
    setTakesInput(false);
    VX_SoundEffects::playSound(kJiveSound);
    Animate::killProcessArray(animations);
    const double restX = button->x;
    std::weak_ptr<VX_MultiplayerGameScreen> self =
        std::static_pointer_cast<VX_MultiplayerGameScreen>(shared_from_this());
    std::weak_ptr<platform::DisplayObject> weak = button;
    // The button moves left by kJiveDistance and then springs back to where it stood: from x = 300
    // to 220 and back to 300. The second movement is started by the end of the first, and the
    // action by the end of the second. If the screen or the button has gone when the first ends,
    // the chain stops without running the action.
    animations.push_back(Animate::changeMyPropToOverTime(
        button, "x", restX - kJiveDistance, kJiveOut,
        [self, weak, restX, action] {
            auto s = self.lock();
            auto b = weak.lock();
            if (!s || !b) return;
            s->animations.push_back(Animate::changeMyPropToOverTime(
                b, "x", restX, kJiveBack,
                [self, action] {
                    // The action carries a bare pointer to the screen, so s2 keeps the screen
                    // alive while it runs. Input comes back only after the action has returned.
                    auto s2 = self.lock();
                    if (!s2) return;
                    action();
                    s2->setTakesInput(true);
                },
                platform::Easing::elasticOut));
        },
        platform::Easing::quinticOut));
}

void VX_MultiplayerGameScreen::findRandomOpponent() {
    auto* main = VX_Main::VXMain;
    if (!main) return;
    main->showPrompt("VX_ProcessingRequestPrompt");
    if (auto lobby = main->gameLobby()) lobby->sendMatchMakeCommand();
}

void VX_MultiplayerGameScreen::createLiveGame() {
    if (auto* main = VX_Main::VXMain) main->showPrompt("VX_NewGamePrompt");
}

void VX_MultiplayerGameScreen::inviteFriends() {
    auto* main = VX_Main::VXMain;
    auto lobby = main ? main->gameLobby() : nullptr;
    if (!lobby) return;
    // The lobby is set up for an invited game before it is brought in, so its entrance already
    // finds that state.
    lobby->setupCustomAsync();
    main->switchScreen(lobby);
}

// ---- screen ----

void VX_MultiplayerGameScreen::transitionIn(bool animate) {
    // The entrance is put together here and doesn't call the base class's version. Lists and
    // portraits come first, so the screen slides in with the current party, and input is switched
    // on again in case a press animation was stopped before its end.
    assignDataProviders();
    killTransitionAnimations();
    setTakesInput(true);
    resizeScreen();
    slideIn(animate);
}

double VX_MultiplayerGameScreen::slideDistance() const { return VX_App::screen1Height; }

void VX_MultiplayerGameScreen::resizeScreen() {
    const double W = VX_App::stageWidth, H = VX_App::screen1Height;
    if (W <= 0 || H <= 0) return;
    // From 800 pixels up, a row is 7 mm high but at least 40 pixels. Below that, everything
    // shrinks with the width and the minimum no longer holds: at 400 the row is 26, the gap 2 and
    // the header half size, which makes the back button 91 x 26.
    double item = std::max(40.0, static_cast<double>(VX_App::mmToPixels(7)));
    double gap = 4, headerScale = 1;
    if (W < 800) {
        item = 52.0 / 800 * W;
        gap = 4 * W / 800;
        headerScale = W / 800;
    }
    scaleX = scaleY = 1;
    lobbyButton->setSize(3.5 * item, item);
    lobbyButton->x = lobbyButton->y = gap;
    lobbyButton->draw();
    screenHeader->scaleX = screenHeader->scaleY = headerScale;
    screenHeader->x = std::floor((W - screenHeader->width()) / 2);
    screenHeader->y = gap + (item - screenHeader->height()) / 2;
    // The band takes a gap, the row and another gap: with a row of 40 and a gap of 4 the options
    // start at 48. The area keeps a height of at least 1 on a very low stage.
    const double top = 2 * gap + item, areaHeight = std::max(1.0, H - top);
    multiplayerOptions->setSize(W, areaHeight);
    // The options are centred by the size they report after setSize, which need not fill the area
    // given, so setSize has to come first.
    multiplayerOptions->x = std::floor((W - multiplayerOptions->drawWidth()) / 2);
    multiplayerOptions->y = std::floor(top + (areaHeight - multiplayerOptions->drawHeight()) / 2);
    multiplayerOptions->draw();
}

void VX_MultiplayerGameScreen::destruct() {
    // The buttons are held weakly, so one that has already gone is skipped.
    for (auto& [target, id] : pressListeners_)
        if (auto t = target.lock()) t->removeEventListener(id);
    pressListeners_.clear();
    Animate::killProcessArray(animations);
    if (partyBuilder) RM::destruct(partyBuilder);
    RM::destruct(lobbyButton);
    RM::destruct(multiplayerOptions);
    magesDP_.clear();
    guardiansDP_.clear();
    VX_Screen::destruct();
}
