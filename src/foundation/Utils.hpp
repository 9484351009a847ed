#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/FlatRecord.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/Random.hpp"
#include "platform/ui/ItemList.hpp"

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace platform

// The static toolbox: the flat record codec, list routines and random permutations, odds,
// key codes, words and formats.
class Utils {
public:
    Utils() = delete;

    // ---- Flat record codec ----
    // Writes the fields in order as key + keySep + value joined by pairSep. Each separator
    // is removed from every key and value first, so none can be read back wrongly.
    static std::string objectToString(const FlatRecord& record, std::string_view pairSep = "|",
                                      std::string_view keySep = "=");
    // Reads any text into a record; never fails. Pieces without keySep are keys without a
    // value; a later duplicate key wins; text after a second keySep is dropped.
    static FlatRecord stringToObject(std::string_view text, std::string_view pairSep = "|",
                                     std::string_view keySep = "=");
    // True for "TRUE" in any letter case and for exactly "1".
    static bool stringToBool(std::string_view text);
    static bool stringToBool(const std::string& text) { return stringToBool(std::string_view(text)); }
    static bool stringToBool(const char* text);  // null throws std::invalid_argument
    // No text (an absent field or one without value) throws std::invalid_argument.
    static bool stringToBool(const std::optional<std::string>& text);
    // A flag or a number is taken in its text form first (true, 1 and 1.0 read true).
    template <class T>
        requires std::is_arithmetic_v<T>
    static bool stringToBool(T value) {
        if constexpr (std::is_same_v<T, bool>) return value;
        else return stringToBool(platform::numberToText(static_cast<double>(value)));
    }

    // ---- Lists ----
    // Removes the first element equal to item; gives it, or nothing when absent.
    template <class T, class U>
    static std::optional<T> removeItemFromArray(std::vector<T>& list, const U& item) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == item) {
                T removed = std::move(*it);
                list.erase(it);
                return removed;
            }
        }
        return std::nullopt;
    }
    // 0 .. n-1 in uniformly random order; n of 0 or less gives an empty list.
    static std::vector<int> createRandomIndexArray(int n);
    // A new list of the same elements in random order; the given list is unchanged.
    template <class T>
    static std::vector<T> shuffleArray(const std::vector<T>& list) {
        std::vector<T> out;
        out.reserve(list.size());
        for (int i : createRandomIndexArray(static_cast<int>(list.size()))) out.push_back(list[static_cast<size_t>(i)]);
        return out;
    }
    // Calls every function of the list as it is at the call (a copy runs), so functions may
    // remove themselves or others meanwhile; the arguments are passed to each unchanged.
    template <class List, class... Args>
    static void performArrayFunctions(const List& functions, const Args&... args) {
        const List copy = functions;
        for (const auto& fn : copy)
            if (fn) fn(args...);
    }
    // The index of the first item whose data equals value after conversion; -1 when none.
    static int indexOfData(const platform::ItemList& list, const platform::ItemValue& value);

    // ---- Numbers ----
    // A uniform real in [low, high).
    static double getRandomNumber(double low, double high);
    // Rounds halves away from zero, looking only at the first dropped digit.
    static double roundToPlaces(double number, int places = 0);
    // English words with capitals up to 999 ("Three Hundred Forty Two"); 0 gives "".
    static std::string numToWord(std::int64_t n);
    // The probability of at least x successes in n trials of probability p (n may be real).
    static double xOrMoreSuccess(double x, double n, double p);
    static double binomialProbability(double k, double n, double p);
    static double combination(double n, double k);
    // Negative input throws std::invalid_argument("Input argument must be >= 0 .").
    static double factorial(double x);
    static double gamma(double x);
    static double lnGamma(double x);

    // ---- Display ----
    // The same as those of RM.
    static void removeAllChildren(platform::DisplayObjectContainer* container);
    static void removeFromDisplay(platform::DisplayObject* obj);
    // Stops, or starts playing, every timeline clip of the object's tree, in index order.
    static void stopAllInClip(platform::DisplayObject* obj);
    static void playAllInClip(platform::DisplayObject* obj);
    // Replaces the colour transform by a tint toward colour (0xRRGGBB): each channel is
    // multiplied by 1 - amount and amount x the colour's channel is added; amount 0 untints.
    static void tintClip(platform::DisplayObject* obj, std::uint32_t colour, double amount);

    // ---- Colours ----
    // "'#RRGGBB'" with the single quotes, upper-case digits.
    static std::string rgbToHtmlHex(std::uint32_t colour);

    // ---- Keys and words ----
    // Character code -> key code of the key that types it on a US keyboard.
    static const std::map<int, int>& KEYCODES();
    // The key code of a key name ("Enter", "Esc", "End", "Home", "PgUp", "PgDn", "F1".."F24")
    // or of the text's first character; -1 when unknown.
    static int keyCodeOf(std::string_view key);
    // "a " or "an " by the first letter, followed by the word when withWord.
    static std::string aOrAn(std::string_view word, bool withWord = true);

    // ---- Formats ----
    // The number's text left-padded with zeros to the given count of digits (never cut).
    static std::string formatNumDigits(double number, int digits);
    // "MM/DD/YYYY" in local time, with " " + the clock time when withTime; 0 gives "Unknown".
    static std::string getFormattedDateFromEpochSeconds(std::int64_t epochSeconds, bool withTime = true);
    // "hh:mmAM" / "hh:mmPM" on a 12-hour clock.
    static std::string getFormattedTime(const platform::LocalTime& time);
    // "1d 1hr 1min 1s " style, every part ending in a blank; 0 (or less) gives "N/A".
    static std::string formatTimeDuration(std::int64_t seconds);
};
