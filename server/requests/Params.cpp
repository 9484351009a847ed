/*
 * Turns loosely typed JSON parameters into numbers, texts and flags, and checks the names, emails
 * and avatars that members choose. The readers rest on `valueText`, which reduces a simple value
 * to one text form, so a number and its text are read alike. An absent or unreadable value becomes
 * nothing, an empty text or the caller's fallback. The checks only answer yes or no; the caller
 * words the refusal.
 */
#include "requests/Params.hpp"

#include <algorithm>

#include "Names.hpp"
#include "core/FlatRecord.hpp"
#include "core/NumberText.hpp"
#include "storage/CommandText.hpp"
#include "vx/static/VX_AvatarArt.hpp"

namespace server::requests {

namespace {
constexpr std::size_t kMaxNameLength = 20;
constexpr std::size_t kMinNameLength = 3;
constexpr std::size_t kMaxEmailLength = 120;
constexpr std::size_t kMinEmailLength = 10;
constexpr std::size_t kMaxAvatarArtLength = 60;
constexpr std::size_t kMaxRecordValueLength = 4000;

bool holdsAny(const std::string& text, const char* chars) { return text.find_first_of(chars) != std::string::npos; }
}  // namespace

// Whole floats count as integers: 3.0 becomes "3", while 2.5 has no text form and gives nothing,
// as do null, lists and objects.
std::optional<std::string> valueText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (d == static_cast<double>(static_cast<std::int64_t>(d))) return std::to_string(static_cast<std::int64_t>(d));
    }
    return std::nullopt;
}

std::optional<std::int64_t> intParam(const Json& params, const char* key) {
    if (!params.is_object()) return std::nullopt;
    auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    auto text = valueText(*it);
    if (!text) return std::nullopt;
    auto value = platform::parseInteger(*text);
    if (!value) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

std::int64_t intParam(const Json& params, const char* key, std::int64_t fallback) {
    return intParam(params, key).value_or(fallback);
}

std::string textParam(const Json& params, const char* key) {
    if (!params.is_object()) return {};
    auto it = params.find(key);
    if (it == params.end()) return {};
    return valueText(*it).value_or("");
}

// The fallback serves for an absent key and for an unknown word such as "yes". A key that is
// present but holds null, a list or an empty text reads as false, even when the fallback is true.
bool flagParam(const Json& params, const char* key, bool fallback) {
    if (!params.is_object() || !params.contains(key)) return fallback;
    std::string text = textParam(params, key);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false" || text.empty()) return false;
    return fallback;
}

// One unusable field drops the whole record. Keys come out in the JSON object's sorted order, so
// {"b": 2, "a": "x"} gives "a=x|b=2". An empty object gives an empty text, which is not the same
// as nothing.
std::optional<std::string> recordText(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    std::string text;
    for (const auto& [key, value] : record.items()) {
        auto v = valueText(value);
        if (!v || key.empty() || platform::holdsSeparator(key, platform::ValueDepth::Command) ||
            platform::holdsSeparator(*v, platform::ValueDepth::Command) || v->size() > kMaxRecordValueLength)
            return std::nullopt;
        if (!text.empty()) text += '|';
        text += key + '=' + *v;
    }
    return text;
}

// Lengths are counted in bytes, so letters outside ASCII use up the limit faster. The length test
// comes first because `back` needs a name that is not empty.
bool isAcceptableUserName(const std::string& name) {
    if (name.size() < kMinNameLength || name.size() > kMaxNameLength) return false;
    if (name.back() == ' ') return false;
    // The name travels inside commands and player records, which escape nothing.
    if (platform::holdsSeparator(name) || holdsAny(name, "~$<>&\"'\\")) return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127) return false;
    // Invisible and look-alike characters would let one name pose as another.
    if (!vxserver::isUnambiguousName(name)) return false;
    // The reserved words are compared after folding and as prefixes, so "Guesthouse" is refused as
    // well as "Guest12".
    const std::string lower = vxserver::foldName(name);
    // Guests are named "Guest" and a number, computer players "Computer" and a number.
    return lower.rfind("guest", 0) != 0 && lower.rfind("computer", 0) != 0;
}

bool isAcceptableEmail(const std::string& email) {
    std::size_t at = email.find('@');
    // An "@" at either end is refused, so there is text on both sides of it; the count below then
    // makes sure that it is the only one.
    if (at == std::string::npos || at == 0 || at == email.size() - 1) return false;
    if (std::count(email.begin(), email.end(), '@') != 1) return false;
    if (email.size() < kMinEmailLength || email.size() > kMaxEmailLength) return false;
    if (email.find('.') == std::string::npos) return false;
    for (unsigned char c : email)
        if (c <= 32 || c == 127 || std::string_view("|=,;:<>\"'\\").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

// Art name, "-0x", six upper-case hexadecimal digits, ".jpg".
bool isAcceptableAvatar(const std::string& avatar) {
    static const std::string tail = ".jpg";
    // The first dash ends the art name, which itself can hold only letters, digits and
    // underscores. The name may be empty: "-0xFF8800.jpg" has its dash at 0 and is the default
    // emblem in a colour.
    std::size_t dash = avatar.find('-');
    if (dash == std::string::npos || dash > kMaxAvatarArtLength) return false;
    for (std::size_t i = 0; i < dash; ++i) {
        char c = avatar[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    // The default emblem has no art name; any other must be a portrait the program draws.
    if (dash > 0 && !VX_AvatarArt::isKnownPortrait(avatar.substr(0, dash))) return false;
    // For "-0xFF8800.jpg" the rest is "0xFF8800.jpg", 12 characters. The exact length is tested
    // first, so the fixed positions read after it exist: 0 to 1 for "0x", 2 to 7 for the digits, 8
    // to 11 for the tail.
    std::string rest = avatar.substr(dash + 1);
    if (rest.size() != 2 + 6 + tail.size() || rest.compare(0, 2, "0x") != 0 || rest.compare(8, 4, tail) != 0)
        return false;
    for (std::size_t i = 2; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(rest[i])) && !(rest[i] >= 'A' && rest[i] <= 'F')) return false;
    return true;
}

}  // namespace server::requests
