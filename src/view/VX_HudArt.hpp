#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"

// What the heads-up pieces share: the palette of the battle screen, text fields in its
// fonts, the dark panels drawn in code, flattening parts into one bitmap, and looking up
// a named part of a layout art piece (made in code when the art lacks it).
namespace vxhud {

inline constexpr std::uint32_t GOLD = 0xE0B050;
inline constexpr std::uint32_t GOLD_DARK = 0x8A6420;
inline constexpr std::uint32_t PARCHMENT = 0xF0E2C0;
inline constexpr std::uint32_t PANEL_TOP = 0x3A3450;
inline constexpr std::uint32_t PANEL_BOTTOM = 0x1E1A2A;
inline constexpr std::uint32_t INK = 0x0E0B14;
inline constexpr std::uint32_t LINK_HOVER = 0xFFCC66;
inline constexpr double DIM = 0.5;  // black at half strength: disabled, eliminated

inline constexpr const char* SERIF = "DejaVu Serif";
inline constexpr const char* SANS = "DejaVu Sans";

// A text field that ignores the pointer unless told otherwise, sized to its text.
std::shared_ptr<platform::TextField> textField(double size, std::uint32_t color, bool bold = false,
                                               const char* font = SANS, const char* align = "left");
// The dark panel of the battle screen: a vertical gradient, a dark rim and a thin gold line.
std::shared_ptr<platform::Shape> panel(double w, double h, double radius = 8, bool goldLine = true);
// The pane of a side or bottom bar: near-black with a faint violet fall, so the panes
// above it stand out.
std::shared_ptr<platform::Shape> barPane(double w, double h);
// A plain filled rectangle (backdrops, strips, borders).
std::shared_ptr<platform::Shape> box(double w, double h, std::uint32_t color, double alpha = 1, double radius = 0);
// Draws the object's children (its own position ignored) into a new w x h bitmap.
std::shared_ptr<platform::BitmapData> flatten(const platform::DisplayObject& parts, unsigned w, unsigned h,
                                              bool smooth = true);
// Replaces the bitmap's data, disposing the previous pixels.
void replaceBitmap(platform::Bitmap& bitmap, std::shared_ptr<platform::BitmapData> data);
// The colour tint of the display tree; strength 0 removes it.
void tint(platform::DisplayObject* obj, std::uint32_t color, double strength);
// Tints the child `tc` of the object's part `teamColor` (or the object's own `tc`).
void tintTeamColor(platform::DisplayObject* art, std::uint32_t color, double strength);
// A named child of a container, or null.
std::shared_ptr<platform::DisplayObject> part(const platform::DisplayObject& art, std::string_view name);
// Art by name through the art library (code-drawn placeholders for names nobody registered).
std::shared_ptr<platform::DisplayObject> art(std::string_view name);
// Registers the code-drawn art of the heads-up pieces under every name still free.
void ensureArtRegistered();
// Player text made safe inside markup: every name another player chose passes here.
std::string escape(std::string_view text);
// "<font color='#RRGGBB'>" for a colour.
std::string fontColor(std::uint32_t color);

}  // namespace vxhud
