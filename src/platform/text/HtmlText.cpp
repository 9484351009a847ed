/*
 * Turns HTML into paragraphs that hold the same text twice, as plain text and as Pango-style span
 * markup, with links recorded as byte ranges of the plain text. A scan splits the input into tags
 * and text runs. An opening tag pushes a complete format onto a stack, its closing tag drops it
 * again, and each text run is written with the format on top. Style sheet entries change the
 * inherited format before the attributes of font and p tags do, so those attributes win. The
 * entity, colour and font helpers below serve this conversion and can also be called alone.
 */
#include "platform/text/HtmlText.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

namespace platform {

namespace {

// Longest entity body, in bytes between '&' and ';'. An ampersand whose semicolon lies further
// away stays plain text.
constexpr std::size_t kMaxEntity = 10;
// UTF-8 bytes of U+00A0, compared with a decoded entity to see whether the caller's substitute
// applies.
constexpr std::string_view kNbsp = "\xC2\xA0";

void appendUtf8(std::string& out, std::uint32_t cp) {
    // Zero, surrogates and values above the Unicode range become U+FFFD, so the output stays valid
    // UTF-8. As an example of the encoding, 0x2014 takes the three-byte branch and gives E2 80 94.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) out += char(cp);
    else if (cp < 0x800) out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
    else if (cp < 0x10000)
        out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
    else
        out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F)), out += char(0x80 | ((cp >> 6) & 0x3F)),
            out += char(0x80 | (cp & 0x3F));
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    bool selfClosing = false;
    std::vector<std::pair<std::string, std::string>> attrs;  // names lower case, values decoded
    // The first of several attributes with the same name wins. An absent attribute gives nullopt,
    // which differs from one present with an empty value.
    std::optional<std::string> attr(std::string_view n) const {
        for (auto& [k, v] : attrs)
            if (k == n) return v;
        return std::nullopt;
    }
};

// Takes the text between the angle brackets, without them. For "font size='12'" the name is "font"
// and the one attribute is size with value 12; for "br/" the name stops at the slash, which then
// marks the tag as self-closing.
Tag parseTag(std::string_view body) {
    Tag t;
    std::size_t i = 0;
    auto skipWs = [&] {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    };
    skipWs();
    if (i < body.size() && body[i] == '/') t.closing = true, ++i;
    skipWs();
    while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '/') t.name += char(std::tolower(static_cast<unsigned char>(body[i++])));
    while (i < body.size()) {
        skipWs();
        if (i >= body.size()) break;
        if (body[i] == '/') {
            t.selfClosing = true;
            ++i;
            continue;
        }
        std::string key;
        while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '/')
            key += char(std::tolower(static_cast<unsigned char>(body[i++])));
        skipWs();
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            skipWs();
            if (i < body.size() && (body[i] == '\'' || body[i] == '"')) {
                char q = body[i++];
                std::size_t end = body.find(q, i);
                // Without a closing quote the value takes the rest of the tag. The index then ends
                // up past the body, which the loop conditions allow for.
                if (end == std::string_view::npos) end = body.size();
                value = std::string(body.substr(i, end - i));
                i = end + 1;
            } else {
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) value += body[i++];
            }
        }
        // An attribute without '=' is kept with an empty value; one without a name, as after a
        // stray '=', is dropped.
        if (!key.empty()) t.attrs.emplace_back(key, decodeEntities(value));
        else ++i;
    }
    return t;
}

// One open tag with the whole format that holds inside it, so dropping the frame restores the
// outer format. New frames are copied from the one below, so tags nested in a link carry its index
// and href too. A linkIndex of -1 means no link.
struct Frame {
    std::string tag;
    TextFormat format;
    int linkIndex = -1;
    std::string href;
};

class Converter {
public:
    Converter(const TextFormat& base, const HtmlOptions& opt) : opt_(opt) {
        // The root frame carries the base format and is never popped, so stack_.back() is valid
        // throughout.
        Frame root;
        root.format = base;
        stack_.push_back(root);
        cur_.align = base.align;
    }

    void run(std::string_view html) {
        std::size_t i = 0;
        while (i < html.size()) {
            if (html[i] == '<') {
                if (html.substr(i, 4) == "<!--") {
                    // A comment is skipped whole, including tags inside it; one that is never
                    // closed swallows the rest of the input.
                    std::size_t end = html.find("-->", i + 4);
                    i = end == std::string_view::npos ? html.size() : end + 3;
                    continue;
                }
                std::size_t end = html.find('>', i + 1);
                if (end == std::string_view::npos) {  // a lone '<' is text
                    text(html.substr(i));
                    break;
                }
                tag(parseTag(html.substr(i + 1, end - i - 1)));
                i = end + 1;
            } else {
                std::size_t end = html.find('<', i);
                if (end == std::string_view::npos) end = html.size();
                text(html.substr(i, end - i));
                i = end;
            }
        }
        endParagraph(true);
    }

    std::vector<HtmlParagraph> result;

private:
    const TextFormat& fmt() const { return stack_.back().format; }

    void applyStyle(std::string_view name, TextFormat& f) {
        if (!opt_.styleSheet) return;
        if (const TextStyle* s = opt_.styleSheet->getStyle(name)) StyleSheet::apply(*s, f);
    }

    bool knownStyleTag(const std::string& name) const { return opt_.styleSheet && opt_.styleSheet->getStyle(name); }

    void tag(const Tag& t) {
        if (t.name.empty()) return;
        // A line break stays within the paragraph. It goes straight to emitRaw because text()
        // would turn the newline into a space when white space is condensed.
        if (t.name == "br") {
            emitRaw("\n");
            return;
        }
        static const char* known[] = {"font", "b", "strong", "i", "em", "u", "p", "a", "span", "li", "textformat"};
        bool isKnown = false;
        for (auto* k : known) isKnown = isKnown || t.name == k;
        // Only the tag is dropped: the text inside it is still shown in the surrounding format. A
        // style sheet entry with the tag's name is enough to make it known.
        if (!isKnown && !knownStyleTag(t.name)) return;  // unknown tags are dropped
        if (t.closing) return close(t.name);
        Frame f = stack_.back();
        f.tag = t.name;
        // The tag's style is applied before the class style, so the class wins where both set the
        // same property.
        applyStyle(t.name, f.format);
        if (auto cls = t.attr("class")) applyStyle("." + *cls, f.format);
        if (t.name == "font") {
            if (auto c = t.attr("color")) {
                std::uint32_t rgb;
                if (parseHtmlColor(*c, rgb)) f.format.color = rgb;
            }
            if (auto s = t.attr("size")) setSize(*s, f.format);
            if (auto face = t.attr("face"); face && !face->empty()) f.format.font = *face;
            if (auto ls = t.attr("letterspacing")) {
                char* endp = nullptr;
                double v = std::strtod(ls->c_str(), &endp);
                // Text that does not start with a number is ignored, as are "inf" and "nan", which
                // strtod accepts.
                if (endp != ls->c_str() && std::isfinite(v)) f.format.letterSpacing = v;
            }
        } else if (t.name == "b" || t.name == "strong") {
            f.format.bold = true;
        } else if (t.name == "i" || t.name == "em") {
            f.format.italic = true;
        } else if (t.name == "u") {
            f.format.underline = true;
        } else if (t.name == "p") {
            // Text before the tag becomes a paragraph of its own. endParagraph takes the alignment
            // from the stack, where this frame is not yet pushed, so cur_.align has to be set
            // again afterwards.
            endParagraph(false);
            if (auto a = t.attr("align")) f.format.align = StyleSheet::lower(*a);
            cur_.align = f.format.align;
        } else if (t.name == "a") {
            f.href = t.attr("href").value_or("");
            // Links are numbered from 0 in document order, including those with an empty href.
            // hoveredLink is compared with this number, so the numbering must stay the same
            // between conversions of the same text.
            f.linkIndex = linkCount_++;
            // "a:link" styles every link, "a:hover" the one under the pointer over it.
            if (!f.href.empty()) applyStyle("a:link", f.format);
            if (f.linkIndex == opt_.hoveredLink) {
                // A fixed hover colour replaces the "a:hover" style altogether; a negative value
                // means that none is set.
                if (opt_.linkHoverColor >= 0) f.format.color = std::uint32_t(opt_.linkHoverColor);
                else applyStyle("a:hover", f.format);
            }
        }
        // A self-closing tag encloses no text, and a frame for it would stay open with nothing to
        // close it.
        if (t.selfClosing) return;
        stack_.push_back(std::move(f));
    }

    // Searches from the innermost tag outwards and drops the match with everything opened inside
    // it: for "<b><i>x</b>" the italic frame goes together with the bold one. A closing tag
    // without a match changes nothing. The loop stops at index 1 to keep the root.
    void close(const std::string& name) {
        for (std::size_t k = stack_.size(); k-- > 1;) {
            if (stack_[k].tag == name) {
                stack_.resize(k);
                // Runs after the frame is dropped, so the next paragraph starts with the outer
                // alignment.
                if (name == "p") endParagraph(false);
                return;
            }
        }
    }

    static void setSize(const std::string& s, TextFormat& f) {
        if (s.empty()) return;
        char* endp = nullptr;
        double v = std::strtod(s.c_str(), &endp);
        if (endp == s.c_str() || !std::isfinite(v)) return;
        // A sign makes the size relative to the inherited one: with size 12, "+2" gives 14 and
        // "-2" gives 10, while "2" gives 2. Results outside 1 to 1000 leave the size unchanged.
        double size = (s[0] == '+' || s[0] == '-') ? f.size + v : v;
        if (size >= 1 && size <= 1000) f.size = size;
    }

    void text(std::string_view raw) {
        // Entities are decoded before white space is condensed, so a space written as "&#32;"
        // merges with its neighbours too.
        std::string t = decodeEntities(raw);
        if (opt_.condenseWhite) {
            std::string c;
            bool ws = false;
            for (char ch : t) {
                if (std::isspace(static_cast<unsigned char>(ch))) {
                    if (!ws) c += ' ';
                    ws = true;
                } else {
                    c += ch, ws = false;
                }
            }
            t = c;
        } else {
            for (char& ch : t)
                if (ch == '\r') ch = '\n';
        }
        emitRaw(t);
    }

    // Appends one run to both the plain text and the markup. Each run gets a complete span of its
    // own instead of nested ones, so badly nested input tags cannot unbalance the markup.
    void emitRaw(const std::string& t) {
        if (t.empty()) return;
        const Frame& top = stack_.back();
        std::size_t start = cur_.plain.size();
        cur_.plain += t;
        const TextFormat& f = top.format;
        char buf[64];
        cur_.markup += "<span font_family=\"" + escapeMarkup(FontTable::resolve(f.font)) + "\"";
        // Sizes and letter spacing are written in 1024ths: size 12 becomes 12288 and a spacing of
        // 1.5 becomes 1536.
        std::snprintf(buf, sizeof buf, " size=\"%d\"", int(std::lround(f.size * 1024)));
        cur_.markup += buf;
        std::snprintf(buf, sizeof buf, " foreground=\"#%06X\"", unsigned(f.color & 0xFFFFFF));
        cur_.markup += buf;
        if (f.bold) cur_.markup += " weight=\"bold\"";
        if (f.italic) cur_.markup += " style=\"italic\"";
        if (f.underline) cur_.markup += " underline=\"single\"";
        if (f.letterSpacing != 0) {
            std::snprintf(buf, sizeof buf, " letter_spacing=\"%d\"", int(std::lround(f.letterSpacing * 1024)));
            cur_.markup += buf;
        }
        cur_.markup += '>';
        cur_.markup += escapeMarkup(t);
        cur_.markup += "</span>";
        // Record or extend the link this text belongs to (the innermost one).
        for (std::size_t k = stack_.size(); k-- > 1;) {
            if (stack_[k].linkIndex >= 0) {
                // Adjacent runs of one link are joined: "<a>go <b>now</b></a>" arrives as two runs
                // but gives a single range from 0 to 6. A link that crosses a paragraph end gets
                // an entry in each paragraph, with the same index.
                if (!cur_.links.empty() && cur_.links.back().index == stack_[k].linkIndex && cur_.links.back().end == start)
                    cur_.links.back().end = cur_.plain.size();
                else
                    cur_.links.push_back(HtmlLink{start, cur_.plain.size(), stack_[k].href, stack_[k].linkIndex});
                break;
            }
        }
    }

    void endParagraph(bool final) {
        // Empty paragraphs are dropped, so the <p> that follows a </p> adds no blank one. The
        // final call keeps an empty paragraph when there is no other, so the result has at least
        // one element.
        if (!cur_.plain.empty() || (final && result.empty())) {
            result.push_back(std::move(cur_));
        }
        // cur_ may have been moved from, so it is rebuilt before reuse.
        cur_ = HtmlParagraph{};
        cur_.align = stack_.back().format.align;
    }

    const HtmlOptions& opt_;
    std::vector<Frame> stack_;
    HtmlParagraph cur_;
    int linkCount_ = 0;
};

}  // namespace

// Quotes are escaped as well because emitRaw also puts the result inside a quoted attribute, the
// font family.
std::string escapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Expects the body without '&' and ';'. Names are case-sensitive, and out is left untouched when
// the result is false.
bool decodeEntity(std::string_view body, std::string& out) {
    static const std::pair<const char*, std::uint32_t> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}, {"copy", 0xA9},
        {"reg", 0xAE}, {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013}, {"bull", 0x2022}};
    if (body.size() >= 2 && body[0] == '#') {
        bool hex = body[1] == 'x' || body[1] == 'X';
        std::string digits(body.substr(hex ? 2 : 1));
        // Seven digits, even hexadecimal ones, fit in 32 bits, so stoul below cannot overflow and
        // throw. The digit check is needed too, since stoul would accept a sign or stop quietly at
        // a bad character.
        if (digits.empty() || digits.size() > 7) return false;
        for (char c : digits)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)))) return false;
        out.clear();
        appendUtf8(out, std::uint32_t(std::stoul(digits, nullptr, hex ? 16 : 10)));
        return true;
    }
    for (auto& [n, cp] : named) {
        if (body == n) {
            out.clear();
            appendUtf8(out, cp);
            return true;
        }
    }
    return false;
}

std::string decodeEntities(std::string_view text, std::string_view nbsp) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            std::size_t semi = text.find(';', i + 1);
            if (semi != std::string_view::npos && semi - i - 1 <= kMaxEntity) {
                std::string decoded;
                if (decodeEntity(text.substr(i + 1, semi - i - 1), decoded)) {
                    // Only entities are replaced by the caller's nbsp; a no-break space already in
                    // the text as raw bytes is copied as it is.
                    out += decoded == kNbsp ? nbsp : std::string_view(decoded);
                    // The loop's own increment then steps past the semicolon. Decoded text is not
                    // scanned again, so "&amp;lt;" gives "&lt;" and not "<".
                    i = semi;
                    continue;
                }
            }
        }
        // An unknown or unfinished entity stays as typed, starting with its ampersand.
        out += text[i];
    }
    return out;
}

// Reads up to six hex digits after an optional "#" or "0x", and leaves out untouched on failure.
// Digits are read as one number, so "#F00" gives 0x000F00, and colour names such as "red" are
// refused.
bool parseHtmlColor(std::string_view text, std::uint32_t& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\'')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\'')) text.remove_suffix(1);
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty() || text.size() > 6) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v = v * 16 + std::uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    out = v;
    return true;
}

std::vector<HtmlParagraph> htmlToParagraphs(std::string_view html, const TextFormat& base, const HtmlOptions& options) {
    Converter c(base, options);
    c.run(html);
    // A member is not moved implicitly on return, so without std::move the paragraphs would be
    // copied.
    return std::move(c.result);
}

// Joins the paragraphs with newlines, so "<p>A</p><p>B</p>" gives A and B on two lines with no
// newline at the end.
std::string htmlToPlainText(std::string_view html) {
    auto paras = htmlToParagraphs(html, TextFormat{});
    std::string out;
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (i) out += '\n';
        out += paras[i].plain;
    }
    return out;
}

std::string StyleSheet::lower(std::string_view s) {
    std::string r(s);
    // The cast matters for bytes above 0x7F: tolower is undefined for negative values.
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Only properties that the style sets are written, so several styles can be applied in turn and
// later ones override earlier ones property by property.
void StyleSheet::apply(const TextStyle& s, TextFormat& f) {
    if (s.fontFamily) f.font = *s.fontFamily;
    if (s.fontSize && *s.fontSize >= 1 && *s.fontSize <= 1000) f.size = *s.fontSize;
    if (s.color) f.color = *s.color;
    if (s.textAlign) f.align = lower(*s.textAlign);
    if (s.bold) f.bold = *s.bold;
    if (s.italic) f.italic = *s.italic;
    if (s.underline) f.underline = *s.underline;
    if (s.letterSpacing) f.letterSpacing = *s.letterSpacing;
}

void StyleSheet::setStyleProperties(std::string_view name, const std::map<std::string, std::string>& props) {
    TextStyle s;
    for (const auto& [k, v] : props) {
        std::string key = lower(k), val = lower(v);
        // strtod reads the leading number and ignores what follows, so "12px" gives 12. Without a
        // leading number the property stays unset. The value is captured under a new name because
        // C++17 lambdas cannot capture a structured binding.
        auto number = [&value = v](std::optional<double>& out) {
            char* endp = nullptr;
            double d = std::strtod(value.c_str(), &endp);
            if (endp != value.c_str() && std::isfinite(d)) out = d;
        };
        // Each property is accepted in its script and its CSS spelling, in either case. Weight,
        // style and decoration become false for other values, so "normal" switches off an
        // inherited bold, whereas a missing property would keep it.
        if (key == "fontfamily" || key == "font-family") s.fontFamily = v;
        else if (key == "fontsize" || key == "font-size") number(s.fontSize);
        else if (key == "color") {
            std::uint32_t rgb;
            if (parseHtmlColor(v, rgb)) s.color = rgb;
        } else if (key == "textalign" || key == "text-align") s.textAlign = val;
        else if (key == "fontweight" || key == "font-weight") s.bold = val == "bold";
        else if (key == "fontstyle" || key == "font-style") s.italic = val == "italic";
        else if (key == "textdecoration" || key == "text-decoration") s.underline = val == "underline";
        else if (key == "letterspacing" || key == "letter-spacing") number(s.letterSpacing);
    }
    setStyle(name, s);
}

std::string FontTable::resolve(std::string_view requested) {
    static const std::pair<const char*, const char*> table[] = {
        {"arial", "DejaVu Sans"},         {"trebuchet ms", "DejaVu Sans"},   {"verdana", "DejaVu Sans"},
        {"tahoma", "DejaVu Sans"},        {"helvetica", "DejaVu Sans"},      {"_sans", "DejaVu Sans"},
        {"segoe ui", "DejaVu Sans"},      {"calibri", "DejaVu Sans"},        {"myriad pro", "DejaVu Sans"},
        {"arial black", "DejaVu Sans"},   {"dejavu sans", "DejaVu Sans"},    {"times new roman", "DejaVu Serif"},
        {"times", "DejaVu Serif"},        {"georgia", "DejaVu Serif"},       {"_serif", "DejaVu Serif"},
        {"dejavu serif", "DejaVu Serif"}, {"courier new", "DejaVu Sans Mono"}, {"courier", "DejaVu Sans Mono"},
        {"_typewriter", "DejaVu Sans Mono"}, {"consolas", "DejaVu Sans Mono"}, {"dejavu sans mono", "DejaVu Sans Mono"}};
    // The name is lowered, cut at the first comma and trimmed before an exact comparison: "
    // Georgia, Arial" becomes "georgia" and gives the serif face. A name that is not in the table
    // falls back to the sans face, without trying later names of the list.
    std::string key = StyleSheet::lower(requested);
    // A list of faces ("Arial, Helvetica"): the first one decides.
    if (auto comma = key.find(','); comma != std::string::npos) key.resize(comma);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!key.empty() && key.front() == ' ') key.erase(0, 1);
    for (auto& [from, to] : table)
        if (key == from) return to;
    return "DejaVu Sans";
}

}  // namespace platform
