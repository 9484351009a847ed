/*
 * Pins how platform::decodeEntities turns HTML entities into UTF-8: a table of inputs with their
 * expected text, then the optional second argument that stands in for a non-breaking space.
 */
#include <gtest/gtest.h>

#include "platform/text/HtmlText.hpp"

namespace {

TEST(Entities, AreReadOnceByNameDecimalAndHex) {
    // Decimal 1114111 is 0x10FFFF, the last Unicode code point, so both spellings give the same
    // four bytes; 0x110000, zero and a surrogate give U+FFFD (EF BF BD), yet the nine-digit number
    // stays as written.
    const std::pair<const char*, const char*> cases[] = {
        // named
        {"a &amp; b", "a & b"},
        {"&lt;b&gt;", "<b>"},
        {"&quot;hi&quot; &apos;x&apos;", "\"hi\" 'x'"},
        {"&copy; &hellip;", "\xC2\xA9 \xE2\x80\xA6"},
        {"&amp;lt;", "&lt;"},  // once, never twice
        // decimal and hex
        {"&#39;&#60;&#x3C;&#X3e;", "'<<>"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        // code points no text may hold
        {"&#0;", "\xEF\xBF\xBD"},
        {"&#xD800;", "\xEF\xBF\xBD"},
        {"&#x110000;", "\xEF\xBF\xBD"},
        // malformed: left as they stand
        {"&", "&"},
        {"a & b", "a & b"},
        {"&amp", "&amp"},
        {"&unknown;", "&unknown;"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
        {"&#12a;", "&#12a;"},
        {"&#xZZ;", "&#xZZ;"},
        {"&#123456789;", "&#123456789;"},
        {"&AMP;", "&AMP;"},
        {"&&amp;;", "&&;"},
        {"&averyveryverylongname;", "&averyveryverylongname;"},
    };
    for (const auto& [text, decoded] : cases) EXPECT_EQ(platform::decodeEntities(text), decoded) << text;
}

TEST(Entities, ANonBreakingSpaceBecomesWhatTheReaderAsks) {
    // The literals are split after \xA0 because a hex escape takes every hex digit that follows,
    // and b, c and d are hex digits.
    EXPECT_EQ(platform::decodeEntities("a&nbsp;b&#160;c&#xA0;d"), "a\xC2\xA0" "b\xC2\xA0" "c\xC2\xA0" "d");
    EXPECT_EQ(platform::decodeEntities("a&nbsp;b&#160;c&#xA0;d", " "), "a b c d");
    EXPECT_EQ(platform::decodeEntities("a\xC2\xA0" "b", " "), "a\xC2\xA0" "b");  // only an entity is read
}

}  // namespace
