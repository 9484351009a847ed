#include "vx/services/VX_Text.hpp"

#include <array>
#include <cctype>
#include <cstdio>

namespace vxtext {

std::string rgbToHtmlHex(std::uint32_t rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "'#%06X'", rgb & 0xFFFFFFu);
    return buf;
}

std::string formatNumDigits(std::int64_t number, int digits) {
    std::string s = std::to_string(number);
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
    return s;
}

std::string numToWord(int n) {
    static const std::array<const char*, 21> small = {
        "",        "One",     "Two",       "Three",    "Four",     "Five",    "Six",
        "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
        "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen", "Twenty"};
    static const std::array<const char*, 10> tens = {"",      "",      "Twenty",  "Thirty", "Forty",
                                                     "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
    if (n <= 0 || n > 999) return "";
    if (n <= 20) return small[static_cast<std::size_t>(n)];
    if (n < 100) {
        std::string s = tens[static_cast<std::size_t>(n / 10)];
        if (n % 10) s += std::string(" ") + small[static_cast<std::size_t>(n % 10)];
        return s;
    }
    std::string s = std::string(small[static_cast<std::size_t>(n / 100)]) + " Hundred";
    if (n % 100) s += " " + numToWord(n % 100);
    return s;
}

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
