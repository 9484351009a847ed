#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The numeric value of a text as readers take it: surrounding blanks ignored, decimal or
// exponent form, or "0x" hexadecimal; empty or blank text gives 0; anything else gives NaN.
double textToNumber(std::string_view text);
// The shortest decimal text of a real that reads back to the same value ("3", "0.1",
// "-2.5"); NaN gives "NaN" and the infinities "Infinity" and "-Infinity".
std::string numberToText(double value);
// A whole decimal number, an optional sign and digits and nothing else ("12abc", " 12" and
// "1e3" are none); nothing also when it does not fit.
std::optional<std::int64_t> parseInteger(std::string_view text);
// A real cut toward zero into a whole number; NaN gives 0, out-of-range values the nearest limit.
std::int64_t truncateToInt(double value);

}  // namespace platform
