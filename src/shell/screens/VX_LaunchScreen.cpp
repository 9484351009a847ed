/*
 * Builds the title's parts, remembers where they belong, and slides them in and out in staggered
 * steps. The constructor records the home positions, transitionIn moves the parts outside the
 * picture and brings them back to those homes, and transitionOut sends them away before reporting
 * the end through transitionOutComplete. Running steps are collected in transitionAnimations so
 * that an interrupted transition can be stopped as a whole. The torch runs on flameProcess_
 * instead, which has to be stopped separately.
 */
#include "shell/screens/VX_LaunchScreen.hpp"

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/Easing.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Shape.hpp"
#include "platform/resources/BundleArt.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_Main.hpp"
#include "shell/VX_SplashClips.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/screens/VX_SinglePlayerMenuScreen.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {
constexpr double kRightEdge = 800;
constexpr int kSlideIn = 30;
constexpr int kSlideOut = 20;
constexpr int kRightPartsDelay = 5;
constexpr int kRightPartsGap = 5;
constexpr int kSorceressDelay = 15;
constexpr int kLogoOutDelay = 10;
// Leaves room for the slowest exit: five parts 5 frames apart and a slide of 20 give 5 * 5 + 20 =
// 45, even if the first part waits one gap. The logo is done by 10 + 20 = 30. Raise this along
// with the gap or the slide, or the screen reports itself out while parts still move.
constexpr int kExitFrames = 45;
constexpr double kSorceressWidth = 200;
constexpr double kFlameX = 150, kFlameY = 40;
// The share of a portrait's height above its team-colour strip.
constexpr double kPortraitWithoutStrip = 0.88;

std::shared_ptr<VX_TouchButton> button(const std::string& name, const std::string& label, double x, double y, double w, double h) {
    auto b = std::make_shared<VX_TouchButton>(label);
    b->name = name;
    b->setSize(w, h);
    b->x = x;
    b->y = y;
    return b;
}
}  // namespace

VX_LaunchScreen::VX_LaunchScreen() {
    vexmoorLogo = std::make_shared<VX_VexmoorLogo>();
    vexmoorLogo->x = 355;
    vexmoorLogo->y = 30;
    quillstoneLogo = std::make_shared<VX_QuillstoneLogo>();
    quillstoneLogo->setSize(180, 71);
    quillstoneLogo->x = 600;
    quillstoneLogo->y = 395;
    playButton = button("playButton", "Single Player", 470, 170, 240, 64);
    multiplayerButton = button("multiplayerButton", "Multiplayer", 470, 250, 240, 64);
    menuButton = button("menuButton", "Menu", 470, 330, 115, 52);
    versionButton = button("versionButton", "v" + VX_App::appVersion, 595, 330, 115, 52);
    sorceress = std::make_shared<platform::DisplayObjectContainer>();
    sorceress->x = 40;
    sorceress->y = 120;
    if (auto portrait = platform::ArtLibrary::instance().tryCreate("sorceress_Profile")) {
        // Scales to 200 wide whatever the art's own size, so art 400 wide gets 0.5. The lower
        // bound of 1 prevents a division by zero for art without width.
        portrait->scaleX = portrait->scaleY = kSorceressWidth / std::max(1.0, portrait->width());
        sorceress->addChild(portrait);
        // The portrait's team-colour strip at its foot belongs to a party on the board, not to
        // the title, where it stood as an empty light band: the picture is shown without it.
        auto crop = std::make_shared<platform::Shape>();
        crop->graphics().beginFill(0x000000);
        // The height is derived from the width, so the cut fits a square portrait: 200 * 0.88 =
        // 176.
        crop->graphics().drawRect(0, 0, kSorceressWidth, kSorceressWidth * kPortraitWithoutStrip);
        sorceress->addChild(crop);
        portrait->setMask(crop);
    } else {
        sorceress->addChild(std::make_shared<platform::Sprite>());
    }
    sorceressBitmap = std::make_shared<platform::Bitmap>(nullptr, true);
    sorceressBitmap->x = kFlameX;
    sorceressBitmap->y = kFlameY;
    sorceress->addChild(sorceressBitmap);
    for (int i = 1; i <= kFlameImages; ++i) {
        // The images are named from 1 but stored from 0. Each result is stored, so flames_[0]
        // stays flame1 and flames_[7] stays flame8.
        auto data = platform::rasterizeVectorArt(platform::ResourceRegistry::shared(), "flame" + std::to_string(i));
        flames_.push_back(data);
    }

    // Read here, while the parts still stand at their layout positions; both transitions overwrite
    // these coordinates.
    playHomeX_ = playButton->x;
    multiplayerHomeX_ = multiplayerButton->x;
    quillstoneHomeX_ = quillstoneLogo->x;
    sorceressHomeX_ = sorceress->x;
    menuHomeX_ = menuButton->x;
    versionHomeX_ = versionButton->x;
    vexmoorHomeY_ = vexmoorLogo->y;

    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{
             vexmoorLogo, quillstoneLogo, playButton, multiplayerButton, menuButton, versionButton, sorceress}) {
        part->visible = false;
        addChild(part);
    }
    playButton->setOnClick([] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_accept");
        if (auto* m = VX_Main::VXMain) m->switchScreen(m->singlePlayerMenuScreen);
    });
    multiplayerButton->setOnClick([] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_accept");
        auto* m = VX_Main::VXMain;
        if (auto connect = m ? m->screenNamed("connectScreen") : nullptr) m->switchScreen(connect);
    });
    menuButton->setOnClick([] {
        if (auto* m = VX_Main::VXMain; m && m->gameMenu) m->gameMenu->setVisible(true);
    });
    auto openPage = [](const std::string& page) {
        if (auto* m = VX_Main::VXMain) m->openWebPage(page);
    };
    versionButton->setOnClick([openPage] { openPage(kVersionNotesPage); });
    vexmoorLogoClick_ =
        vexmoorLogo->addEventListener(platform::EventType::Click, [openPage](platform::Event&) { openPage(kProductPage); });
    quillstoneLogoClick_ = quillstoneLogo->addEventListener(platform::EventType::Click,
                                                            [openPage](platform::Event&) { openPage(kMakerPage); });
    vexmoorLogo->mouseEnabled = quillstoneLogo->mouseEnabled = true;
    vexmoorLogo->buttonMode = quillstoneLogo->buttonMode = true;
    vexmoorLogo->tabEnabled = quillstoneLogo->tabEnabled = false;
}

// The order is shared: the homes list in transitionIn must match it entry by entry, and
// transitionOut walks it backwards. Both loops also count to a fixed 5, so a new part has to be
// added in all of these places.
std::vector<std::shared_ptr<platform::DisplayObject>> VX_LaunchScreen::rightParts() const {
    return {playButton, multiplayerButton, quillstoneLogo, menuButton, versionButton};
}

// Runs once per frame. A hold of 0 draws the current image and sets the hold to 3; the next three
// calls count it down, and the last of them moves the index on. A new image thus appears every
// fourth call, and the eight repeat after 32.
void VX_LaunchScreen::blitSorceress() {
    if (flameHold_ == 0) {
        if (flameIndex_ < static_cast<int>(flames_.size())) sorceressBitmap->setBitmapData(flames_[flameIndex_]);
        flameHold_ = kFlameHold;
        return;
    }
    if (--flameHold_ == 0) flameIndex_ = (flameIndex_ + 1) % kFlameImages;
}

// The entrance slides whatever the argument says.
void VX_LaunchScreen::transitionIn(bool) {
    VX_SoundEffects::playSound(kTorchSound, kTorchLoops);
    // Steps left from an unfinished exit would go on moving and hiding the parts that are about to
    // enter.
    killTransitionAnimations();
    Animate::killProcess(flameProcess_);
    setTakesInput(true);
    vexmoorLogo->y = -vexmoorLogo->height();
    for (auto& p : rightParts()) p->x = kRightEdge;
    sorceress->x = -sorceress->width();
    vexmoorLogo->visible = true;
    transitionAnimations.push_back(Animate::changeMyPropToOverTime(vexmoorLogo, "y", vexmoorHomeY_, kSlideIn, {},
                                                                   platform::Easing::quadraticOut));
    // Weak, so that waiting steps don't keep the screen alive. shared_from_this needs the screen
    // to be owned by a shared_ptr already, which rules out calling this from the constructor.
    std::weak_ptr<VX_LaunchScreen> self = std::static_pointer_cast<VX_LaunchScreen>(shared_from_this());
    transitionAnimations.push_back(Animate::onFramesElapsed(kRightPartsDelay, [self] {
        auto s = self.lock();
        if (!s) return;
        const std::vector<double> homes = {s->playHomeX_, s->multiplayerHomeX_, s->quillstoneHomeX_, s->menuHomeX_,
                                           s->versionHomeX_};
        s->transitionAnimations.push_back(Animate::overTimeForLoop(kRightPartsGap, 5, [self, homes](int i) {
            auto s2 = self.lock();
            if (!s2) return;
            auto part = s2->rightParts()[static_cast<std::size_t>(i)];
            part->visible = true;
            // Slides started inside a delayed step join the same list, so stopping the transition
            // reaches them too.
            s2->transitionAnimations.push_back(Animate::changeMyPropToOverTime(
                part, "x", homes[static_cast<std::size_t>(i)], kSlideIn, {}, platform::Easing::quadraticOut));
        }));
    }));
    transitionAnimations.push_back(Animate::onFramesElapsed(kSorceressDelay, [self] {
        auto s = self.lock();
        if (!s) return;
        Animate::killProcess(s->flameProcess_);
        s->flameProcess_ = Animate::onFrame([self] {
            if (auto s2 = self.lock()) s2->blitSorceress();
        });
        s->sorceress->visible = true;
        s->transitionAnimations.push_back(Animate::changeMyPropToOverTime(s->sorceress, "x", s->sorceressHomeX_,
                                                                          kSlideIn, {}, platform::Easing::quadraticOut));
    }));
}

void VX_LaunchScreen::transitionOut(bool animate) {
    // Comes before the check below, so the torch stops even when the exit goes no further.
    Animate::killProcess(flameProcess_);
    if (!beginTransitionOut(animate)) return;
    // Makes the callback that hides a part once its slide is over; transitionIn makes the parts
    // visible again.
    auto hideAtEnd = [](const std::shared_ptr<platform::DisplayObject>& p) {
        std::weak_ptr<platform::DisplayObject> w = p;
        return [w] {
            if (auto q = w.lock()) q->visible = false;
        };
    };
    transitionAnimations.push_back(Animate::changeMyPropToOverTime(sorceress, "x", -sorceress->width(), kSlideOut,
                                                                   hideAtEnd(sorceress), platform::Easing::quadraticIn));
    std::weak_ptr<VX_LaunchScreen> self = std::static_pointer_cast<VX_LaunchScreen>(shared_from_this());
    transitionAnimations.push_back(Animate::overTimeForLoop(kRightPartsGap, 5, [self, hideAtEnd](int i) {
        auto s = self.lock();
        if (!s) return;
        auto parts = s->rightParts();
        // Last in, first out: i = 0 takes parts[4], the version button, and i = 4 takes parts[0],
        // the play button.
        auto part = parts[parts.size() - 1 - static_cast<std::size_t>(i)];
        s->transitionAnimations.push_back(Animate::changeMyPropToOverTime(part, "x", kRightEdge, kSlideOut,
                                                                          hideAtEnd(part), platform::Easing::quadraticIn));
    }));
    transitionAnimations.push_back(Animate::onFramesElapsed(kLogoOutDelay, [self, hideAtEnd] {
        auto s = self.lock();
        if (!s) return;
        s->transitionAnimations.push_back(Animate::changeMyPropToOverTime(
            s->vexmoorLogo, "y", -s->vexmoorLogo->height(), kSlideOut, hideAtEnd(s->vexmoorLogo),
            platform::Easing::quadraticIn));
    }));
    transitionAnimations.push_back(Animate::onFramesElapsed(kExitFrames, [self] {
        if (auto s = self.lock()) s->transitionOutComplete();
    }));
}

void VX_LaunchScreen::killTransition() {
    Animate::killProcess(flameProcess_);
    VX_Screen::killTransition();
}

// Processes stop first because their callbacks use the parts released below. The logos lose their
// listeners while they still exist, and the flame bitmap goes before the container that holds it.
void VX_LaunchScreen::destruct() {
    killTransitionAnimations();
    Animate::killProcess(flameProcess_);
    if (vexmoorLogo) vexmoorLogo->removeEventListener(vexmoorLogoClick_);
    if (quillstoneLogo) quillstoneLogo->removeEventListener(quillstoneLogoClick_);
    RM::destruct(playButton);
    RM::destruct(multiplayerButton);
    RM::destruct(menuButton);
    RM::destruct(versionButton);
    RM::destruct(vexmoorLogo);
    RM::destruct(quillstoneLogo);
    RM::destruct(sorceressBitmap);
    RM::destruct(sorceress);
    flames_.clear();
    VX_Screen::destruct();
}
