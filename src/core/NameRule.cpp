#include "core/NameRule.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace platform {

namespace {

// The scripts written together in one name: Han with kana and Hangul, as Japanese, Chinese and
// Korean names are; every other script stands alone.
UScriptCode scriptGroup(UScriptCode script) {
    switch (script) {
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_HANGUL:
        case USCRIPT_BOPOMOFO: return USCRIPT_HAN;
        default: return script;
    }
}

}  // namespace

bool isUnambiguousName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string_view::npos)
        return false;
    UScriptCode script = USCRIPT_COMMON;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(name.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    while (i < length) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;  // not UTF-8
        if (c == ' ') continue;
        const auto category = u_charType(c);
        // Spaces other than the plain one, format and control characters, unassigned and private ones.
        if (u_isUWhiteSpace(c) || category == U_FORMAT_CHAR || category == U_CONTROL_CHAR ||
            category == U_UNASSIGNED || category == U_PRIVATE_USE_CHAR || category == U_SURROGATE ||
            u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            return false;
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode own = uscript_getScript(c, &status);
        if (U_FAILURE(status)) return false;
        if (own == USCRIPT_COMMON || own == USCRIPT_INHERITED) continue;
        const UScriptCode group = scriptGroup(own);
        if (script == USCRIPT_COMMON) script = group;
        else if (group != script) return false;
    }
    return true;
}

}  // namespace platform
