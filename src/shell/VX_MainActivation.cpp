// The controller's answer to the window's life: background and foreground, keep-awake,
// the keyboard focus and the soft keyboard's shift of the display.
#include "shell/VX_Main.hpp"

#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RDrawClip.hpp"
#include "platform/core/Easing.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/TextField.hpp"
#include "platform/window/Desktop.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_AppSettings.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/prompts/VX_Prompt.hpp"
#include "shell/screens/VX_Screen.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/static/VX_SoundEffects.hpp"

// Runs when the controller comes onto a stage it has not yet listened to. The ids gathered in
// stageListeners_ are what removeKeyHandlers later uses to take these listeners off again. Two
// settings decide which groups are added; the focus check at the end runs whatever they say.
void VX_Main::installStageListeners(platform::Stage& s) {
    auto on = [this, &s](const char* type, std::function<void(platform::Event&)> fn) {
        stageListeners_.push_back(s.addEventListener(type, std::move(fn)));
    };
    if (VX_AppSettings::freezeOnDeactivate) {
        // Hidden and unfocused are kept as separate flags because the window can be both at once.
        // If it is shown again but has not got the focus back, clearing windowHidden_ alone may
        // still leave it in the background.
        on(platform::EventType::WindowHidden, [this](platform::Event&) {
            windowHidden_ = true;
            updateActivation();
        });
        on(platform::EventType::WindowShown, [this](platform::Event&) {
            windowHidden_ = false;
            updateActivation();
        });
        on(platform::EventType::Deactivate, [this](platform::Event&) {
            windowUnfocused_ = true;
            updateActivation();
        });
        on(platform::EventType::Activate, [this](platform::Event&) {
            windowUnfocused_ = false;
            updateActivation();
        });
    }
    if (VX_AppSettings::addSoftKeyListeners) {
        on(platform::EventType::FocusOut, [this](platform::Event& e) {
            focusOutHandler(static_cast<platform::FocusEvent&>(e).relatedObject);
        });
        on(platform::EventType::SoftKeyboardActivate, [this](platform::Event&) { softKeyboardActivate(); });
        on(platform::EventType::SoftKeyboardDeactivate, [this](platform::Event&) { softKeyboardDeactivate(); });
    }
    // Ends the process of an earlier call first, so that a second stage does not leave two checks
    // running per frame.
    Animate::killProcess(focusCheckProcess_);
    focusCheckProcess_ = Animate::onFrame([this] { checkStageFocus(); });
}

// ---- background and foreground ----

void VX_Main::updateActivation() {
    // A hidden window always counts as background, an unfocused one only with "pauseOnFocusLoss"
    // on. Comparing with isActivated_ lets the handlers run on a real change alone: Deactivate
    // followed by WindowHidden pauses the battle once.
    const bool background = windowHidden_ || (windowUnfocused_ && setting("pauseOnFocusLoss"));
    if (background && isActivated_)
        deactivateHandler();
    else if (!background && !isActivated_)
        activateHandler();
}

void VX_Main::deactivateHandler() {
    // Set before the rest because toggleMenu reads it: a menu closed in the background must not
    // resume the battle.
    isActivated_ = false;
    VX_SoundEffects::setMuted(true);
    refreshStats();
    platform::Desktop::keepAwake(false);
    VX_SoundEffects::stopMusic();
    platform::FrameClock::instance().setFrameRate(standbyFrameRate);
    useAnimations_ = false;
    // A battle that is ending is left alone here, as it is in activateHandler and toggleMenu.
    if (VXEngine && !gameEnding) VXEngine->pauseGame();
}

void VX_Main::activateHandler() {
    isActivated_ = true;
    VX_SoundEffects::setMuted(false);
    platform::Desktop::keepAwake(true);
    platform::FrameClock::instance().setFrameRate(static_cast<int>(VX_App::originalFrameRate));
    // While a command list runs, animations stay off even though the window is back.
    if (!runningCommandList_) useAnimations_ = true;
    // Music only while the battle runs: not in the menus, not once the winner is known.
    if (setting("playMusic") && gameStatus_ == 1) VX_SoundEffects::playMusic();
    // An open menu has paused the battle on its own account, so coming to the foreground must not
    // resume it. Closing the menu does that, through toggleMenu.
    const bool menuOpen = gameMenu && gameMenu->isOpen();
    if (!menuOpen && VXEngine && !gameEnding) VXEngine->resumeGame();
    // A battle whose creation fell into the background is built now.
    if (VXEngine && !VXEngine->gameInitialized) VXEngine->initGame();
}

// ---- the keyboard focus and the soft keyboard ----

void VX_Main::checkStageFocus() {
    platform::Stage* s = stage();
    if (!s) return;
    platform::DisplayObject* focused = s->focus();
    // An object taken off the display can still be held as the focus. Such a focus is dropped
    // within a frame; the stage itself and objects still on it keep theirs.
    if (focused && focused != s && focused->stage() != s) s->setFocus(nullptr);
}

namespace {
bool wantsSoftKeyboard(const platform::DisplayObject* object) {
    const auto* field = dynamic_cast<const platform::TextField*>(object);
    return field && field->needsSoftKeyboard;
}
}  // namespace

void VX_Main::focusOutHandler(const platform::DisplayObject* newFocus) {
    if (!platform::Desktop::hasScreenKeyboard()) return;
    // Going from one field to another that wants the keyboard keeps the display shifted, so it
    // does not slide down and up again between them. No new focus, or one of another kind, brings
    // it back.
    if (!newFocus || !wantsSoftKeyboard(newFocus)) closeSoftKeyboard();
}

void VX_Main::softKeyboardActivate() {
    if (!platform::Desktop::hasScreenKeyboard()) return;
    softkeyboardActive = true;
    openSoftkeyboard(stage() ? stage()->focus() : nullptr);
}

void VX_Main::softKeyboardDeactivate() {
    if (!platform::Desktop::hasScreenKeyboard()) return;
    softkeyboardActive = false;
    closeSoftKeyboard();
}

// Walks the tree depth first, in child order. moveFocus takes this order as its Tab order, so
// changing the walk changes where Tab goes.
void VX_Main::collectInputFields(platform::DisplayObject& node, std::vector<platform::DisplayObject*>& fields) const {
    if (auto* field = dynamic_cast<platform::TextField*>(&node);
        field && field->type() == platform::TextField::Type::Input)
        fields.push_back(field);
    if (auto* container = dynamic_cast<platform::DisplayObjectContainer*>(&node))
        for (const auto& child : container->children()) collectInputFields(*child, fields);
}

void VX_Main::openSoftkeyboard(platform::DisplayObject* target) {
    if (!target || !stage()) return;
    // Measured without the shift in effect, so a second opening aims at the same place.
    const double shift = y;
    double top = 0, height = 0;
    const double scale = activeScreen ? activeScreen->scaleY : 1;
    // Picks the area to keep in view: the whole prompt if one is open, else the focused object in
    // a battle, else an input field of the screen.
    if (activePrompt) {
        top = activePrompt->localToGlobal({0, 0}).y - shift;
        height = activePrompt->drawHeight();
    } else if (VXEngine) {
        top = target->localToGlobal({0, 0}).y - shift;
        height = target->height() * scale;
    } else if (activeScreen) {
        // The lowest input field of the screen, whichever has the focus.
        std::vector<platform::DisplayObject*> fields;
        collectInputFields(*activeScreen, fields);
        for (platform::DisplayObject* field : fields) {
            const double bottom = field->localToGlobal({0, 0}).y - shift + field->height() * scale;
            // The lowest bottom edge so far wins, and a tie keeps the earlier field.
            if (bottom <= top + height) continue;
            platform::DisplayObject* area = field;
            double areaHeight = field->height() * scale;
            // A field inside a clip is represented by the clip, since its own height may reach
            // beyond the part that shows.
            if (auto* clip = dynamic_cast<RDrawClip*>(field->parent())) {
                area = clip;
                areaHeight = clip->drawHeight() * scale;
            }
            top = area->localToGlobal({0, 0}).y - shift;
            height = areaHeight;
        }
    }
    // The lower half of the stage is treated as covered by the keyboard, so an area ending at or
    // above the middle needs no shift.
    const double half = std::floor(VX_App::stageHeight / 2);
    if (top + height <= half) return;
    stopSoftKeyboardShift();
    auto self = std::static_pointer_cast<VX_Main>(shared_from_this());
    // On a stage 480 high, half is 240. An area with top 300 and height 40 gives 240 - 300 - 40 =
    // -100, less the margin, so its bottom edge comes to rest just above the middle.
    softKeyboardShift_ = Animate::changeMyPropToOverTime(self, "y", half - top - height - kSoftKeyboardMargin,
                                                         kSoftKeyboardShiftFrames, {}, platform::Easing::quadraticOut);
}

void VX_Main::closeSoftKeyboard() {
    // Stopped before y is tested, because an opening shift may still be on its way. The return
    // then starts from wherever y stands.
    stopSoftKeyboardShift();
    if (y == 0) return;
    auto self = std::static_pointer_cast<VX_Main>(shared_from_this());
    softKeyboardShift_ =
        Animate::changeMyPropToOverTime(self, "y", 0, kSoftKeyboardShiftFrames, {}, platform::Easing::quadraticOut);
}

// Opening and closing both call this before they start their own shift, so that two animations
// never pull y in different directions.
void VX_Main::stopSoftKeyboardShift() {
    Animate::killProcess(softKeyboardShift_);
    softKeyboardShift_.reset();
}
