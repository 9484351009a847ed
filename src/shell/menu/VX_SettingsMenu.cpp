/*
 * Builds the settings panel in a single pass: the constructor makes the pane, a left column of
 * toggles and a right column of sliders, quality list, track buttons, text and Back button. It
 * adds each to the panel and leaves a shared pointer to it in a public field. Nothing here listens
 * to a control or stores a value, so the controls start with fixed values until their owner sets
 * them. The field names, the labels and the two lists of toggle pointers are joined only by index,
 * so a new toggle must take the same position in all four.
 */
#include "shell/menu/VX_SettingsMenu.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_Slider.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"
#include "platform/ui/ItemList.hpp"
#include "shell/menu/VX_Menu.hpp"

namespace {

// Rows start 40 apart and are 36 high, which leaves a gap of 4. The tenth toggle starts at 24 + 9
// * 40 = 384 and ends at 420, so an eleventh row would run past the pane's height of 440.
constexpr double kMargin = 24;
constexpr double kToggleWidth = 270, kToggleHeight = 36, kRowStep = 40;

// The caption at index i belongs to the name at index i of toggleNames(); swapping two entries
// here alone would put the wrong caption on a working control.
const char* const kToggleLabels[] = {
    "Confirm Targets", "Confirm Action Costs", "Action Warnings", "Unit Team Markers", "Show Dice",
    "Show Events",     "Show FPS",             "Music",           "Sound Effects",   "Pause When Unfocused"};

// Takes its text as HTML, so a caller must escape a plain "<". The label ignores the pointer and
// the wheel.
std::shared_ptr<platform::TextField> makeLabel(const std::string& html, double x, double y, double w, double h) {
    auto t = std::make_shared<platform::TextField>();
    platform::TextFormat format;
    format.size = 16;
    format.color = 0xE8DCC0;
    t->setDefaultTextFormat(format);
    t->setWordWrap(true);
    t->setMultiline(true);
    t->setHtmlText(html);
    t->x = x;
    t->y = y;
    t->setWidth(w);
    t->setHeight(h);
    t->mouseEnabled = false;
    t->mouseWheelEnabled = false;
    return t;
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The constructor and toggle() both index into it.
const std::vector<std::string>& VX_SettingsMenu::toggleNames() {
    static const std::vector<std::string> names{
        "requireTargetConfirmation", "actionCostConfirmation", "showActionWarnings",
        "showUnitTeamMarkers",       "showDice",               "showEvents",
        "showFPS",                   "playMusic",              "playSoundEffects",
        "pauseOnFocusLoss"};
    return names;
}

// An entry's position is its index in the combo box: 0 is "High", 2 is "Low".
const std::vector<std::string>& VX_SettingsMenu::qualityNames() {
    static const std::vector<std::string> names{"High", "Medium", "Low"};
    return names;
}

VX_SettingsMenu::VX_SettingsMenu() {
    name = "settingsMenu";
    pane = menuPane(kPaneWidth, kPaneHeight);
    addChild(pane);

    // Addresses of the fields, not copies, so that the loop below can store each new button in its
    // own field.
    std::shared_ptr<VX_TouchButton>* toggles[] = {&requireTargetConfirmation, &actionCostConfirmation,
                                                  &showActionWarnings,        &showUnitTeamMarkers,
                                                  &showDice,                  &showEvents,
                                                  &showFPS,                   &playMusic,
                                                  &playSoundEffects,          &pauseOnFocusLoss};
    for (std::size_t i = 0; i < std::size(toggles); ++i) {
        auto b = std::make_shared<VX_TouchButton>(kToggleLabels[i]);
        b->name = toggleNames()[i];
        b->setSize(kToggleWidth, kToggleHeight);
        b->x = kMargin;
        b->y = kMargin + double(i) * kRowStep;
        addChild(b);
        *toggles[i] = b;
    }

    // The right column starts at 24 * 2 + 270 = 318 and is 620 - 318 - 24 = 278 wide, which leaves
    // the same margin at the right edge.
    const double right = kMargin * 2 + kToggleWidth;
    const double rightWidth = kPaneWidth - right - kMargin;
    // Fills the two fields passed by reference. The slider sits at its container's origin and the
    // container 26 below the label, so moving a row means changing only y.
    auto sliderRow = [&](const char* label, double y, std::shared_ptr<platform::Sprite>& container,
                         std::shared_ptr<Zeph_Slider>& slider, const char* containerName) {
        addChild(makeLabel(label, right, y, rightWidth, 24));
        container = std::make_shared<platform::Sprite>();
        container->name = containerName;
        container->x = right;
        container->y = y + 26;
        slider = std::make_shared<Zeph_Slider>(rightWidth);
        slider->name = "slider";
        slider->setRange(0, 100);
        slider->setSnapInterval(1);
        // A midway start value, held until a stored or default volume is set.
        slider->setValue(50);
        container->addChild(slider);
        addChild(container);
    };
    sliderRow("Sound Effects Volume", kMargin, soundEffectsVolumeContainer, soundEffectsVolume,
              "soundEffectsVolumeContainer");
    sliderRow("Music Volume", kMargin + 70, musicVolumeContainer, musicVolume, "musicVolumeContainer");

    addChild(makeLabel("Graphics Quality", right, kMargin + 140, rightWidth, 24));
    graphicsQuality = std::make_shared<Zeph_TouchComboBox>(rightWidth, 40);
    graphicsQuality->name = "graphicsQuality";
    for (const auto& q : qualityNames()) graphicsQuality->addItem(platform::ListItem::make(q, q));
    graphicsQuality->setSelectedIndex(0);
    graphicsQuality->x = right;
    graphicsQuality->y = kMargin + 166;
    addChild(graphicsQuality);

    trackName = makeLabel("", right, kMargin + 222, rightWidth, 24);
    trackName->name = "trackName";
    addChild(trackName);
    // Two buttons of (278 - 10) / 2 = 134 with a gap of 10: the second starts at 462 and ends at
    // 596, the column's right edge.
    const double trackButtonWidth = (rightWidth - 10) / 2;
    prevTrackButton = std::make_shared<VX_TouchButton>("Prev Track");
    prevTrackButton->name = "prevTrackButton";
    prevTrackButton->setSize(trackButtonWidth, kToggleHeight);
    prevTrackButton->x = right;
    prevTrackButton->y = kMargin + 250;
    addChild(prevTrackButton);
    nextTrackButton = std::make_shared<VX_TouchButton>("Next Track");
    nextTrackButton->name = "nextTrackButton";
    nextTrackButton->setSize(trackButtonWidth, kToggleHeight);
    nextTrackButton->x = right + trackButtonWidth + 10;
    nextTrackButton->y = kMargin + 250;
    addChild(nextTrackButton);

    menuSettingDescription = makeLabel("<i>Settings are kept on this device.</i>", right, kMargin + 300, rightWidth, 40);
    menuSettingDescription->name = "menuSettingDescription";
    addChild(menuSettingDescription);
    mainMenuButton = std::make_shared<VX_TouchButton>("Back");
    mainMenuButton->name = "mainMenuButton";
    mainMenuButton->setSize(rightWidth, kToggleHeight);
    mainMenuButton->x = right;
    mainMenuButton->y = kPaneHeight - kMargin - kToggleHeight;
    addChild(mainMenuButton);

    mouseEnabled = false;  // its controls take the pointer, not the panel
    // Stays the last step, when the children have been added and have their places and sizes.
    captureLayout();
}

// Searches by position, comparing names exactly. A name that is no toggle, such as "musicVolume",
// gives null, so callers must check the result.
std::shared_ptr<VX_TouchButton> VX_SettingsMenu::toggle(const std::string& field) const {
    const std::shared_ptr<VX_TouchButton> all[] = {requireTargetConfirmation, actionCostConfirmation,
                                                   showActionWarnings,        showUnitTeamMarkers,
                                                   showDice,                  showEvents,
                                                   showFPS,                   playMusic,
                                                   playSoundEffects,          pauseOnFocusLoss};
    for (std::size_t i = 0; i < std::size(all); ++i)
        if (toggleNames()[i] == field) return all[i];
    return nullptr;
}

// Takes down the sliders before the base class does its own part.
void VX_SettingsMenu::destruct() {
    if (soundEffectsVolume) soundEffectsVolume->deconstruct();
    if (musicVolume) musicVolume->deconstruct();
    RScaler::destruct();
}
