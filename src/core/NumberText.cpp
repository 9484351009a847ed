/*
 * Converts between text and numbers without consulting the locale for digits or the decimal point.
 * textToNumber is lenient and signals failure with NaN, while parseInteger takes the whole text or
 * nothing. truncateToInt brings a real into the 64-bit range, so its result can follow
 * textToNumber directly, NaN included.
 */
#include "core/NumberText.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Works digit by digit from the left: "1F" gives 1 * 16 + 15 = 31. A double holds the sum, so long
// inputs lose low digits instead of wrapping round. One bad digit makes the whole text NaN.
double parseHex(std::string_view digits) {
    if (digits.empty()) return std::numeric_limits<double>::quiet_NaN();
    double v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::numeric_limits<double>::quiet_NaN();
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

double textToNumber(std::string_view text) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::string_view s = trimBlanks(text);
    if (s.empty()) return 0;
    // The sign is taken off here and applied at the end, so it works for hexadecimal and
    // "Infinity" as well: "-0x10" gives -16. A sign with nothing after it is NaN.
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
        if (s.empty()) return kNaN;
    }
    double v;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        v = parseHex(s.substr(2));
    } else if (s == "Infinity") {
        v = std::numeric_limits<double>::infinity();
    } else {
        // from_chars refuses a sign and accepts "inf"/"nan", so only digit-led forms reach it.
        if (!(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.')) return kNaN;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
        // Trailing characters void the number, so "12abc" is NaN and not 12. A bare "0x" also ends
        // here, since only the "0" is read.
        if (end != s.data() + s.size()) return kNaN;
        if (ec == std::errc::result_out_of_range) {
            // Too large reads as infinity, too small as 0, as a reader of text expects.
            const auto e = s.find_first_of("eE");
            v = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-'
                    ? 0.0
                    : std::numeric_limits<double>::infinity();
        } else if (ec != std::errc()) {
            return kNaN;
        }
    }
    return negative ? -v : v;
}

std::string numberToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also -0
    // Fixed notation keeps whole numbers free of exponents; the shortest form that reads back exactly.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    // When the fixed form does not fit the buffer, the shortest form of either notation is written
    // instead.
    if (ec != std::errc()) {
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        end = r.ptr;
    }
    return std::string(buf, end);
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // One sign only: "+-5" is no number.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return value;
}

std::int64_t truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or beyond it clamps.
    constexpr double kLimit = 9223372036854775808.0;
    // The comparison must include the limit: the largest int64 is 2^63 - 1, and casting 2^63
    // itself would be undefined.
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace platform
