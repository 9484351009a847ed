// The controller's side of the settings: where the overlay menu lives, the frame counter,
// the readers that ask the settings panel's controls, and the keys and focus around the
// menu and the prompts.
#include "shell/VX_Main.hpp"

#include <algorithm>
#include <utility>

#include "foundation/Animate.hpp"
#include "foundation/RDrawClip.hpp"
#include "foundation/RM.hpp"
#include "foundation/RSystemCheck.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Stage.hpp"
#include "platform/input/KeyCodes.hpp"
#include "shell/prompts/VX_Prompt.hpp"
#include "shell/VX_App.hpp"
#include "vx/VX_Engine.hpp"
#include "platform/text/TextField.hpp"
#include "platform/window/Desktop.hpp"
#include "shell/menu/VX_MainMenu.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/menu/VX_SettingsMenu.hpp"
#include "shell/screens/VX_Screen.hpp"
#include "foundation/RScaler.hpp"

namespace {
constexpr std::uint32_t kFpsColour = 0x00FF00;
constexpr double kFpsInset = 2;
constexpr double kHighDpi = 96;
constexpr double kMenuDpiScale = 2.0 / 3.0;
}

void VX_Main::createGameMenu() {
    gameMenu = std::make_shared<VX_Menu>(*this);
    if (mySharedObject.has("gS"))
        gameMenu->loadSettings();
    else
        gameMenu->setDefaults();
}

bool VX_Main::settingFromMenu(const std::string& name, bool& on) const {
    if (!gameMenu) return false;
    auto toggle = gameMenu->settingsMenu->toggle(name);
    if (!toggle) return false;
    on = toggle->selected();
    return true;
}

void VX_Main::setSetting(const std::string& name, bool on) {
    if (!gameMenu) return;
    if (auto toggle = gameMenu->settingsMenu->toggle(name)) toggle->setSelected(on);
}

void VX_Main::saveSettings() {
    if (gameMenu) gameMenu->saveSettings();
}

void VX_Main::showFPS(bool on) {
    if (!on) {
        if (fpsCounter) RM::destruct(fpsCounter);
        fpsCounter.reset();
        return;
    }
    if (fpsCounter) return;
    // Memory and frames, in green, just inside the top-left corner, above every layer.
    fpsCounter = std::make_shared<RSystemCheck>(kFpsColour, true, true);
    fpsCounter->name = "fpsCounter";
    fpsCounter->x = kFpsInset;
    fpsCounter->y = kFpsInset;
    addChild(fpsCounter);
}

void VX_Main::toggleMenu(bool on) {
    platform::Stage* s = stage();
    if (on && !gameMenu->parent() && s) {
        // The field typed in under the menu waits for it to close.
        menuFocus_.reset();
        if (s->focus() && s->focus() != s) menuFocus_ = s->focus()->weak_from_this();
        if (!takesInput(s->focus())) s->setFocus(nullptr);
    }
    if (!on) {
        auto focus = menuFocus_.lock();
        menuFocus_.reset();
        if (focus && s && !activePrompt && focus->stage() == s) s->setFocus(focus.get());
    }
    if (on) {
        menuDisabler->setWidth(VX_App::stageWidth);
        menuDisabler->setHeight(VX_App::stageHeight);
        if (!menuDisabler->parent()) menuLayer->addChild(menuDisabler);
        if (!gameMenu->parent()) menuLayer->addChild(gameMenu);
        centerMenu();
        if (VXEngine && !gameEnding) VXEngine->pauseGame();
    } else {
        menuLayer->removeChildren();
        if (VXEngine && !gameEnding && isActivated_) VXEngine->resumeGame();
    }
}

void VX_Main::toggleGameMenu() {
    if (gameMenu) gameMenu->setVisible(!gameMenu->isOpen());
}

void VX_Main::setSurrenderButton(bool on) {
    if (gameMenu && gameMenu->mainMenu && gameMenu->mainMenu->surrenderButton)
        gameMenu->mainMenu->surrenderButton->setIsEnabled(on);
}

double VX_Main::overlayScale(double width, double height, double stageW, double stageH, unsigned dpi,
                             bool smallScreen) {
    if (width <= 0 || height <= 0 || stageW <= 0 || stageH <= 0) return 1;
    double scale = 1;
    if (width > stageW || height > stageH || smallScreen)
        scale = stageH / VX_App::origScreenHeight;
    else if (dpi > kHighDpi)
        scale = stageH / VX_App::origScreenHeight * kMenuDpiScale;
    // The height rule is made for landscape stages: a panel never comes out wider or taller
    // than the stage it is shown on.
    return std::min({scale, stageW / width, stageH / height});
}

void VX_Main::centerMenu() {
    if (!gameMenu) return;
    const double sw = VX_App::stageWidth, sh = VX_App::stageHeight;
    if (sw <= 0 || sh <= 0) return;
    // Each panel by its own authored size: the settings panel is wider than the main one.
    auto scaleFor = [&](const RScaler& panel) {
        return overlayScale(panel.originalWidth(), panel.originalHeight(), sw, sh, VX_App::screenDPI,
                            VX_App::isSmallScreen());
    };
    gameMenu->setPanelScales(scaleFor(*gameMenu->mainMenu), scaleFor(*gameMenu->settingsMenu));
    gameMenu->draw();
    gameMenu->x = static_cast<int>((sw - gameMenu->drawWidth()) / 2);
    gameMenu->y = static_cast<int>((sh - gameMenu->drawHeight()) / 2);
    RDrawClip::redrawForScale(*gameMenu);
}

void VX_Main::openWebPage(const std::string& url) { platform::Desktop::openWebPage(url); }

// ---- menu keys ----

bool VX_Main::isMenuKey(int keyCode, bool shift) {
    return (keyCode == platform::KeyCode::Home && !shift) || keyCode == kMenuKeyCode ||
           keyCode == platform::KeyCode::Menu;
}

void VX_Main::installKeyHandlers() {
    addEventListener(platform::EventType::AddedToStage, [this](platform::Event&) {
        platform::Stage* s = stage();
        if (!s || keyStage_.lock().get() == s) return;
        keyStage_ = std::static_pointer_cast<platform::Stage>(s->shared_from_this());
        keyListener_ = s->addEventListener(platform::EventType::KeyDown, [this](platform::Event& e) {
            keyDownHandler(static_cast<platform::KeyboardEvent&>(e));
        });
        installStageListeners(*s);
    });
    // Keys and typing aimed at an object of this tree pass here first: the menu keys and Tab
    // are taken here, and nothing reaches a field under the open menu or prompt.
    addEventListener(
        platform::EventType::KeyDown,
        [this](platform::Event& e) { menuKeyHandler(static_cast<platform::KeyboardEvent&>(e)); }, true);
    addEventListener(
        platform::EventType::TextInput,
        [this](platform::Event& e) {
            if (!takesInput(e.targetObject())) e.stopPropagation();
        },
        true);
}

void VX_Main::removeKeyHandlers() {
    if (auto s = keyStage_.lock()) {
        if (keyListener_) s->removeEventListener(keyListener_);
        for (auto id : stageListeners_) s->removeEventListener(id);
    }
    stageListeners_.clear();
    keyListener_ = 0;
    Animate::killProcess(focusCheckProcess_);
    Animate::killProcess(softKeyboardShift_);
}

platform::DisplayObjectContainer* VX_Main::inputLayer() const {
    if (activePrompt) return activePrompt.get();
    if (gameMenu && gameMenu->isOpen()) return gameMenu.get();
    return nullptr;
}

bool VX_Main::takesInput(const platform::DisplayObject* target) const {
    const platform::DisplayObjectContainer* layer = inputLayer();
    if (!layer || !target) return true;
    for (const platform::DisplayObject* n = target; n; n = n->parent())
        if (n == layer) return true;
    return false;
}

void VX_Main::menuKeyHandler(platform::KeyboardEvent& e) {
    keyPrompt_ = activePrompt;
    keyFromField_ = false;
    if (isMenuKey(e.keyCode, e.shiftKey)) {
        if (gameMenu) gameMenu->setVisible(!gameMenu->isOpen());
        e.stopPropagation();
        return;
    }
    if (e.keyCode == platform::KeyCode::Tab) {
        moveFocus(e.shiftKey ? -1 : 1);
        e.stopPropagation();
        return;
    }
    if (takesInput(e.targetObject())) {
        // On to the field's own listeners, then to the stage (keyDownHandler).
        keyFromField_ = true;
        return;
    }
    // A field under the prompt or the menu hears nothing; the prompt still answers Enter.
    e.stopPropagation();
    if (activePrompt && e.keyCode == platform::KeyCode::Enter && !e.shiftKey) {
        auto prompt = activePrompt;  // the press may close it
        if (prompt->onEnterPress) prompt->onEnterPress();
    }
}

void VX_Main::keyDownHandler(platform::KeyboardEvent& e) {
    if (isMenuKey(e.keyCode, e.shiftKey)) {
        if (gameMenu) gameMenu->setVisible(!gameMenu->isOpen());
        e.stopPropagation();
        return;
    }
    // A field's Enter that opened a prompt (a form sent) does not confirm that prompt too.
    const bool fromField = std::exchange(keyFromField_, false);
    const bool promptBeforeKey = !fromField || keyPrompt_.lock() == activePrompt;
    keyPrompt_.reset();
    if (e.keyCode == platform::KeyCode::Tab && e.targetObject() == stage()) {
        moveFocus(e.shiftKey ? -1 : 1);
        return;
    }
    if (activePrompt && promptBeforeKey && e.keyCode == platform::KeyCode::Enter && !e.shiftKey) {
        auto prompt = activePrompt;  // the press may close it
        if (prompt->onEnterPress) prompt->onEnterPress();
        // The Enter was the prompt's: the battle's keys must not read it as "open the chat"
        // once the prompt has closed.
        e.stopImmediatePropagation();
    }
}

namespace {
bool shownOnStage(const platform::DisplayObject& node) {
    for (const platform::DisplayObject* n = &node; n; n = n->parent())
        if (!n->visible || n->alpha <= 0 || !n->tabEnabled) return false;
    return node.stage() != nullptr;
}
}  // namespace

void VX_Main::moveFocus(int step) {
    platform::Stage* s = stage();
    platform::DisplayObject* scope = inputLayer();
    if (!scope) scope = activeScreen.get();
    if (!s || !scope) return;
    std::vector<platform::DisplayObject*> fields;
    collectInputFields(*scope, fields);
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const platform::DisplayObject* f) { return !shownOnStage(*f); }),
                 fields.end());
    if (fields.empty()) return;
    const auto n = static_cast<int>(fields.size());
    const auto at = std::find(fields.begin(), fields.end(), s->focus());
    int next = step > 0 ? 0 : n - 1;
    if (at != fields.end()) next = ((static_cast<int>(at - fields.begin()) + step) % n + n) % n;
    s->setFocus(fields[static_cast<std::size_t>(next)]);
}
