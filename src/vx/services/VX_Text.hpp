#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text routines of the rules engine beside those of Utils.
namespace vxtext {

std::string toLower(std::string_view text);
// Player text (names, chat) made safe inside HTML: & < > " ' become entities.
std::string htmlEscape(std::string_view text);
// The text with every byte that starts no well-formed UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view text);
// Log HTML to plain text: tags removed, entities decoded.
std::string htmlToPlain(std::string_view html);
// "<font color='#RRGGBB'>" for a colour.
std::string fontColor(std::uint32_t color);

}  // namespace vxtext
