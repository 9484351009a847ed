// The controller's side of the settings: where the overlay menu lives, the frame counter,
// and the readers that ask the settings panel's controls.
#include "shell/VX_Main.hpp"

#include "foundation/Animate.hpp"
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
#include "shell/menu/VX_Menu.hpp"
#include "shell/menu/VX_SettingsMenu.hpp"

namespace {
constexpr int kFpsSampleFrames = 40;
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
        Animate::killProcess(fpsProcess_);
        if (fpsCounter) removeChild(fpsCounter.get());
        fpsCounter.reset();
        return;
    }
    if (fpsCounter) return;
    fpsCounter = std::make_shared<platform::TextField>();
    fpsCounter->name = "fpsCounter";
    platform::TextFormat format;
    format.size = 12;
    format.color = 0xFFFF66;
    fpsCounter->setDefaultTextFormat(format);
    fpsCounter->setWidth(120);
    fpsCounter->setHeight(18);
    fpsCounter->mouseEnabled = false;
    fpsCounter->setText("FPS: -");
    addChild(fpsCounter);
    auto frames = std::make_shared<int>(0);
    auto since = std::make_shared<std::int64_t>(platform::Clock::nowMs());
    fpsProcess_ = Animate::onFrame([this, frames, since] {
        if (++*frames < kFpsSampleFrames || !fpsCounter) return;
        const std::int64_t now = platform::Clock::nowMs();
        const double seconds = double(std::max<std::int64_t>(1, now - *since)) / 1000.0;
        fpsCounter->setText("FPS: " + std::to_string(int(*frames / seconds + 0.5)));
        *frames = 0;
        *since = now;
    });
}

void VX_Main::toggleMenu(bool on) {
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

void VX_Main::centerMenu() {
    if (!gameMenu) return;
    const double sw = VX_App::stageWidth, sh = VX_App::stageHeight;
    if (sw <= 0 || sh <= 0) return;
    double scale = 1;
    if (gameMenu->originalWidth() > sw || gameMenu->originalHeight() > sh || VX_App::isSmallScreen())
        scale = sh / VX_App::origScreenHeight;
    else if (VX_App::screenDPI > kHighDpi)
        scale = sh / VX_App::origScreenHeight * kMenuDpiScale;
    gameMenu->setScale(scale);
    gameMenu->draw();
    gameMenu->x = static_cast<int>((sw - gameMenu->drawWidth()) / 2);
    gameMenu->y = static_cast<int>((sh - gameMenu->drawHeight()) / 2);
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

void VX_Main::keyDownHandler(platform::KeyboardEvent& e) {
    if (isMenuKey(e.keyCode, e.shiftKey)) {
        if (gameMenu) gameMenu->setVisible(!gameMenu->isOpen());
        e.stopPropagation();
        return;
    }
    if (activePrompt && e.keyCode == platform::KeyCode::Enter && !e.shiftKey) {
        auto prompt = activePrompt;  // the press may close it
        if (prompt->onEnterPress) prompt->onEnterPress();
        // The Enter was the prompt's: the battle's keys must not read it as "open the chat"
        // once the prompt has closed.
        e.stopImmediatePropagation();
    }
}
