/*
 * Compares three ways of turning outside text into markup with exact expected strings, so quote
 * style and spacing count too. One escapes everything, one undoes earlier escaping before it
 * escapes, and one lets a few tags through and escapes the rest.
 */
#include "view/VX_OutsideText.hpp"

#include <gtest/gtest.h>

TEST(OutsideText, EscapesPlainText) {
    EXPECT_EQ(VX_OutsideText::escape("Bob & <Ann> \"x\" 'y'"),
              "Bob &amp; &lt;Ann&gt; &quot;x&quot; &#39;y&#39;");
    EXPECT_EQ(VX_OutsideText::escape("Guest12"), "Guest12");
}

// However often the text was escaped on its way, the result is escaped exactly once: "&amp;lt;"
// and "<" both end as "&lt;". Numeric entities count as escaping too, while an unknown one such as
// "&bogus;" stays as typed and has its ampersand escaped.
TEST(OutsideText, ChatBodiesShowWhatWasTyped) {
    struct Case {
        const char *received, *markup;
    };
    for (const auto& c : {
             Case{"&lt;b&gt;hi&lt;/b&gt;", "&lt;b&gt;hi&lt;/b&gt;"},  // filtered by its sender
             Case{"&amp;lt;b&amp;gt;hi&amp;lt;/b&amp;gt;",
                  "&lt;b&gt;hi&lt;/b&gt;"},               // and '&' escaped by the server
             Case{"<b>hi</b>", "&lt;b&gt;hi&lt;/b&gt;"},  // neither
             Case{"a & b", "a &amp; b"},
             Case{"<a href='event:register'>x</a>", "&lt;a href=&#39;event:register&#39;&gt;x&lt;/a&gt;"},
             Case{"&bogus; &#60;", "&amp;bogus; &lt;"},
         })
        EXPECT_EQ(VX_OutsideText::chat(c.received), c.markup) << c.received;
}

// A disallowed attribute is dropped and its tag kept, but a refused link has its opening tag shown
// as text and its closing tag removed. Tags left open are closed innermost first, so "</b>" also
// closes an inner "<i>" and the later "</i>" vanishes.
TEST(OutsideText, NewsKeepsAShortListOfTagsAndWebLinksOnly) {
    struct Case {
        const char *news, *markup;
    };
    for (const auto& c : {
             Case{"<b>New</b> maps<br/>", "<b>New</b> maps<br>"},
             Case{"<font color=\"#FF0000\" size='14' face='x'>Hot</font>",
                  "<font color='#FF0000' size='14'>Hot</font>"},
             Case{"<font color=\"red' onclick='x\">a</font>", "<font>a</font>"},
             Case{"<a href=\"https://vexmoor.net/x?a=1\">read</a>",
                  "<a href='https://vexmoor.net/x?a=1' target='_blank'>read</a>"},
             Case{"<A HREF='event:register'>join</A>", "&lt;A HREF=&#39;event:register&#39;&gt;join"},
             Case{"<a href='javascript:x'>j</a>", "&lt;a href=&#39;javascript:x&#39;&gt;j"},
             Case{"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
             Case{"<b><i>open", "<b><i>open</i></b>"},
             Case{"<b>x<i>y</b>z</i>", "<b>x<i>y</i></b>z"},
             Case{"1 < 2 & 3 > 2", "1 &lt; 2 &amp; 3 &gt; 2"},
             Case{"broken <b", "broken &lt;b"},
         })
        EXPECT_EQ(VX_OutsideText::news(c.news), c.markup) << c.news;
}
