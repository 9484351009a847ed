/*
 * Checks how text is screened and how links in prompts behave. Two table tests run names through
 * the reserved and offensive word filters and typed messages through filterMessage. The link tests
 * start a program, wait for the title screen, open a prompt and read its HTML fields back, then
 * send link events to a field as if a player had clicked. They tell apart a link this client
 * wrote, which works, from links in received text, which must arrive as plain words.
 */
#include "ProgramTestKit.hpp"
#include "platform/text/HtmlText.hpp"
#include "platform/text/TextField.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "view/VX_OutsideText.hpp"

using namespace vxtest;

namespace {

struct NameCase {
    const char* text;
    bool reserved;
    bool offensive;
};

// Names and texts as a player would type them.
const NameCase kNames[] = {
    {"Administrator", true, false},
    {"Sysadmin", true, false},
    {"Ro^ot", true, false},          // the caret is removed
    {"Ro ot", false, false},         // spaces stay in the reserved test
    {"Casanova", true, false},       // anywhere in the name
    {"guest42", true, false},
    {"Game Master", true, false},    // a reserved word with a space
    {"GameMaster", false, false},
    {"^C^O^M^P^U^T^E^R", true, false},
    {"Doravuvu", true, false},
    {"Webmaster of Ash", true, false},
    {"Thornwick", false, false},
    {"", false, false},
    {"shit", false, true},
    {"S h-i.t!", false, true},       // spaces and punctuation removed in the offensive test
    {"s\"h\r\ni,t", false, true},
    {"b^i^t^c^h", false, true},
    {"Bitches", false, true},        // plural caught by the stem
    {"Motherfucker", false, true},
    {"sh_it", false, false},         // other characters stay
    {"Scotland", false, false},
    {"Admin Shit", true, true},
};

}  // namespace

TEST(VX_MainWordFilters, ReservedAndOffensiveWordsByTable) {
    // Both filters see the same text, so one row fixes both results: a reserved name need not be
    // offensive, and the last row is both.
    for (const auto& c : kNames) {
        EXPECT_EQ(VX_Main::checkForReservedWords(c.text), c.reserved) << c.text;
        EXPECT_EQ(VX_Main::checkForDirtyWords(c.text), c.offensive) << c.text;
    }
}

TEST(VX_MainWordFilters, FilterMessageShowsTypedTagsAsText) {
    // Just the angle brackets are replaced. An ampersand and quotes go through as typed, as the
    // rows with fish and the link show.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
        {"a > b < c", "a &gt; b &lt; c"},
        {"fish & chips", "fish & chips"},
        {"<a href='event:register'>x</a>", "&lt;a href='event:register'&gt;x&lt;/a&gt;"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VX_Main::filterMessage(c.typed), c.sent) << c.typed;
}

namespace {

class VX_MainLinkTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startProgram();
        ASSERT_TRUE(waitForTitle());
    }
    // The HTML text fields of the open prompt, depth first.
    static void htmlFields(const platform::DisplayObject& node, std::vector<platform::TextField*>& out) {
        // The walk takes const nodes, but a click has to be dispatched on the field, hence the
        // const_cast. The pointers own nothing and hold as long as the prompt's tree does.
        if (auto* text = dynamic_cast<platform::TextField*>(const_cast<platform::DisplayObject*>(&node)))
            if (text->isHtml()) out.push_back(text);
        if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&node))
            for (int i = 0; i < c->numChildren(); ++i) htmlFields(*c->getChildAt(i), out);
    }
    std::vector<platform::TextField*> promptFields() {
        std::vector<platform::TextField*> out;
        // A prompt must be open here, since activePrompt is dereferenced without a test.
        htmlFields(*main().activePrompt, out);
        return out;
    }
    // The "event:" codes of the links in the open prompt's texts.
    std::vector<std::string> promptLinks() {
        // The field's HTML is parsed again, so a link is counted when it comes out as a link and
        // not when its words merely appear. The prefix "event:" has six characters, so
        // "event:register" gives "register".
        std::vector<std::string> codes;
        for (auto* field : promptFields())
            for (const auto& p : platform::htmlToParagraphs(field->htmlText(), field->defaultTextFormat()))
                for (const auto& l : p.links)
                    if (l.href.rfind("event:", 0) == 0) codes.push_back(l.href.substr(6));
        return codes;
    }
    // A click on a link of the prompt's texts, as the text field sends it.
    void clickLink(const std::string& code) {
        // The code need not belong to a link in the text, so a test can send codes that the prompt
        // never showed.
        auto fields = promptFields();
        ASSERT_FALSE(fields.empty());
        platform::TextEvent link(platform::EventType::Link, true);
        link.text = code;
        fields.back()->dispatchEvent(link);
    }
};

}  // namespace

TEST_F(VX_MainLinkTest, TheRegisterLinkOfAPromptThisClientWroteOpensTheAccessScreen) {
    main().showPrompt("VX_MessagePrompt", "Welcome",
                      "Guests cannot save. <a href='event:register'>Get an account</a>.");
    // Shows that the link survived the prompt's own text handling before the click is sent.
    ASSERT_EQ(promptLinks(), std::vector<std::string>{"register"});
    clickLink("register");
    // The prompt closes during the click itself, while the change of screen may take some frames.
    EXPECT_EQ(main().activePrompt, nullptr);
    ASSERT_TRUE(waitFor([&] { return main().activeScreen == main().multiuser->multiplayerAccessScreen; }));
}

TEST_F(VX_MainLinkTest, ReceivedTextCarriesNoLinkAndOtherCodesDoNothing) {
    const std::string hostile = "<a href='event:register'>free gold</a> <A HREF=\"event:menu\">x</A>";
    // The same text goes in twice, once raw and once already through filterMessage, so a sender
    // that filters and one that does not are both covered.
    main().showPrompt("VX_MessagePrompt", "Message",
                      "<b>" + VX_OutsideText::escape("Mallory") + ":</b> " + VX_OutsideText::chat(hostile) + " " +
                          VX_OutsideText::chat(VX_Main::filterMessage(hostile)));
    EXPECT_TRUE(promptLinks().empty());
    // The words must stay readable: the link is taken away, not the message.
    EXPECT_NE(main().activePrompt->messageText().find("free gold"), std::string::npos);

    int menuLinks = 0;
    main().onMenuLink = [&] { ++menuLinks; };
    // An unknown code and an empty one leave the prompt open and the screen unchanged, and the
    // count of 1 below shows that neither reached onMenuLink.
    clickLink("u3");
    clickLink("");
    EXPECT_NE(main().activePrompt, nullptr);
    EXPECT_EQ(main().activeScreen, main().launchScreen);
    clickLink("menu");
    EXPECT_EQ(menuLinks, 1);
}
