#include "platform/window/Desktop.hpp"

#include <SDL.h>

#include "platform/core/Trace.hpp"

// Apart from the headless desktop, so that only programs with a window link SDL.
namespace platform {

namespace {

class SdlDesktop : public Desktop::Backend {
public:
    bool keepAwake(bool on) override {
        if (on) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        return SDL_IsScreenSaverEnabled() != (on ? SDL_TRUE : SDL_FALSE);
    }
    bool openUrl(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        trace(std::string("Desktop: the browser did not open ") + url + ": " + SDL_GetError());
        return false;
    }
    bool hasScreenKeyboard() const override { return SDL_HasScreenKeyboardSupport() == SDL_TRUE; }
};

}  // namespace

std::shared_ptr<Desktop::Backend> Desktop::sdl() { return std::make_shared<SdlDesktop>(); }

}  // namespace platform
