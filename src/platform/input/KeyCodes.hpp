#pragma once

namespace platform {

// The US key codes that key events carry.
namespace KeyCode {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;  // F1..F24 are 112..135
// The device's menu and back keys (touch devices).
inline constexpr int Menu = 16777234;
inline constexpr int Back = 16777238;
}  // namespace KeyCode

// The US key code of an SDL key symbol (SDL_Keycode value); 0 when it has none.
int keyCodeFromSdl(int sdlKeycode);

}  // namespace platform
