/*
 * Checks how chat text is built, rebuilt on receipt and shown over the board. The first tests call
 * VX_ChatLines directly: sendLine makes the line a client sends, receive turns incoming text into
 * the markup to show or hides it, and overlayHtml restyles it for the overlay. The fixture tests
 * put a chat box on a started duel and follow a line from the input field, or from receiveMessage,
 * into the engine's log and the overlay. Typed text must stay text on each of these paths, and the
 * overlay depends on frame ticks to age its lines.
 */
#include <gtest/gtest.h>

#include "../../vx/BattleFixture.hpp"
#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/display/Stage.hpp"
#include "view/chat/VX_ChatInputBox.hpp"
#include "view/chat/VX_ChatLines.hpp"
#include "view/chat/VX_ChatMessage.hpp"
#include "view/VX_OutsideText.hpp"

using namespace vxtest;

TEST(VX_ChatLines, LinesThisClientSendsToAllAndToTheTeam) {
    // The colour argument brings its own quotes, since it is pasted in as the attribute's value.
    // The body is escaped here already, before it leaves the client.
    EXPECT_EQ(VX_ChatLines::sendLine("'#990000'", "Alice", "hi <b>all</b>", false, 1),
              "<font color='#990000'><b>Alice: </b></font>hi &lt;b&gt;all&lt;/b&gt;<br>");
    // A team line carries its team number in the tag before the name; the receiver filters by that
    // tag.
    EXPECT_EQ(VX_ChatLines::sendLine("'#009900'", "Bob", "go", true, 2),
              "<font color='#009900'><b>[T2] Bob: </b></font>go<br>");
    EXPECT_EQ(VX_ChatLines::toWhoLabel(true), "<font size = '42'>Team:</font>");
    EXPECT_EQ(VX_ChatLines::toWhoLabel(false), "<font size = '42'>To All:</font>");
}

// A received line is rebuilt from the sender's name and the body; markup a sender put in
// reaches the screen as text, and a team line shows only on its own team.
TEST(VX_ChatLines, ReceivedLinesAreRebuiltEscapedAndFilteredByTeam) {
    // ownTeam is the receiver's team and is compared with the tag in the text. For hidden rows
    // html is not compared directly.
    struct Case {
        const char* text;
        const char* type;
        const char* sender;
        int ownTeam;
        bool shown;
        const char* html;
    };
    // The two lines live in named strings because the table keeps bare pointers from c_str(),
    // which must stay valid through the loop.
    const std::string typedBold = VX_ChatLines::sendLine("'#990000'", "Alice", "<b>x</b>", false, 1);
    const std::string team2 = VX_ChatLines::sendLine("'#009900'", "Bob", "flank", true, 2);
    // Bob's line is sent in '#009900' but shown in '#990000': the colour is taken from the
    // receiver's argument, not from the wire. Its [T2] tag shows it to team 2 and hides it from
    // teams 1 and 0. Administrator lines drop the sender's name, moderator lines escape it, and an
    // unknown type such as whisper is hidden.
    const Case cases[] = {
        {typedBold.c_str(), "public", "Alice", 1, true,
         "<font color='#990000'><b>Alice: </b></font>&lt;b&gt;x&lt;/b&gt;<br>"},
        // a hostile sender writing raw markup and a link into the wire text
        {"<font color='#990000'><b>Eve: </b></font><a href='event:u1'>click</a><br>", "public", "Eve", 1, true,
         "<font color='#990000'><b>Eve: </b></font>&lt;a href=&#39;event:u1&#39;&gt;click&lt;/a&gt;<br>"},
        {team2.c_str(), "public", "Bob", 2, true, "<font color='#990000'><b>[T2] Bob: </b></font>flank<br>"},
        {team2.c_str(), "public", "Bob", 1, false, ""},
        {team2.c_str(), "public", "Bob", 0, false, ""},
        {"hello", "admin", "Op", 1, true, "<font color='#CCCCCC'><b>Administrator: </b></font>hello"},
        {"calm", "moderator", "<i>Mo</i>", 1, true,
         "<font color='#CCCCCC'><b>Moderator &lt;i&gt;Mo&lt;/i&gt;: </b></font>calm"},
        {"psst", "private", "Bob", 1, true, "<b><font color='#009900'>[ PM > Bob ]:</font></b> psst"},
        {"Server restart", "system", "", 1, true, "<b>Server restart</b>"},
        {"x", "whisper", "Bob", 1, false, ""},
    };
    for (const auto& c : cases) {
        const auto r = VX_ChatLines::receive(c.text, c.type, c.sender, "'#990000'", c.ownTeam);
        EXPECT_EQ(r.shown, c.shown) << c.type << " " << c.text;
        if (c.shown) {
            EXPECT_EQ(r.html, c.html) << c.type << " " << c.text;
        }
        // The server client hands every room message over escaped as a whole; the line,
        // its team tag and its body read the same.
        const auto wire = VX_ChatLines::receive(VX_OutsideText::chat(c.text), c.type, c.sender, "'#990000'", c.ownTeam);
        EXPECT_EQ(wire.shown, c.shown) << "escaped " << c.type << " " << c.text;
        // This is compared for hidden lines too, so escaping on the way must not change what
        // receive returns for them either.
        EXPECT_EQ(wire.html, r.html) << "escaped " << c.type << " " << c.text;
    }
    // Bold becomes a size-18 font tag, for each bold run and not just the name.
    EXPECT_EQ(VX_ChatLines::overlayHtml("<b>A: </b>x<b>y</b>"),
              "<font size = '18'>A: </font>x<font size = '18'>y</font>");
}

// Entities in a line are read once by the one decoder the other outside texts use: named,
// decimal and hex alike show the characters they name, and none of them becomes markup.
TEST(VX_ChatLines, EntitiesOfAnyFormShowTheirCharactersAndNeverMarkup) {
    // Each text is decoded once and then escaped for display. So &amp;lt; decodes to the typed
    // characters &lt; and is escaped back to &amp;lt;, while &#60; decodes to a less-than sign and
    // comes out as &lt;. Code zero and a lone surrogate become the replacement character, and
    // malformed entities stay as typed with their ampersand escaped.
    const std::pair<const char*, const char*> cases[] = {
        {"&lt;a href='event:u1'&gt;x&lt;/a&gt;", "&lt;a href=&#39;event:u1&#39;&gt;x&lt;/a&gt;"},
        {"&#60;a href=&#39;event:u1&#39;&#62;x&#60;/a&#62;", "&lt;a href=&#39;event:u1&#39;&gt;x&lt;/a&gt;"},
        {"&#x3C;b&#x3E;bold&#x3c;/b&#x3e;", "&lt;b&gt;bold&lt;/b&gt;"},
        {"&amp;lt;b&amp;gt;", "&amp;lt;b&amp;gt;"},  // read once: the sender typed an entity
        {"&copy; &hellip;", "\xC2\xA9 \xE2\x80\xA6"},
        {"&#0; &#xD800;", "\xEF\xBF\xBD \xEF\xBF\xBD"},
        {"&bogus; & &#; &#12a;", "&amp;bogus; &amp; &amp;#; &amp;#12a;"},
    };
    for (const auto& [text, shown] : cases) {
        // These types take the whole text as the body, so no sender prefix has to be built for the
        // input.
        for (const char* type : {"system", "admin", "private"}) {
            const auto r = VX_ChatLines::receive(text, type, "Bob", "'#990000'", 1);
            ASSERT_TRUE(r.shown) << type;
            const auto at = r.html.rfind("</font>");
            // The frame around the body differs by type. A system line loses 3 characters in front
            // and 4 behind, 7 in all; a private body starts 5 characters after the closing bold
            // tag and its space; an administrator's starts 7 after the last closing font tag. The
            // search from the end is sound because an escaped body cannot hold that tag.
            const std::string body = std::string(type) == "system" ? r.html.substr(3, r.html.size() - 7)
                                     : std::string(type) == "private" ? r.html.substr(r.html.find("</b> ") + 5)
                                                                      : r.html.substr(at + 7);
            EXPECT_EQ(body, shown) << type << " " << text;
            EXPECT_EQ(body.find('<'), std::string::npos) << type << " " << text;
        }
    }
}

class ChatBoxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& m = makeMain("Bob");
        // The start record goes through the command queue, as a received command does, so the box
        // works on a battle that has begun.
        m.addToCommandQue(Utils::objectToString(startRecord(duel("1,0"))));
        stage = std::make_shared<platform::Stage>(800, 480);
        layer = std::make_shared<platform::Sprite>();
        overlay = std::make_shared<platform::Sprite>();
        stage->addChild(layer);
        stage->addChild(overlay);
        box = std::make_shared<VX_ChatInputBox>(&engine());
        // The box itself is shown in the first layer and its message lines in the second, so lines
        // can stay visible after the box closes.
        box->setLayers(layer, overlay);
        box->setSize(554, 40);
        box->x = 100;
        box->y = 400;
        box->onShownChanged = [this](bool on) { chatButtonLit = on; };
    }
    void TearDown() override {
        // The box points into the engine, which the base teardown destroys along with main.
        RM::destruct(box);
        EngineTest::TearDown();
    }
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<platform::Sprite> layer, overlay;
    std::shared_ptr<VX_ChatInputBox> box;
    bool chatButtonLit = false;
};

TEST_F(ChatBoxTest, OfflineLineShowsAtOnceInTheLogAndTheOverlayAndClosesTheBox) {
    box->showChatInputBox();
    EXPECT_TRUE(box->isShown());
    EXPECT_TRUE(chatButtonLit);
    EXPECT_EQ(box->parent(), layer.get());
    tick(2);
    EXPECT_EQ(box->inputField->type(), platform::TextField::Type::Input);
    box->inputField->setText("<b>hi</b>");
    // onClick() returns the stored handler and the second pair of parentheses runs it, as a press
    // would.
    box->sendButton->onClick()();
    EXPECT_FALSE(box->isShown());
    EXPECT_FALSE(chatButtonLit);
    EXPECT_EQ(box->inputField->text(), "");
    // No server is attached, so the line must come from the client itself, under its stored name
    // and with the typed tags escaped.
    EXPECT_NE(engine().log->chatLog.find("<b>Bob: </b></font>&lt;b&gt;hi&lt;/b&gt;<br>"), std::string::npos);
    ASSERT_EQ(box->overlayChatMessages().size(), 1u);
    EXPECT_NE(box->overlayChatMessages()[0]->html().find("&lt;b&gt;hi"), std::string::npos);
}

TEST_F(ChatBoxTest, EmptyTextSendsNothingAndTheToWhoButtonFlipsOnlyInTeamGames) {
    box->sendGameChatMessage("");
    EXPECT_TRUE(box->overlayChatMessages().empty());
    box->toWhoButton->onClick()();
    EXPECT_FALSE(box->teamChat());  // a duel is no team game
    // Changing the game type on the running engine is enough; the box looks at it when the button
    // is pressed.
    engine().gameType = "team";
    box->toWhoButton->onClick()();
    EXPECT_TRUE(box->teamChat());
    EXPECT_EQ(box->toWhoButton->label(), "<font size = '42'>Team:</font>");
}

// Lines stack upwards from the box's top, newest lowest, live 300 frames, fade over 90
// and leave oldest first; a notice shows in the overlay but not in the chat log.
TEST_F(ChatBoxTest, OverlayLinesStackFadeAndLeaveInTheOrderTheyCame) {
    box->showOverlayMessage("<b>Alice</b> has surrendered.");
    // The log still holds nothing but its opening text after the notice.
    EXPECT_EQ(engine().log->chatLog, VX_Log::kOpening);
    tick(10);
    box->receiveMessage("x", "system", "");
    // A reference, not a copy, so the checks below follow the list as lines leave it.
    const auto& lines = box->overlayChatMessages();
    ASSERT_EQ(lines.size(), 2u);
    // Index 0 is the newest line, 25 above the box's top at 400; the older one has moved up to
    // 350.
    EXPECT_EQ(lines[0]->y, 400 - 25);
    EXPECT_EQ(lines[1]->y, 400 - 50);
    EXPECT_EQ(lines[0]->x, 100);
    // The first line is now exactly 300 frames old and the second 290. Three more ticks start the
    // first one's fade.
    tick(300 - 10);
    EXPECT_EQ(lines[1]->alpha, 1.0);  // shown for 300 frames
    tick(3);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_LT(lines[1]->alpha, 1.0);  // the first line fades
    EXPECT_EQ(lines[0]->alpha, 1.0);
    // Frame 392 is past the first line's end at 390, while the second is 382 frames old and still
    // fading.
    tick(89);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->html(), "<font size = '18'>x</font>");
    // At frame 412 the second line is 402 frames old, so both the list and the layer must be
    // empty.
    tick(20);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(overlay->numChildren(), 0);
}

TEST_F(ChatBoxTest, AnotherTeamsLineIsNotShownAndAPrivateLineIs) {
    engine().gameType = "team";
    // Tag 9 matches neither duellist's team, so the line is dropped for Bob. The private line
    // below carries no tag and passes.
    box->receiveMessage(VX_ChatLines::sendLine("'#990000'", "Alice", "secret", true, 9), "public", "Alice");
    EXPECT_TRUE(box->overlayChatMessages().empty());
    box->receiveMessage("psst", "private", "Alice");
    EXPECT_EQ(box->overlayChatMessages().size(), 1u);
    EXPECT_NE(engine().log->chatLog.find("[ PM > Alice ]"), std::string::npos);
}
