/*
 * Pins how values from server messages become text and whole numbers. varText, toInt and intValue
 * convert a bare value, while textOf and intOf look a key up in an object first. A JSON number out
 * of range is held to the nearest limit of the type, but text that is out of range or no number is
 * refused, giving the fallback or an empty optional.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>

#include "platform/net/ServerFields.hpp"

namespace {

using Json = nlohmann::json;

TEST(ServerFields, ValuesAsText) {
    const std::pair<Json, const char*> cases[] = {
        {Json("Ann"), "Ann"}, {Json(""), ""},         {Json(nullptr), ""},       {Json(12), "12"},
        {Json(-3), "-3"},     {Json(2.5), "2.5"},     {Json(true), "true"},      {Json(false), "false"},
        {Json::array({1, 2}), "[1,2]"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(platform::varText(value), text) << value.dump();
    const Json reply = {{"name", "Ann"}, {"games", 4}, {"none", nullptr}};
    EXPECT_EQ(platform::textOf(reply, "name"), "Ann");
    EXPECT_EQ(platform::textOf(reply, "games"), "4");
    // A null field reads as empty text, just like a missing one, so textOf cannot tell the two
    // apart.
    EXPECT_EQ(platform::textOf(reply, "none"), "");
    EXPECT_EQ(platform::textOf(reply, "missing"), "");
    EXPECT_EQ(platform::textOf(Json("text"), "name"), "");  // no object: nothing to find
    EXPECT_EQ(platform::textOf(Json::array({1}), "name"), "");
}

TEST(ServerFields, TextsAsWholeNumbersAreReadStrictly) {
    // No good text here means 99, so 99 marks a refusal. 2147483647 is read, while one more is
    // refused rather than held to INT_MAX.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},     {"-7", -7},      {"+5", 5},          {"0", 0},          {"2147483647", INT_MAX},
        {"12abc", 99},  {"abc", 99},     {" 12", 99},        {"12 ", 99},       {"", 99},
        {"1e3", 99},    {"0x10", 99},    {"12.5", 99},       {"2147483648", 99}, {"-2147483649", 99},
        {"+-5", 99},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(platform::toInt(text, 99), value) << '"' << text << '"';
    EXPECT_EQ(platform::toInt<std::int64_t>("2147483648", -1), 2147483648LL);
    EXPECT_EQ(platform::toInt("junk"), 0);  // the fallback when none is given
}

TEST(ServerFields, ValuesAsWholeNumbers) {
    // The empty optional keeps a refusal apart from a real 0, which matters for true and null.
    const std::pair<Json, std::optional<int>> cases[] = {
        {Json(12), 12},
        {Json(-12), -12},
        {Json(12.9), 12},  // cut toward zero
        {Json(-12.9), -12},
        {Json(1e12), INT_MAX},  // held to the range, never out of it
        {Json(-1e12), INT_MIN},
        {Json(std::uint64_t(18446744073709551615ULL)), INT_MAX},
        {Json(5000000000LL), INT_MAX},
        {Json("34"), 34},
        {Json("34abc"), std::nullopt},  // a server number that is no number is malformed
        {Json("99999999999"), std::nullopt},
        {Json(""), std::nullopt},
        {Json(true), std::nullopt},
        {Json(nullptr), std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& [value, number] : cases) EXPECT_EQ(platform::intValue<int>(value), number) << value.dump();
    EXPECT_EQ(platform::intValue<std::int64_t>(Json(5000000000LL)), 5000000000LL);
    // The bound must apply before the conversion, since casting a double this large to an integer
    // is undefined behaviour.
    EXPECT_EQ(platform::intValue<std::int64_t>(Json(1e300)), INT64_MAX);

    const Json reply = {{"n", 4}, {"s", "8"}, {"bad", "8x"}, {"flag", true}};
    EXPECT_EQ(platform::intOf(reply, "n", -1), 4);
    EXPECT_EQ(platform::intOf(reply, "s", -1), 8);
    EXPECT_EQ(platform::intOf(reply, "bad", -1), -1);
    EXPECT_EQ(platform::intOf(reply, "flag", -1), -1);
    EXPECT_EQ(platform::intOf(reply, "missing", -1), -1);
    EXPECT_EQ(platform::intOf(Json(3), "n", -1), -1);
    EXPECT_EQ(platform::intOf(reply, "n"), 4);
}

}  // namespace
