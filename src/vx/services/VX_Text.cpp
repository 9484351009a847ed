#include "vx/services/VX_Text.hpp"

#include <cctype>
#include <cstdio>

#include "platform/text/HtmlText.hpp"

namespace vxtext {

std::string toLower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string htmlEscape(std::string_view text) { return platform::escapeMarkup(text); }

namespace {
// Length of the well-formed UTF-8 sequence at text[i], or 0 (overlong forms, surrogates
// and code points above U+10FFFF are not well formed).
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (i + n > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}
}  // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = sequenceLength(text, i)) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string htmlToPlain(std::string_view html) {
    std::string noTags;
    noTags.reserve(html.size());
    bool inTag = false;
    for (char c : html) {
        if (inTag) {
            if (c == '>') inTag = false;
        } else if (c == '<') {
            inTag = true;
        } else {
            noTags += c;
        }
    }
    // Entities are decoded by the display tree's own table; a non-breaking space reads as a blank.
    return platform::decodeEntities(noTags, " ");
}

std::string fontColor(std::uint32_t color) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "<font color='#%06X'>", unsigned(color & 0xFFFFFF));
    return buf;
}

}  // namespace vxtext
