/*
 * Checks the text form of a flat record in both directions and the typed reads and writes on top
 * of it. Text goes through Utils::stringToObject into an ordered list of fields, a key with an
 * optional value, and Utils::objectToString turns such a list back into text. The cases fix what
 * happens at the edges: repeated keys, empty pieces, separators inside values, numbers out of
 * range. The last test covers a stricter reader that returns nothing when a text could be taken
 * two ways. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "foundation/FlatRecord.hpp"
#include "foundation/Utils.hpp"

namespace {

using Field = FlatRecord::Field;

// Returns the fields by value, because the record they come from is a temporary that ends with
// this call.
std::vector<Field> fieldsOf(std::string_view text, std::string_view pairSep = "|", std::string_view keySep = "=") {
    return Utils::stringToObject(text, pairSep, keySep).fields();
}

}  // namespace

TEST(FlatRecordCodec, ReadsEdgeCasesOfTheTextForm) {
    struct Case {
        const char* text;
        std::vector<Field> expected;
    };
    // nullopt means the piece had no key separator, while "" means the separator was there with
    // nothing after it. An empty piece still counts: "x=1||y=2" gives three fields, the middle one
    // with an empty key. A piece is cut at each "=" and what follows the second is dropped, so
    // "a=b=c" yields "b".
    const Case cases[] = {
        {"", {{"", std::nullopt}}},
        {"a=1|", {{"a", "1"}, {"", std::nullopt}}},
        {"|a=1", {{"", std::nullopt}, {"a", "1"}}},
        {"a=1|a=2", {{"a", "2"}}},
        {"a=", {{"a", ""}}},
        {"a", {{"a", std::nullopt}}},
        {"=5", {{"", "5"}}},
        {"a=b=c", {{"a", "b"}}},
        {"cT=uA|uId=3|i=1", {{"cT", "uA"}, {"uId", "3"}, {"i", "1"}}},
        {"x=1||y=2", {{"x", "1"}, {"", std::nullopt}, {"y", "2"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(fieldsOf(c.text), c.expected) << "text: " << c.text;
}

TEST(FlatRecordCodec, LastDuplicateKeepsFirstPosition) {
    // The second "a" overwrites the value in the slot of the first, so the order stays a, b
    // although 3 was read last.
    auto r = Utils::stringToObject("a=1|b=2|a=3");
    EXPECT_EQ(r.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.text("a"), "3");
}

TEST(FlatRecordCodec, LongTextWithDuplicatesKeepsFirstPositions) {
    std::string text;
    // Indexes 15000 to 19999 wrap round to k0 to k4999. So k7 is written with 7 and again with
    // 15007, and the later value must win without moving the key.
    for (int i = 0; i < 20000; ++i) text += "k" + std::to_string(i % 15000) + "=" + std::to_string(i) + "|";
    FlatRecord r = Utils::stringToObject(text);
    EXPECT_EQ(r.size(), 15001u);  // 15000 keys and the empty key of the trailing separator
    EXPECT_EQ(r.text("k7"), "15007");
    EXPECT_EQ(r.keys()[1], "k1");
}

TEST(FlatRecordCodec, WritesFieldsInOrderWithoutTrailingSeparator) {
    FlatRecord r;
    EXPECT_EQ(Utils::objectToString(r), "");
    r.set("cT", "uA");
    EXPECT_EQ(Utils::objectToString(r), "cT=uA");
    // Numbers and booleans are turned into text when set, so a whole number gets no decimal point
    // and true becomes the word.
    r.set("uId", 3).set("ok", true).set("f", false).set("r", 2.5).set("neg", -7);
    EXPECT_EQ(Utils::objectToString(r), "cT=uA|uId=3|ok=true|f=false|r=2.5|neg=-7");
}

TEST(FlatRecordCodec, WriterDropsOnlyItsOwnSeparators) {
    FlatRecord nested;
    nested.set("n", "Bob").set("t", 1);
    const std::string inner = Utils::objectToString(nested, ";", ":");
    EXPECT_EQ(inner, "n:Bob;t:1");

    FlatRecord top;
    // The inner text keeps its ";" and ":" because the outer writer removes just "|" and "=". Keys
    // are stripped like values: "bad|key" becomes "badkey", and "v=a|l" becomes "val".
    top.set("cT", "sG").set("pS", inner).set("bad|key", "v=a|l").set("x", "a=|=b");
    EXPECT_EQ(Utils::objectToString(top), "cT=sG|pS=n:Bob;t:1|badkey=val|x=ab");
    // The same record written with the nested separators loses ";" and ":" instead.
    EXPECT_EQ(Utils::objectToString(nested.set("m", "a;b:c"), ";", ":"), "n:Bob;t:1;m:abc");
}

TEST(FlatRecordCodec, RemovingOneSeparatorCannotLeaveAnother) {
    FlatRecord r;
    r.set("k", "a=|=b");
    // Dropping "|" joins "=" and "=" into the key separator; that is dropped as well.
    EXPECT_EQ(Utils::objectToString(r, "|", "=="), "k==ab");
}

TEST(FlatRecordCodec, RoundTripsARecordReadBack) {
    // The commas and semicolon in t are plain characters under the default separators. The closing
    // "empty=" must keep its "=", or it would read back as a key without a value.
    const std::string text = "cT=uA|uId=3|t=4,5;6,7|tE=120345|empty=";
    FlatRecord r = Utils::stringToObject(text);
    EXPECT_EQ(Utils::stringToObject(Utils::objectToString(r)), r);
    EXPECT_EQ(Utils::objectToString(r), text);
    // A field without value is written as its bare key and reads back the same.
    FlatRecord bare;
    bare.setNoValue("flag").set("a", "1");
    EXPECT_EQ(Utils::stringToObject(Utils::objectToString(bare)), bare);
}

TEST(FlatRecordCodec, ServerRequestSeparators) {
    FlatRecord r;
    r.set("cT", "rV").setList("rIds", {"4", "17", "23"});
    EXPECT_EQ(Utils::objectToString(r, "~", "="), "cT=rV~rIds=4,17,23");
    // A list is stored as one value joined with commas, and 2.0 is written as 2. An empty list
    // gives an empty text, not a field without value, which is why e is compared through get.
    r.setList("d", std::vector<int>{17, 3, 20}).setList("f", std::vector<double>{0.5, 2}).setList("e", std::vector<int>{});
    EXPECT_EQ(r.text("d"), "17,3,20");
    EXPECT_EQ(r.text("f"), "0.5,2");
    EXPECT_EQ(r.get("e"), std::optional<std::string>(""));
    EXPECT_EQ(Utils::stringToObject("cT=rV~rIds=4,17", "~", "=").text("rIds"), "4,17");
}

TEST(FlatRecordCodec, EmptySeparatorsDoNotHang) {
    // With no pair separator the whole text is a single pair, cut at "=" into a and 1|b. With no
    // key separator, as below, pairs are split but not cut, so "a=1" becomes a key without value.
    auto r = Utils::stringToObject("a=1|b", "", "=");
    EXPECT_EQ(r.fields(), (std::vector<Field>{{"a", "1|b"}}));
    auto s = Utils::stringToObject("a=1|b", "|", "");
    EXPECT_EQ(s.fields(), (std::vector<Field>{{"a=1", std::nullopt}, {"b", std::nullopt}}));
}

TEST(StringToBool, ReadsTrueOnlyForTrueOrOne) {
    for (const char* t : {"True", "TRUE", "true", "tRuE", "1"}) EXPECT_TRUE(Utils::stringToBool(t)) << t;
    // Text is compared whole and untrimmed, so a blank on either side or a leading zero makes it
    // false. Letter case is the one thing ignored.
    for (const char* f : {"0", "false", "", " 1", "01", "yes", "1.0", "true "})
        EXPECT_FALSE(Utils::stringToBool(f)) << f;
    EXPECT_TRUE(Utils::stringToBool(true));
    EXPECT_TRUE(Utils::stringToBool(1));
    EXPECT_TRUE(Utils::stringToBool(1.0));
    // A number is true when it equals 1, not when it is merely nonzero.
    EXPECT_FALSE(Utils::stringToBool(2));
    EXPECT_FALSE(Utils::stringToBool(false));
}

TEST(StringToBool, FailsWithoutText) {
    EXPECT_THROW(Utils::stringToBool(std::optional<std::string>()), std::invalid_argument);
    EXPECT_THROW(Utils::stringToBool(static_cast<const char*>(nullptr)), std::invalid_argument);
    FlatRecord r = Utils::stringToObject("a|b=TRUE");
    // A key without value and a key that is absent both throw here, whereas getInt returns 0 for
    // them.
    EXPECT_THROW(r.getBool("a"), std::invalid_argument);
    EXPECT_THROW(r.getBool("missing"), std::invalid_argument);
    EXPECT_TRUE(r.getBool("b"));
}

TEST(FlatRecordReader, WholeNumbersCutTowardZero) {
    // The text is read as a number before the fraction is cut, so 1e3 gives 1000 and 0x1F gives
    // 31. Blanks around 12 are skipped, and j, too large for 64 bits, stops at the highest value
    // instead of wrapping.
    FlatRecord r = Utils::stringToObject("a=3|b=-3.7|c=3.9|d=|e|f=abc|g= 12 |h=1e3|i=0x1F|j=99999999999999999999|k=+4");
    const std::pair<const char*, std::int64_t> cases[] = {
        {"a", 3}, {"b", -3}, {"c", 3}, {"d", 0}, {"e", 0}, {"f", 0}, {"g", 12}, {"h", 1000},
        {"i", 31}, {"j", INT64_MAX}, {"k", 4}, {"missing", 0}};
    for (const auto& [key, value] : cases) EXPECT_EQ(r.getInt(key), value) << key;
}

TEST(FlatRecordReader, RealsAreNaNWhenAbsentOrNotNumeric) {
    // An empty value reads as 0, but a field without value reads as NaN. Exponents beyond the
    // range of a double go to 0 or to infinity. NaN never equals itself, hence the isnan checks.
    FlatRecord r = Utils::stringToObject("a=2.5|d=|e|f=abc|g=-0.125|h=1e-400|i=1e400|j=-|k=.5");
    EXPECT_EQ(r.getNumber("a"), 2.5);
    EXPECT_EQ(r.getNumber("d"), 0);
    EXPECT_TRUE(std::isnan(r.getNumber("e")));
    EXPECT_TRUE(std::isnan(r.getNumber("f")));
    EXPECT_TRUE(std::isnan(r.getNumber("missing")));
    EXPECT_TRUE(std::isnan(r.getNumber("j")));
    EXPECT_EQ(r.getNumber("g"), -0.125);
    EXPECT_EQ(r.getNumber("h"), 0);
    EXPECT_TRUE(std::isinf(r.getNumber("i")));
    EXPECT_EQ(r.getNumber("k"), 0.5);
}

TEST(FlatRecordReader, DistinguishesNoValueFromEmpty) {
    FlatRecord r = Utils::stringToObject("a|b=");
    EXPECT_TRUE(r.has("a"));
    EXPECT_EQ(r.get("a"), std::nullopt);
    EXPECT_EQ(r.get("b"), std::optional<std::string>(""));
    // text gives "" for a field without value, so code that must tell the two apart has to use
    // get.
    EXPECT_EQ(r.text("a"), "");
    EXPECT_FALSE(r.has("c"));
}

TEST(FlatRecordWriter, SetReplacesInPlaceAndRemoveDrops) {
    FlatRecord r;
    r.set("a", 1).set("b", 2).set("a", "x");
    EXPECT_EQ(Utils::objectToString(r), "a=x|b=2");
    EXPECT_TRUE(r.remove("a"));
    EXPECT_FALSE(r.remove("a"));
    EXPECT_EQ(r.size(), 1u);
    EXPECT_EQ(Utils::objectToString(r), "b=2");
}

// A real is written with the fewest digits that read back as the same double, so 0.1 stays "0.1"
// and a third takes sixteen digits. Negative zero loses its sign. For 1e21 the test fixes the
// value read back and leaves its written form open.
TEST(FlatRecordWriter, RealsInShortestDecimalForm) {
    const std::pair<double, const char*> cases[] = {
        {3.0, "3"},      {0.1, "0.1"},       {-2.5, "-2.5"},       {1e6, "1000000"},
        {-0.0, "0"},     {1.0 / 3, "0.3333333333333333"}, {123456.789, "123456.789"},
        {NAN, "NaN"},    {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"}};
    for (const auto& [value, text] : cases) {
        FlatRecord r;
        r.set("v", value);
        EXPECT_EQ(r.text("v"), text);
    }
    FlatRecord big;
    big.set("v", 1e21);
    EXPECT_EQ(big.getNumber("v"), 1e21);
}

TEST(FlatRecordWriter, EqualityIgnoresOrder) {
    FlatRecord a, b;
    a.set("x", 1).set("y", 2);
    b.set("y", 2).set("x", 1);
    EXPECT_EQ(a, b);
    // The key x is still there, but having no value differs from having the value 1.
    b.setNoValue("x");
    EXPECT_NE(a, b);
}

// The server's reading: a text every reader takes alike, or nothing.
TEST(FlatRecordCodec, StrictReadingRefusesTextsReadTwoWays) {
    // The ordinary reader keeps the last of two equal keys and drops what follows a second "=".
    // Another reader might choose otherwise, so the strict one refuses both shapes, even "a|a",
    // where neither key has a value.
    for (const char* ambiguous : {"cT=chat|cT=sG", "cT=sG=x", "a=1|b=2|a=1", "a|a", "x=1|y=a=b"})
        EXPECT_FALSE(platform::readFlatRecordStrict(ambiguous)) << ambiguous;
    for (const char* plain : {"cT=uA|uId=3|i=1", "a", "", "a=|b", "cT=x|s=a;b:c~d"}) {
        auto strict = platform::readFlatRecordStrict(plain);
        // ASSERT leaves the test here when nothing was returned, so the next line does not
        // dereference an empty optional.
        ASSERT_TRUE(strict) << plain;
        EXPECT_EQ(strict->fields(), Utils::stringToObject(plain).fields()) << plain;
    }
    // "=" is an ordinary character under these separators, so the whole text becomes the key.
    EXPECT_TRUE(platform::readFlatRecordStrict("k=v", ";", ":")->has("k=v"));
    EXPECT_EQ(platform::readFlatRecordStrict("k:v;n:2", ";", ":")->text("n"), "2");
}
