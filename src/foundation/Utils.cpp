/*
 * Converts, rounds, counts and formats values for other code, and forwards some codec and display
 * work to the platform layer and RM. The odds build on each other: xOrMoreSuccess() sums
 * binomialProbability(), which uses combination(), which uses factorial(), which turns to gamma()
 * for fractions. The date text likewise reuses the clock text. No results are kept between calls
 * here except the key table, which is built at its first use.
 */
#include "foundation/Utils.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "foundation/RM.hpp"
#include "platform/display/DisplayObject.hpp"

using platform::numberToText;

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast matters because std::toupper is undefined for negative values, which a plain char
    // may hold.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The index is the number itself. The empty entry at 0 is what makes numToWord(0) return an empty
// text.
constexpr std::array<const char*, 21> kSmallWords = {
    "",        "One",     "Two",       "Three",    "Four",     "Five",    "Six",
    "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
    "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen", "Twenty"};
// Indexed by the tens digit. The first two entries are never read, because numbers up to 20 come
// from the table above.
constexpr std::array<const char*, 10> kTensWords = {"",      "",      "Twenty",  "Thirty", "Forty",
                                                    "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

constexpr double kLanczosCoefficients[6] = {76.18009172947146,     -86.50532032941678,
                                            24.01409824083091,     -1.231739572450155,
                                            0.001208650973866179, -0.000005395239384953};
constexpr double kSqrtTwoPi = 2.5066282746310007;
constexpr const char* kNegativeInput = "Input argument must be >= 0 .";

std::string twoDigits(int v) {
    char buf[16];
    // Pads but never cuts: 7 gives "07" and 123 stays "123". The buffer has room for any 32-bit
    // int.
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

}  // namespace

// ---- Codec ----

std::string Utils::objectToString(const FlatRecord& record, std::string_view pairSep, std::string_view keySep) {
    return platform::writeFlatRecord(record, pairSep, keySep);
}

FlatRecord Utils::stringToObject(std::string_view text, std::string_view pairSep, std::string_view keySep) {
    return platform::readFlatRecord(text, pairSep, keySep);
}

bool Utils::stringToBool(std::string_view text) { return platform::textToBool(text); }

bool Utils::stringToBool(const char* text) {
    // The test has to come first, since building a string_view from a null pointer is undefined.
    if (!text) throw std::invalid_argument("stringToBool: no text");
    return stringToBool(std::string_view(text));
}

bool Utils::stringToBool(const std::optional<std::string>& text) {
    if (!text) throw std::invalid_argument("stringToBool: no text");
    return stringToBool(std::string_view(*text));
}

// ---- Lists ----

std::vector<int> Utils::createRandomIndexArray(int n) {
    std::vector<int> out;
    if (n <= 0) return out;
    out.reserve(static_cast<size_t>(n));
    std::vector<bool> held(static_cast<size_t>(n), false);
    // Draw until every index is held, keeping each first draw.
    while (static_cast<int>(out.size()) < n) {
        int draw = static_cast<int>(std::floor(platform::Random::uniform() * n));
        // Keeps the index in range should the product ever reach n.
        if (draw >= n) draw = n - 1;
        // Repeats are thrown away, so for n = 3 the draws 2, 2, 0, 1 give 2, 0, 1. Repeats become
        // frequent near the end, so long lists need many more than n draws.
        if (held[static_cast<size_t>(draw)]) continue;
        held[static_cast<size_t>(draw)] = true;
        out.push_back(draw);
    }
    return out;
}

int Utils::indexOfData(const platform::ItemList& list, const platform::ItemValue& value) {
    for (int i = 0; i < list.length(); ++i)
        if (list.getItemAt(i)->data.looseEquals(value)) return i;
    return -1;
}

// ---- Numbers ----

double Utils::getRandomNumber(double low, double high) { return low + platform::Random::uniform() * (high - low); }

double Utils::roundToPlaces(double number, int places) {
    if (places < 0) places = 0;
    // Keeps one digit more than asked for, to decide the rounding. For 2.75 and one place, scaled
    // is 275, the last digit is 5, and whole goes from 27 to 28, giving 2.8.
    const double scaled = std::trunc(number * std::pow(10.0, places + 1));
    const double lastDigit = std::fabs(std::fmod(scaled, 10.0));
    double whole = std::trunc(scaled / 10.0);
    // The step follows the sign, so -2.75 gives -2.8.
    if (lastDigit >= 5) whole += number < 0 ? -1 : 1;
    return whole / std::pow(10.0, places);
}

std::string Utils::numToWord(std::int64_t n) {
    if (n < 0) return {};
    if (n <= 20) return kSmallWords[static_cast<size_t>(n)];
    if (n < 100) {
        std::string out = kTensWords[static_cast<size_t>(n / 10)];
        // A zero unit is skipped, so 40 gives "Forty" without a trailing blank, and 42 gives
        // "Forty Two".
        if (n % 10) out += std::string(" ") + kSmallWords[static_cast<size_t>(n % 10)];
        return out;
    }
    if (n < 1000) {
        std::string out = std::string(kSmallWords[static_cast<size_t>(n / 100)]) + " Hundred";
        // The rest below 100 goes through the same method again: 342 adds the words for 42, while
        // 300 adds nothing.
        if (n % 100) out.append(" ").append(numToWord(n % 100));
        return out;
    }
    // No caller counts this high; the digits serve as words.
    return std::to_string(n);
}

double Utils::xOrMoreSuccess(double x, double n, double p) {
    if (x > n) return 0;
    double sum = 0;
    // Steps by 1 from x up to n, so a real n of 2.5 with x = 1 adds the terms for 1 and 2. With x
    // = 1, n = 2 and p = 0.5 the sum is 0.5 + 0.25 = 0.75.
    for (double k = x; k <= n; k += 1) sum += binomialProbability(k, n, p);
    return sum;
}

double Utils::binomialProbability(double k, double n, double p) {
    return combination(n, k) * std::pow(p, k) * std::pow(1 - p, n - k);
}

// For 4 and 2 this is 24 / (2 * 2) = 6. The full factorials are formed first and 171! exceeds the
// range of a double, so a whole n has to stay at 170 or below. A whole k above n throws through
// factorial(n - k).
double Utils::combination(double n, double k) { return factorial(n) / (factorial(k) * factorial(n - k)); }

double Utils::factorial(double x) {
    // Whole numbers in the 32-bit range are multiplied out; all else goes through gamma().
    const bool whole = std::isfinite(x) && x == std::trunc(x) && x >= -2147483648.0 && x <= 2147483647.0;
    if (whole) {
        if (x < 0) throw std::invalid_argument(kNegativeInput);
        double product = 1;
        for (double i = 2; i <= x; i += 1) product *= i;
        return product;
    }
    // An x of 0.5 gives gamma(1.5), about 0.886. A fraction between -1 and 0 is accepted too,
    // because only x + 1 must not be negative. NaN passes through as NaN.
    return gamma(x + 1);
}

double Utils::gamma(double x) {
    if (x < 0) throw std::invalid_argument(kNegativeInput);
    // An x of 0 gives infinity, because lnGamma() divides by x.
    return std::exp(lnGamma(x));
}

double Utils::lnGamma(double x) {
    if (x < 0) throw std::invalid_argument(kNegativeInput);
    double y = x;
    double t = x + 5.5;
    // The logarithm takes t as it was before the subtraction, so this cannot be split by changing
    // t first.
    t -= (x + 0.5) * std::log(t);
    double s = 1.000000000190015;
    // The coefficients are tied to their order: the first is divided by x + 1, the last by x + 6.
    for (double c : kLanczosCoefficients) {
        y += 1;
        s += c / y;
    }
    return -t + std::log(kSqrtTwoPi * s / x);
}

// ---- Display ----

void Utils::removeAllChildren(platform::DisplayObjectContainer* container) { RM::removeAllChildren(container); }

void Utils::removeFromDisplay(platform::DisplayObject* obj) { RM::removeFromDisplay(obj); }

void Utils::stopAllInClip(platform::DisplayObject* obj) { RM::stopAllInClip(obj); }

void Utils::playAllInClip(platform::DisplayObject* obj) {
    if (!obj) return;
    // The object itself starts before its children, and the walk goes down through every nested
    // container.
    obj->playTimeline();
    if (auto* container = dynamic_cast<platform::DisplayObjectContainer*>(obj))
        for (int i = 0; i < container->numChildren(); ++i) playAllInClip(container->getChildAt(i).get());
}

void Utils::tintClip(platform::DisplayObject* obj, std::uint32_t colour, double amount) {
    if (!obj) return;
    // With amount 0.25 and colour 0xFF8000, each channel keeps 0.75 of its value and the offsets
    // are 63.75, 32 and 0. An amount of 1 leaves only the tint colour. The amount is not clamped,
    // so callers keep it between 0 and 1.
    const double keep = 1 - amount;
    platform::ColorTransform tint;
    tint.redMultiplier = tint.greenMultiplier = tint.blueMultiplier = keep;
    tint.redOffset = amount * ((colour >> 16) & 0xFF);
    tint.greenOffset = amount * ((colour >> 8) & 0xFF);
    tint.blueOffset = amount * (colour & 0xFF);
    obj->colorTransform = tint;
}

// ---- Colours ----

std::string Utils::rgbToHtmlHex(std::uint32_t colour) {
    char buf[16];
    // The mask drops bits above the 24 colour bits, which would otherwise add digits: 0x80FF0000
    // gives '#FF0000'.
    std::snprintf(buf, sizeof buf, "'#%06X'", static_cast<unsigned>(colour & 0xFFFFFFu));
    return buf;
}

// ---- Keys and words ----

const std::map<int, int>& Utils::KEYCODES() {
    static const std::map<int, int> table = [] {
        std::map<int, int> t;
        for (int c = 'A'; c <= 'Z'; ++c) {
            t[c] = c;
            // Both cases share the capital's code, so 'a' (97) and 'A' (65) both give 65.
            t[c - 'A' + 'a'] = c;
        }
        for (int c = '0'; c <= '9'; ++c) t[c] = c;
        const std::string_view shifted = ")!@#$%^&*(";  // the shifted forms of 0 .. 9
        // The position in the string is the digit on the same key: '#' stands at 3 and so gets the
        // code of '3', 51.
        for (size_t d = 0; d < shifted.size(); ++d) t[shifted[d]] = '0' + static_cast<int>(d);
        // Each text holds the plain and the shifted character of one key, and both get its code.
        const std::pair<std::string_view, int> punctuation[] = {
            {"`~", 192}, {"-_", 189}, {"=+", 187}, {"[{", 219}, {"]}", 221}, {"\\|", 220},
            {";:", 186}, {"'\"", 222}, {",<", 188}, {".>", 190}, {"/?", 191}};
        for (const auto& [chars, code] : punctuation)
            for (char c : chars) t[c] = code;
        for (int c : {32, 8, 9, 13, 27}) t[c] = c;
        // Characters and key codes are separate number ranges: character 127 gives key code 46,
        // while character 46, the full stop, gives 190.
        t[127] = 46;
        return t;
    }();
    return table;
}

int Utils::keyCodeOf(std::string_view key) {
    // Names are tried before single characters; otherwise "Enter" would be read as the letter E
    // and give 69.
    const std::string up = upper(key);
    if (up == "ENTER") return 13;
    if (up == "ESC") return 27;
    if (up == "END") return 35;
    if (up == "HOME") return 36;
    std::string squeezed;
    // Blanks are dropped so that "Pg Up" is found as well as "PgUp".
    for (char c : up)
        if (c != ' ') squeezed += c;
    if (squeezed == "PGUP") return 33;
    if (squeezed == "PGDN") return 34;
    if ((key.size() == 2 || key.size() == 3) && key[0] == 'F') {
        const std::string_view rest = key.substr(1);
        bool digits = true;
        for (char c : rest) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (digits) {
            // At most two digits get here, so std::stoi cannot overflow. "F5" gives 116, while
            // "F0" and "F25" fall through to the letter F, 70.
            const int number = std::stoi(std::string(rest));
            if (number > 0 && number <= 24) return 111 + number;
        }
    }
    if (key.empty()) return -1;
    const auto& table = KEYCODES();
    // The cast keeps bytes from 128 up positive; the table has no entry for them, so they give -1.
    auto it = table.find(static_cast<unsigned char>(key[0]));
    return it == table.end() ? -1 : it->second;
}

std::string Utils::aOrAn(std::string_view word, bool withWord) {
    // An empty word has no first letter and gets "a ".
    const char first = word.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    std::string article = std::string_view("AEIOU").find(first) != std::string_view::npos && first ? "an " : "a ";
    if (withWord) article += word;
    return article;
}

// ---- Formats ----

std::string Utils::formatNumDigits(double number, int digits) {
    const std::string wholeText = numberToText(std::floor(number));
    // Only the whole part counts towards the digits: 7.5 with 3 digits has one, gets two zeros and
    // becomes "007.5".
    const int zeros = digits - static_cast<int>(wholeText.size());
    return std::string(static_cast<size_t>(std::max(0, zeros)), '0') + numberToText(number);
}

std::string Utils::getFormattedTime(const platform::LocalTime& time) {
    int hour = time.hour % 12;
    // Midnight and noon both leave 0 and are shown as 12: hour 0 is "12:00AM", hour 12 is
    // "12:00PM", and 13:05 is "01:05PM".
    if (hour == 0) hour = 12;
    return twoDigits(hour) + ":" + twoDigits(time.minute) + (time.hour < 12 ? "AM" : "PM");
}

std::string Utils::getFormattedDateFromEpochSeconds(std::int64_t epochSeconds, bool withTime) {
    // Zero stands for a missing time here, so the first second of the epoch cannot be shown as a
    // date.
    if (epochSeconds == 0) return "Unknown";
    const platform::LocalTime t = platform::Clock::localTime(epochSeconds);
    std::string out = twoDigits(t.month) + "/" + twoDigits(t.day) + "/" + std::to_string(t.year);
    if (withTime) out.append(" ").append(getFormattedTime(t));
    return out;
}

std::string Utils::formatTimeDuration(std::int64_t seconds) {
    if (seconds <= 0) return "N/A";
    constexpr std::int64_t kDay = 86400, kHour = 3600, kMinute = 60;
    const std::int64_t days = seconds / kDay;
    // Evaluated from left to right: first the seconds left after whole days, then the hours in
    // them.
    const std::int64_t hours = seconds % kDay / kHour;
    const std::int64_t minutes = seconds % kHour / kMinute;
    const std::int64_t secs = seconds % kMinute;
    std::string out;
    if (days) out += std::to_string(days) + "d ";
    // Once a larger unit is shown, the smaller ones follow even when zero: 3605 seconds give "1hr
    // 0min 5s ".
    if (days || hours) out += std::to_string(hours) + "hr ";
    if (days || hours || minutes) out += std::to_string(minutes) + "min ";
    out += std::to_string(secs) + "s ";
    return out;
}
