#include "vx/services/VX_Text.hpp"

#include <cctype>

#include "platform/text/HtmlText.hpp"

namespace vxtext {

std::string toLower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string htmlEscape(std::string_view text) { return platform::escapeMarkup(text); }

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
    constexpr std::size_t kLongestEntity = 8;
    std::string out;
    out.reserve(noTags.size());
    for (std::size_t i = 0; i < noTags.size(); ++i) {
        std::size_t semi = noTags[i] == '&' ? noTags.find(';', i) : std::string::npos;
        std::string decoded;
        if (semi == std::string::npos || semi - i > kLongestEntity ||
            !platform::decodeEntity(std::string_view(noTags).substr(i + 1, semi - i - 1), decoded)) {
            out += noTags[i];
            continue;
        }
        out += decoded == "\xC2\xA0" ? std::string(" ") : decoded;
        i = semi;
    }
    return out;
}

}  // namespace vxtext
