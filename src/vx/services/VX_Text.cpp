#include "vx/services/VX_Text.hpp"

#include <cctype>

namespace vxtext {

std::string toLower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string htmlEscape(std::string_view text) {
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
    std::string out;
    out.reserve(noTags.size());
    for (std::size_t i = 0; i < noTags.size(); ++i) {
        if (noTags[i] != '&') {
            out += noTags[i];
            continue;
        }
        std::size_t semi = noTags.find(';', i);
        if (semi == std::string::npos || semi - i > 8) {
            out += '&';
            continue;
        }
        std::string name = noTags.substr(i + 1, semi - i - 1);
        std::string rep;
        if (name == "amp") rep = "&";
        else if (name == "lt") rep = "<";
        else if (name == "gt") rep = ">";
        else if (name == "quot") rep = "\"";
        else if (name == "apos" || name == "#39") rep = "'";
        else if (name == "nbsp") rep = " ";
        if (rep.empty()) {
            out += '&';
            continue;
        }
        out += rep;
        i = semi;
    }
    return out;
}

}  // namespace vxtext
