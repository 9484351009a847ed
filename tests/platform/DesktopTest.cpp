/*
 * Tests the web address check and the static Desktop calls by putting a recording backend behind
 * them. The fixture installs a CountingDesktop before a test and puts the earlier backend back
 * after it, so what one test installs does not reach the next. Requests made through Desktop land
 * in the recorder's fields, where a test reads them back, and a TraceCapture made before a call
 * shows what was traced.
 */
#include <gtest/gtest.h>

#include "platform/core/Trace.hpp"
#include "platform/window/Desktop.hpp"

using namespace platform;

namespace {

class CountingDesktop : public Desktop::Backend {
public:
    bool keepAwake(bool on) override {
        // Notes the request even when it is about to refuse it, so a test can tell a call that
        // arrived from one that was not made.
        awake = on;
        return !refuse;
    }
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    bool hasScreenKeyboard() const override { return true; }
    std::vector<std::string> opened;
    bool awake = false;
    bool refuse = false;
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_shared<CountingDesktop>();
        // install hands back the backend it replaces; TearDown needs it to restore the state from
        // before the test.
        previous = Desktop::install(backend);
    }
    void TearDown() override { Desktop::install(previous); }
    std::shared_ptr<CountingDesktop> backend;
    std::shared_ptr<Desktop::Backend> previous;
};

}  // namespace

TEST(WebAddressTest, OnlyHttpAndHttpsAddressesWithAHostAndNoUnsafeCharacterPass) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://vexmoor.example/how-to-play", true},
        {"http://vexmoor.example", true},
        {"HTTPS://Vexmoor.Example/Notes?v=1.8.7#top", true},
        {"https://", false},
        {"https:///path", false},
        {"ftp://vexmoor.example", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"event:register", false},
        {"vexmoor.example", false},
        {"https://vexmoor.example/a b", false},
        {"https://vexmoor.example/\n--flag", false},
        {"https://vexmoor.example/\"onclick", false},
        {"https://vexmoor.example/<script>", false},
        {" https://vexmoor.example", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWebAddress(c.url), c.ok) << c.url;
    // Nothing but plain letters follows the host here, so it is the length, over 3000 characters,
    // that must be rejected.
    EXPECT_FALSE(isWebAddress("https://vexmoor.example/" + std::string(3000, 'a')));
}

TEST_F(DesktopTest, ARefusedAddressNeverReachesTheBrowser) {
    TraceCapture traces;
    EXPECT_FALSE(Desktop::openWebPage("file:///etc/passwd"));
    EXPECT_TRUE(backend->opened.empty());
    EXPECT_TRUE(traces.contains("not an http(s) address"));
    EXPECT_TRUE(Desktop::openWebPage("https://vexmoor.example/"));
    EXPECT_EQ(backend->opened, std::vector<std::string>{"https://vexmoor.example/"});
}

TEST_F(DesktopTest, KeepAwakeIsPassedOnAndARefusalIsOnlyTraced) {
    EXPECT_TRUE(Desktop::keepAwake(true));
    EXPECT_TRUE(backend->awake);
    EXPECT_TRUE(Desktop::keptAwake());
    backend->refuse = true;
    TraceCapture traces;
    EXPECT_FALSE(Desktop::keepAwake(false));
    // The refused request was to stop, yet keptAwake reads false: it does not stay true because
    // the backend said no.
    EXPECT_FALSE(Desktop::keptAwake());
    EXPECT_TRUE(traces.contains("refused"));
    EXPECT_TRUE(Desktop::hasScreenKeyboard());
}

TEST_F(DesktopTest, HeadlessEveryRequestIsATraceAndThereIsNoScreenKeyboard) {
    Desktop::install(nullptr);
    TraceCapture traces;
    EXPECT_TRUE(Desktop::keepAwake(true));
    EXPECT_TRUE(Desktop::openWebPage("https://vexmoor.example/"));
    EXPECT_FALSE(Desktop::hasScreenKeyboard());
    EXPECT_TRUE(traces.contains("keep awake"));
    EXPECT_TRUE(traces.contains("web page https://vexmoor.example/"));
}
