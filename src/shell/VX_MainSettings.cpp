// The controller's side of the settings: where the overlay menu lives, the frame counter,
// and the readers that ask the settings panel's controls.
#include "shell/VX_Main.hpp"

#include "foundation/Animate.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/Clock.hpp"
#include "platform/text/TextField.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/menu/VX_SettingsMenu.hpp"

namespace {
constexpr int kFpsSampleFrames = 40;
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
