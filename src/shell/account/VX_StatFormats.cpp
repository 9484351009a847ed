/*
 * Turns raw statistics values into the texts and numbers the cards show. The numeric readers share
 * one lenient conversion, so a figure may arrive as a number or as text. Hero names and portraits
 * come from the hero table by class id.
 */
#include "shell/account/VX_StatFormats.hpp"

#include "core/NumberText.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Clock.hpp"
#include "vx/static/VX_StaticData.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFirstMageClass = 1, kLastMageClass = 4;
const std::array<const char*, 5> kSchools{"Augmentation", "Destruction", "Manipulation", "Recovery", "Summon"};

// Text is read up to its first non-digit, so "12abc" gives 12 and "" gives 0. Null, booleans,
// arrays and objects also give 0.
std::int64_t toInteger(const nlohmann::json& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number()) return platform::truncateToInt(v.get<double>());
    if (v.is_string()) return std::strtoll(v.get<std::string>().c_str(), nullptr, 10);
    return 0;
}

std::string twoDigits(int n) {
    char buf[8];
    // The remainder keeps the text to two digits for any n from 0 up: 7 gives "07" and 2024 gives
    // "24".
    std::snprintf(buf, sizeof buf, "%02d", n % 100);
    return buf;
}

}  // namespace

std::string VX_StatFormats::text(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return "";
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return "";
    // Strings are taken out directly because dump() would wrap them in quotes.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::int64_t VX_StatFormats::integer(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return 0;
    auto it = record.find(key);
    return it == record.end() ? 0 : toInteger(*it);
}

std::string VX_StatFormats::shortDate(std::int64_t epochSeconds) {
    if (epochSeconds == 0) return kNotAvailable;
    const platform::LocalTime t = platform::Clock::localTime(epochSeconds);
    return twoDigits(t.month) + "/" + twoDigits(t.day) + "/" + twoDigits(t.year % 100);
}

std::string VX_StatFormats::fullDate(std::int64_t epochSeconds) {
    return Utils::getFormattedDateFromEpochSeconds(epochSeconds, true);
}

std::string VX_StatFormats::duration(std::int64_t seconds) {
    return Utils::formatTimeDuration(seconds);
}

std::string VX_StatFormats::favoriteMagic(const nlohmann::json& spells) {
    // Entry i of the reply counts for school i in kSchools, so that order must stay as it is.
    // Entries the reply lacks count as 0.
    std::array<std::pair<std::int64_t, const char*>, 5> counts{};
    for (std::size_t i = 0; i < kSchools.size(); ++i)
        counts[i] = {spells.is_array() && i < spells.size() ? toInteger(spells[i]) : 0, kSchools[i]};
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Only a strict lead wins: counts of 3, 9, 4, 0, 0 give "Destruction", while 3, 9, 9, 0, 0
    // give "N/A".
    return counts[0].first > counts[1].first ? counts[0].second : kNotAvailable;
}

std::int64_t VX_StatFormats::spellsCast(const nlohmann::json& spells) {
    std::int64_t total = 0;
    if (spells.is_array())
        for (const auto& v : spells) total += toInteger(v);
    return total;
}

std::string VX_StatFormats::favoriteHero(const nlohmann::json& value) {
    // These two words are passed through before the conversion, which would turn them into class
    // id 0.
    if (value.is_string() && (value == kUnknown || value == kNotAvailable)) return value.get<std::string>();
    if (value.is_null()) return "";
    const auto* row = VX_StaticData::getHeroObjectFromClassId(static_cast<int>(toInteger(value)));
    return row ? row->label : kUnknown;
}

std::string VX_StatFormats::heroPortrait(int classId) {
    const auto* row = VX_StaticData::getHeroObjectFromClassId(classId);
    if (!row) return "";
    std::string art;
    for (char c : row->label)
        if (c != ' ') art += c;
    // tolower is undefined for negative values, hence the unsigned conversion. A label "Fire Mage"
    // ends as "fireMage_Profile".
    if (!art.empty()) art[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(art[0])));
    return art + "_Profile";
}

bool VX_StatFormats::isMageClass(int classId) {
    return classId >= kFirstMageClass && classId <= kLastMageClass;
}
