#pragma once

#include <string>
#include <string_view>

namespace vxserver {

// A player name may hold no separator of the command texts ("|", "=", ",", ";",
// ":", "$", "~"), no markup ("<", ">", "&", quotes, "\\"), no control
// character, and no trailing space; 1 to 24 bytes.
bool isValidPlayerName(std::string_view name);
// 40 lower-case hexadecimal digits.
bool isLoginDigest(std::string_view text);
// A variable name: 1 to 32 of [A-Za-z0-9_].
bool isValidVariableName(std::string_view name);
// A room name: 1 to 32 bytes, no control character, separator or markup.
bool isValidRoomName(std::string_view name);
// Chat text made safe for clients that show it as HTML: "&", "<" and ">" escaped,
// control characters dropped, cut to `maxLength` bytes on a character boundary.
std::string filterChat(std::string_view text, std::size_t maxLength);
// Case-insensitive comparison of ASCII letters.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Removes the separators of the summary records from a value.
std::string stripSeparators(std::string_view value);
// Removes markup from a value shown to others: tags, and any "<", ">" or "&" left.
std::string stripMarkup(std::string_view value);
// The form names are compared in: Unicode NFKC with case folding ("WANDERER" and the
// full-width "Ｗａｎｄｅｒｅｒ" fold alike). Invalid UTF-8 folds to itself, lower-cased.
std::string foldName(std::string_view name);
// A member's name must look like what it is: valid UTF-8 with no invisible character
// (zero-width, no-break or other special spaces, direction marks, format characters), no
// leading or trailing space, no two spaces in a row, and letters of one script only besides
// the common ones (Han with kana or Hangul counts as one), so a Cyrillic "а" cannot stand in
// for a Latin "a".
bool isUnambiguousName(std::string_view name);

}  // namespace vxserver
