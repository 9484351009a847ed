#pragma once

#include <string_view>

namespace platform {

// A name shown to others must look like what it is, whether it names a member or a stored
// map: valid UTF-8 with no invisible character (zero-width, no-break or other special spaces,
// direction marks, format and control characters), no leading or trailing space, no two
// spaces in a row, and letters of one script only besides the common ones (Han with kana or
// Hangul counts as one), so a Cyrillic "а" cannot stand in for a Latin "a".
bool isUnambiguousName(std::string_view name);

}  // namespace platform
