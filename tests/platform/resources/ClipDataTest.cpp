/*
 * Covers clip JSON from parsing to playback: poses interpolated between keys, a ClipTimeline that
 * hands each frame's script calls to a callback, and the reasons given for malformed input. The
 * clip is shared by pointer between the parse result and the timeline, and frames are counted from
 * 1.
 */
#include <gtest/gtest.h>

#include "platform/resources/ClipData.hpp"

using namespace platform;

TEST(ClipData, InterpolatesEachFieldBetweenTheKeysThatHoldIt) {
    auto parsed = parseClipData(R"({"frames": 20, "parts": [{"name": "arm", "symbol": "a",
        "keys": [{"f": 1, "x": 0, "a": 0}, {"f": 5, "a": 1}, {"f": 11, "x": 10, "r": 90}]}]})");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const ClipPart& arm = parsed.clip->parts[0];
    // The key at frame 5 has no x and is passed over, so x runs from 0 at frame 1 to 10 at frame
    // 11: (6 - 1) / (11 - 1) * 10 = 5. Each field has its own neighbours in this way.
    EXPECT_DOUBLE_EQ(arm.poseAt(6).x, 5);       // between frames 1 and 11
    EXPECT_DOUBLE_EQ(arm.poseAt(3).alpha, 0.5);  // between frames 1 and 5
    EXPECT_DOUBLE_EQ(arm.poseAt(20).alpha, 1);   // held after the last key
    EXPECT_DOUBLE_EQ(arm.poseAt(1).rotation, 90);  // before its first key a field takes that key
    EXPECT_DOUBLE_EQ(arm.poseAt(1).scaleX, 1);   // never keyed: the default
}

TEST(ClipData, TimelineRunsScriptsInOrderStopsAndWraps) {
    auto parsed = parseClipData(R"({"frames": 4, "scripts": {"2": [["sound", "swing_st"], ["event", "onAttackImpact"]],
        "4": [["event", "onAnimationComplete"]]}})");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    std::vector<std::string> seen;
    ClipTimeline t(parsed.clip, [&](const ClipCall& c) { seen.push_back(c.op + ":" + c.arg); });
    t.start();
    // Starting puts the timeline on frame 1; five advances then visit 2, 3, 4, 1 and 2. The calls
    // of frame 2 therefore appear twice and those of frame 4 once.
    for (int i = 0; i < 5; ++i) t.advance();
    EXPECT_EQ(seen, (std::vector<std::string>{"sound:swing_st", "event:onAttackImpact", "event:onAnimationComplete",
                                              "sound:swing_st", "event:onAttackImpact"}));
    EXPECT_EQ(t.currentFrame(), 2);

    auto stopping = parseClipData(R"({"frames": 3, "scripts": {"3": [["stop"], ["event", "onAnimationComplete"]]}})");
    ASSERT_TRUE(stopping.ok);
    int ends = 0;
    ClipTimeline s(stopping.clip, [&](const ClipCall& c) { ends += c.arg == "onAnimationComplete"; });
    s.start();
    // Two advances reach frame 3 and the other eight do nothing. The stop does not cut off the
    // rest of its own frame's calls, so the event after it still fires, once.
    for (int i = 0; i < 10; ++i) s.advance();
    EXPECT_EQ(s.currentFrame(), 3);
    EXPECT_FALSE(s.playing());
    EXPECT_EQ(ends, 1);
}

TEST(ClipData, MalformedDataIsRejectedWithAReason) {
    struct Case {
        const char* json;
        const char* why;
    };
    // Each text is a fragment of the message. A frame key that is no number ("x") and one beyond
    // the last frame ("7" of 5) must give different reasons.
    const std::vector<Case> cases = {
        {"", "not JSON"},
        {"[1,2]", "not an object"},
        {R"({"frames": 0})", "bad frame count"},
        {R"({"frames": "ten"})", "\"frames\" is not a number"},
        {R"({"frames": 5, "labels": {"Idle": 9}})", "out of range"},
        {R"({"frames": 5, "scripts": {"x": []}})", "is not a number"},
        {R"({"frames": 5, "scripts": {"7": [["stop"]]}})", "out of range"},
        {R"({"frames": 5, "scripts": {"1": [["explode"]]}})", "unknown script call"},
        {R"({"frames": 5, "scripts": {"1": [[1]]}})", "is not [name]"},
        {R"({"frames": 5, "parts": [{"name": "a", "keys": [{"f": 1, "x": "far"}]}]})", "\"x\" is not a number"},
        {R"({"frames": 5, "parts": {"a": 1}})", "parts are not a list"},
        {R"({"frames": 5, "parts": [{"name": 3}]})", "\"name\" is not a text"},
    };
    for (const auto& c : cases) {
        auto parsed = parseClipData(c.json);
        EXPECT_FALSE(parsed.ok) << c.json;
        EXPECT_NE(parsed.error.find(c.why), std::string::npos) << c.json << " -> " << parsed.error;
    }
}
