/*
 * Keeps an insertion-ordered list of keyed text fields and converts it to and from
 * separator-joined text. Lookups go through the two find overloads, linear scans that return a
 * pointer into the vector, so such a pointer must not be kept across a later set or remove. Typed
 * setters store plain text, and conversion happens only on reading, through the free functions at
 * the end.
 */
#include "vx/services/VX_Record.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// Scans once from left to right, trying a before b at each position; with "|" and "=", "a|b=c"
// becomes "abc".
std::string dropSeparators(std::string_view text, std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // An empty separator has to be skipped: it would match at every position without moving i,
        // and the loop would not end.
        if (!a.empty() && text.substr(i, a.size()) == a) {
            i += a.size();
        } else if (!b.empty() && text.substr(i, b.size()) == b) {
            i += b.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string>* VX_Record::find(std::string_view key) {
    for (auto& f : fields_)
        if (f.first == key) return &f.second;
    return nullptr;
}

const std::optional<std::string>* VX_Record::find(std::string_view key) const {
    for (const auto& f : fields_)
        if (f.first == key) return &f.second;
    return nullptr;
}

void VX_Record::set(std::string_view key, std::string_view value) {
    // Overwriting in place keeps the key's first position and keeps keys unique, which remove
    // relies on.
    if (auto* v = find(key)) {
        *v = std::string(value);
    } else {
        fields_.emplace_back(std::string(key), std::string(value));
    }
}

void VX_Record::set(std::string_view key, std::int64_t value) { set(key, std::to_string(value)); }

void VX_Record::set(std::string_view key, bool value) { set(key, value ? "true" : "false"); }

void VX_Record::setNoValue(std::string_view key) {
    if (auto* v = find(key)) {
        v->reset();
    } else {
        fields_.emplace_back(std::string(key), std::nullopt);
    }
}

bool VX_Record::has(std::string_view key) const { return find(key) != nullptr; }

bool VX_Record::hasValue(std::string_view key) const {
    const auto* v = find(key);
    return v && v->has_value();
}

// Absent, valueless and empty fields all read as ""; has and hasValue tell them apart.
std::string VX_Record::get(std::string_view key) const {
    const auto* v = find(key);
    return v && v->has_value() ? **v : std::string();
}

std::int64_t VX_Record::getInt(std::string_view key) const { return vxTextToInt(get(key)); }

bool VX_Record::getBool(std::string_view key) const { return vxStringToBool(get(key)); }

void VX_Record::remove(std::string_view key) {
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        // One match is enough because the setters never add a key twice; returning at once also
        // avoids using the iterator that erase invalidated.
        if (it->first == key) {
            fields_.erase(it);
            return;
        }
    }
}

std::string VX_Record::text(std::string_view pairSep, std::string_view keySep) const {
    std::string out;
    bool first = true;
    for (const auto& [key, value] : fields_) {
        if (!first) out += pairSep;
        first = false;
        out += dropSeparators(key, pairSep, keySep);
        // A field without value is written as its bare key, while an empty value still gets the
        // key separator, so parse can restore the difference.
        if (value) {
            out += keySep;
            out += dropSeparators(*value, pairSep, keySep);
        }
    }
    return out;
}

// "a=1|b|a=2=3" gives a = "2", still in first place, and b without value. Empty text gives one
// field with an empty key and no value, so the result is not empty().
VX_Record VX_Record::parse(std::string_view text, std::string_view pairSep, std::string_view keySep) {
    VX_Record record;
    std::size_t start = 0;
    while (true) {
        // With an empty pair separator the whole text is one piece; searching for it would match
        // at start forever.
        std::size_t end = pairSep.empty() ? std::string_view::npos : text.find(pairSep, start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? text.size() - start
                                                                                 : end - start);
        std::size_t k = keySep.empty() ? std::string_view::npos : piece.find(keySep);
        if (k == std::string_view::npos) {
            record.setNoValue(piece);
        } else {
            std::string_view rest = piece.substr(k + keySep.size());
            // Whatever follows a second key separator in the piece is discarded.
            std::size_t k2 = rest.find(keySep);
            record.set(piece.substr(0, k), k2 == std::string_view::npos ? rest : rest.substr(0, k2));
        }
        if (end == std::string_view::npos) break;
        start = end + pairSep.size();
    }
    return record;
}

// The whole text must be numeric apart from surrounding white space: "12.9" gives 12, "-3.7" gives
// -3 and "12abc" gives 0.
std::int64_t vxTextToInt(std::string_view text) {
    if (text.empty() || text.size() > 64) return 0;
    // strtod needs a terminating null, which a string_view does not promise.
    std::string s(text);
    char* endp = nullptr;
    double d = std::strtod(s.c_str(), &endp);
    if (endp == s.c_str()) return 0;
    while (*endp != '\0' && std::isspace(static_cast<unsigned char>(*endp))) ++endp;
    if (*endp != '\0' || !std::isfinite(d)) return 0;
    // Casting a double outside the 64-bit range is undefined, so values are refused a little below
    // the limit of about 9.22e18.
    if (d >= 9.2e18 || d <= -9.2e18) return 0;
    return static_cast<std::int64_t>(d);  // cut toward zero
}

bool vxStringToBool(std::string_view text) {
    if (text == "1") return true;
    if (text.size() != 4) return false;
    std::string up;
    for (char c : text) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return up == "TRUE";
}

// Empty pieces are kept: "a||b" split at "|" gives "a", "" and "b", and a trailing separator adds
// a last empty item.
std::vector<std::string> vxSplit(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(sep, start);
        if (end == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, end - start));
        start = end + sep.size();
    }
    return out;
}
