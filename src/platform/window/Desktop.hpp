#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// What the program asks of the desktop around its window: keeping the screen awake,
// opening a web page in the browser, and whether the device has an on-screen keyboard.
// Headless (the default) each request only writes a trace; the window host installs the
// SDL backend while its window is open. Game code reaches the desktop only here.
class Desktop {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        // Holds the screen saver off (true) or lets it run again (false); false when refused.
        virtual bool keepAwake(bool on) = 0;
        // Opens a checked web address; false when the desktop refused.
        virtual bool openUrl(const std::string& url) = 0;
        virtual bool hasScreenKeyboard() const = 0;
    };

    Desktop() = delete;

    // Keep-awake while the window is active, the normal idle mode while it is not.
    static bool keepAwake(bool on);
    // Opens an http(s) address in a new window of the desktop's browser; any other address
    // is refused with a trace. False when refused.
    static bool openWebPage(const std::string& url);
    // True where an on-screen keyboard shows for typing (touch devices).
    static bool hasScreenKeyboard();
    // Whether keep-awake was last asked for (true) or released (false).
    static bool keptAwake();

    // Installs a backend (null: the headless one); returns the one it replaces.
    static std::shared_ptr<Backend> install(std::shared_ptr<Backend> backend);
    // The headless backend: every request is a trace line and succeeds.
    static std::shared_ptr<Backend> headless();
    // The backend over SDL (SDL_DisableScreenSaver, SDL_OpenURL, SDL_HasScreenKeyboardSupport).
    static std::shared_ptr<Backend> sdl();
};

// An address the browser may be asked to open: "http://" or "https://" (any letter case)
// followed by a host, with no space, control character, quote or angle bracket anywhere.
bool isWebAddress(std::string_view url);

}  // namespace platform
