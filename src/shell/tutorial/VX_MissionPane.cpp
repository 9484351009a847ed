/*
 * Fills a sliding page menu with one button per tutorial and adds two arrows beside the pages. A
 * page change ends in resetPageInfo, which shows only the arrows that lead somewhere. A press on a
 * mission goes to missionClick, which blocks further input, moves the button out and back, and
 * then hands the mission's number to onStart. The button names carry that number, so buttonName
 * and missionClick must agree on the prefix.
 */
#include "shell/tutorial/VX_MissionPane.hpp"

#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Easing.hpp"
#include "shell/tutorial/VX_MissionButton.hpp"
#include "vx/static/VX_SoundEffects.hpp"

const std::array<VX_MissionPane::Mission, VX_MissionPane::kMissions>& VX_MissionPane::missions() {
    static const std::array<Mission, kMissions> table = {{
        {"Tutorial 1: Gameplay Basics",
         "Zereze the Warrior explains the basics of using the interface and issuing unit commands."},
        {"Tutorial 2: Combat",
         "In the ruins of an ancient temple, Zereze and Vozevo encounter a young woman, unaware of the lurking "
         "danger."},
        {"Tutorial 3: Spells and Abilities",
         "Brooding within the confines of her lava cavern lair, Rarerid the Summoner awaits your arrival for magic "
         "training."},
        {"Tutorial 4: School of Magic",
         "Within the dungeon sanctum of the Academy of Arcane Arts, Doravuvu teaches you about the different forms "
         "of magic."},
        {"Tutorial 5: Duel", "Riro the sorceress is challenged to her first duel by Rovuzori, king of the forest elves."},
        {"Tutorial 6: Fate of Quennith", "Zivazuvez the psionist prophesizes the fate of Quennith."},
    }};
    return table;
}

// Pads to two digits, so mission 3 is "tutorial_03" and onStart later receives "03". The picture
// name below is not padded: "tutorial3_BD".
std::string VX_MissionPane::buttonName(int mission) {
    return std::string("tutorial_") + (mission < 10 ? "0" : "") + std::to_string(mission);
}

std::string VX_MissionPane::pictureName(int mission) { return "tutorial" + std::to_string(mission) + "_BD"; }

VX_MissionPane::VX_MissionPane() {
    // Animations are off while the menu is filled and the first page is chosen, and on again once
    // that is done.
    _useAnimations = false;
    itemsPerRow = 1;
    rowsPerPage = 1;
    pageTransitionTime = kSlideFrames;
    setAxisToSlideOn("x");
    for (int n = 1; n <= kMissions; ++n) {
        const auto& m = missions()[static_cast<std::size_t>(n - 1)];
        auto b = std::make_shared<VX_MissionButton>(pictureName(n), m.title, m.description);
        b->name = buttonName(n);
        // The listener lives in the button itself, so a shared pointer here would make the button
        // keep itself alive.
        std::weak_ptr<VX_MissionButton> weak = b;
        b->addEventListener(platform::EventType::MouseDown, [this, weak](platform::Event&) {
            if (auto btn = weak.lock()) missionClick(btn);
        });
        addMenuIcon(b);
    }
    showPage(0);
    _useAnimations = true;
    setItemSize(VX_MissionButton::kWidth, VX_MissionButton::kHeight);
    setSize(kPaneWidth, kPaneHeight);
    previousButton = std::make_shared<VX_TouchButton>("", "arrowLeft_icon");
    previousButton->name = "previousButton";
    nextButton = std::make_shared<VX_TouchButton>("", "arrowRight_icon");
    nextButton->name = "nextButton";
    nextButton->setOnClick([this] { nextPage(); });
    previousButton->setOnClick([this] { previousPage(); });
    // The arrows exist only from here on; earlier calls of resetPageInfo return at its null check.
    // This call puts the right arrow in place for the first page.
    resetPageInfo();
}

// Missions count from 1 while menuIcons counts from 0; a number outside the range gives null.
std::shared_ptr<VX_MissionButton> VX_MissionPane::missionButton(int mission) const {
    if (mission < 1 || mission > static_cast<int>(menuIcons.size())) return nullptr;
    return std::dynamic_pointer_cast<VX_MissionButton>(menuIcons[static_cast<std::size_t>(mission - 1)]);
}

void VX_MissionPane::handleDraw() {
    ZephIconPageMenu::handleDraw();
    const double W = myWidth, H = myHeight;
    const double side = kArrowSide / kPaneWidth * W;
    const double y = std::round((H - side) / 2);
    // Centres the left arrow in the spacer beside the item. With a spacer of 207 and an item width
    // of 386, the left arrow stands at 67 and the right one at 660.
    const double x = std::round((spacerPixelsX - side) / 2);
    for (auto* b : {previousButton.get(), nextButton.get()}) {
        if (!b) continue;
        b->setSize(side, side);
        b->y = y;
        b->draw();
    }
    if (previousButton) previousButton->x = x;
    if (nextButton) nextButton->x = std::round(x + itemWidth + spacerPixelsX);
}

void VX_MissionPane::resetPageInfo() {
    if (!previousButton || !nextButton) return;
    // Silent while the pane is off the stage, as it is during construction.
    if (stage()) VX_SoundEffects::playSound(kPageSound);
    RM::removeFromDisplay(previousButton);
    RM::removeFromDisplay(nextButton);
    // Both arrows were taken off first, so each page starts from none: the first page gets no left
    // arrow and the last no right one.
    if (currentPage > 0) addChild(previousButton);
    if (currentPage + 1 != numPages()) addChild(nextButton);
}

void VX_MissionPane::missionClick(const std::shared_ptr<VX_MissionButton>& button) {
    // mouseChildren doubles as the busy flag: a second press during the movement is dropped, and
    // the flag is set again just before the mission starts.
    if (!mouseChildren) return;
    mouseChildren = false;
    VX_SoundEffects::playSound(kJiveSound);
    Animate::killProcessArray(jiveAnimations_);
    const double restX = button->x;
    const std::string number = button->name.substr(std::string("tutorial_").size());
    // The callbacks hold weak pointers and give up if the pane or the button has gone by the time
    // they run. shared_from_this needs the pane to be owned by a shared pointer already.
    std::weak_ptr<VX_MissionPane> self = std::static_pointer_cast<VX_MissionPane>(shared_from_this());
    std::weak_ptr<VX_MissionButton> weak = button;
    // Two chained steps: 80 to the left of restX, then back to restX, which was read before the
    // first step moved the button.
    jiveAnimations_.push_back(Animate::changeMyPropToOverTime(
        button, "x", restX - kJiveDistance, kJiveOut,
        [self, weak, restX, number] {
            auto s = self.lock();
            auto b = weak.lock();
            if (!s || !b) return;
            s->jiveAnimations_.push_back(Animate::changeMyPropToOverTime(
                b, "x", restX, kJiveBack,
                [self, number] {
                    auto s2 = self.lock();
                    if (!s2) return;
                    // Copied first, so the call runs on its own function object even if starting
                    // the mission replaces onStart or destroys the pane.
                    auto start = s2->onStart;
                    s2->mouseChildren = true;
                    if (start) start(number);
                },
                platform::Easing::elasticOut));
        },
        platform::Easing::quinticOut));
}

void VX_MissionPane::destruct() {
    Animate::killProcessArray(jiveAnimations_);
    // The listeners capture this pane as a raw pointer, so they must go before it does, even if a
    // button is still held elsewhere.
    for (auto& b : menuIcons) b->removeAllEventListeners();
    RM::destruct(previousButton);
    RM::destruct(nextButton);
    ZephIconPageMenu::destruct();
}
