/*
 * Gives the game options a screen of combo boxes, one per option and one for the map list. The
 * editor keeps the choices and the screen mirrors them: a change by the player goes to the editor,
 * and showSelections copies the editor's state back into the boxes. The syncing_ flag separates
 * the two directions. Opening and closing switch between this screen and the lobby, and the screen
 * is built once and reused.
 */
#include "shell/lobby/VX_GameOptionsEditor.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

constexpr double kBoxWidth = 230, kBoxHeight = 40;
// A row takes 22 for the caption and 40 for the box, which leaves 12 of the 74 as a gap.
constexpr double kLeftX = 40, kRightX = 420, kTop = 60, kRowStep = 74, kCaptionHeight = 22;
constexpr std::uint32_t kBackground = 0x181C28;

}  // namespace

// ---- the screen ----

VX_GameOptionsEditorScreen::VX_GameOptionsEditorScreen(VX_GameOptionsEditor& editor) : editor_(editor) {
    name = "VX_GameOptionsEditor";
    auto bg = std::make_shared<platform::Sprite>();
    bg->graphics().beginFill(kBackground);
    bg->graphics().drawRect(0, 0, 800, 480);
    addChild(bg);
    addChild(multiuser::label("<b>Game Options</b>", kLeftX, 12, 400, 34, 22));
    for (int b = 0; b < VX_GameOptions::kBoxCount; ++b) {
        // Even boxes go left and odd ones right, two to a row: box 5 lands in the right column at
        // 60 + 74 * 2 = 208.
        const double x = b % 2 == 0 ? kLeftX : kRightX;
        const double y = kTop + kRowStep * (b / 2);
        auto caption = multiuser::label(kCaptions[static_cast<std::size_t>(b)], x, y, kBoxWidth, kCaptionHeight, 14);
        captions.push_back(caption);
        addChild(caption);
        auto box = std::make_shared<Zeph_TouchComboBox>(kBoxWidth, kBoxHeight);
        box->name = kBoxNames[static_cast<std::size_t>(b)];
        box->x = x;
        box->y = y + kCaptionHeight;
        // Items are added in table order, so the index in the combo box is the option's position.
        for (const auto& e : VX_GameOptions::entries()[static_cast<std::size_t>(b)])
            box->addItem(platform::ListItem::make(e.label, e.data));
        // The handler reaches the box through gameOptionBoxes; holding the shared pointer itself
        // would make the box keep itself alive.
        box->addEventListener(platform::EventType::Change, [this, b](platform::Event&) {
            // A change raised while showSelections fills the boxes is not the player's choice and
            // must not reach the editor.
            if (syncing_) return;
            editor_.selectOption(static_cast<VX_GameOptions::Box>(b),
                                 gameOptionBoxes[static_cast<std::size_t>(b)]->selectedIndex());
        });
        gameOptionBoxes[static_cast<std::size_t>(b)] = box;
    }
    // The map box takes the right column of a fifth row, below the four rows that seven options
    // need.
    const double mapY = kTop + kRowStep * 4;
    auto mapCaption = multiuser::label("Map", kRightX, mapY, kBoxWidth, kCaptionHeight, 14);
    captions.push_back(mapCaption);
    addChild(mapCaption);
    gMapLayout = std::make_shared<Zeph_TouchComboBox>(kBoxWidth, kBoxHeight);
    gMapLayout->name = "gMapLayout";
    gMapLayout->x = kRightX;
    gMapLayout->y = mapY + kCaptionHeight;
    gMapLayout->addEventListener(platform::EventType::Change, [this](platform::Event&) {
        if (!syncing_) editor_.selectMap(gMapLayout->selectedIndex());
    });
    acceptButton = multiuser::button("Accept", kRightX + kBoxWidth - 180, 410, 180, 56);
    acceptButton->name = "acceptButton";
    acceptButton->setOnClick([this] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_accept");
        editor_.acceptGameOptionChanges();
    });
    addChild(acceptButton);
    // Lower boxes first, so an open drop-down of an upper box lies over the ones below.
    addChild(gMapLayout);
    for (int b = VX_GameOptions::kBoxCount - 1; b >= 0; --b) addChild(gameOptionBoxes[static_cast<std::size_t>(b)]);
}

// The map list is rebuilt each time, as it may have changed; the other boxes have fixed entries
// and need only their index. The flag must cover all of these steps.
void VX_GameOptionsEditorScreen::showSelections() {
    syncing_ = true;
    for (int b = 0; b < VX_GameOptions::kBoxCount; ++b)
        gameOptionBoxes[static_cast<std::size_t>(b)]->setSelectedIndex(
            editor_.selectedIndex(static_cast<VX_GameOptions::Box>(b)));
    gMapLayout->removeAll();
    for (const auto& map : editor_.mapList())
        gMapLayout->addItem(platform::ListItem::make(VX_GameOptions::mapLabel(map), map.id));
    gMapLayout->setSelectedIndex(editor_.mapListSelection());
    syncing_ = false;
}

// The boxes are refreshed before the screen appears, which picks up changes made while it was
// closed. The argument is ignored and there is no animation.
void VX_GameOptionsEditorScreen::transitionIn(bool) {
    showSelections();
    VX_Screen::transitionIn(false);
}

void VX_GameOptionsEditorScreen::transitionOut(bool) {
    // Input goes off before the drop-downs are closed, and the transition is then completed at
    // once.
    setTakesInput(false);
    for (auto& box : gameOptionBoxes) box->close();
    gMapLayout->close();
    animateTransition = false;
    transitionOutComplete();
}

void VX_GameOptionsEditorScreen::destruct() {
    for (auto& box : gameOptionBoxes) {
        box->deconstruct();
        RM::destruct(box);
    }
    gMapLayout->deconstruct();
    RM::destruct(gMapLayout);
    RM::destruct(acceptButton);
    captions.clear();
    VX_Screen::destruct();
}

// ---- the editor ----

VX_GameOptionsEditor::VX_GameOptionsEditor(VX_GameLobby& lobby) : VX_GameOptions(lobby) {}

// The screen holds a reference to this editor, so it is torn down before the editor is gone.
VX_GameOptionsEditor::~VX_GameOptionsEditor() {
    if (screen_) RM::destruct(screen_);
}

void VX_GameOptionsEditor::open() {
    auto* main = VX_Main::VXMain;
    if (!main) return;
    if (!screen_) screen_ = std::make_shared<VX_GameOptionsEditorScreen>(*this);
    // Clearing the flags here makes accept send only what changes from this opening on.
    changedOptions = changedMap = false;
    open_ = true;
    main->switchScreen(screen_, false);
}

void VX_GameOptionsEditor::close() {
    // A second call does nothing, so the flags and the active screen are left alone.
    if (!open_) return;
    open_ = false;
    changedOptions = changedMap = false;
    auto* main = VX_Main::VXMain;
    if (!main) return;
    // Returns to the lobby only if this screen is still the active one; a screen that has replaced
    // it stays.
    if (auto lobby = main->gameLobby(); lobby && main->activeScreen == screen_) main->switchScreen(lobby, false);
}

void VX_GameOptionsEditor::selectOption(Box box, int index) {
    VX_GameOptions::selectOption(box, index);
    // Away from "Elimination" the ranked box has turned to "Not Ranked": show it.
    if (screen_ && open_) screen_->showSelections();
}

void VX_GameOptionsEditor::updateMapsProvider(const std::optional<MapItem>& item) {
    VX_GameOptions::updateMapsProvider(item);
    // Rebuilding the list can move the selection, so an open screen is redrawn; a closed one
    // catches up in transitionIn.
    if (screen_ && open_) screen_->showSelections();
}
