/*
 * Lays out a text field with Pango, draws it with cairo and answers its mouse, link and keyboard
 * input. A setter that affects layout stores its value and calls changed(), which turns source_
 * into paragraphs, measures them into TextLayoutState and may resize the box. While nothing is
 * shown, changed() may only park the paragraphs, and layoutState() finishes the work when a size,
 * line or drawing is asked for, so code that needs measurements must go through layoutState(). The
 * plain text is ready before that point and may be read directly. Drawing keeps a rendered picture
 * in the same state and reuses it while contentSignature() and the scale stay equal.
 */
#include "platform/text/TextField.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/Headless.hpp"
#include "platform/display/Bitmap.hpp"

#include "platform/display/Stage.hpp"
#include "platform/render/CairoDraw.hpp"
#include "platform/window/Desktop.hpp"

namespace platform {

namespace {
constexpr double kGutter = 2;  // pixels between the box and the text on every side

// Built on the first call and kept for the life of the process. Layouts of all fields share it, so
// a changed option here changes the measurements of every field.
PangoContext* sharedContext() {
    static PangoContext* ctx = [] {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        PangoContext* c = pango_font_map_create_context(map);
        // Sizes are pixels: one point per pixel.
        pango_cairo_context_set_resolution(c, 72);
        // With hinting and metric rounding off, glyph advances stay fractional, so lines measured
        // at one scale still fit when the picture is drawn at another. The context keeps its own
        // copy of the options, hence the destroy below.
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(c, fo);
        cairo_font_options_destroy(fo);
        return c;
    }();
    return ctx;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so "é" (C3 A9) counts as one. A
// letter followed by a combining accent counts as two. The caret and length() use this unit, while
// Pango and link ranges use bytes.
std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Byte offset of the n-th character.
std::size_t utf8Offset(const std::string& s, int chars) {
    // For "aé" and 2 characters the result is 3. A count past the end stops at the string's size,
    // and zero or a negative count gives 0.
    std::size_t i = 0;
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --chars;
    }
    return i;
}

std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length; a byte that is no valid lead is passed on as a value of
        // its own. The mask keeps the lead's payload bits: E2 80 93 has length 3 and mask 0x0F,
        // giving 2, then 0x80, then 0x2013. The bound on i + k lets a sequence cut off by the end
        // of the string finish early.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        std::uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}
}  // namespace

// The result of changed() for one field, and the picture drawn from it. Each layout pointer stands
// for one reference owned here; copying a Para does not add one, so a layout may be in `paras`
// only once.
struct TextLayoutState {
    struct Para {
        PangoLayout* layout = nullptr;
        double x = 0, y = 0, w = 0, h = 0;
        std::vector<HtmlLink> links;
        std::size_t plainStart = 0;  // offset of this paragraph in the whole plain text
    };
    std::vector<Para> paras;
    std::vector<std::pair<double, double>> lines;  // top, bottom in text coordinates
    double textWidth = 0, textHeight = 0;
    // The paragraphs joined by "\n". Valid even while `due` is set.
    std::string plain;
    // Paragraphs whose layout is put off until something asks for it (nothing is shown).
    std::vector<HtmlParagraph> pending;
    bool due = false;        // `pending` waits for its layout
    bool finishing = false;  // `changed` lays out `pending` only
    // The rendered picture for axis-aligned drawing.
    cairo_surface_t* surface = nullptr;
    // The contentSignature() the picture was drawn from; the scale it was drawn at follows.
    std::uint64_t surfaceKey = 0;
    double surfaceSx = 0, surfaceSy = 0;
    // The part of the picture that is not fully transparent (only it is painted).
    int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;

    // Leaves `lines` alone, so changed() empties that table itself.
    void clearLayouts() {
        for (auto& p : paras)
            if (p.layout) g_object_unref(p.layout);
        paras.clear();
    }
    ~TextLayoutState() {
        clearLayouts();
        if (surface) cairo_surface_destroy(surface);
    }
};

// The hover colour is part of the markup, so a change of hoveredLink_ needs a full changed() and
// not just a repaint. The listeners capture `this`, which ties them to this object's address.
TextField::TextField() : layout_(std::make_unique<TextLayoutState>()) {
    kind_ = NodeKind::TextField;
    addEventListener(EventType::MouseMove, [this](Event& e) { onMouseMove(e); });
    addEventListener(EventType::RollOut, [this](Event&) {
        if (hoveredLink_ != -1) {
            hoveredLink_ = -1;
            changed();
        }
    });
    addEventListener(EventType::Click, [this](Event& e) { onClick(e); });
    changed();
}

// Defined here because destroying the unique_ptr needs the complete TextLayoutState.
TextField::~TextField() = default;

// `finishing` sends changed() down its short branch, which uses the parked paragraphs. That branch
// clears `due` before it measures, and this order matters: changed() ends by calling maxScrollV(),
// which comes back here and would otherwise recurse without end.
TextLayoutState& TextField::layoutState() const {
    if (layout_->due) {
        // Every field is made as a mutable object; only its layout was put off.
        layout_->finishing = true;
        const_cast<TextField*>(this)->changed();
    }
    return *layout_;
}

std::string TextField::text() const { return layout_->plain; }

// The caret can be set before changed() since `t` itself is counted. Callers that want another
// caret position, such as typeText() and typeKey(), must set it after this call.
void TextField::setText(const std::string& t) {
    source_ = t;
    html_ = false;
    scrollV_ = 1;
    // A field filled by the program is typed on after what it holds, as an editor does.
    caret_ = type_ == Type::Input ? int(utf8Length(t)) : std::min<int>(caret_, int(utf8Length(t)));
    changed();
}

// The caret is clamped last because length() counts the plain text that changed() extracts from
// the markup. The old hover number is dropped first, as it would point at some link of the new
// text. The scroll position is kept, within the new range.
void TextField::setHtmlText(const std::string& html) {
    source_ = html;
    html_ = true;
    hoveredLink_ = -1;
    changed();
    caret_ = std::min(caret_, length());
}

// In an HTML field source_ is markup, so the addition is escaped: a "<" in it is shown and does
// not start a tag.
void TextField::appendText(const std::string& t) {
    if (html_) source_ += escapeMarkup(t);
    else source_ += t;
    changed();
}

int TextField::length() const { return int(utf8Length(layout_->plain)); }

void TextField::setDefaultTextFormat(const TextFormat& f) {
    format_ = f;
    changed();
}
void TextField::setStyleSheet(std::shared_ptr<StyleSheet> sheet) {
    styleSheet_ = std::move(sheet);
    changed();
}
void TextField::setWordWrap(bool on) { wordWrap_ = on, changed(); }
void TextField::setMultiline(bool on) { multiline_ = on, changed(); }
// Say a text was set under Left while unseen: the box has not grown yet. Finishing that layout
// first lets a switch to None keep the grown box.
void TextField::setAutoSize(AutoSize a) {
    layoutState();  // a layout put off was due under the old setting
    autoSize_ = a, changed();
}
void TextField::setCondenseWhite(bool on) { condenseWhite_ = on, changed(); }
void TextField::setType(Type t) { type_ = t, changed(); }
// Needs no changed(): the pattern is read while typing and does not filter text set by the
// program.
void TextField::setRestrict(const std::string& r) { restrict_ = r; }

// The box is stored unscaled, and autosize may change it during a parked layout, so that is
// finished first.
double TextField::width() const {
    layoutState();
    return boxWidth_ * std::abs(scaleX);
}
double TextField::height() const {
    layoutState();
    return boxHeight_ * std::abs(scaleY);
}
// Changes the box and leaves the scale alone: with scaleX 2, a width of 200 stores 100. At scale 0
// the value is stored undivided. NaN, infinite and negative sizes are ignored. With autosize and
// no word wrap, the layout replaces this width by that of the text.
void TextField::setWidth(double w) {
    if (!std::isfinite(w) || w < 0) return;
    boxWidth_ = std::min(scaleX != 0 ? w / std::abs(scaleX) : w, kMaxBoxSide);
    changed();
}
// Follows the rules of setWidth(), but any autosize replaces the height, with word wrap or
// without.
void TextField::setHeight(double h) {
    if (!std::isfinite(h) || h < 0) return;
    boxHeight_ = std::min(scaleY != 0 ? h / std::abs(scaleY) : h, kMaxBoxSide);
    changed();
}

double TextField::textWidth() const { return layoutState().textWidth; }
double TextField::textHeight() const { return layoutState().textHeight; }
// HTML that yields no paragraphs has no lines, yet still reports one.
int TextField::numLines() const { return std::max<int>(1, int(layoutState().lines.size())); }


namespace {
// Whether a wrapped line may start at byte `at` of its paragraph's text without breaking a
// word: after a space, a dash or a soft hyphen, or at the paragraph's start.
bool startsBetweenWords(const char* text, int at) {
    if (!text || at <= 0) return true;
    // Steps back to the lead byte of the character before `at`. In "a–b" with `at` 4, i goes from
    // 3 to 1, and bytes 1 to 3 decode to the en dash.
    int i = at - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    const std::vector<std::uint32_t> cps = decodeUtf8(std::string(text + i, text + at));
    if (cps.empty()) return true;
    const std::uint32_t c = cps.back();
    constexpr std::uint32_t kSoftHyphen = 0xAD, kZeroWidthSpace = 0x200B, kHyphen = 0x2010, kEnDash = 0x2013;
    return c == ' ' || c == '\t' || c == '\n' || c == '-' || c == '/' || c == kSoftHyphen || c == kZeroWidthSpace ||
           c == kHyphen || c == kEnDash;
}

// The drawn glyphs of every paragraph, in field coordinates at the field's scroll.
Rectangle inkOf(const TextLayoutState& st, int scrollV) {
    // scrollV counts lines from 1, and the top of that line moves to the top gutter. linkAt() and
    // drawTextBody() compute the same offset; the three must agree, or hits and measurements drift
    // from what is drawn.
    const double scrollTop = st.lines.empty() ? 0 : st.lines[std::clamp(scrollV, 1, int(st.lines.size())) - 1].first;
    Rectangle all;
    for (const auto& p : st.paras) {
        PangoRectangle ink;
        pango_layout_get_extents(p.layout, &ink, nullptr);
        // A paragraph that is empty or holds only spaces has no ink and takes no part in the
        // union.
        if (ink.width <= 0 || ink.height <= 0) continue;
        all = all.united({kGutter + p.x + double(ink.x) / PANGO_SCALE, kGutter + p.y - scrollTop + double(ink.y) / PANGO_SCALE,
                          double(ink.width) / PANGO_SCALE, double(ink.height) / PANGO_SCALE});
    }
    return all;
}
}  // namespace

// Reports how far the glyphs reach beyond each side of the box and whether wrapping cut a word.
// Text without ink gives the default Fit.
TextField::Fit TextField::fit() const {
    Fit f;
    const TextLayoutState& st = layoutState();
    const Rectangle ink = inkOf(st, scrollV_);
    if (ink.isEmpty()) return f;
    f.overLeft = std::max(0.0, -ink.x);
    f.overRight = std::max(0.0, ink.right() - boxWidth_);
    // A scrolled text hides lines above and below on purpose.
    if (!scrolls && scrollV_ <= 1) {
        f.overTop = std::max(0.0, -ink.y);
        f.overBottom = std::max(0.0, ink.bottom() - boxHeight_);
    }
    // Pango's word-char wrapping splits a word only when it does not fit on a line by itself, so a
    // line that starts in mid-word means the box is too narrow for that word.
    if (wordWrap_ && !scrolls) {
        for (const auto& p : st.paras) {
            const char* text = pango_layout_get_text(p.layout);
            for (GSList* l = pango_layout_get_lines_readonly(p.layout); l; l = l->next) {
                const auto* line = static_cast<PangoLayoutLine*>(l->data);
                if (line->start_index > 0 && !startsBetweenWords(text, line->start_index)) f.brokenWord = true;
            }
        }
    }
    return f;
}

Rectangle TextField::shownInk() const {
    const TextLayoutState& st = layoutState();
    return inkOf(st, scrollV_).intersected({0, 0, boxWidth_, boxHeight_});
}

int TextField::maxScrollV() const {
    const auto& lines = layoutState().lines;
    int n = int(lines.size());
    if (n == 0) return 1;
    double room = boxHeight_ - 2 * kGutter;
    for (int k = 0; k < n; ++k)
        if (lines[n - 1].second - lines[k].first <= room + 0.5) return k + 1;
    return n;
}

int TextField::bottomScrollV() const {
    const auto& lines = layoutState().lines;
    if (lines.empty()) return 1;
    int first = std::clamp(scrollV_, 1, int(lines.size())) - 1;
    double limit = lines[first].first + boxHeight_ - 2 * kGutter + 0.5;
    int last = first;
    while (last + 1 < int(lines.size()) && lines[last + 1].second <= limit) ++last;
    return last + 1;
}

// Scrolling keeps the layouts; the higher revision_ alters contentSignature(), so the cached
// picture is drawn again.
void TextField::setScrollV(int line) {
    int v = std::clamp(line, 1, maxScrollV());
    if (v == scrollV_) return;
    scrollV_ = v;
    ++revision_;
    markContentChanged();
}

// Counted in characters and clamped, so typeKey() can pass caret_ - 1 at the start or caret_ + 1
// at the end.
void TextField::setCaretIndex(int index) {
    caret_ = std::clamp(index, 0, length());
    ++revision_;
    markContentChanged();
}

// Reads the pattern from left to right, and a later match overrules an earlier one. "^" switches
// between allowing and excluding: in "A-Z^Q" the letter Q is first allowed by the range, then
// excluded. A pattern that opens with "^" starts with everything allowed, so "^0-9" refuses only
// digits. An empty pattern allows all.
bool TextField::allowsChar(std::uint32_t cp) const {
    if (restrict_.empty()) return true;
    std::vector<std::uint32_t> r = decodeUtf8(restrict_);
    bool allowed = !r.empty() && r[0] == '^';
    bool exclude = false;
    for (std::size_t i = 0; i < r.size(); ++i) {
        std::uint32_t lo = r[i];
        if (lo == '^') {
            exclude = !exclude;
            continue;
        }
        // A backslash makes the next character literal. The test for "^" comes before this step,
        // so an escaped "^" is matched as a character and does not switch the mode.
        if (lo == '\\' && i + 1 < r.size()) lo = r[++i];
        std::uint32_t hi = lo;
        // The extra ++i skips the backslash of an escaped upper end. A "-" at the very end of the
        // pattern has no upper end and counts as itself. The min and max below accept a reversed
        // range such as "Z-A".
        if (i + 2 < r.size() && r[i + 1] == '-') {
            hi = r[i + 2];
            if (hi == '\\' && i + 3 < r.size()) hi = r[++i + 2];
            i += 2;
        }
        if (cp >= std::min(lo, hi) && cp <= std::max(lo, hi)) allowed = !exclude;
    }
    return allowed;
}

// Filters the input, inserts what is left at the caret and sends Change, or does nothing if no
// character passes. The result goes through setText(), so a field that held HTML holds plain text
// afterwards.
void TextField::typeText(const std::string& utf8) {
    std::string accepted;
    int have = length();
    for (std::uint32_t cp : decodeUtf8(utf8)) {
        // Line breaks are skipped in a single-line field. Other control characters, tabs included,
        // are dropped in any field.
        if (cp == '\r' || cp == '\n') {
            if (!multiline_) continue;
            cp = '\n';
        } else if (cp < 32) {
            continue;
        }
        if (!allowsChar(cp)) continue;
        // Input is cut at the limit, not refused as a whole: with maxChars 5 and 3 characters
        // present, "abcd" adds "ab". Zero or less means no limit.
        if (maxChars > 0 && have >= maxChars) break;
        std::string one;
        // Encodes back to UTF-8, six bits for each continuation byte: 0x2013 becomes E2 80 93.
        if (cp < 0x80) one += char(cp);
        else if (cp < 0x800) one += char(0xC0 | (cp >> 6)), one += char(0x80 | (cp & 0x3F));
        else if (cp < 0x10000)
            one += char(0xE0 | (cp >> 12)), one += char(0x80 | ((cp >> 6) & 0x3F)), one += char(0x80 | (cp & 0x3F));
        else
            one += char(0xF0 | (cp >> 18)), one += char(0x80 | ((cp >> 12) & 0x3F)),
                one += char(0x80 | ((cp >> 6) & 0x3F)), one += char(0x80 | (cp & 0x3F));
        accepted += one;
        ++have;
    }
    if (accepted.empty()) return;
    std::string plain = text();
    std::size_t at = utf8Offset(plain, caret_);
    plain.insert(at, accepted);
    // Computed before setText(), which moves the caret of an input field to the end. The event
    // goes out last, so listeners see the new text and caret.
    int newCaret = caret_ + int(utf8Length(accepted));
    setText(plain);
    caret_ = newCaret;
    Event change(EventType::Change, true);
    dispatchEvent(change);
}

// The caret counts characters, and deleting removes all bytes of one: in "aé" with the caret at 2,
// backspace erases bytes 1 and 2. As in typeText(), the caret is saved before setText() and
// restored before Change is sent.
void TextField::typeKey(int keyCode) {
    std::string plain = text();
    int len = length();
    switch (keyCode) {
    case 8:  // backspace
        if (caret_ > 0) {
            std::size_t a = utf8Offset(plain, caret_ - 1), b = utf8Offset(plain, caret_);
            plain.erase(a, b - a);
            int c = caret_ - 1;
            setText(plain);
            caret_ = c;
            Event change(EventType::Change, true);
            dispatchEvent(change);
        }
        return;
    case 46:  // delete
        if (caret_ < len) {
            std::size_t a = utf8Offset(plain, caret_), b = utf8Offset(plain, caret_ + 1);
            plain.erase(a, b - a);
            int c = caret_;
            setText(plain);
            caret_ = c;
            Event change(EventType::Change, true);
            dispatchEvent(change);
        }
        return;
    case 37: return setCaretIndex(caret_ - 1);
    case 39: return setCaretIndex(caret_ + 1);
    case 36: return setCaretIndex(0);
    case 35: return setCaretIndex(len);
    // Goes through typeText(), so maxChars and the restrict pattern apply to the line break too.
    case 13:
        if (multiline_) typeText("\n");
        return;
    default: return;
    }
}

// Runs in two ways. After a change it rebuilds the paragraphs and the plain text, then either
// parks them or lays them out at once. With `finishing` set it takes the parked paragraphs and
// does only the layout.
void TextField::changed() {
    TextLayoutState& st = *layout_;
    std::vector<HtmlParagraph> paras;
    if (st.finishing) {
        // The layout put off, of the text as it was last changed.
        st.finishing = false;
        st.due = false;
        paras = std::move(st.pending);
        st.pending.clear();
    } else {
        // Finishing a parked layout happens inside getters and must not look like a new change, so
        // the revision rises only in this branch. The old layouts and lines go here as well, which
        // leaves both lists empty for a later finish.
        ++revision_;
        markContentChanged();
        st.clearLayouts();
        st.lines.clear();
        if (html_) {
            HtmlOptions opt;
            opt.styleSheet = styleSheet_.get();
            opt.hoveredLink = hoveredLink_;
            opt.linkHoverColor = linkHoverColor;
            opt.condenseWhite = condenseWhite_;
            paras = htmlToParagraphs(source_, format_, opt);
        } else {
            // Plain text is one paragraph, and Pango breaks its lines at "\n". Replacing "\r" in
            // place keeps the byte offsets of the source.
            HtmlParagraph p;
            p.plain = source_;
            for (char& c : p.plain)
                if (c == '\r') c = '\n';
            p.align = format_.align;
            paras.push_back(p);
        }
        st.plain.clear();
        for (std::size_t i = 0; i < paras.size(); ++i) {
            if (i) st.plain += '\n';
            st.plain += paras[i].plain;
        }
        // Unseen, a field whose layout moves nothing of it (no autosize from the right or the
        // middle, no scroll to keep in range) is laid out once something asks for it or draws it.
        st.pending.clear();
        st.due = false;
        if (nothingShown() && scrollV_ == 1 && (autoSize_ == AutoSize::None || autoSize_ == AutoSize::Left)) {
            st.pending = std::move(paras);
            st.due = true;
            return;
        }
    }
    // A negative width would tell Pango not to wrap at all, so a box narrower than its gutters
    // still gets one pixel.
    double wrapWidth = std::max(1.0, boxWidth_ - 2 * kGutter);
    double y = 0, maxW = 0;
    std::size_t offset = 0;
    for (auto& p : paras) {
        TextLayoutState::Para lp;
        lp.layout = pango_layout_new(sharedContext());
        if (!html_) {
            std::string shown = p.plain;
            // One star per character, not per byte. Only the layout gets the stars; st.plain keeps
            // the real text.
            if (displayAsPassword) shown = std::string(utf8Length(p.plain), '*');
            PangoFontDescription* fd = pango_font_description_new();
            pango_font_description_set_family(fd, FontTable::resolve(format_.font).c_str());
            // Pango takes sizes in 1/1024 units: size 12 becomes 12288.
            pango_font_description_set_size(fd, int(std::lround(std::max(1.0, format_.size) * PANGO_SCALE)));
            pango_font_description_set_weight(fd, format_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_style(fd, format_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
            pango_layout_set_font_description(lp.layout, fd);
            pango_font_description_free(fd);
            PangoAttrList* attrs = pango_attr_list_new();
            // Multiplying by 257 spreads 8 bits over 16: 0xFF becomes 0xFFFF and 0x80 becomes
            // 0x8080. The list takes over the attributes inserted into it, and the layout holds
            // its own reference to the list, so just the list is released below.
            pango_attr_list_insert(attrs, pango_attr_foreground_new(guint16(((format_.color >> 16) & 0xFF) * 257),
                                                                    guint16(((format_.color >> 8) & 0xFF) * 257),
                                                                    guint16((format_.color & 0xFF) * 257)));
            if (format_.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            if (format_.letterSpacing != 0)
                pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(format_.letterSpacing * PANGO_SCALE)));
            pango_layout_set_attributes(lp.layout, attrs);
            pango_attr_list_unref(attrs);
            pango_layout_set_text(lp.layout, shown.c_str(), int(shown.size()));
        } else {
            pango_layout_set_markup(lp.layout, p.markup.c_str(), int(p.markup.size()));
        }
        // "justify" falls through to left here and takes effect only with word wrap, where a line
        // has a width to fill.
        PangoAlignment al = p.align == "center" ? PANGO_ALIGN_CENTER : p.align == "right" ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
        pango_layout_set_alignment(lp.layout, al);
        if (wordWrap_) {
            pango_layout_set_width(lp.layout, int(wrapWidth * PANGO_SCALE));
            pango_layout_set_wrap(lp.layout, PANGO_WRAP_WORD_CHAR);
            if (p.align == "justify") pango_layout_set_justify(lp.layout, TRUE);
        }
        PangoRectangle logical;
        pango_layout_get_extents(lp.layout, nullptr, &logical);
        double w = double(logical.width) / PANGO_SCALE, h = double(logical.height) / PANGO_SCALE;
        lp.w = wordWrap_ ? 0 : w;
        if (wordWrap_) {
            // The widest line, for textWidth.
            PangoLayoutIter* it = pango_layout_get_iter(lp.layout);
            do {
                PangoRectangle lr;
                pango_layout_iter_get_line_extents(it, nullptr, &lr);
                lp.w = std::max(lp.w, double(lr.width) / PANGO_SCALE);
            } while (pango_layout_iter_next_line(it));
            pango_layout_iter_free(it);
        }
        lp.y = y;
        lp.h = h;
        lp.links = p.links;
        lp.plainStart = offset;
        // The 1 stands for the "\n" that joins paragraphs in st.plain; the caret search in
        // drawTextBody() relies on both matching.
        offset += p.plain.size() + 1;
        PangoLayoutIter* it = pango_layout_get_iter(lp.layout);
        do {
            PangoRectangle lr;
            pango_layout_iter_get_line_extents(it, nullptr, &lr);
            // Line positions within a layout start at its own top, so y is added to make one table
            // over all paragraphs. Scroll positions are indexes into it.
            st.lines.emplace_back(y + double(lr.y) / PANGO_SCALE, y + double(lr.y + lr.height) / PANGO_SCALE);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        y += h;
        maxW = std::max(maxW, lp.w);
        st.paras.push_back(lp);
    }
    st.textWidth = maxW;
    st.textHeight = y;

    // Center and Right move x so that the middle or the right edge stays in place. For a box of
    // 100 and a text 76 wide the new width is 80; x moves by 10 for Center and by 20 for Right,
    // times scaleX because x lies outside the field's own scale. With word wrap only the height
    // follows the text.
    if (autoSize_ != AutoSize::None) {
        if (!wordWrap_) {
            double newW = maxW + 2 * kGutter;
            if (autoSize_ == AutoSize::Center) x += (boxWidth_ - newW) / 2 * scaleX;
            else if (autoSize_ == AutoSize::Right) x += (boxWidth_ - newW) * scaleX;
            boxWidth_ = newW;
        }
        boxHeight_ = y + 2 * kGutter;
    }
    // Unwrapped text is aligned by hand inside the box.
    for (auto& lp : st.paras) {
        // Pango has already aligned wrapped text within its set width. This must follow autosize,
        // since the room depends on the final box. Text wider than the box starts at 0, so its
        // beginning stays visible.
        if (wordWrap_) continue;
        PangoAlignment al = pango_layout_get_alignment(lp.layout);
        double room = boxWidth_ - 2 * kGutter - lp.w;
        lp.x = al == PANGO_ALIGN_CENTER ? room / 2 : al == PANGO_ALIGN_RIGHT ? room : 0;
        if (lp.x < 0) lp.x = 0;
    }
    // Comes last because the range depends on the line table and the final box height.
    scrollV_ = std::clamp(scrollV_, 1, maxScrollV());
}

// Turns a point in the field into a byte of a paragraph's text and looks for a link range holding
// it; an empty string means no link.
std::string TextField::linkAt(double lx, double ly) const {
    const TextLayoutState& st = layoutState();
    double scrollTop = st.lines.empty() ? 0 : st.lines[std::clamp(scrollV_, 1, int(st.lines.size())) - 1].first;
    double tx = lx - kGutter, ty = ly - kGutter + scrollTop;
    for (const auto& p : st.paras) {
        // The lower edge belongs to the next paragraph, so a point on the border matches one of
        // them.
        if (ty < p.y || ty >= p.y + p.h || p.links.empty()) continue;
        int index = 0, trailing = 0;
        // Pango returns false for a point beside the text, so the empty space next to a link is
        // not clickable.
        if (!pango_layout_xy_to_index(p.layout, int((tx - p.x) * PANGO_SCALE), int((ty - p.y) * PANGO_SCALE), &index,
                                      &trailing))
            return "";
        for (const auto& l : p.links)
            if (std::size_t(index) >= l.start && std::size_t(index) < l.end) return l.href;
    }
    return "";
}

// linkAt() returns just the address, which two links may share, so the position is looked up again
// for the link's index. That way only the link under the pointer lights up.
void TextField::onMouseMove(Event& e) {
    if (!html_) return;
    auto* me = dynamic_cast<MouseEvent*>(&e);
    if (!me) return;
    Point local = globalToLocal({me->stageX, me->stageY});
    const TextLayoutState& st = layoutState();
    int found = -1;
    std::string href = linkAt(local.x, local.y);
    if (!href.empty()) {
        double scrollTop = st.lines.empty() ? 0 : st.lines[std::clamp(scrollV_, 1, int(st.lines.size())) - 1].first;
        double ty = local.y - kGutter + scrollTop;
        for (const auto& p : st.paras) {
            if (ty < p.y || ty >= p.y + p.h) continue;
            int index = 0, trailing = 0;
            pango_layout_xy_to_index(p.layout, int((local.x - kGutter - p.x) * PANGO_SCALE), int((ty - p.y) * PANGO_SCALE),
                                     &index, &trailing);
            for (const auto& l : p.links)
                if (std::size_t(index) >= l.start && std::size_t(index) < l.end) found = l.index;
        }
    }
    // changed() replaces the layouts that `st` refers to, so it runs after their last use, and
    // only when the hovered link differs.
    if (found != hoveredLink_) {
        hoveredLink_ = found;
        changed();
    }
}

void TextField::onClick(Event& e) {
    auto* me = dynamic_cast<MouseEvent*>(&e);
    // Ignores clicks that reach this listener from another target.
    if (!me || e.target != this) return;
    Point local = globalToLocal({me->stageX, me->stageY});
    std::string href = linkAt(local.x, local.y);
    constexpr std::string_view kPrefix = "event:";
    // A link such as "event:buy" is handed to the program as a Link event with the text "buy".
    if (href.size() < kPrefix.size() || std::string_view(href).substr(0, kPrefix.size()) != kPrefix) {
        // A web link opens in the desktop's browser, which refuses anything but http(s).
        if (isWebAddress(href)) Desktop::openWebPage(href);
        return;
    }
    TextEvent link(EventType::Link, true);
    link.text = href.substr(kPrefix.size());
    dispatchEvent(link);
}

// In the field's own unscaled coordinates. A parked layout is finished first, as autosize may
// still change the box.
Rectangle TextField::contentBounds() const {
    layoutState();
    return {0, 0, boxWidth_, boxHeight_};
}
// The whole box reacts to the pointer, also where nothing is drawn.
bool TextField::hitContent(Point local, bool) const { return contentBounds().contains(local.x, local.y); }

bool TextField::showsCaret() const {
    if (type_ != Type::Input) return false;
    Stage* s = stage();
    return s && s->focus() == this;
}

std::uint64_t TextField::contentSignature() const {
    // The box sides enter by their bits: no size, however large, is converted to an integer.
    // The plain look fields are written directly, so they enter here rather than through changed().
    layoutState();
    // Multiplying before each xor makes the order count, so swapped background and border colours
    // give another value. Unsigned overflow simply wraps. The caret enters below on its own
    // because its visibility depends on the stage's focus and not on revision_.
    std::uint64_t look = (background ? 1u : 0u) | (border ? 2u : 0u);
    look = look * 0x1000193u ^ backgroundColor;
    look = look * 0x1000193u ^ borderColor;
    look = look * 0x1000193u ^ static_cast<std::uint64_t>(linkHoverColor);
    return contentRevision() * 1000003u + revision_ * 31 + (showsCaret() ? 7 : 0) +
           std::bit_cast<std::uint64_t>(boxWidth_) * 131 + std::bit_cast<std::uint64_t>(boxHeight_) +
           look * 0x9E3779B97F4A7C15ull;
}

// ---- drawing ----

namespace detail {

namespace {
// Draws in the field's own coordinates: background, then text and caret clipped to the box, then
// the border outside that clip.
void drawTextBody(cairo_t* cr, const TextField& f, const TextLayoutState& st) {
    double boxW = f.contentBounds().width, boxH = f.contentBounds().height;
    if (f.background) {
        std::uint32_t c = f.backgroundColor;
        cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
        cairo_rectangle(cr, 0, 0, boxW, boxH);
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, boxW, boxH);
    cairo_clip(cr);
    double scrollTop = st.lines.empty() ? 0 : st.lines[std::clamp(f.scrollV(), 1, int(st.lines.size())) - 1].first;
    for (const auto& p : st.paras) {
        cairo_move_to(cr, kGutter + p.x, kGutter + p.y - scrollTop);
        pango_cairo_show_layout(cr, p.layout);
    }
    if (f.showsCaret()) {
        // Find the paragraph and byte of the caret.
        int chars = f.caretIndex();
        std::string plain = f.text();
        std::size_t byte = utf8Offset(plain, chars);
        for (const auto& p : st.paras) {
            std::size_t len = std::strlen(pango_layout_get_text(p.layout));
            // A caret at the very end of a paragraph still belongs to it; the next one starts a
            // byte later, after the joining "\n".
            if (byte < p.plainStart || byte > p.plainStart + len) continue;
            PangoRectangle pos;
            std::size_t local = byte - p.plainStart;
            // The layout holds a one-byte star per character, so its byte index is the number of
            // characters before the caret.
            if (f.displayAsPassword) local = utf8Length(plain.substr(p.plainStart, local));
            pango_layout_index_to_pos(p.layout, int(local), &pos);
            double cx = kGutter + p.x + double(pos.x) / PANGO_SCALE, cy = kGutter + p.y - scrollTop + double(pos.y) / PANGO_SCALE;
            double ch = std::max(double(pos.height) / PANGO_SCALE, f.defaultTextFormat().size);
            std::uint32_t c = f.defaultTextFormat().color;
            cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
            cairo_rectangle(cr, cx, cy, 1, ch);
            cairo_fill(cr);
            break;
        }
    }
    cairo_restore(cr);
    if (f.border) {
        std::uint32_t c = f.borderColor;
        cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
        cairo_set_line_width(cr, 1);
        // The half-pixel inset puts the one-pixel stroke exactly on the outermost pixels inside
        // the box at scale 1.
        cairo_rectangle(cr, 0.5, 0.5, boxW - 1, boxH - 1);
        cairo_stroke(cr);
    }
}
}  // namespace

// An upright field is painted from a cached picture; a rotated, skewed or mirrored one is drawn
// afresh on each call.
void drawTextField(cairo_t* cr, const TextField& f, const Matrix& m, double alpha,
                   const DirectTarget* direct) {
    TextLayoutState& st = f.layoutState();
    Rectangle box = f.contentBounds();
    if (box.isEmpty()) return;
    if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        // Axis-aligned: draw once into a picture at this scale, then only paint it.
        std::uint64_t key = f.contentSignature();
        // Position and alpha are not part of the test, so moving or fading a field reuses its
        // picture.
        if (!st.surface || st.surfaceKey != key || st.surfaceSx != m.a || st.surfaceSy != m.d) {
            if (st.surface) cairo_surface_destroy(st.surface);
            // Rounded up so a partly covered last column or row is kept: 100.4 gives 101 pixels.
            int w = std::clamp(int(std::ceil(box.width * m.a)), 1, BitmapData::kMaxSide);
            int h = std::clamp(int(std::ceil(box.height * m.d)), 1, BitmapData::kMaxSide);
            st.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* sc = cairo_create(st.surface);
            cairo_scale(sc, m.a, m.d);
            drawTextBody(sc, f, st);
            cairo_destroy(sc);
            // Cairo must finish its pending drawing before the pixels are read directly.
            cairo_surface_flush(st.surface);
            inkExtents(st.surface, st.inkX0, st.inkY0, st.inkX1, st.inkY1);
            st.surfaceKey = key, st.surfaceSx = m.a, st.surfaceSy = m.d;
        }
        if (st.inkX1 <= st.inkX0) return;
        // Painting only the inked rows and columns leaves every other pixel as it was, as
        // painting its transparent pixels would.
        paintInkedBox(cr, st.surface, std::round(m.tx), std::round(m.ty), st.inkX0, st.inkY0, st.inkX1,
                      st.inkY1, alpha, direct);
        return;
    }
    cairo_save(cr);
    setMatrix(cr, m);
    // The group is composed at full strength and then faded as one; otherwise the background would
    // show through the glyphs.
    if (alpha < 1) cairo_push_group(cr);
    drawTextBody(cr, f, st);
    if (alpha < 1) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

}  // namespace detail

}  // namespace platform

// GCC names an address-sanitized build by a macro, clang by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VX_ADDRESS_SANITIZER)
// The font libraries keep their caches until the process ends, and cairo its pool of
// freed patterns (drawing many bitmaps leaves some there); the leak checker of sanitized
// test builds is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\nleak:libglib\nleak:libgobject\nleak:libfreetype\n"
           "leak:libcairo\n";
}
#endif
