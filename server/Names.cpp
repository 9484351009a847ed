/*
 * Checks, cleans and compares the texts that clients send: names, login digests and chat. The
 * validators look at length first and then byte by byte, and refuse the whole text at the first
 * bad byte. The filters never refuse; they return a copy with the unwanted bytes escaped or left
 * out. No function here keeps state of its own between calls.
 */
#include "Names.hpp"

#include "core/NameRule.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cctype>

namespace vxserver {

namespace {

// Bytes from 0x80 up are not control characters here, so UTF-8 names and chat pass through.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

constexpr std::string_view kNameForbidden = "|=,;:$~<>&\"'\\";
// Unlike player names, room names may hold a comma and an apostrophe.
constexpr std::string_view kRoomForbidden = "|=;:$~<>&\"\\";
constexpr std::string_view kSummarySeparators = "|=;:$~";

}  // namespace

bool isValidPlayerName(std::string_view name) {
    if (name.empty() || name.size() > 24) return false;
    if (name.back() == ' ') return false;
    for (unsigned char c : name)
        if (isControl(c) || kNameForbidden.find(static_cast<char>(c)) != std::string_view::npos) return false;
    return true;
}

bool isLoginDigest(std::string_view text) {
    if (text.size() != 40) return false;
    // Upper-case digits are refused, so a digest has one spelling and can be compared byte by
    // byte.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool isValidVariableName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    // Read as unsigned char, because std::isalnum is undefined for the negative values that UTF-8
    // bytes have where char is signed.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_')) return false;
    return true;
}

bool isValidRoomName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    for (unsigned char c : name)
        if (isControl(c) || kRoomForbidden.find(static_cast<char>(c)) != std::string_view::npos) return false;
    return true;
}

std::string filterChat(std::string_view text, std::size_t maxLength) {
    // The limit counts bytes before escaping, so the result can be longer: five "&" within a limit
    // of 5 come out as 25 bytes.
    if (text.size() > maxLength) {
        // With a limit of 2, "aé" (61 C3 A9) has a continuation byte at index 2, so the cut moves
        // back to 1 and leaves "a".
        std::size_t cut = maxLength;
        // Step back off UTF-8 continuation bytes so no character is split.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut);
    }
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '&') out += "&amp;";
        else if (ch == '<') out += "&lt;";
        else if (ch == '>') out += "&gt;";
        else if (!isControl(c)) out.push_back(ch);
    }
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string stripSeparators(std::string_view value) {
    std::string out;
    for (char c : value)
        if (kSummarySeparators.find(c) == std::string_view::npos) out.push_back(c);
    return out;
}

}  // namespace vxserver

namespace vxserver {

// A "<" with a later ">" goes together with what lies between; without one, just the "<" goes.
// "<b>Hi</b> <3" becomes "Hi 3".
std::string stripMarkup(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '<') {
            const auto end = value.find('>', i);
            if (end == std::string_view::npos) continue;  // a lone "<" is dropped below
            i = end;
            continue;
        }
        if (c == '>' || c == '&') continue;
        out.push_back(c);
    }
    return out;
}

std::string foldName(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    std::string out;
    if (U_SUCCESS(status) && !text.isBogus()) {
        const icu::UnicodeString folded = fold->normalize(text, status);
        if (U_SUCCESS(status)) folded.toUTF8String(out);
    }
    // Besides errors, this catches a name that folds to nothing, such as one made of ignorable
    // characters alone: it keeps its own bytes, so that it does not compare equal to an empty
    // name.
    if (!U_SUCCESS(status) || out.empty()) {
        out.assign(name);
        for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool isUnambiguousName(std::string_view name) { return platform::isUnambiguousName(name); }

}  // namespace vxserver
