/*
 * Checks free-standing helpers for lists, numbers, key names and formatted text, mostly by tables
 * of inputs with the exact results expected. The random helpers draw from one global generator, so
 * those tests set its seed first to make a run repeatable. The date test builds its input in local
 * time to get the same text in different time zones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

#include "foundation/Utils.hpp"
#include "platform/core/Random.hpp"

TEST(UtilsLists, RandomIndexArrayHoldsEveryIndexOnce) {
    platform::Random::setSeed(7);
    // A count of 1 leaves just index 0; zero and negative counts give an empty list instead of
    // failing.
    EXPECT_EQ(Utils::createRandomIndexArray(1), std::vector<int>{0});
    EXPECT_TRUE(Utils::createRandomIndexArray(0).empty());
    EXPECT_TRUE(Utils::createRandomIndexArray(-3).empty());
    for (int round = 0; round < 20; ++round) {
        auto p = Utils::createRandomIndexArray(50);
        ASSERT_EQ(p.size(), 50u);
        // Once sorted, a list with each index exactly once must equal 0 to 49, so a duplicate or a
        // gap shows up at its position.
        std::sort(p.begin(), p.end());
        for (int i = 0; i < 50; ++i) EXPECT_EQ(p[static_cast<size_t>(i)], i);
    }
}

TEST(UtilsLists, PermutationsFollowTheSeed) {
    platform::Random::setSeed(99);
    const auto first = Utils::createRandomIndexArray(100);
    platform::Random::setSeed(99);
    EXPECT_EQ(Utils::createRandomIndexArray(100), first);
    std::vector<int> identity(100);
    for (int i = 0; i < 100; ++i) identity[static_cast<size_t>(i)] = i;
    // Guards against a shuffle that does nothing, which would also repeat itself for equal seeds.
    EXPECT_NE(first, identity);
}

TEST(UtilsLists, ShuffleKeepsTheGivenListAndItsElements) {
    EXPECT_TRUE(Utils::shuffleArray(std::vector<std::string>{}).empty());
    const std::vector<std::string> cards = {"a", "b", "c", "d", "e", "f"};
    auto copy = cards;
    auto shuffled = Utils::shuffleArray(cards);
    // The shuffle returns a new list; the caller's list keeps its order.
    EXPECT_EQ(cards, copy);
    std::sort(shuffled.begin(), shuffled.end());
    // The cards were listed in sorted order, so sorting the result must give them back exactly.
    EXPECT_EQ(shuffled, cards);
}

TEST(UtilsLists, RemoveItemFromArrayByIdentityOrValue) {
    std::vector<int> numbers = {1, 2, 3, 2};
    EXPECT_EQ(Utils::removeItemFromArray(numbers, 2), std::optional<int>(2));
    // Only the first match goes: the 2 at index 1 is removed and the one at the end stays.
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(Utils::removeItemFromArray(numbers, 9), std::nullopt);
    EXPECT_EQ(numbers.size(), 3u);

    auto a = std::make_shared<int>(5), b = std::make_shared<int>(5);
    std::vector<std::shared_ptr<int>> objects = {a, b};
    // Both pointers hold 5, but shared pointers compare by address, so b is removed and a stays.
    EXPECT_EQ(Utils::removeItemFromArray(objects, b), b);
    EXPECT_EQ(objects, std::vector<std::shared_ptr<int>>{a});
}

// A hook list as units keep them: entries removable by their id.
struct Hook {
    int id;
    std::function<void(int)> fn;
    void operator()(int v) const { fn(v); }
    // Lets an entry without a function be recognised, as a plain std::function allows.
    explicit operator bool() const { return static_cast<bool>(fn); }
};

TEST(UtilsLists, PerformArrayFunctionsRunsACopy) {
    std::vector<Hook> hooks;
    std::vector<int> calls;
    hooks.push_back({1, [&](int v) {
                         calls.push_back(10 + v);
                         // Erasing shifts the later hooks in the list being run. Walking the list
                         // itself would skip hook 2 and destroy the function in the middle of its
                         // own call.
                         std::erase_if(hooks, [](const Hook& h) { return h.id == 1; });  // removes itself
                     }});
    hooks.push_back({2, [&](int v) {
                         calls.push_back(20 + v);
                         hooks.push_back({3, [&](int w) { calls.push_back(30 + w); }});  // not run this time
                     }});
    hooks.push_back({4, [&](int v) { calls.push_back(40 + v); }});
    Utils::performArrayFunctions(hooks, 1);
    EXPECT_EQ(calls, (std::vector<int>{11, 21, 41}));
    calls.clear();
    Utils::performArrayFunctions(hooks, 2);
    // After the first run the list is 2, 4, 3, which gives 22, 42, 32. Hook 2 appends yet another
    // hook 3, which again has to wait.
    EXPECT_EQ(calls, (std::vector<int>{22, 42, 32}));

    int plain = 0;
    std::vector<std::function<void()>> noArgs = {[&] { ++plain; }, nullptr, [&] { ++plain; }};
    Utils::performArrayFunctions(noArgs);
    // The empty entry is skipped; calling it would throw std::bad_function_call.
    EXPECT_EQ(plain, 2);
}

TEST(UtilsLists, IndexOfDataComparesAfterConversion) {
    platform::ItemList list;
    list.addItem(platform::ListItem::make("none"));
    list.addItem(platform::ListItem::make("three", "3"));
    list.addItem(platform::ListItem::make("four", 4));
    list.addItem(platform::ListItem::make("word", "abc"));
    // Number 3 finds the text "3", and below the text "4" finds the number 4: the types need not
    // agree.
    EXPECT_EQ(Utils::indexOfData(list, 3), 1);
    EXPECT_EQ(Utils::indexOfData(list, "3"), 1);
    EXPECT_EQ(Utils::indexOfData(list, "4"), 2);
    EXPECT_EQ(Utils::indexOfData(list, "abc"), 3);
    EXPECT_EQ(Utils::indexOfData(list, 5), -1);
    // An empty value matches the first item, which was made without data.
    EXPECT_EQ(Utils::indexOfData(list, platform::ItemValue()), 0);
    EXPECT_EQ(Utils::indexOfData(platform::ItemList(), 1), -1);
}

TEST(UtilsNumbers, OddsOfTheComputerPlayer) {
    struct Case {
        double x, n, p, expected, tolerance;
    };
    // The chance of at least x successes in n tries at probability p. For 1 of 3 at 0.5 that is 1
    // - 0.125 = 0.875. With a fractional n the terms are summed up to its whole part: 1 of 2.5
    // gives 0.4419 + 0.3315 = 0.7734, not 1 - 0.5^2.5.
    const Case cases[] = {
        {1, 3, 0.5, 0.875, 1e-12}, {2, 3, 0.5, 0.5, 1e-12},     {4, 3, 0.5, 0, 0},
        {1, 3, 0.6, 0.936, 1e-12}, {1, 2.5, 0.5, 0.7734, 5e-5}, {2, 3.8, 0.6, 0.6993, 5e-5},
        {0, 3, 0.5, 1, 1e-9},      {0, 5, 0.35, 1, 1e-9},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Utils::xOrMoreSuccess(c.x, c.n, c.p), c.expected, c.tolerance)
            << c.x << " of " << c.n << " at " << c.p;
    // Fractions go through the gamma function: 2.5! is gamma(3.5).
    EXPECT_NEAR(Utils::factorial(2.5), 3.32335, 1e-5);
    EXPECT_EQ(Utils::factorial(0), 1);
    EXPECT_EQ(Utils::factorial(5), 120);
    EXPECT_EQ(Utils::combination(5, 2), 10);
}

TEST(UtilsNumbers, NegativeInputFailsWithItsMessage) {
    for (auto fn : {&Utils::factorial, &Utils::gamma, &Utils::lnGamma}) {
        try {
            fn(-1);
            // Reached only if the call returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Input argument must be >= 0 .");
        }
    }
}

TEST(UtilsNumbers, RoundToPlacesAwayFromZeroByFirstDroppedDigit) {
    // Only the first dropped digit decides, so 2.449 to one place is 2.4 and doesn't climb through
    // 2.45 to 2.5. Halves move away from zero on both sides, -0.5 to -1. Negative places act like
    // 0: 7.6 at -2 gives 8.
    const std::tuple<double, int, double> cases[] = {
        {-0.5, 0, -1}, {2.5, 0, 3},    {0.125, 2, 0.13}, {2.45, 1, 2.5}, {-2.45, 1, -2.5},
        {2.449, 1, 2.4}, {7.4, 0, 7}, {7.6, -2, 8},     {0, 3, 0},      {-3.14159, 2, -3.14}};
    for (const auto& [number, places, expected] : cases)
        EXPECT_DOUBLE_EQ(Utils::roundToPlaces(number, places), expected) << number << " to " << places;
}

TEST(UtilsNumbers, NumberWords) {
    // Zero gives no word at all, so callers that want to show it need their own text.
    const std::pair<int, const char*> cases[] = {
        {0, ""},           {1, "One"},        {13, "Thirteen"},         {20, "Twenty"},
        {21, "Twenty One"}, {40, "Forty"},    {99, "Ninety Nine"},      {100, "One Hundred"},
        {342, "Three Hundred Forty Two"},     {115, "One Hundred Fifteen"}, {900, "Nine Hundred"}};
    for (const auto& [n, word] : cases) EXPECT_EQ(Utils::numToWord(n), word) << n;
}

TEST(UtilsNumbers, RandomNumberStaysInRange) {
    platform::Random::setSeed(3);
    for (int i = 0; i < 1000; ++i) {
        const double v = Utils::getRandomNumber(-2, 5);
        EXPECT_GE(v, -2);
        // The upper bound is excluded, the lower one can occur.
        EXPECT_LT(v, 5);
    }
}

TEST(UtilsTexts, KeyCodes) {
    // Names such as "Esc" or "pgdn" match in either case, but function keys need a capital F and a
    // number from 1 to 24, with code 111 + n. Other texts use their first character: "F25" and
    // "f5" both give the code of F, 70, and "Attack" that of A. Shifted signs give the key they
    // share, so "!" is the 1 key, 49. Empty text and characters outside ASCII give -1.
    const std::pair<const char*, int> cases[] = {
        {"esc", 27},  {"Esc", 27},  {"ENTER", 13}, {"End", 35}, {"home", 36}, {"Pg Up", 33}, {"pgdn", 34},
        {"F1", 112},  {"F10", 121}, {"F12", 123},  {"F24", 135}, {"F25", 70}, {"F0", 70},    {"f5", 70},
        {"t", 84},    {"T", 84},    {"!", 49},     {")", 48},   {"?", 191},  {"~", 192},    {"\"", 222},
        {" ", 32},    {"", -1},     {"\x7f", 46},  {"\t", 9},   {"\xc3\xa9", -1}, {"Attack", 65}, {"7", 55}};
    for (const auto& [key, code] : cases) EXPECT_EQ(Utils::keyCodeOf(key), code) << "key '" << key << "'";
    EXPECT_EQ(Utils::KEYCODES().size(), 100u);
}

TEST(UtilsTexts, IndefiniteArticle) {
    EXPECT_EQ(Utils::aOrAn("Ogre"), "an Ogre");
    EXPECT_EQ(Utils::aOrAn("elf"), "an elf");
    // The first letter decides, not the sound, so "hour" gets "a" and "Unit" gets "an".
    EXPECT_EQ(Utils::aOrAn("hour"), "a hour");
    // Without the word, the trailing space stays, ready for the caller to append to.
    EXPECT_EQ(Utils::aOrAn("Unit", false), "an ");
    EXPECT_EQ(Utils::aOrAn("Mage", false), "a ");
    EXPECT_EQ(Utils::aOrAn(""), "a ");
}

TEST(UtilsFormats, LeadingZerosAndColours) {
    EXPECT_EQ(Utils::formatNumDigits(7, 3), "007");
    // The digit count is a minimum: longer numbers are not cut.
    EXPECT_EQ(Utils::formatNumDigits(1234, 3), "1234");
    EXPECT_EQ(Utils::formatNumDigits(42, 3), "042");
    EXPECT_EQ(Utils::formatNumDigits(0, 0), "0");
    EXPECT_EQ(Utils::rgbToHtmlHex(0), "'#000000'");
    EXPECT_EQ(Utils::rgbToHtmlHex(0xFFCC66), "'#FFCC66'");
    EXPECT_EQ(Utils::rgbToHtmlHex(255), "'#0000FF'");
    // Only the low 24 bits count, so the leading AB is dropped. The single quotes are part of the
    // result.
    EXPECT_EQ(Utils::rgbToHtmlHex(0xAB123456), "'#123456'");
}

TEST(UtilsFormats, Durations) {
    // Output starts at the largest unit that isn't zero and then names every smaller one, so 3600
    // gives "1hr 0min 0s ". The trailing space is part of the text. Zero and negative durations
    // give "N/A".
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "N/A"},         {45, "45s "},           {59, "59s "},
        {60, "1min 0s "},   {125, "2min 5s "},      {3600, "1hr 0min 0s "},
        {86400, "1d 0hr 0min 0s "},                 {86400 + 3600 + 61, "1d 1hr 1min 1s "},
        {-5, "N/A"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Utils::formatTimeDuration(seconds), text) << seconds;
}

TEST(UtilsFormats, ClockTimes) {
    auto at = [](int hour, int minute) {
        platform::LocalTime t;
        t.hour = hour;
        t.minute = minute;
        return Utils::getFormattedTime(t);
    };
    // Hour 0 shows as 12 AM and hour 12 as 12 PM; later hours lose 12, so 23 becomes 11.
    EXPECT_EQ(at(0, 5), "12:05AM");
    EXPECT_EQ(at(0, 30), "12:30AM");
    EXPECT_EQ(at(9, 30), "09:30AM");
    EXPECT_EQ(at(12, 0), "12:00PM");
    EXPECT_EQ(at(12, 30), "12:30PM");
    EXPECT_EQ(at(23, 59), "11:59PM");
}

TEST(UtilsFormats, DatesInLocalTime) {
    // Zero stands for a date that isn't known, not for the start of 1970.
    EXPECT_EQ(Utils::getFormattedDateFromEpochSeconds(0), "Unknown");
    std::tm noon{};
    // std::tm counts years from 1900 and months from 0, so month 0 is January.
    noon.tm_year = 2012 - 1900;
    noon.tm_mon = 0;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    // A negative value lets mktime() work out whether daylight saving time applies.
    noon.tm_isdst = -1;
    // mktime() reads the fields as local time, so formatting in local time returns noon whatever
    // the machine's zone.
    const auto seconds = static_cast<std::int64_t>(std::mktime(&noon));
    EXPECT_EQ(Utils::getFormattedDateFromEpochSeconds(seconds), "01/01/2012 12:00PM");
    EXPECT_EQ(Utils::getFormattedDateFromEpochSeconds(seconds, false), "01/01/2012");
}
