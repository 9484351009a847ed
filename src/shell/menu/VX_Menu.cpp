/*
 * Runs the overlay menu's two panels and carries the player's settings between their controls, the
 * local store and the game. The controls hold the current values: loading writes the stored record
 * into them, saving reads them back, and the change handlers pass them on to the sound service and
 * VX_Main. A handler called with an event answers the player, while a null event means that loaded
 * or default values are being applied; some handlers do nothing in that case. Settings are stored
 * when the settings panel closes, not at each change.
 */
#include "shell/menu/VX_Menu.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "foundation/Utils.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_Slider.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/menu/VX_MainMenu.hpp"
#include "shell/menu/VX_SettingsMenu.hpp"
#include "shell/screens/VX_Screen.hpp"
#include "view/VX_OutsideText.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/services/VX_ServerServices.hpp"
#include "vx/static/VX_SoundEffects.hpp"

std::shared_ptr<platform::Sprite> menuPane(double width, double height) {
    auto pane = std::make_shared<platform::Sprite>();
    pane->name = "pane";
    pane->graphics().lineStyle(3, 0xB08A4A);
    pane->graphics().beginFill(0x1E1A16, 0.96);
    pane->graphics().drawRoundRect(0, 0, width, height, 24);
    pane->graphics().endFill();
    return pane;
}

namespace {

constexpr double kDefaultVolume = 50;
constexpr const char* kRecordKey = "gS";
// The record's flag keys, each with its toggle, in the order the handlers run.
struct FlagKey {
    const char* key;
    const char* toggle;
    // Read by setDefaults only. A record that lacks one of these keys is rejected as a whole, so
    // no single flag falls back alone.
    bool fallback;
};
// Loading requires all of these keys, so adding an entry makes every record stored without it load
// as defaults. The sound effects and focus-loss flags stand outside the table and may be missing.
constexpr FlagKey kFlags[] = {
    {"rTC", "requireTargetConfirmation", true}, {"aCC", "actionCostConfirmation", true},
    {"sAW", "showActionWarnings", true},        {"sUTM", "showUnitTeamMarkers", true},
    {"sD", "showDice", true},                   {"sE", "showEvents", true},
    {"sFPS", "showFPS", false},                 {"pM", "playMusic", true},
};

// Accepts a flag stored as a boolean, a text or a number. Null, a list or an object counts as off.
bool flagOf(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) return Utils::stringToBool(v.get<std::string>());
    if (v.is_number()) return Utils::stringToBool(v.get<double>());
    return false;
}

double numberOf(const nlohmann::json& v) {
    if (v.is_number()) return VX_SoundEffects::volumeSetting(v.get<double>());
    if (v.is_string()) return VX_SoundEffects::volumeSetting(v.get<std::string>());
    // A value that is neither number nor text goes in as NaN, so volumeSetting alone decides what
    // an unusable volume becomes.
    return VX_SoundEffects::volumeSetting(std::numeric_limits<double>::quiet_NaN());
}

void setToggle(VX_TouchButton& b, bool on) {
    // Touches the button only when its state differs from the wanted one.
    if (b.selected() != on) on ? b.toggleOn() : b.toggleOff();
}

}  // namespace

VX_Menu::VX_Menu(VX_Main& main) : main_(main) {
    name = "gameMenu";
    visible = false;
    mainMenu = std::make_shared<VX_MainMenu>();
    addChild(mainMenu);
    settingsMenu = std::make_shared<VX_SettingsMenu>();
    settingsMenu->visible = false;
    addChild(settingsMenu);
    wireControls();
    wireButtons();
    // The sound service keeps this callback beyond the constructor, so it holds the panel weakly:
    // a strong pointer would keep the panel alive, and a track change after its end finds nothing
    // to update. The name is escaped because the field takes HTML.
    VX_SoundEffects::setTrackNameDisplay([weak = std::weak_ptr(settingsMenu)](const std::string& track) {
        // The sound service writes the name in its double quotes.
        if (auto s = weak.lock()) s->trackName->setHtmlText(VX_OutsideText::escape(track));
    });
}

VX_Menu::~VX_Menu() {
    // The callback is taken back before the panels are torn down, so no track name reaches a
    // half-released panel.
    VX_SoundEffects::setTrackNameDisplay({});
    if (settingsMenu) settingsMenu->destruct();
    if (mainMenu) mainMenu->destruct();
}

// ---- opening, closing and the panels ----

void VX_Menu::setVisible(bool on) {
    // Opening and closing both go back to the main panel. If the settings panel was showing, its
    // values are stored first, so closing the whole menu from there loses nothing.
    visible = on;
    mainMenu->visible = true;
    if (settingsMenu->visible) {
        saveSettings();
        settingsMenu->visible = false;
    }
    main_.toggleMenu(on);
    // Any nonzero status shows both buttons; whether a surrender is still possible is tested when
    // it is confirmed.
    const bool inBattle = main_.gameStatus() != 0;
    mainMenu->surrenderButton->visible = inBattle;
    mainMenu->exitGameButton->visible = inBattle;
}

void VX_Menu::showSettingsPanel(bool on) {
    // Only leaving the panel stores the values; opening it writes nothing.
    if (!on) saveSettings();
    settingsMenu->visible = on;
    mainMenu->visible = !on;
}

void VX_Menu::setScale(double scale) {
    mainMenu->setScale(scale);
    settingsMenu->setScale(scale);
}

void VX_Menu::setPanelScales(double mainScale, double settingsScale) {
    mainMenu->setScale(mainScale);
    settingsMenu->setScale(settingsScale);
}

void VX_Menu::draw() {
    // Both panels are drawn before their sizes are read, since the centring below uses the drawn
    // sizes. A main panel 320 wide and a settings panel 401 wide give -40.5, cut to -40, so the
    // larger panel sticks out on both sides.
    mainMenu->forceDraw();
    settingsMenu->forceDraw();
    // The settings panel is centred over the main one.
    settingsMenu->x = std::trunc((double(mainMenu->drawWidth()) - settingsMenu->drawWidth()) / 2);
    settingsMenu->y = std::trunc((double(mainMenu->drawHeight()) - settingsMenu->drawHeight()) / 2);
}

int VX_Menu::drawWidth() const { return int(mainMenu->drawWidth()); }
int VX_Menu::drawHeight() const { return int(mainMenu->drawHeight()); }
std::uint32_t VX_Menu::originalWidth() const { return mainMenu->originalWidth(); }
std::uint32_t VX_Menu::originalHeight() const { return mainMenu->originalHeight(); }

// Only the sign of `step` counts: above 0 goes forward, anything else goes back by one track.
void VX_Menu::trackButton(int step) {
    if (main_.gameStatus() > 0) {
        step > 0 ? VX_SoundEffects::nextTrack() : VX_SoundEffects::prevTrack();
        return;
    }
    main_.showPrompt("VX_MessagePrompt", "Music", "Music tracks can only be changed during a game.");
}

void VX_Menu::wireButtons() {
    auto& m = *mainMenu;
    m.howToPlayButton->setOnClick([this] { main_.openWebPage(kHowToPlayPage); });
    m.settingsButton->setOnClick([this] { showSettingsPanel(true); });
    m.surrenderButton->setOnClick([this] {
        auto engine = main_.engine();
        // Without a battle or an active player the click is ignored and no prompt appears.
        if (!engine || !engine->activePlayer()) return;
        VX_PromptParams params;
        // Checked again at the OK: the battle may have ended, or the player left it, meanwhile.
        params.functions["okFunction"] = [this] {
            auto now = main_.engine();
            VX_Player* player = now ? now->activePlayer() : nullptr;
            // The tests run left to right, so `now` is known to be set before its fields are read,
            // and `player` before it is asked about elimination.
            if (main_.gameStatus() != 1 || !now || now->gameOver || !now->surrenderButtonEnabled || !player ||
                player->isEliminated())
                return;
            // The battle goes on to its end under the result prompt, not behind the menu.
            setVisible(false);
            player->surrender();
        };
        main_.showPrompt("VX_OkOrCancelPrompt", "Surrender", "Are you sure you want to surrender?", params);
    });
    m.exitGameButton->setOnClick([this] {
        // With no server object the click does nothing.
        if (auto* server = main_.server()) server->leaveGameRoom();
    });
    m.exitAppButton->setOnClick([this] {
        VX_PromptParams params;
        params.functions["okFunction"] = [this] {
            main_.refreshStats();
            main_.exitApplication(0);
        };
        main_.showPrompt("VX_OkOrCancelPrompt", "Exit Application", "Are you sure you want to exit Vexmoor?", params);
    });
    m.exitMenuButton->setOnClick([this] { setVisible(false); });
    auto& s = *settingsMenu;
    s.mainMenuButton->setOnClick([this] { showSettingsPanel(false); });
    s.prevTrackButton->setOnClick([this] { trackButton(-1); });
    s.nextTrackButton->setOnClick([this] { trackButton(1); });
}

void VX_Menu::wireControls() {
    auto& s = *settingsMenu;
    using Handler = void (VX_Menu::*)(platform::Event*);
    const std::pair<std::shared_ptr<VX_TouchButton>, Handler> toggles[] = {
        {s.requireTargetConfirmation, &VX_Menu::change_requireTargetConfirmation},
        {s.actionCostConfirmation, &VX_Menu::change_actionCostConfirmation},
        {s.showActionWarnings, &VX_Menu::change_showActionWarnings},
        {s.showUnitTeamMarkers, &VX_Menu::change_showUnitTeamMarkers},
        {s.showFPS, &VX_Menu::change_showFPS},
        {s.playMusic, &VX_Menu::change_playMusic},
        {s.playSoundEffects, &VX_Menu::change_playSoundEffects},
        {s.showDice, &VX_Menu::change_showDice},
        {s.showEvents, &VX_Menu::change_showEvents},
        {s.pauseOnFocusLoss, &VX_Menu::change_pauseOnFocusLoss},
    };
    // One click handler serves all the toggles. It flips the button before calling the change
    // handler, because the handlers read the new state from the button.
    for (const auto& toggle : toggles) {
        VX_TouchButton* b = toggle.first.get();
        const auto handler = toggle.second;
        // The button is captured as a plain pointer, since a shared one stored in its own click
        // handler would keep the button alive for good. `b` and `handler` are copied because the
        // table ends with this method.
        b->setOnClick([this, b, handler](platform::Event& e) {
            b->toggleMe();
            (this->*handler)(&e);
        });
    }
    s.soundEffectsVolume->focusEnabled = false;
    s.musicVolume->focusEnabled = false;
    // The effects volume changes on this event alone, unlike the music volume below, which also
    // listens to the drag.
    s.soundEffectsVolume->addEventListener(platform::EventType::Change,
                                           [this](platform::Event& e) { change_soundEffectsVolume(&e); });
    s.musicVolume->addEventListener(platform::EventType::Change, [this](platform::Event& e) { change_musicVolume(&e); });
    // The music follows the thumb while it is dragged.
    s.musicVolume->addEventListener(Zeph_Slider::THUMB_DRAG, [this](platform::Event& e) { change_musicVolume(&e); });
    s.graphicsQuality->addEventListener(platform::EventType::Change,
                                        [this](platform::Event& e) { change_graphicsQuality(&e); });
}

// Passes null to each handler, so the music is neither started nor stopped and the team markers of
// a running battle stay as they are. With false, the last two toggles are left for loadSettings,
// which sets them afterwards.
void VX_Menu::applyAll(bool withSoundEffects) {
    change_requireTargetConfirmation(nullptr);
    change_actionCostConfirmation(nullptr);
    change_showActionWarnings(nullptr);
    change_showUnitTeamMarkers(nullptr);
    change_showDice(nullptr);
    change_showEvents(nullptr);
    change_showFPS(nullptr);
    change_soundEffectsVolume(nullptr);
    change_musicVolume(nullptr);
    change_playMusic(nullptr);
    if (withSoundEffects) {
        change_playSoundEffects(nullptr);
        change_pauseOnFocusLoss(nullptr);
    }
    change_graphicsQuality(nullptr);
}

void VX_Menu::setDefaults() {
    auto& s = *settingsMenu;
    // All the controls are set before applyAll, because the handlers read their values from them.
    // The graphics quality selection is not touched here, and nothing is stored.
    for (const auto& f : kFlags) setToggle(*s.toggle(f.toggle), f.fallback);
    setToggle(*s.playSoundEffects, true);
    setToggle(*s.pauseOnFocusLoss, false);
    s.soundEffectsVolume->setValue(kDefaultVolume);
    s.musicVolume->setValue(kDefaultVolume);
    applyAll(true);
}

void VX_Menu::saveSettings() {
    // A failure to build or store the record is traced and goes no further, so the menu still
    // closes and the game runs on with the current values.
    try {
        auto& s = *settingsMenu;
        nlohmann::json record = nlohmann::json::object();
        for (const auto& f : kFlags) record[f.key] = s.toggle(f.toggle)->selected();
        record["pS"] = s.playSoundEffects->selected();
        record[kFocusLossKey] = s.pauseOnFocusLoss->selected();
        record["sV"] = s.soundEffectsVolume->value();
        record["mV"] = s.musicVolume->value();
        record["gQ"] = s.graphicsQuality->selectedIndex();
        // The record is replaced as a whole, so a key that is not written above does not survive a
        // save.
        main_.mySharedObject.set(kRecordKey, std::move(record));
        main_.mySharedObject.flush();
    } catch (const std::exception& e) {
        platform::trace(std::string("VX_Menu: settings not stored: ") + e.what());
    }
}

void VX_Menu::loadSettings() {
    auto& s = *settingsMenu;
    const nlohmann::json& record = main_.mySharedObject.get(kRecordKey);
    // The record is usable only as an object holding every key of the flag table. The `&&` keeps
    // `contains` from running once a test has failed, and a first start without a record ends in
    // the defaults.
    bool sound = record.is_object();
    for (const auto& f : kFlags) sound = sound && record.contains(f.key);
    if (!sound) return setDefaults();
    // Indexing a constant JSON object with an absent key is not allowed, which is why the keys
    // were checked above and the optional ones below are tested first.
    for (const auto& f : kFlags) setToggle(*s.toggle(f.toggle), flagOf(record[f.key]));
    s.soundEffectsVolume->setValue(record.contains("sV") ? numberOf(record["sV"]) : kDefaultVolume);
    s.musicVolume->setValue(record.contains("mV") ? numberOf(record["mV"]) : kDefaultVolume);
    // The two branches give a temporary copy, and binding it to the reference keeps it alive to
    // the end of the method. A missing key counts as index 0.
    const auto& q = record.contains("gQ") ? record["gQ"] : nlohmann::json(0);
    if (q.is_number()) {
        // With three entries, 2 selects the last, 1.7 is cut to 1, and 3 changes nothing.
        // Comparing as a double keeps a huge stored number from being cast to int.
        const double index = q.get<double>();
        // One past the list leaves its choice; a negative index clears it.
        if (index < s.graphicsQuality->length()) s.graphicsQuality->setSelectedIndex(index < 0 ? -1 : int(index));
    }
    // False because the two toggles below are not loaded yet; applying them here would pass on
    // their old state.
    applyAll(false);
    // Missing keys fall to the same values as in setDefaults: sound effects on, pausing on focus
    // loss off.
    setToggle(*s.playSoundEffects, record.contains("pS") ? flagOf(record["pS"]) : true);
    change_playSoundEffects(nullptr);
    setToggle(*s.pauseOnFocusLoss, record.contains(kFocusLossKey) && flagOf(record[kFocusLossKey]));
    change_pauseOnFocusLoss(nullptr);
}

// ---- what a change does at once ----

void VX_Menu::change_requireTargetConfirmation(platform::Event*) {}
// Nothing is passed on for these settings at the moment of change: the control keeps the value,
// and saveSettings reads it from there.
void VX_Menu::change_actionCostConfirmation(platform::Event*) {}
void VX_Menu::change_showActionWarnings(platform::Event*) {}
void VX_Menu::change_showDice(platform::Event*) {}
void VX_Menu::change_showEvents(platform::Event*) {}
void VX_Menu::change_graphicsQuality(platform::Event*) {}

void VX_Menu::change_showUnitTeamMarkers(platform::Event* e) {
    // The engine call gets no on or off value, so it is made only for a click during a game.
    // Applying loaded settings must not set it off.
    if (e && main_.gameStatus() > 0 && main_.engine()) main_.engine()->toggleUnitTeamMarkers();
}

void VX_Menu::change_showFPS(platform::Event*) {
    main_.showFPS(settingsMenu->showFPS->selected());
}

void VX_Menu::change_soundEffectsVolume(platform::Event*) {
    VX_SoundEffects::changeSoundEffectsVolume(VX_SoundEffects::volumeSetting(settingsMenu->soundEffectsVolume->value()));
}

void VX_Menu::change_musicVolume(platform::Event*) {
    VX_SoundEffects::changeMusicVolume(VX_SoundEffects::volumeSetting(settingsMenu->musicVolume->value()));
}

void VX_Menu::change_playMusic(platform::Event* e) {
    // Applying loaded or default settings leaves the music alone. For a click, switching off stops
    // it in any state, while switching on starts it only at status 1; at other times the choice
    // just stays in the toggle.
    if (!e) return;
    // Music plays only while a battle runs, not once its winner is known.
    if (!settingsMenu->playMusic->selected())
        VX_SoundEffects::stopMusic();
    else if (main_.gameStatus() == 1)
        VX_SoundEffects::playMusic();
}

void VX_Menu::change_pauseOnFocusLoss(platform::Event*) { main_.updateActivation(); }

void VX_Menu::change_playSoundEffects(platform::Event*) {
    // Reads the toggle and not the event, so it works the same for a click and for a load,
    // provided the toggle was set first.
    VX_SoundEffects::setPlaySoundEffects(settingsMenu->playSoundEffects->selected());
}
