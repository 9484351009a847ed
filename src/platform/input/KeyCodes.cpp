/*
 * Translates SDL key symbols to US key codes by offset within the runs that SDL numbers
 * consecutively, then by a switch for the scattered symbols, with 0 as the answer for anything
 * else.
 */
#include "platform/input/KeyCodes.hpp"

#include <SDL.h>

namespace platform {

int keyCodeFromSdl(int k) {
    // SDL letter symbols are the lower-case characters, while the key code is the upper-case one:
    // SDLK_c is two past SDLK_a and gives 'A' + 2 = 67.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return k;
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode::F1 + (k - SDLK_F1);
    // SDL's F13 does not follow its F12 directly, so this run has its own base: F13 gives 112 + 12
    // + 0 = 124.
    if (k >= SDLK_F13 && k <= SDLK_F24) return KeyCode::F1 + 12 + (k - SDLK_F13);
    // SDL places keypad 0 after keypad 9, so 0 is left to the switch; keypad 5 gives 97 + 4 = 101.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_KP_0: return 96;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KeyCode::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KeyCode::Control;
    case SDLK_LALT:
    case SDLK_RALT: return KeyCode::Alt;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_END: return KeyCode::End;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyCode::Menu;
    case SDLK_AC_BACK: return KeyCode::Back;
    default: return 0;
    }
}

}  // namespace platform
