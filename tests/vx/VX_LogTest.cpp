/*
 * Covers the texts players get to read: the logs and the repair of malformed UTF-8. A game entry
 * goes into the game log and the combined log, a chat line into the chat log and the combined log.
 * Only numbered entries move a counter, so chat never leaves a gap in the numbering.
 */
#include <gtest/gtest.h>

#include "vx/VX_Log.hpp"
#include "vx/services/VX_Text.hpp"

namespace {

// The number is padded to three digits and starts at 001.
const std::string kNo1 = "<font color = '#FFCC66'><b>001: </b></font>";

TEST(LogTest, CommandTextFromAnotherClientOpensNoMarkup) {
    VX_Log log;
    log.appendToCommandLog("<c>cT=chat|m=<a href='event:menu'>x</a> & \"y\"</c>");
    // Angle brackets, ampersands and both kinds of quote are escaped in the command; only the
    // log's own markup stays live.
    EXPECT_EQ(log.cmdLog, std::string(VX_Log::kOpening) + kNo1 +
                              "&lt;c&gt;cT=chat|m=&lt;a href=&#39;event:menu&#39;&gt;x&lt;/a&gt; &amp; "
                              "&quot;y&quot;&lt;/c&gt;<br>");
    EXPECT_EQ(log.cmdIndex(), 1);
}

TEST(LogTest, AChatLineStandsBetweenEntriesWithoutANumber) {
    VX_Log log;
    for (int i = 0; i < 4; ++i) log.appendToGameLog("e" + std::to_string(i + 1) + "<br>");
    log.appendToChat("<b>Bob:</b> hi<br>");
    log.appendToGameLog("e5<br>");
    const std::string& both = log.chatGameLog;
    const auto at4 = both.find("004: </b></font>e4<br>");
    const auto chat = both.find("<b>Bob:</b> hi<br>");
    const auto at5 = both.find("<font color = '#FFCC66'><b>005: </b></font>e5<br>");
    ASSERT_NE(at4, std::string::npos);
    ASSERT_NE(chat, std::string::npos);
    ASSERT_NE(at5, std::string::npos);
    EXPECT_LT(at4, chat);
    EXPECT_LT(chat, at5);
    EXPECT_EQ(log.chatLog, std::string(VX_Log::kOpening) + "<b>Bob:</b> hi<br>");
    EXPECT_EQ(log.gameLog.find("Bob"), std::string::npos);
    EXPECT_EQ(log.numGameLogEntries, 5);
}

TEST(LogTest, ClearingTheComputerLogLeavesTheOthersAndTheCounts) {
    VX_Log log;
    log.appendToGameLog("g<br>");
    log.appendToCommandLog("<c>cT=eT</c>");
    log.appendToChat("c<br>");
    log.appendToAI("thinking");
    EXPECT_EQ(log.AILog, std::string(VX_Log::kOpening) + "thinking<br>");
    // A full copy, so the comparisons below would show a change in any other log.
    const VX_Log before = log;
    log.clearAILog();
    EXPECT_EQ(log.AILog, VX_Log::kOpening);
    EXPECT_EQ(log.gameLog, before.gameLog);
    EXPECT_EQ(log.chatLog, before.chatLog);
    EXPECT_EQ(log.chatGameLog, before.chatGameLog);
    EXPECT_EQ(log.cmdLog, before.cmdLog);
    // Numbering goes on where it was after the computer log is cleared.
    EXPECT_EQ(log.numGameLogEntries, 1);
    EXPECT_EQ(log.cmdIndex(), 1);
}

}  // namespace

namespace {

TEST(TextTest, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";
    // Each offending byte becomes its own replacement character, so a three-byte surrogate gives
    // three. Some literals are split because a hex escape would otherwise take the following b or
    // c as a further digit.
    const std::pair<std::string, std::string> cases[] = {
        {"Alice", "Alice"},
        {"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x90\x89", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x90\x89"},  // 2, 3, 4 bytes
        {"a\xFF" "b", "a" + R + "b"},
        {"\xC3", R},                          // cut short
        {"\xC3" "c", R + "c"},                // no continuation
        {"\xC0\xAF", R + R},                  // overlong
        {"\xED\xA0\x80", R + R + R},          // a surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
        {"\x80", R},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(vxtext::validUtf8(in), out);
}

}  // namespace
