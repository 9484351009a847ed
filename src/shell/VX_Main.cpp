/*
 * Runs the program around its battles: it keeps the stored name, roster, settings and statistics,
 * switches between full screens, shows one prompt at a time and turns command texts into battles.
 * A text enters at addToCommandQue; a start command there builds the engine and switches to the
 * game screen. destructMenuScreens then drops menu screens and, after a collection, createGame
 * puts the engine on display; endGame goes the opposite way. A recorded list takes the same road:
 * its first entry starts the battle while the rest wait in quedCommandList for
 * runQuedVXEngineCommands. Saving, resuming, replaying and loading a stored game are all
 * variations on that list.
 */
#include "shell/VX_Main.hpp"
#include "core/CommandTypes.hpp"
#include "foundation/RDrawClip.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_HeroLists.hpp"
#include "shell/lobby/VX_PartyBuilder.hpp"
#include "shell/lobby/VX_SinglePlayerPanel.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/tutorial/VX_TutorialMissionsScreen.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "missions/VX_Tutorials.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/RSystemCheck.hpp"
#include "foundation/Utils.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/window/Desktop.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_SplashClips.hpp"
#include "shell/VX_StartCommand.hpp"
#include "shell/prompts/VX_GeneralPrompts.hpp"
#include "shell/prompts/VX_Prompt.hpp"
#include "shell/screens/VX_GameScreen.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "shell/screens/VX_SinglePlayerMenuScreen.hpp"
#include "view/VX_BattleScreen.hpp"
#include "view/VX_GameViewClasses.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

constexpr std::uint32_t kBlockerColour = 0x80000000;
// A tiny square is enough, because resizeScreen stretches it over the stage: at a stage width of
// 800 its scaleX becomes 160.
constexpr int kBlockerSide = 5;
// The default roster: class ids of six heroes.
constexpr int kDefaultRoster[] = {1, 2, 6, 7, 9, 12};

// The settings record's keys and their defaults.
struct SettingKey {
    const char* name;
    // The short key is what the stored "gS" record uses; callers of setting() pass the long name.
    const char* key;
    // Stands in when the record lacks the key or holds a value that flagOf cannot read as a flag.
    bool fallback;
};
constexpr SettingKey kSettings[] = {
    {"requireTargetConfirmation", "rTC", true}, {"actionCostConfirmation", "aCC", true},
    {"showActionWarnings", "sAW", true},        {"showUnitTeamMarkers", "sUTM", true},
    {"showDice", "sD", true},                   {"showEvents", "sE", true},
    {"showFPS", "sFPS", false},                 {"playMusic", "pM", true},
    {"playSoundEffects", "pS", true},           {"pauseOnFocusLoss", "pFL", false},
};

// A stored flag may be a boolean, a text or a number. "true" in any letter case and "1" are on and
// other texts are off; of the numbers just 1 is on, so 2 reads as off. Null, arrays and objects
// give the fallback.
bool flagOf(const nlohmann::json& v, bool fallback) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // tolower is undefined for negative values other than EOF, so each character passes
        // through as unsigned char.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s == "true" || s == "1";
    }
    if (v.is_number()) return v.get<double>() == 1;
    return fallback;
}

std::shared_ptr<platform::Bitmap> makeBlocker() {
    auto data = platform::BitmapData::create(kBlockerSide, kBlockerSide, true, kBlockerColour);
    return std::make_shared<platform::Bitmap>(data);
}

// The game-server client offline: never connected; leaving the game room ends the
// battle and goes back to the screen it was started from.
class VX_OfflineClient : public VX_ServerApi {
public:
    explicit VX_OfflineClient(VX_Main& main) : main_(main) {}
    void leaveGameRoom() override {
        // The battle ends first, because endGame makes the dropped screens again and points
        // previousScreen at the one noted when the battle started. Without such a screen the
        // launch screen is the way back.
        main_.endGame();
        main_.switchScreen(main_.previousScreen ? main_.previousScreen : main_.launchScreen);
    }

private:
    VX_Main& main_;
};

}  // namespace

VX_Main::VX_Main(Options options) : options_(std::move(options)) {
    VXMain = this;
    VX_SoundEffects::setTracks({"Marching Into Oblivion.mp3", "Prisoner.mp3"});
    registerGeneralPrompts();
    screenLayer = std::make_shared<platform::DisplayObjectContainer>();
    menuLayer = std::make_shared<platform::DisplayObjectContainer>();
    promptLayer = std::make_shared<platform::DisplayObjectContainer>();
    // Later children are drawn over earlier ones, so a prompt covers the menu and the menu covers
    // the screens.
    addChild(screenLayer);
    addChild(menuLayer);
    addChild(promptLayer);
    menuDisabler = makeBlocker();
    promptDisabler = makeBlocker();
    style = std::make_shared<platform::StyleSheet>();
    style->setStyleProperties("a:link", {{"textDecoration", "underline"}, {"color", "#FFCC66"}});
    style->setStyleProperties("a:hover", {{"color", "#FF9933"}});
    mpClient = std::make_unique<VX_OfflineClient>(*this);
    openStore();
    multiuser = std::make_unique<VX_MultiuserMain>(*this);
    installLinkHandler();
    createGameMenu();
    installKeyHandlers();
    lastStatsRefreshMs_ = platform::Clock::nowMs();
    // Every battle the program starts is drawn on the battle screen, laid out for the
    // screen's DPI, with the pieces the rules make by name (the log window, the board's
    // marks and pictures).
    VX_GameViewClasses::registerAll();
    // A factory that is already installed is kept; ownsViewFactory_ records whether the destructor
    // has one of ours to take away. The DPI is handed over as a function, so it is read when asked
    // for and not frozen at this moment.
    if (!VX_Engine::viewFactory()) {
        VX_Engine::viewFactory() = [](VX_Engine& engine) -> std::unique_ptr<VX_GameViewApi> {
            return std::make_unique<VX_BattleScreen>(engine, [] { return static_cast<int>(VX_App::screenDPI); });
        };
        ownsViewFactory_ = true;
    }
}

VX_Main::~VX_Main() {
    multiuser.reset();
    // These processes run functions that capture this object, so they are stopped before the
    // members they use go away.
    Animate::killProcess(splashProcess_);
    Animate::killProcess(screenMaking_);
    Animate::killProcess(collectProcess_);
    if (fpsCounter) fpsCounter->destruct();
    removeKeyHandlers();
    gameMenu.reset();
    if (VXEngine) VXEngine->destruct();
    if (ownsViewFactory_) VX_Engine::viewFactory() = nullptr;
    // The global pointer is cleared just when it still names this object, so a newer instance that
    // has taken it over keeps it.
    if (VXMain == this) VXMain = nullptr;
}

void VX_Main::setServerClient(std::unique_ptr<VX_ServerApi> client) {
    // A null client brings the offline one back. mpClient therefore holds an object after each
    // call, which endGame and the "Leave Game" choice count on when they use it without a test.
    mpClient = client ? std::move(client) : std::make_unique<VX_OfflineClient>(*this);
}

// ---- the local store ----

void VX_Main::openStore() {
    const std::string dir =
        options_.storeDirectory.empty() ? platform::LocalStore::defaultDirectory() : options_.storeDirectory;
    mySharedObject.open(dir);
    // The default roster is in place before the store is looked at, so a store that did not open
    // still leaves a usable list.
    heroesList_ = nlohmann::json::array();
    for (int id : kDefaultRoster) heroesList_.push_back({{"classId", id}});
    if (!mySharedObject.isOpen()) return;
    if (mySharedObject.get("heroesList").is_array()) heroesList_ = mySharedObject.get("heroesList");
    const std::string name = mySharedObject.getText("spn", spName);
    // A stored name that is empty or holds a separator is passed over, and spName keeps the value
    // it had.
    if (!name.empty() && !platform::holdsSeparator(name)) spName = name;
    if (!mySharedObject.get("stats").is_object())
        mySharedObject.set("stats", {{"wins", 0}, {"losses", 0}, {"drops", 0}, {"timePlayed", 0}});
}

// Positions are translated with the old and the new roster side by side, so that step comes before
// heroesList_ is overwritten. A position alone would point at another hero once the lists shift.
void VX_Main::setHeroesList(nlohmann::json list) {
    if (selectedHeroes) {
        // The remembered party keeps its heroes: positions in the lists of the new roster.
        const auto before = VX_HeroLists::fromRoster(heroesList_), after = VX_HeroLists::fromRoster(list);
        auto& s = *selectedHeroes;
        // Slot 0 counts within the mages, slots 1 and 2 both within the guardians. The three new
        // values are complete before the assignment, so reading s on the right is sound.
        s = {VX_HeroLists::followHero(before.mages, s[0], after.mages),
             VX_HeroLists::followHero(before.guardians, s[1], after.guardians),
             VX_HeroLists::followHero(before.guardians, s[2], after.guardians)};
    }
    heroesList_ = std::move(list);
    mySharedObject.set("heroesList", heroesList_);
    mySharedObject.flush();
    // The screen open on the roster follows it: the party builder (through its host), or
    // the game lobby with its slot editor.
    if (auto* builder = dynamic_cast<VX_PartyBuilder*>(activeScreen.get())) {
        builder->updateHeroRoster();
    } else if (auto lobby = gameLobby(); lobby && activeScreen == lobby) {
        lobby->updateHeroRoster();
    }
}

bool VX_Main::setSpName(const std::string& name) {
    // A refused name leaves the field and the store as they were; an accepted one is flushed at
    // once rather than at exit.
    if (!VX_GameLobby::isAcceptableName(name)) {
        showPrompt("VX_MessagePrompt", kBadNameTitle, kBadNameMessage);
        return false;
    }
    spName = name;
    mySharedObject.set("spn", spName);
    mySharedObject.flush();
    return true;
}

bool VX_Main::setting(const std::string& name) const {
    // Three sources in order of rank: the menu when it has an answer, then the stored record, then
    // the default of the table. A name that none of them knows is off.
    if (bool on = false; settingFromMenu(name, on)) return on;
    const auto& record = mySharedObject.get("gS");
    for (const SettingKey& s : kSettings) {
        if (name != s.name) continue;
        if (!record.is_object() || !record.contains(s.key)) return s.fallback;
        return flagOf(record[s.key], s.fallback);
    }
    return false;
}

nlohmann::json VX_Main::stats() const { return mySharedObject.get("stats"); }

void VX_Main::addToStat(const std::string& name, int delta) {
    nlohmann::json record = mySharedObject.get("stats");
    if (!record.is_object()) record = nlohmann::json::object();
    // One arm of the conditional is a temporary, so the result is a copy whose life the reference
    // extends; writing to the record below does not touch it.
    const auto& v = record.contains(name) ? record[name] : nlohmann::json();
    // A counter that is absent or not a whole number starts from 0, so adding 1 to a missing
    // "wins" stores 1. This method does not flush; that is left to a later save.
    const std::int64_t now = v.is_number_integer() ? v.get<std::int64_t>() : 0;
    record[name] = now + delta;
    mySharedObject.set("stats", record);
}

void VX_Main::refreshStats() {
    // The lobby's single-player panel keeps the play time and shows the record.
    if (auto lobby = gameLobby(); lobby && lobby->spOptions) {
        lobby->spOptions->refreshStats();
        return;
    }
    const std::int64_t now = platform::Clock::nowMs();
    nlohmann::json record = mySharedObject.get("stats");
    if (!record.is_object()) record = nlohmann::json::object();
    // Adds the time since the last refresh: from 10000 to 25000 that is 15000 ms. A clock that
    // went back adds 0 instead of taking time away. Moving lastStatsRefreshMs_ up to now keeps the
    // same stretch from being counted again by the next call.
    record["timePlayed"] = VX_SP_GameOptions::storedTimePlayed(record) + std::max<std::int64_t>(0, now - lastStatsRefreshMs_);
    mySharedObject.set("stats", record);
    lastStatsRefreshMs_ = now;
    mySharedObject.flush();
}

std::shared_ptr<VX_GameLobby> VX_Main::gameLobby() const {
    // Looked up afresh on each call, since the screen may not be made yet or may have been dropped
    // for a battle; callers must be ready for null.
    return std::dynamic_pointer_cast<VX_GameLobby>(screenNamed("gameOptionsScreen"));
}

std::string VX_Main::appVersion() const { return VX_App::appVersion; }

bool VX_Main::isGameHost() const {
    // Without a connection there is nobody else to host, so the local player counts as the host.
    if (!mpClient || !mpClient->isConnected()) return true;
    // During a handover the answer is already no, even while the lobby still gives this player's
    // name as the host.
    return gameHostName() == mpClient->myName() && !mpClient->handingOverGameHost();
}

std::int64_t VX_Main::vxId() const {
    return multiuser ? multiuser->vxId() : 0;
}

std::shared_ptr<Zeph_TouchList> VX_Main::mainUserList() const {
    auto lobby = gameLobby();
    return lobby ? lobby->userList_lb : nullptr;
}

std::shared_ptr<VX_TouchButton> VX_Main::mainViewProfileButton() {
    auto lobby = gameLobby();
    return lobby ? lobby->usersPanel().viewProfileButton() : nullptr;
}

std::shared_ptr<VX_TouchButton> VX_Main::mainBanButton() {
    auto lobby = gameLobby();
    return lobby ? lobby->usersPanel().banButton() : nullptr;
}

std::string VX_Main::gameHostName() const {
    if (mpClient && mpClient->isConnected())
        if (auto lobby = gameLobby()) return lobby->gameHostName();
    return spName;
}

// ---- screens and layers ----

void VX_Main::createMenuScreens() {
    while (createNextMenuScreen()) {
    }
}

// Makes at most one missing screen and tells whether it did, so the same method serves as a step
// per frame and as the body of a loop. Screens that exist are skipped, which lets endGame refill
// just the gaps a battle left. A make function must return a screen: after a null the entry still
// counts as missing and createMenuScreens would not finish.
bool VX_Main::createNextMenuScreen() {
    if (!launchScreen) {
        launchScreen = std::make_shared<VX_LaunchScreen>();
        return true;
    }
    if (!singlePlayerMenuScreen) {
        singlePlayerMenuScreen = std::make_shared<VX_SinglePlayerMenuScreen>();
        return true;
    }
    for (auto& [field, entry] : addedScreens_)
        if (!entry.screen && entry.make) {
            entry.screen = entry.make();
            return true;
        }
    return multiuser && multiuser->createNextScreen();
}

void VX_Main::addScreen(const std::string& field, ScreenEntry entry) {
    auto& held = addedScreens_[field];
    held = std::move(entry);
    // gameScreen is set in startMain, so it tells whether the start is over. An entry added before
    // then waits for createNextMenuScreen, a later one is made on the spot.
    if (gameScreen && !held.screen && held.make) held.screen = held.make();
}

void VX_Main::startMain() {
    platform::Desktop::keepAwake(true);
    VX_Tutorials::registerAll();
    ScreenEntry missions;
    missions.make = [this] {
        auto screen = std::make_shared<VX_TutorialMissionsScreen>();
        // Missions count from 1 and pages from 0, so after mission 3 the screen opens at page 2.
        // Before any mission the value is 0, and max holds it there instead of letting -1 wrap
        // round to a huge unsigned page.
        screen->missionPane->showPage(static_cast<unsigned>(std::max(0, lastMissionPlayed - 1)));
        return std::static_pointer_cast<VX_Screen>(screen);
    };
    addScreen("tutorialMissionsScreen", std::move(missions));
    // The title now, the other screens one a frame while the splash shows (they take about
    // a frame each, the game lobby more), so that no frame of the splash waits for them all;
    // whatever is left when the splash goes is made then.
    createNextMenuScreen();
    gameScreen = std::make_shared<VX_GameScreen>();
    screenMaking_ = Animate::onFrame([this] {
        // The process keeps running while there was something to make, and stops itself on the
        // first frame that finds nothing.
        if (createNextMenuScreen()) return;
        Animate::killProcess(screenMaking_);
        screenMaking_.reset();
    });
    splashProcess_ = Animate::onFramesElapsed(kSplashFrames, [this] {
        splashProcess_.reset();
        // The stepwise making ends before the rest is made in one go, and the splash goes after
        // that, so the launch screen is ready when it is uncovered.
        Animate::killProcess(screenMaking_);
        screenMaking_.reset();
        createMenuScreens();
        if (VX_App::app) VX_App::app->destructSplash();
        switchScreen(launchScreen);
        // At most one prompt follows the splash: the message about the store comes before the
        // offer to resume.
        if (!mySharedObject.message().empty())
            showPrompt("VX_MessagePrompt", kDamagedStoreTitle, mySharedObject.message());
        else if (hasCompatibleSavedGame()) {
            VX_PromptParams p;
            p.values["c1Label"] = "Yes";
            p.functions["c1Func"] = [this] { resumeGame(); };
            p.values["c2Label"] = "No";
            // Declining just closes the prompt. The saved list stays in the store, so it is
            // offered again at the next start unless a save has replaced it.
            p.functions["c2Func"] = [this] { hidePrompt(); };
            showPrompt("VX_ChoicePrompt", kResumeTitle, kResumeMessage, p);
        }
    });
}

std::shared_ptr<VX_Screen> VX_Main::screenNamed(const std::string& field) const {
    if (field == "launchScreen") return launchScreen;
    if (field == "singlePlayerMenuScreen") return singlePlayerMenuScreen;
    if (field == "gameScreen") return gameScreen;
    // An added field hides a multiuser screen of the same name, even while its own screen is not
    // made and null is the answer.
    auto it = addedScreens_.find(field);
    if (it != addedScreens_.end()) return it->second.screen;
    return multiuser ? multiuser->screenNamed(field) : nullptr;
}

std::string VX_Main::fieldOf(const VX_Screen* screen) const {
    // Without this test a null pointer would match the first field whose screen has not been made.
    if (!screen) return "";
    for (const char* f : {"launchScreen", "singlePlayerMenuScreen", "gameScreen"})
        if (screenNamed(f).get() == screen) return f;
    for (const auto& [field, entry] : addedScreens_)
        if (entry.screen.get() == screen) return field;
    if (multiuser)
        for (const auto& f : VX_MultiuserMain::screenFields())
            if (screenNamed(f).get() == screen) return f;
    return "";
}

// Switching has two halves. With an old screen present, just its way out begins here;
// transitionInActiveScreen is the second half, which takes the old screen off the display and
// brings in the new one. With no old screen the second half runs at once.
void VX_Main::switchScreen(const std::shared_ptr<VX_Screen>& screen, bool animate) {
    if (!screen) return;
    if (screen == activeScreen) {
        // watchReplay and loadNextGame go to the game screen before the start command does, so
        // startGame may find it active already; its way in then runs again for the new battle.
        if (screen == gameScreen) transitionInActiveScreen(animate);
        return;
    }
    // A screen still on its way out from an earlier switch is cut short, so no more than two
    // screens take part in a change.
    if (previousScreen) {
        previousScreen->killTransition();
        previousScreen.reset();
    }
    previousScreen = activeScreen;
    activeScreen = screen;
    // The new screen gets its scale and resting place before any transition starts.
    resizeActiveScreen();
    if (previousScreen) {
        previousScreen->transitionOut(animate);
    } else {
        transitionInActiveScreen(animate);
    }
}

void VX_Main::transitionInActiveScreen(bool animate) {
    if (!activeScreen) return;
    if (previousScreen) RM::removeFromDisplay(previousScreen.get());
    // The local pointer keeps the screen alive through transitionIn. If that call switches to
    // another screen, the comparison below fails and this one is not added to the layer.
    auto keep = activeScreen;
    keep->transitionIn(animate);
    if (keep == activeScreen) {
        screenLayer->addChild(keep);
        // What was drawn off the stage was drawn for no density.
        RDrawClip::redrawForScale(*keep);
    }
}

// Three things must hold: the active screen is on display, it is not in a transition, and the
// previous screen has left the display.
bool VX_Main::screenStandsStill() const {
    if (!activeScreen || !activeScreen->parent() || activeScreen->inTransition()) return false;
    return !previousScreen || previousScreen == activeScreen || !previousScreen->parent();
}

void VX_Main::resizeScreen() {
    const double w = VX_App::stageWidth, h = VX_App::stageHeight;
    // The stage metrics start at 0, and a fit to them would scale everything down to nothing.
    if (w <= 0 || h <= 0) return;
    for (auto* b : {&menuDisabler, &promptDisabler}) {
        (*b)->scaleX = w / kBlockerSide;
        (*b)->scaleY = h / kBlockerSide;
    }
    centerPrompt();
    centerMenu();
    resizeActiveScreen();
}

void VX_Main::resizeActiveScreen() {
    // A new fit puts a display shifted for the soft keyboard back at once.
    stopSoftKeyboardShift();
    y = 0;
    if (!activeScreen) return;
    // A screen can ask to do its own layout through its own method or through the flag of its
    // entry. Such a screen rests at y 0, while the others are fitted below.
    const auto added = addedScreens_.find(fieldOf(activeScreen.get()));
    if (activeScreen == gameScreen || activeScreen->laysItselfOut() ||
        (added != addedScreens_.end() && added->second.laysItselfOut)) {
        activeScreen->setRestingY(0);
        activeScreen->resizeScreen();
        RDrawClip::redrawForScale(*activeScreen);
        return;
    }
    const double sw = VX_App::stageWidth, sh = VX_App::stageHeight;
    // Fits 800 x 480 by width first and falls back to height. For a stage of 1280 x 720 the height
    // comes to 768, which is too tall, so H becomes 720 and W 1200. The scale is then 1.5, with 40
    // pixels left free on either side and none above.
    double W = sw, H = W * VX_App::origScreenHeight / VX_App::origScreenWidth;
    if (H > sh) {
        H = sh;
        W = H * VX_App::origScreenWidth / VX_App::origScreenHeight;
    }
    const double s = W / VX_App::origScreenWidth;
    activeScreen->scaleX = activeScreen->scaleY = s;
    activeScreen->x = (sw - VX_App::origScreenWidth * s) / 2;
    activeScreen->y = (sh - VX_App::origScreenHeight * s) / 2;
    activeScreen->setRestingY(activeScreen->y);
    // A fitted screen's pictures are drawn at the density they are shown at, not stretched.
    RDrawClip::redrawForScale(*activeScreen);
}

// ---- prompts ----

void VX_Main::showPrompt(const std::string& className, const std::string& title, const std::string& message,
                         const VX_PromptParams& params) {
    // The focus is remembered by the first prompt of a row of prompts and given back when the
    // last of them closes; meanwhile it leaves the field under the prompt.
    platform::Stage* s = stage();
    if (!activePrompt) {
        promptFocus_.reset();
        if (s && s->focus() && s->focus() != s) promptFocus_ = s->focus()->weak_from_this();
    }
    // False keeps promptFocus_ for the prompt that closes last; giving the focus back between two
    // prompts would let typing reach the field beneath.
    closePrompt(false);
    if (s) s->setFocus(nullptr);
    auto prompt = VX_Prompt::create(className, title, message, params);
    // By now the earlier prompt is closed, so an unknown class name leaves no prompt on show.
    if (!prompt) {
        platform::trace("VX_Main: no prompt class named " + className);
        return;
    }
    // Added before the prompt, so that it lies under the prompt and over what the lower layers
    // show.
    promptLayer->addChild(promptDisabler);
    activePrompt = prompt;
    // Scaled and placed before it joins the layer, so it is not shown at its unscaled size first.
    centerPrompt();
    promptLayer->addChild(prompt);
}

void VX_Main::showPrompt(const VX_PromptRequest& request) {
    VX_PromptParams p;
    // Choices are numbered from 1 in the parameters: the second becomes c2Label and c2Func.
    // Choices past the fourth are dropped.
    for (std::size_t i = 0; i < request.choices.size() && i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        p.values["c" + n + "Label"] = request.choices[i].first;
        p.functions["c" + n + "Func"] = request.choices[i].second;
    }
    // A size of 0 or an empty label means "not given", and its key is left out altogether.
    if (request.choiceButtonWidth) p.values["choiceButtonWidth"] = std::to_string(request.choiceButtonWidth);
    if (request.choiceButtonHeight) p.values["choiceButtonHeight"] = std::to_string(request.choiceButtonHeight);
    if (!request.okLabel.empty()) p.values["okLabel"] = request.okLabel;
    if (!request.cancelLabel.empty()) p.values["cancelLabel"] = request.cancelLabel;
    if (request.cancelFunction) p.functions["cancelFunction"] = request.cancelFunction;
    showPrompt(request.className, request.title, request.text, p);
}

void VX_Main::hidePrompt() { closePrompt(true); }

void VX_Main::closePrompt(bool giveFocusBack) {
    if (!activePrompt) return;
    // Released now, freed at the end of the frame: a button of the prompt may be
    // the caller.
    RM::destruct(activePrompt);
    RM::removeFromDisplay(promptDisabler.get());
    if (!giveFocusBack) return;
    // The remembered field is held weakly, as it may have been freed while the prompt was open. It
    // gets the focus back just when it still exists, stands on this stage and takes input.
    auto focus = promptFocus_.lock();
    promptFocus_.reset();
    if (focus && stage() && focus->stage() == stage() && takesInput(focus.get())) stage()->setFocus(focus.get());
}

bool VX_Main::promptShowing() const { return promptLayer->numChildren() > 0; }

void VX_Main::centerPrompt() {
    if (!activePrompt) return;
    const double sw = VX_App::stageWidth, sh = VX_App::stageHeight;
    if (sw <= 0 || sh <= 0) return;
    const double scale = overlayScale(activePrompt->originalWidth(), activePrompt->originalHeight(), sw, sh,
                                      VX_App::screenDPI, VX_App::isSmallScreen());
    // The scale and the forced draw come first, because the centring reads the drawn size. The
    // casts put the prompt on whole pixels: a width of 401 on a stage of 800 gives 199, not 199.5.
    activePrompt->setScale(scale);
    activePrompt->forceDraw();
    activePrompt->x = static_cast<int>((sw - activePrompt->drawWidth()) / 2);
    activePrompt->y = static_cast<int>((sh - activePrompt->drawHeight()) / 2);
    RDrawClip::redrawForScale(*activePrompt);
}

// ---- command routing ----

void VX_Main::addToCommandQue(const std::string& text) {
    // Lists are recognised by their opening tag, before any parsing as a record. Receiving one
    // calls back into this method with its first entry alone.
    if (text.rfind("<c>", 0) == 0) {
        receiveCommandList(text);
        return;
    }
    FlatRecord record = Utils::stringToObject(text);
    const std::string type = record.text("cT");
    if (type == "sG") {
        sGCommand(record);
        return;
    }
    if (platform::isLobbyCommand(type)) {
        routeLobbyCommand(type, record);
        return;
    }
    // Until the battle has begun, just the clock commands cR and cS reach the engine. Other
    // commands are held as text in VXEngineCommands, and runQuedVXEngineCommands sends them
    // through here again.
    if (VXEngine && VXEngine->gameStarted) {
        VXEngine->addToCommandQue(std::move(record));
    } else if (VXEngine && (type == "cR" || type == "cS")) {
        VXEngine->addToCommandQue(std::move(record));
    } else if (VXEngine) {
        VXEngineCommands.push_back(text);
    }
    // With no battle pending nothing waits: the next start command would drop it anyway.
}

// The room must match as well as the user, so a command meant for a room this player has since
// left is ignored. With inMenusOnly, a gameStatus_ other than 0 refuses the command too.
bool VX_Main::isAddressedToMe(const FlatRecord& record, bool inMenusOnly) const {
    if (inMenusOnly && gameStatus_ != 0) return false;
    return mpClient && mpClient->isConnected() && record.getInt("userId") == mpClient->myUserId() &&
           record.getInt("roomId") == mpClient->activeRoomId();
}

void VX_Main::routeLobbyCommand(const std::string& type, FlatRecord& record) {
    if (type == "bootPlayer" || type == "banPlayer") {
        // A boot is obeyed just while gameStatus_ is 0, a ban at any stage.
        if (!isAddressedToMe(record, type == "bootPlayer")) return;
        mpClient->leaveGameRoom();
        if (type == "bootPlayer")
            showPrompt("VX_MessagePrompt", "Booted", "The game host booted you from the game.");
        else
            showPrompt("VX_MessagePrompt", "Banned", "The game host banned you from the game.");
        return;
    }
    auto it = lobbyCommandHandlers.find(type);
    // A type without a handler is dropped silently. The function itself is tested as well, because
    // calling an empty std::function throws.
    if (it != lobbyCommandHandlers.end() && it->second) it->second(record);
}

void VX_Main::sGCommand(FlatRecord& record) {
    // Commands held back for an earlier battle must not run in the new one.
    VXEngineCommands.clear();
    startGame(record);
}

std::string VX_Main::clockSyncRequestCommand() {
    if (!VXEngine || !VXEngine->turnTimer) return "";
    FlatRecord cmd;
    cmd.set("cT", "cS");
    cmd.set("tE", VXEngine->timeElapsed());
    cmd.set("tETS", VXEngine->turnTimer->timeElapsedAtTurnStart);
    cmd.set("tEP", VXEngine->turnTimer->timeElapsedAtPause);
    cmd.set("tP", VXEngine->turnTimer->timePausedThisTurn);
    cmd.set("iP", VXEngine->turnTimer->isPaused ? 1 : 0);
    cmd.set("gD", VXEngine->gameDuration());
    return Utils::objectToString(cmd);
}

// ---- command lists ----

std::string VX_Main::checkCommandList(const std::string& text, std::vector<std::string>& entries) {
    std::string error;
    // The result is the reason for a refusal, or "" for a good list. A good list has at least one
    // entry, a cT in each, sG as the first and no further sG. Entries are counted from 1 in the
    // messages, so a missing type at index 1 is reported as entry 2.
    entries = VX_HeadlessMain::splitCommandList(text, error);
    if (!error.empty()) return error;
    if (entries.empty()) return "the list holds no entry";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string type = Utils::stringToObject(entries[i]).text("cT");
        if (type.empty()) return "entry " + std::to_string(i + 1) + " has no command type";
        if (i == 0 && type != "sG") return "the first entry is not a start command";
        if (i > 0 && type == "sG") return "entry " + std::to_string(i + 1) + " is a second start command";
    }
    return "";
}

void VX_Main::commandListRefused(const std::string& why) {
    platform::trace("VX_Main: command list refused: " + why);
    runningCommandList_ = false;
    useAnimations_ = true;
    // A refused saved game is wiped, otherwise the same damaged list would be offered at the next
    // start. A refused list from elsewhere leaves the saved game alone.
    if (isResumingGame_) {
        isResumingGame_ = false;
        storeSavedGame("");
        showPrompt("VX_MessagePrompt", kDamagedListTitle, kDamagedSaveMessage);
    } else {
        watchingReplay_ = false;
        showPrompt("VX_MessagePrompt", kDamagedListTitle, kDamagedListMessage);
    }
}

void VX_Main::receiveCommandList(const std::string& text) {
    std::vector<std::string> entries;
    // The whole list is checked before anything starts, so a fault near its end cannot leave a
    // half-played battle behind.
    const std::string why = checkCommandList(text, entries);
    if (!why.empty()) {
        commandListRefused(why);
        return;
    }
    useAnimations_ = false;
    runningCommandList_ = true;
    // The remaining entries are queued before the first one is run, because that one starts the
    // battle the queue belongs to.
    quedCommandList.assign(entries.begin() + 1, entries.end());
    addToCommandQue(entries.front());
}

void VX_Main::runQuedVXEngineCommands() {
    if (!quedCommandList.empty()) {
        useAnimations_ = false;
        // The marker goes in as the last entry, so it is handled after the recorded commands and
        // before those that arrived during loading.
        quedCommandList.push_back("cT=endSessionLoad");
        runningCommandList_ = true;
    }
    std::vector<std::string> list;
    // The queue is emptied by the swap, so whatever is queued while these commands run does not
    // disturb the list being walked.
    list.swap(quedCommandList);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // lastCmd is the index from which the commands are animated; -1 means there is no such
        // point. With 3, entries 0 to 2 run plainly and each from entry 3 on gets a delay command
        // before it. watchReplay sets 0, which animates the list from its first entry.
        if (lastCmd != -1 && static_cast<int>(i) >= lastCmd) {
            lastCmd = -1;
            useAnimations_ = true;
        }
        if (useAnimations_) addToCommandQue("cT=delay");
        addToCommandQue(list[i]);
    }
    std::vector<std::string> early;
    // These commands came in while the battle was loading, so they follow the recorded ones and
    // precede the start of the turn. The swap matters here too: a command that has to be held
    // again goes into the fresh list instead of lengthening this loop.
    early.swap(VXEngineCommands);
    for (const std::string& text : early) addToCommandQue(text);
    useAnimations_ = true;
    addToCommandQue("cT=sendStartTurn");
    addToCommandQue("cT=rAI");
    // The list now holds what the battle's start sent before it (the first start of turn).
    std::vector<int> waiting;
    // sendCommandList puts a user back on the waiting list while the battle has not begun, so the
    // loop walks a copy taken out of the member.
    waiting.swap(usersWaitingForList_);
    for (int userId : waiting) sendCommandList(userId);
}

void VX_Main::storeSavedGame(const std::string& list) {
    // An empty list stands for "no saved game". The version is written with it, since
    // hasCompatibleSavedGame turns down a save that has no version text.
    mySharedObject.set("gameInProgress", list);
    mySharedObject.set("saveVersion", VX_App::appVersion);
    // Flushed at every save: a crash or a kill keeps every move up to here.
    mySharedObject.flush();
}

void VX_Main::saveGame() {
    // A replay only watches a finished battle: it never writes over the saved game.
    if (!VXEngine || watchingReplay_) return;
    // A finished battle has nothing to resume, so its save is cleared.
    if (VXEngine->gameOver) {
        storeSavedGame("");
        return;
    }
    const std::string clock = clockSyncRequestCommand();
    std::string list = commandList_;
    // The clock goes straight after the start entry and the resume command at the very end: start,
    // move becomes start, clock, move, resume. The 4 steps over the closing tag. The work is done
    // on a copy, so these two entries do not pile up in commandList_ from save to save.
    const std::size_t firstEnd = list.find("</c>");
    if (firstEnd != std::string::npos) list.insert(firstEnd + 4, "<c>" + clock + "</c>");
    list += "<c>" + VXEngine->turnTimer->getResumeCommand() + "</c>";
    storeSavedGame(list);
}

bool VX_Main::hasCompatibleSavedGame() const {
    const std::string saved = mySharedObject.getText("gameInProgress");
    return !saved.empty() && mySharedObject.get("saveVersion").is_string() &&
           VX_App::isCompatibleVersion(mySharedObject.getText("saveVersion"));
}

void VX_Main::resumeGame() {
    if (!hasCompatibleSavedGame()) return;
    // Set before the list is received, because commandListRefused reads it to decide whether the
    // save must be cleared.
    isResumingGame_ = true;
    // Taken as a list whatever it holds: a saved text that is no list is refused and cleared
    // like any damaged list, rather than run as one command that starts nothing.
    receiveCommandList(mySharedObject.getText("gameInProgress"));
}

void VX_Main::watchReplay() {
    releaseEngine();
    if (VX_App::BG) VX_App::BG->setShown(true);
    switchScreen(gameScreen);
    std::string list;
    // The finished battle's record is taken out whole, which leaves commandList_ empty for the
    // battle the replay is about to start.
    list.swap(commandList_);
    lastCmd = 0;
    // Raised before the list runs, so that saveGame already stands back when the replayed battle
    // starts.
    watchingReplay_ = true;
    addToCommandQue(list);
}

std::string VX_Main::commandListForJoiningUser() const {
    std::string error;
    const auto entries = VX_HeadlessMain::splitCommandList(commandList_, error);
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each entry gets its tags back, as splitting took them off. Behind the start entry comes
        // one command per player with the disconnect time left: with two players the order is
        // start, first player, second player, then the moves.
        out += "<c>" + entries[i] + "</c>";
        if (i == 0 && VXEngine)
            for (const auto& p : VXEngine->players) out += "<c>" + p->getDisconnectTimeLeftCommand() + "</c>";
    }
    return out;
}

void VX_Main::sendCommandList(int userId) {
    if (!mpClient || !mpClient->isConnected()) return;
    // Between the start and the first frame of the battle the list is still empty.
    if (!VXEngine || !VXEngine->gameStarted) {
        usersWaitingForList_.push_back(userId);
        return;
    }
    mpClient->sendCmdToGroup(commandListForJoiningUser(), {userId});
}

std::string VX_Main::getFakeClockSync(std::int64_t seconds) {
    constexpr std::int64_t kMsPerSecond = 1000;
    FlatRecord cmd;
    cmd.set("cT", "cS");
    // tE is in milliseconds and gD in seconds: for 90 they are 90000 and 90. The turn's own times
    // are 0 and the clock is not paused.
    cmd.set("tE", seconds * kMsPerSecond);
    cmd.set("tETS", 0);
    cmd.set("tEP", 0);
    cmd.set("tP", 0);
    cmd.set("iP", 0);
    cmd.set("gD", seconds);
    return Utils::objectToString(cmd);
}

std::string VX_Main::getHumanPlayersList() const {
    // Takes the text up to the first closing tag, or all of it when there is none. The next line
    // drops the opening tag, which is 3 characters long, if the text begins with one.
    const std::string first = asyncGameData.substr(0, asyncGameData.find("</c>"));
    const FlatRecord start = Utils::stringToObject(first.substr(first.rfind("<c>", 0) == 0 ? 3 : 0));
    std::string names;
    std::stringstream records(start.text("pS"));
    // The players lie in one field, parted by commas, with semicolons and colons inside each
    // record: "n:A;x:1,n:B;x:2" gives "A,B".
    for (std::string record; std::getline(records, record, ',');)
        names += (names.empty() ? "" : ",") + Utils::stringToObject(record, ";", ":").text("n");
    return names;
}

void VX_Main::loadGame(int gId, const std::string& list, int seconds, std::int64_t ableToDrop, int lastCommand,
                       int matched) {
    // Refused before any member changes, so the state of the current game is not mixed with that
    // of a game that cannot be loaded.
    if (list.empty()) {
        showPrompt("VX_MessagePrompt", kCantLoadTitle,
                   "The selected game does not have valid restore data. Please contact " + kSupportAddress +
                       " for support.");
        return;
    }
    // This just notes what to load. The battle itself starts in loadAsyncGame, which reads the
    // list, the record id and the duration stored here; lastCmd takes effect later, when the queue
    // runs.
    matchMade = matched != 0;
    lastCmd = lastCommand;
    gameRecordId_ = gId;
    duration = seconds;
    ableToDrop_ = ableToDrop;
    loadingAsyncGame_ = true;
    asyncGameData = list;
    hidePrompt();
}

void VX_Main::loadAsyncGame() {
    hidePrompt();
    // The edits are made on a copy. asyncGameData stays as received, for getHumanPlayersList and
    // sendMatchMadeNotify to read.
    std::string list = asyncGameData;
    if (list.rfind("<c>", 0) != 0) {
        commandListRefused("the list does not begin with an entry");
        return;
    }
    // A stored start command may carry a record id of its own (-1 before the server gave one)
    // or an async flag; a later field would override the ones put in front, so they go.
    const std::size_t startEnd = list.find("</c>");
    const std::string first = list.substr(3, startEnd == std::string::npos ? std::string::npos : startEnd - 3);
    std::string kept;
    std::size_t from = 0;
    // After the last field, from is one past size(), which ends the loop. An empty entry goes
    // round once with an empty pair, which is not kept.
    while (from <= first.size()) {
        std::size_t bar = first.find('|', from);
        if (bar == std::string::npos) bar = first.size();
        const std::string pair = first.substr(from, bar - from);
        if (pair.rfind("gId=", 0) != 0 && pair.rfind("async=", 0) != 0 && !pair.empty())
            kept += (kept.empty() ? "" : "|") + pair;
        from = bar + 1;
    }
    // With record 42, an entry "cT=sG|gId=-1|x=2" becomes "gId=42|async=1|cT=sG|x=2". The 3 skips
    // the opening tag, so just the inside of the first entry is exchanged.
    list.replace(3, first.size(), "gId=" + std::to_string(gameRecordId_) + "|async=1" + (kept.empty() ? "" : "|") + kept);
    // The closing tag is searched for again, because the replacement has usually moved it.
    const std::size_t firstEnd = list.find("</c>");
    if (firstEnd != std::string::npos) list.insert(firstEnd + 4, "<c>" + getFakeClockSync(duration) + "</c>");
    addToCommandQue(list);
}

void VX_Main::showTurnSubmitPrompt() {
    // The game just submitted leaves the list first, so "Next Game" is offered just when another
    // one is waiting.
    activeGames_.erase(std::remove(activeGames_.begin(), activeGames_.end(), gameRecordId_), activeGames_.end());
    VX_PromptParams p;
    p.values["choiceButtonWidth"] = "90";
    p.values["choiceButtonHeight"] = "72";
    p.values["fontTag"] = "";
    p.values["c1Label"] = "Stay Here";
    p.functions["c1Func"] = [] {};
    p.values["c2Label"] = "Leave Game";
    p.functions["c2Func"] = [this] { mpClient->leaveGameRoom(); };
    if (!activeGames_.empty()) {
        p.values["c3Label"] = "Next Game";
        p.functions["c3Func"] = [this] { loadNextGame(); };
    }
    showPrompt("VX_ChoicePrompt", "Turn Submitted Successfully", "What would you like to do next?", p);
}

void VX_Main::loadNextGame() {
    activeGames_.erase(std::remove(activeGames_.begin(), activeGames_.end(), gameRecordId_), activeGames_.end());
    // The waiting room between two games: neither a lobby nor a game to the client.
    if (multiuser && mpClient && mpClient->isConnected()) multiuser->client().joinRoom("Limbo");
    releaseEngine();
    if (VX_App::BG) VX_App::BG->setShown(true);
    // Everything the last game left in the lists and flags is cleared before the next one is asked
    // for; otherwise its held commands could run in the new battle.
    commandList_.clear();
    watchingReplay_ = false;
    runningCommandList_ = false;
    useAnimations_ = true;
    isResumingGame_ = false;
    quedCommandList.clear();
    VXEngineCommands.clear();
    usersWaitingForList_.clear();
    switchScreen(gameScreen, false);
    RM::gc();
    // Stands over the wait for the answer; loadGame and loadAsyncGame both close it.
    showPrompt("VX_ProcessingRequestPrompt");
    // The game asked for stays at the front of the list. It is removed once gameRecordId_ names it
    // and this method or showTurnSubmitPrompt runs again.
    if (!activeGames_.empty() && mpClient && mpClient->isConnected())
        mpClient->sendExtensionMessage(kExtension, "Load Game", {{"gId", activeGames_.front()}}, "json");
}

void VX_Main::sendMatchMadeNotify() {
    if (!matchMade || !mpClient || !mpClient->isConnected()) return;
    const std::string first = asyncGameData.substr(0, asyncGameData.find("</c>"));
    const FlatRecord start = Utils::stringToObject(first.substr(first.rfind("<c>", 0) == 0 ? 3 : 0));
    const std::string records = start.text("pS");
    // The first player record is taken as the waiting player. With a single record there is no
    // comma, and substr then takes the whole text.
    const FlatRecord waiting = Utils::stringToObject(records.substr(0, records.find(',')), ";", ":");
    // The waiting player loading the game later is not told to join its own room.
    if (waiting.getInt("vxId") == vxId()) return;
    mpClient->sendExtensionMessage(kExtension, "MatchMade", {{"vxId", waiting.getInt("vxId")}, {"uId", mpClient->myUserId()}},
                                   "json");
}

// ---- battles ----

void VX_Main::startGame(const FlatRecord& record) {
    VX_SoundEffects::stopSoundLoop();
    // A start command while a battle runs replaces that battle: never two engines.
    if (VXEngine) releaseEngine();
    // The engine is made before the switch, since createGame returns without doing anything when
    // there is none.
    VXEngine = VX_Engine::create(this, record);
    switchScreen(gameScreen);
}

void VX_Main::startTutorial(const std::string& number) {
    lastMissionPlayed = static_cast<int>(Utils::stringToObject("n=" + number).getInt("n"));
    // The title's torch loop ends with the menus, as it does for every other battle.
    VX_SoundEffects::stopSoundLoop();
    if (VXEngine) releaseEngine();
    VXEngine = VX_Engine::createMission(this, number);
    switchScreen(gameScreen);
}

void VX_Main::destructMenuScreens() {
    // The origin is kept by name and not by pointer: the object is about to be dropped, and
    // endGame looks up the newly made screen under the same name. Releasing previousScreen also
    // gives up a reference that would keep the old screen alive.
    const std::string origin = fieldOf(previousScreen.get());
    if (origin == "singlePlayerMenuScreen" || origin == "tutorialMissionsScreen" || origin == "launchScreen") {
        screenBeforeGameStart = origin;
        previousScreen.reset();
    }
    if (stage()) stage()->setFocus(nullptr);
    RM::destruct(singlePlayerMenuScreen);
    RM::destruct(launchScreen);
    for (auto& [field, entry] : addedScreens_)
        if (entry.releasedForBattle && entry.screen) {
            if (previousScreen == entry.screen) previousScreen.reset();
            RM::destruct(entry.screen);
        }
    if (multiuser) multiuser->releaseScreensForBattle();
    // A collection still pending from an earlier start is stopped, so createGame is not called
    // twice. The battle is put on display from the callback, after the menus' memory has had its
    // chance to be given back.
    Animate::killProcess(collectProcess_);
    collectProcess_ = RM::gcThen([this] {
        collectProcess_.reset();
        createGame();
    });
}

void VX_Main::createGame() {
    // The call comes from a delayed callback, and the battle may have been released in the
    // meantime.
    if (!VXEngine || !gameScreen) return;
    if (VXEngine->parent() == gameScreen.get()) return;  // a second cycle of a replay
    gameEnding = false;
    gameScreen->addEngine(VXEngine);
    if (VX_App::BG) VX_App::BG->setShown(false);
    if (!VXEngine->isOnStage()) VXEngine->onAddedToStage();
}

void VX_Main::releaseEngine() {
    if (!VXEngine) return;
    // The member is emptied before the teardown, so code that runs during destruct sees no battle.
    // The local pointer keeps the engine alive until deferRelease takes it, which lets the call
    // come from within the engine's own code.
    auto old = std::move(VXEngine);
    VXEngine.reset();
    RM::removeFromDisplay(old.get());
    old->destruct();
    RM::deferRelease(old);
    // The menu opened over the battle goes with it.
    if (gameMenu && gameMenu->isOpen()) gameMenu->setVisible(false);
}

void VX_Main::endGame() {
    gameEnding = true;
    if (stage()) stage()->setFocus(nullptr);
    // Forgotten before hidePrompt runs below, which would otherwise hand the focus back to a
    // remembered field.
    promptFocus_.reset();
    menuFocus_.reset();
    gameStatus_ = 0;
    isResumingGame_ = false;
    ableToDrop_ = 0;
    loadingAsyncGame_ = false;
    gameRecordId_ = -1;
    matchMade = false;
    asyncGameData.clear();
    quedCommandList.clear();
    VXEngineCommands.clear();
    watchingReplay_ = false;
    // The lobby's user list may stand in the battle screen's users view: it is the lobby's,
    // so it leaves before the battle's display is taken apart.
    if (auto lobby = gameLobby(); lobby && lobby->userList_lb) lobby->userList_lb->removeFromParent();
    if (VXEngine) {
        // Leaving an offline practice battle gives it up: with gameOver set, saveGame stores an
        // empty list and no resume is offered for it.
        if (VXEngine->isPracticeGame && !mpClient->isConnected()) {
            VXEngine->gameOver = true;
            saveGame();
        }
        releaseEngine();
        RM::gc();
    }
    hidePrompt();
    commandList_.clear();
    useAnimations_ = true;
    runningCommandList_ = false;
    // The background draws its stage-sized pixels again once the battle's pictures are gone,
    // so the two are never held together.
    if (VX_App::BG) VX_App::BG->setShown(true);
    // The screens must exist again before the next line looks one up by name. previousScreen then
    // leads back to where the battle was started.
    createMenuScreens();
    if (!screenBeforeGameStart.empty()) previousScreen = screenNamed(screenBeforeGameStart);
    screenBeforeGameStart.clear();
}

void VX_Main::loadSinglePlayerMaps() {
    if (auto lobby = gameLobby()) lobby->loadSinglePlayerMaps();
}

void VX_Main::generateQuickBattle() {
    // spName may have come straight from the store, where openStore applies a different test, so
    // it is checked here before a battle uses it.
    if (!VX_GameLobby::isAcceptableName(spName)) {
        showPrompt("VX_MessagePrompt", kBadNameTitle, kBadNameMessage);
        return;
    }
    if (auto lobby = gameLobby()) lobby->generateQuickBattle();
}

void VX_Main::exitApplication(int code) {
    // Further calls do nothing, so the statistics are not refreshed and the exit function is not
    // called a second time.
    if (exiting_) return;
    exiting_ = true;
    refreshStats();
    mySharedObject.flush();
    if (options_.exit) options_.exit(code);
}
