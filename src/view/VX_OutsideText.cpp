/*
 * Converts received text to markup by decoding entities first and escaping last, so characters
 * that could start a tag come out as visible text. Chat goes wholly through that path. News is cut
 * at its angle brackets: the text between goes through chat, and each tag is parsed, checked
 * against a short list and written again from its parsed parts instead of being copied. A stack of
 * open tags keeps the news output nested and closed. All functions are stateless.
 */
#include "view/VX_OutsideText.hpp"

#include "platform/text/HtmlText.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace {

constexpr int kMaxDecodePasses = 3;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

using platform::decodeEntities;

struct Tag {
    bool closing = false;
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    // With a repeated attribute the first one wins, both for the link check and for the output.
    std::optional<std::string> attr(const std::string& key) const {
        for (const auto& [k, v] : attrs)
            if (k == key) return v;
        return std::nullopt;
    }
};

// Reads "<...>" (without the brackets); nothing when it is no tag.
std::optional<Tag> parseTag(std::string_view body) {
    Tag tag;
    std::size_t i = 0;
    auto skipBlank = [&] {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    };
    skipBlank();
    if (i < body.size() && body[i] == '/') tag.closing = true, ++i;
    const auto nameStart = i;
    while (i < body.size() && std::isalpha(static_cast<unsigned char>(body[i]))) ++i;
    // A name must start with a letter, so the middle of "3 < 5 > 4" is no tag and news shows it as
    // text.
    if (i == nameStart) return std::nullopt;
    tag.name = lower(body.substr(nameStart, i - nameStart));
    while (true) {
        skipBlank();
        // A slash ends the attributes, which lets "br/" and "br /" read as plain br.
        if (i >= body.size() || body[i] == '/') break;
        const auto keyStart = i;
        while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '-')) ++i;
        if (i == keyStart) return std::nullopt;
        std::string key = lower(body.substr(keyStart, i - keyStart));
        skipBlank();
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            skipBlank();
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char quote = body[i++];
                const auto end = body.find(quote, i);
                // A quote without its partner makes the whole tag unreadable, so no half-read
                // value is used.
                if (end == std::string_view::npos) return std::nullopt;
                value = decodeEntities(body.substr(i, end - i));
                i = end + 1;
            } else {
                const auto valueStart = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
                value = decodeEntities(body.substr(valueStart, i - valueStart));
            }
        }
        tag.attrs.emplace_back(std::move(key), std::move(value));
    }
    return tag;
}

bool isWebLink(const std::string& href) {
    const std::string l = lower(href);
    const bool scheme = l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
    // The test runs on the decoded value, so a quote or blank written as an entity is refused too.
    return scheme && href.find_first_of(" \t\r\n\"'<>") == std::string::npos;
}

// Values such as "#FFCC00" or "+2" pass. Quotes, blanks and brackets do not, so a value cannot end
// the quoted attribute it is written into. A refused value drops only its attribute; the font tag
// stays.
bool safeAttributeValue(const std::string& v) {
    return !v.empty() && v.size() <= 32 && std::all_of(v.begin(), v.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '#' || c == '+' || c == '-';
    });
}

// The kept form of an allowed tag, or nothing.
std::optional<std::string> allowedTag(const Tag& tag) {
    // These tags are rebuilt from the name alone, which discards any attributes they came with.
    static const char* plain[] = {"b", "i", "u", "br", "p"};
    for (const char* name : plain)
        if (tag.name == name) return "<" + std::string(tag.closing ? "/" : "") + tag.name + ">";
    if (tag.name == "font") {
        if (tag.closing) return std::string("</font>");
        std::string out = "<font";
        for (const char* key : {"color", "size"})
            if (auto v = tag.attr(key); v && safeAttributeValue(*v))
                out += std::string(" ") + key + "='" + *v + "'";
        return out + ">";
    }
    if (tag.name == "a") {
        if (tag.closing) return std::string("</a>");
        const auto href = tag.attr("href");
        if (!href || !isWebLink(*href)) return std::nullopt;
        // The href was decoded while parsing, so it is escaped once here: "?a=1&b=2" is written as
        // "?a=1&amp;b=2".
        return "<a href='" + VX_OutsideText::escape(*href) + "' target='_blank'>";
    }
    return std::nullopt;
}

}  // namespace

std::string VX_OutsideText::escape(std::string_view plain) {
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string VX_OutsideText::chat(std::string_view escapedText) {
    // The sender's filter and the server may both have escaped it.
    std::string text(escapedText);
    // Stops early once a pass changes nothing. "&amp;lt;b&amp;gt;" becomes "&lt;b&gt;", then
    // "<b>", and the third pass finds nothing more.
    for (int pass = 0; pass < kMaxDecodePasses; ++pass) {
        std::string decoded = decodeEntities(text);
        if (decoded == text) break;
        text = std::move(decoded);
    }
    // Escaping comes after the last pass, so the result holds no bare "<" however many layers were
    // read or left.
    return escape(text);
}

std::string VX_OutsideText::news(std::string_view html) {
    std::string out;
    std::vector<std::string> open;  // kept tags not closed yet
    std::size_t i = 0;
    while (i < html.size()) {
        const auto at = html.find('<', i);
        out += chat(html.substr(i, at == std::string_view::npos ? std::string_view::npos : at - i));
        if (at == std::string_view::npos) break;
        const auto close = html.find('>', at + 1);
        // An unfinished tag at the end is shown as text, and the loop stops there.
        if (close == std::string_view::npos) {
            out += chat(html.substr(at));
            break;
        }
        const auto tag = parseTag(html.substr(at + 1, close - at - 1));
        const auto kept = tag ? allowedTag(*tag) : std::nullopt;
        // A refused opening tag appears as text and is not pushed, so its later closing tag finds
        // no partner.
        if (!kept) {
            out += escape(html.substr(at, close - at + 1));
        } else if (tag->name == "br") {
            // A line break has no content and never enters the stack; "</br>" writes nothing.
            if (!tag->closing) out += "<br>";
        } else if (!tag->closing) {
            out += *kept;
            open.push_back(tag->name);
        } else if (auto it = std::find(open.rbegin(), open.rend(), tag->name); it != open.rend()) {
            // Closes what was opened after it as well, so the markup stays nested.
            while (open.back() != tag->name) out += "</" + open.back() + ">", open.pop_back();
            // For "<b><i>x</b></i>" the inner tag is closed first, giving "<b><i>x</i></b>". The
            // late "</i>" then matches no open tag and is dropped.
            out += *kept;
            open.pop_back();
        }
        i = close + 1;
    }
    while (!open.empty()) out += "</" + open.back() + ">", open.pop_back();
    return out;
}

// Ampersands pass through as typed: "a & <b>" leaves as "a & &lt;b&gt;", and chat turns that into
// "a &amp; &lt;b&gt;" for display.
std::string VX_OutsideText::filterMessage(std::string_view typed) {
    std::string out;
    out.reserve(typed.size());
    for (char c : typed) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}
