#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text routines the rules engine needs. Stand-ins for the foundation's Utils
// routines of the same names until those land.
namespace vxtext {

// "'#RRGGBB'" with the single quotes, upper-case digits.
std::string rgbToHtmlHex(std::uint32_t rgb);
// The number left-padded with zeros to at least `digits` characters.
std::string formatNumDigits(std::int64_t number, int digits);
// English number words with capitals, 0 gives empty text (used for 2..999).
std::string numToWord(int n);
std::string toLower(std::string_view text);
// Player text (names, chat) made safe inside HTML: & < > " ' become entities.
std::string htmlEscape(std::string_view text);
// Log HTML to plain text: tags removed, entities decoded.
std::string htmlToPlain(std::string_view html);

}  // namespace vxtext
