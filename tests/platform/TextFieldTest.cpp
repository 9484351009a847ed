/*
 * Checks text from its HTML source to the drawn pixel: HTML is converted to paragraphs of markup,
 * font names are resolved, and text fields are measured, scrolled, clicked and typed into. The
 * HTML tests call the converter directly and search the strings it returns. Tests that need input
 * or pixels first add a field to a Stage, because pointer, key and text input enter through the
 * stage, which passes them to the field under the pointer or in focus. Frames are drawn to memory
 * and compared by pixel, and an opened web page shows up as a trace, so no window is needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/RenderTestUtil.hpp"
#include "platform/core/Headless.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/HtmlText.hpp"
#include "platform/text/TextField.hpp"

using namespace platform;

// One input mixes a known tag, an unknown one, named, decimal and hexadecimal entities and a font
// tag, so a slip in one of them shows up in the text of the others.
TEST(HtmlText, SubsetMapsToMarkupAndUnknownTagsAreDropped) {
    TextFormat base;
    auto paras = htmlToParagraphs("<b>Bold</b> <blink>x</blink>&lt;&amp;&#65;&#x42;<font color='#FF0000' size='20'>r</font>", base);
    ASSERT_EQ(paras.size(), 1u);
    // The plain text holds decoded characters: &lt; and &amp; become < and &, &#65; is A and
    // &#x42; is B. The unknown tag goes but the x inside it stays.
    EXPECT_EQ(paras[0].plain, "Bold x<&AB" "r");
    EXPECT_NE(paras[0].markup.find("weight=\"bold\""), std::string::npos);
    EXPECT_NE(paras[0].markup.find("foreground=\"#FF0000\""), std::string::npos);
    // Sizes in the markup count in 1024ths, so size 20 is written as 20 * 1024 = 20480.
    EXPECT_NE(paras[0].markup.find("size=\"20480\""), std::string::npos);
    EXPECT_EQ(paras[0].markup.find("blink"), std::string::npos);
    // The decoded < and & must be escaped again in the markup, where a bare < would open a tag.
    EXPECT_NE(paras[0].markup.find("&lt;&amp;"), std::string::npos);
}

// Each p makes a paragraph of its own with its own alignment, left when none is given, while br
// stays inside its paragraph as a newline.
TEST(HtmlText, ParagraphsAlignmentBreaksAndLinks) {
    auto paras = htmlToParagraphs("<p align='center'>Title</p><p>Hit <a href='event:u3'>Goblin</a><br>next</p>", {});
    ASSERT_EQ(paras.size(), 2u);
    EXPECT_EQ(paras[0].align, "center");
    EXPECT_EQ(paras[1].align, "left");
    EXPECT_EQ(paras[1].plain, "Hit Goblin\nnext");
    ASSERT_EQ(paras[1].links.size(), 1u);
    EXPECT_EQ(paras[1].links[0].href, "event:u3");
    // A link's start and end are offsets into the plain text, with end exclusive: "Hit " takes 4
    // characters, so Goblin runs from 4 to 10 and the substring is 6 long.
    EXPECT_EQ(paras[1].plain.substr(paras[1].links[0].start, paras[1].links[0].end - paras[1].links[0].start), "Goblin");
}

// Three kinds of style name are looked up: a bare tag name, which makes even an invented tag such
// as title usable, a class name with its leading dot, and a:hover for the link under the pointer.
TEST(HtmlText, StyleSheetCustomTagsClassesAndHover) {
    StyleSheet css;
    css.setStyleProperties("title", {{"color", "#00FF00"}, {"fontSize", "30"}, {"fontWeight", "bold"}});
    css.setStyleProperties(".warn", {{"color", "#FF8800"}});
    css.setStyleProperties("a:hover", {{"color", "#FFFF00"}});
    HtmlOptions opt;
    // The options hold a pointer to the sheet, so the sheet must outlive the conversion.
    opt.styleSheet = &css;
    // Links are numbered from 0 in the order of the text, so this marks the single link here as
    // hovered.
    opt.hoveredLink = 0;
    auto p = htmlToParagraphs("<title>T</title><span class='warn'>w</span><a href='event:x'>L</a>", {}, opt);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NE(p[0].markup.find("foreground=\"#00FF00\""), std::string::npos);
    // The sheet's fontSize goes through the same scaling as the size attribute: 30 * 1024 = 30720.
    EXPECT_NE(p[0].markup.find("size=\"30720\""), std::string::npos);
    EXPECT_NE(p[0].markup.find("foreground=\"#FF8800\""), std::string::npos);
    EXPECT_NE(p[0].markup.find("foreground=\"#FFFF00\""), std::string::npos);
}

TEST(HtmlText, EveryLinkTakesTheLinkStyleAndTheHoveredOneTheHoverStyle) {
    StyleSheet css;
    css.setStyleProperties("a:link", {{"color", "#FFCC66"}, {"textDecoration", "underline"}});
    css.setStyleProperties("a:hover", {{"color", "#FF9933"}});
    HtmlOptions opt;
    opt.styleSheet = &css;
    TextFormat text;
    text.color = 0xE8D9B5;
    auto p = htmlToParagraphs("before <a href='event:register'>join</a> after", text, opt);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NE(p[0].markup.find("foreground=\"#FFCC66\""), std::string::npos) << p[0].markup;
    // The words around the link must keep the base colour, so the link style may not spread beyond
    // its tag.
    EXPECT_NE(p[0].markup.find("foreground=\"#E8D9B5\""), std::string::npos) << p[0].markup;
    // Hover is part of the conversion's input, so a change of the hovered link means converting
    // the same HTML again.
    opt.hoveredLink = 0;
    p = htmlToParagraphs("before <a href='event:register'>join</a> after", text, opt);
    EXPECT_NE(p[0].markup.find("foreground=\"#FF9933\""), std::string::npos) << p[0].markup;
    // The hover colour replaces the link colour instead of being added beside it, so the earlier
    // one must be gone from the markup.
    EXPECT_EQ(p[0].markup.find("foreground=\"#FFCC66\""), std::string::npos) << p[0].markup;
}

// Covers tags cut off before their end, a loose < or >, closing tags nobody opened, a character
// number too large for 32 bits, character number zero, an unknown entity and attribute values that
// are no number or colour.
TEST(HtmlText, MalformedInputNeverFails) {
    for (const char* bad : {"<", "<b", "a < b > c", "&#99999999999;", "&unknown;", "<font size='abc' color='zz'>x",
                            "</p></p><p", "<a href='event:'>", "&#0;"}) {
        auto p = htmlToParagraphs(bad, {});
        // Even input that holds no text must give at least one paragraph, so a caller may look at
        // the first one without a check.
        EXPECT_FALSE(p.empty()) << bad;
    }
    // A < followed by a space opens no tag and stays in the text as it was typed.
    EXPECT_EQ(htmlToPlainText("a < b"), "a < b");
}

// Names are found whatever their case, a comma-separated list is accepted, and a name the table
// does not know falls back to DejaVu Sans.
TEST(FontTable, ProprietaryNamesMapToDejaVu) {
    EXPECT_EQ(FontTable::resolve("Arial"), "DejaVu Sans");
    EXPECT_EQ(FontTable::resolve("Trebuchet MS"), "DejaVu Sans");
    EXPECT_EQ(FontTable::resolve("times new roman"), "DejaVu Serif");
    EXPECT_EQ(FontTable::resolve("Courier New, monospace"), "DejaVu Sans Mono");
    EXPECT_EQ(FontTable::resolve("Some Fancy Font"), "DejaVu Sans");
}

TEST(TextField, MeasuresAutoSizesAndWraps) {
    TextField t;
    TextFormat f;
    f.size = 20;
    t.setDefaultTextFormat(f);
    t.setAutoSize(TextField::AutoSize::Left);
    t.setText("Hello");
    EXPECT_GT(t.textWidth(), 30);
    // The box is 4 pixels wider than its text. The wrapped field further down relies on the same
    // margin: 60 wide leaves 56 for the text, checked with half a pixel of slack.
    EXPECT_NEAR(t.width(), t.textWidth() + 4, 0.01);
    EXPECT_EQ(t.numLines(), 1);
    // Kept before the text changes, as the height of one line is the measure for the two-line
    // text; 2 pixels of rounding are allowed.
    double oneLine = t.textHeight();
    t.setText("Hello\nWorld");
    EXPECT_EQ(t.numLines(), 2);
    EXPECT_NEAR(t.textHeight(), 2 * oneLine, 2);
    TextField w;
    w.setDefaultTextFormat(f);
    w.setWordWrap(true);
    w.setWidth(60);
    w.setText("one two three four five six");
    EXPECT_GT(w.numLines(), 2);
    EXPECT_LE(w.textWidth(), 56.5);
}

// Where nothing is shown a text is laid out only once something asks: every road of settings
// must end measured, placed and drawn as a shown text is.
TEST(TextField, AnUnseenTextMeasuresPlacesAndDrawsAsAShownOne) {
    using Steps = void (*)(TextField&);
    // The lambdas capture nothing, so they convert to plain function pointers and the same steps
    // can run on both fields. The order of calls within a road is what is tested: a text set
    // again, a width set after the autosize, or an alignment changed after the box was already
    // placed.
    const std::vector<std::pair<const char*, Steps>> roads = {
        {"left autosize, text changed twice", [](TextField& t) {
             t.setAutoSize(TextField::AutoSize::Left);
             t.setText("Hello");
             t.setText("Hello, wide world");
         }},
        {"width set under a left autosize", [](TextField& t) {
             t.setAutoSize(TextField::AutoSize::Left);
             t.setText("Attack");
             t.setWidth(200);
         }},
        {"left autosize, then centred", [](TextField& t) {
             t.x = 50;
             t.setAutoSize(TextField::AutoSize::Left);
             t.setText("Move");
             t.setAutoSize(TextField::AutoSize::Center);
             t.setText("Move here");
         }},
        {"right autosize", [](TextField& t) {
             t.x = 80;
             t.setAutoSize(TextField::AutoSize::Right);
             t.setText("12");
             t.setText("1234");
         }},
        {"wrapped and scrolled", [](TextField& t) {
             t.setWordWrap(true);
             t.setWidth(70);
             t.setHeight(40);
             t.setText("one two three four five six seven eight nine ten");
             t.setScrollV(3);
         }},
        {"html with a link, wrapped under autosize", [](TextField& t) {
             t.setWordWrap(true);
             t.setAutoSize(TextField::AutoSize::Left);
             t.setWidth(90);
             t.setHtmlText("<p align='center'>Hit <a href='event:u3'>Goblin</a> hard</p>");
         }},
    };
    for (const auto& [name, steps] : roads) {
        SCOPED_TRACE(name);
        auto shownStage = std::make_shared<Stage>(200, 80), unseenStage = std::make_shared<Stage>(200, 80);
        auto shown = std::make_shared<TextField>();
        steps(*shown);
        // Declared outside the inner block so that the field outlives the guard and is questioned
        // after it has ended.
        std::shared_ptr<TextField> unseen;
        {
            // The guard covers the field's creation and every step, and ends before the first
            // value is read. The comparisons below are therefore the first to ask for a layout.
            NothingShown nobody;
            unseen = std::make_shared<TextField>();
            steps(*unseen);
        }
        // The position is compared before any measuring call, because centre and right autosize
        // move the box: x has to be right without a width being asked for first. The comparisons
        // are exact, since both fields should arrive at the same layout and not merely a similar
        // one.
        EXPECT_EQ(unseen->x, shown->x);
        EXPECT_EQ(unseen->width(), shown->width());
        EXPECT_EQ(unseen->height(), shown->height());
        EXPECT_EQ(unseen->textWidth(), shown->textWidth());
        EXPECT_EQ(unseen->textHeight(), shown->textHeight());
        EXPECT_EQ(unseen->numLines(), shown->numLines());
        EXPECT_EQ(unseen->scrollV(), shown->scrollV());
        EXPECT_EQ(unseen->maxScrollV(), shown->maxScrollV());
        EXPECT_EQ(unseen->fit().cut(), shown->fit().cut());
        EXPECT_EQ(unseen->text(), shown->text());
        shownStage->addChild(shown);
        unseenStage->addChild(unseen);
        auto a = vxtest::renderStage(*shownStage), b = vxtest::renderStage(*unseenStage);
        // Unequal sizes leave same false, which skips the loops, so no pixel is asked for outside
        // the smaller frame. The loops also stop at the first difference.
        bool same = a->width() == b->width() && a->height() == b->height();
        for (int y = 0; same && y < a->height(); ++y)
            for (int x = 0; same && x < a->width(); ++x) same = a->getPixel(x, y) == b->getPixel(x, y);
        EXPECT_TRUE(same);
    }
}

// Scroll positions count lines from 1, not from 0, and a position outside the range is clamped
// instead of refused: 1000 becomes the maximum and -3 becomes 1.
TEST(TextField, ScrollPositionForScrollBars) {
    TextField t;
    t.setWordWrap(true);
    t.setWidth(200);
    t.setHeight(40);
    std::string text;
    for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\n";
    t.setText(text);
    // The text ends in a newline, which may count as one more empty line, so the test asks for at
    // least ten.
    EXPECT_GE(t.numLines(), 10);
    EXPECT_GT(t.maxScrollV(), 5);
    t.setScrollV(1000);
    EXPECT_EQ(t.scrollV(), t.maxScrollV());
    t.setScrollV(-3);
    EXPECT_EQ(t.scrollV(), 1);
    EXPECT_GE(t.bottomScrollV(), 2);
}

TEST(TextField, HtmlLinkClickRaisesItsEventText) {
    auto stage = std::make_shared<Stage>(300, 100);
    auto t = std::make_shared<TextField>();
    t->setWidth(300);
    t->setHeight(40);
    TextFormat f;
    f.size = 20;
    t->setDefaultTextFormat(f);
    t->setHtmlText("<a href='event:u7'>Goblin</a> hits");
    stage->addChild(t);
    std::vector<std::string> links;
    // The listener sits on the stage, not on the field, so the event must travel up from the
    // field. A Link event is a TextEvent, which is why the cast holds.
    stage->addEventListener(EventType::Link, [&](Event& e) { links.push_back(static_cast<TextEvent&>(e).text); });
    // At size 20 the point (15, 14) lies within the first word. Moving there is enough to mark
    // link 0 as hovered and to ask for the hand cursor, before any press.
    stage->pointerMove(15, 14);
    EXPECT_EQ(t->hoveredLink(), 0);
    EXPECT_TRUE(stage->handCursor());
    stage->pointerDown(15, 14);
    stage->pointerUp(15, 14);
    // A click on plain text raises nothing.
    stage->pointerDown(250, 14);
    stage->pointerUp(250, 14);
    // One entry proves two things: the event: prefix was taken off, and the click at x = 250, past
    // the end of the text, added nothing.
    EXPECT_EQ(links, (std::vector<std::string>{"u7"}));
}

TEST(TextField, LinkHoverColourIsDrawn) {
    auto stage = std::make_shared<Stage>(200, 40);
    // On black, the smoothed edges of red letters have no green in them, so the count below can
    // start from exactly 0.
    stage->color = 0x000000;
    auto t = std::make_shared<TextField>();
    t->setWidth(200);
    t->setHeight(40);
    t->linkHoverColor = 0x00FF00;
    t->setHtmlText("<font size='30' color='#FF0000'><a href='event:x'>WWWW</a></font>");
    stage->addChild(t);
    auto countGreen = [](const BitmapData& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (((img.getPixel(x, y) >> 8) & 0xFF) > 0x80) ++n;
        return n;
    };
    EXPECT_EQ(countGreen(*vxtest::renderStage(*stage)), 0);
    // The pointer's move alone must change the next frame. The hover colour has to win over the
    // red that the font tag around the link sets.
    stage->pointerMove(20, 18);
    EXPECT_GT(countGreen(*vxtest::renderStage(*stage)), 20);
}

TEST(TextField, InputRestrictMaxCharsPasswordAndEditing) {
    auto stage = std::make_shared<Stage>(300, 100);
    auto t = std::make_shared<TextField>();
    t->setType(TextField::Type::Input);
    t->setRestrict("a-z0-9");
    t->maxChars = 5;
    stage->addChild(t);
    int changes = 0;
    t->addEventListener(EventType::Change, [&](Event&) { ++changes; });
    stage->pointerDown(5, 5);  // pressing an input field focuses it
    EXPECT_EQ(stage->focus(), t.get());
    stage->textInput("aB3-xyz9");
    // Filter first, then limit: B and - are not in a-z0-9, which leaves a3xyz9, and the limit of 5
    // drops the final 9.
    EXPECT_EQ(t->text(), "a3xyz");
    stage->keyDown(8);  // backspace
    EXPECT_EQ(t->text(), "a3xy");
    // Home puts the caret before the first character, so the delete that follows takes the a and
    // not something at the end.
    stage->keyDown(36);  // home
    stage->keyDown(46);  // delete
    EXPECT_EQ(t->text(), "3xy");
    // One change each for the typed text, the backspace and the delete. Five characters arriving
    // together count once, and Home changes no text, so it raises none.
    EXPECT_EQ(changes, 3);
    // A leading ^ turns the set round: the characters listed are the ones refused.
    t->setRestrict("^0-9");
    EXPECT_FALSE(t->allowsChar('5'));
    EXPECT_TRUE(t->allowsChar('q'));
    t->setRestrict("");
    EXPECT_EQ(t->restrict(), "");
    EXPECT_TRUE(t->allowsChar('-'));
    // The field receives A-Z\- with one backslash, which makes the hyphen a character of its own
    // and not the middle of a range. Case counts, so a is refused.
    t->setRestrict("A-Z\\-");
    EXPECT_TRUE(t->allowsChar('-'));
    EXPECT_FALSE(t->allowsChar('a'));
    // Enter only breaks lines in multi-line fields.
    t->setRestrict("");
    // A limit of 0 means no limit: the field already holds three characters, and the line break
    // further down must still get in.
    t->maxChars = 0;
    stage->keyDown(13);
    EXPECT_EQ(t->text().find('\n'), std::string::npos);
    t->setMultiline(true);
    stage->keyDown(13);
    EXPECT_NE(t->text().find('\n'), std::string::npos);
}

TEST(TextField, AFilledInputFieldIsTypedOnAfterItsText) {
    auto stage = std::make_shared<Stage>(300, 100);
    auto t = std::make_shared<TextField>();
    t->setType(TextField::Type::Input);
    stage->addChild(t);
    t->setText("audrey@example.org");
    // Setting a text moves the caret to its end, here after 18 characters. Taking the focus
    // afterwards neither moves it nor selects the text, so typing adds to what is there.
    EXPECT_EQ(t->caretIndex(), 18);
    stage->setFocus(t.get());
    stage->textInput(".uk");
    EXPECT_EQ(t->text(), "audrey@example.org.uk");
    t->setText("");
    EXPECT_EQ(t->caretIndex(), 0);
}

TEST(TextField, AKeyOrTextStoppedByAListenerNeverReachesTheField) {
    auto stage = std::make_shared<Stage>(300, 100);
    auto box = std::make_shared<DisplayObjectContainer>();
    auto t = std::make_shared<TextField>();
    t->setType(TextField::Type::Input);
    box->addChild(t);
    stage->addChild(box);
    stage->setFocus(t.get());
    stage->textInput("abc");
    bool stopping = true;
    // The last argument makes these capturing listeners. They run on the way down from the stage
    // to the field, so a parent can stop the event before the field acts on it.
    box->addEventListener(EventType::KeyDown, [&](Event& e) { if (stopping) e.stopPropagation(); }, true);
    box->addEventListener(EventType::TextInput, [&](Event& e) { if (stopping) e.stopPropagation(); }, true);
    stage->keyDown(36);  // home
    // The caret still stands after abc, which shows that Home was held back and not merely undone.
    EXPECT_EQ(t->caretIndex(), 3);
    stage->keyDown(8);  // backspace
    stage->textInput("x");
    EXPECT_EQ(t->text(), "abc");
    stopping = false;
    stage->keyDown(8);
    stage->textInput("x");
    // With the stop lifted, the same two calls take effect: backspace removes c, then x is typed
    // in its place.
    EXPECT_EQ(t->text(), "abx");
}

TEST(TextField, FocusEventsAndSoftKeyboardRequest) {
    auto stage = std::make_shared<Stage>(300, 100);
    auto t = std::make_shared<TextField>();
    t->setType(TextField::Type::Input);
    t->needsSoftKeyboard = true;
    stage->addChild(t);
    std::string log;
    t->addEventListener(EventType::FocusIn, [&](Event&) { log += "in "; });
    t->addEventListener(EventType::FocusOut, [&](Event&) { log += "out"; });
    bool shown = false;
    // The stage reports through this callback whether a screen keyboard is wanted. Focus on a
    // field with needsSoftKeyboard set must pass true.
    stage->onSoftKeyboard = [&](bool s) { shown = s; };
    stage->setFocus(t.get());
    EXPECT_TRUE(shown);
    stage->setFocus(nullptr);
    EXPECT_EQ(log, "in out");
    // An object off this stage cannot take its focus.
    auto off = std::make_shared<TextField>();
    // This field was never added to a stage. The focus was already empty, and it must stay so.
    stage->setFocus(off.get());
    EXPECT_EQ(stage->focus(), nullptr);
}

TEST(TextField, AWebLinkOpensInTheBrowserAndRaisesNoEvent) {
    auto stage = std::make_shared<Stage>(300, 100);
    auto t = std::make_shared<TextField>();
    t->setWidth(300);
    t->setHeight(40);
    TextFormat f;
    f.size = 20;
    t->setDefaultTextFormat(f);
    t->setHtmlText("<a href='https://vexmoor.example/news'>News</a> <a href='file:///etc/passwd'>Here</a>");
    stage->addChild(t);
    int links = 0;
    stage->addEventListener(EventType::Link, [&](Event&) { ++links; });
    TraceCapture traces;  // headless: the desktop writes a trace for each page
    // x = 15 falls on the first link and x = 80 on the second, so both kinds of address get a full
    // click.
    for (double x : {15.0, 80.0}) {
        stage->pointerDown(x, 14);
        stage->pointerUp(x, 14);
    }
    EXPECT_EQ(links, 0);
    EXPECT_TRUE(traces.contains("web page https://vexmoor.example/news"));
    // A file address is not passed on as a web page: it leaves no trace, and the count above shows
    // that it raises no Link event either.
    EXPECT_FALSE(traces.contains("passwd"));
}

// A word that does not fit its box is cut at the box's edge, or broken by the wrapping;
// a text with room, or one the player scrolls, fits.
TEST(TextFieldFit, CutWordsBrokenWordsAndScrolledTexts) {
    // Builds a field at size 30 without a stage, so fit and ink are worked out from the settings
    // alone. Wrapping and multi-line are switched together.
    auto field = [](const std::string& text, double w, double h, bool wrap) {
        auto f = std::make_shared<TextField>();
        TextFormat format;
        format.size = 30;
        f->setDefaultTextFormat(format);
        f->setWordWrap(wrap);
        f->setMultiline(wrap);
        f->setWidth(w);
        f->setHeight(h);
        f->setText(text);
        return f;
    };
    EXPECT_FALSE(field("MISS", 200, 50, false)->fit().cut());
    // The same word as above in a box of 60 instead of 200: overRight tells by how many pixels it
    // passes the right edge.
    const auto narrow = field("MISS", 60, 50, false)->fit();
    EXPECT_TRUE(narrow.cut());
    EXPECT_GT(narrow.overRight, 10);
    // The height of 200 leaves room for more lines, so the word itself is what fails to fit. The
    // two-word text beside it can break at its space and counts as whole.
    const auto broken = field("Resists", 60, 200, true)->fit();
    EXPECT_TRUE(broken.brokenWord);
    EXPECT_FALSE(field("Two words", 120, 200, true)->fit().brokenWord);
    const auto low = field("Immune", 200, 12, false)->fit();
    EXPECT_GT(low.overBottom, 5);
    // Five lines at size 30 cannot stand in a height of 50. Setting scrolls declares that the
    // player can reach the rest, and the same overflow no longer counts as a cut.
    auto log = field("one\ntwo\nthree\nfour\nfive", 200, 50, true);
    EXPECT_TRUE(log->fit().cut());
    log->scrolls = true;
    EXPECT_FALSE(log->fit().cut());
    EXPECT_TRUE(field("", 1, 1, false)->shownInk().isEmpty());
    // The ink is what remains visible after clipping: it ends at the box's edge although the word
    // runs on, and its width shows that it is not empty.
    const Rectangle ink = field("MISS", 60, 50, false)->shownInk();
    EXPECT_LE(ink.right(), 60);
    EXPECT_GT(ink.width, 40);
}
