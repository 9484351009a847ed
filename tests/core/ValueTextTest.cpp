/*
 * Checks two text rules with tables of cases: which separators a value may not hold at each depth
 * of a record, and which texts read as a whole number.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/FlatRecord.hpp"
#include "core/NumberText.hpp"

namespace {

using platform::ValueDepth;

TEST(ValueText, SeparatorsAreFoundDownToTheDepthOfTheValue) {
    struct Case {
        const char* text;
        bool command, nested, listed;
    };
    // Each depth adds to the one before: Command finds "|", "=" and the tags, Nested also ";" and
    // ":", Listed also ",". An incomplete tag such as "<c" does not count.
    const Case cases[] = {
        {"Vexmoor Player", false, false, false},
        {"", false, false, false},
        {"Ænor the Bold", false, false, false},
        {"a|b", true, true, true},
        {"a=b", true, true, true},
        {"a;b", false, true, true},
        {"a:b", false, true, true},
        {"a,b", false, false, true},
        {"x<c>y", true, true, true},
        {"x</c>", true, true, true},
        {"<c", false, false, false},
        {"c>", false, false, false},
        {"a~b$", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::holdsSeparator(c.text, ValueDepth::Command), c.command) << c.text;
        EXPECT_EQ(platform::holdsSeparator(c.text, ValueDepth::Nested), c.nested) << c.text;
        EXPECT_EQ(platform::holdsSeparator(c.text, ValueDepth::Listed), c.listed) << c.text;
        // Without a depth the strictest one, Listed, applies.
        EXPECT_EQ(platform::holdsSeparator(c.text), c.listed) << c.text;
    }
}

TEST(ValueText, AWholeNumberIsDigitsWithOneOptionalSign) {
    // The whole text must be the number, so blanks around it, exponents and hex are refused. One
    // past INT64_MAX gives no value instead of wrapping around.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"12", 12},          {"-7", -7},         {"+5", 5},         {"0", 0},
        {"9223372036854775807", INT64_MAX},      {"9223372036854775808", std::nullopt},
        {"12abc", std::nullopt}, {" 12", std::nullopt}, {"12 ", std::nullopt}, {"1e3", std::nullopt},
        {"0x10", std::nullopt},  {"12.5", std::nullopt}, {"", std::nullopt},   {"+", std::nullopt},
        {"-", std::nullopt},     {"+-5", std::nullopt},  {"--5", std::nullopt}, {"++5", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(platform::parseInteger(text), value) << '"' << text << '"';
}

}  // namespace
