#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// How the statistics cards show the figures of a "Game Stats" reply. Every value is
// read from the record whatever its JSON type; a missing value shows as its format says.
class VX_StatFormats {
public:
    VX_StatFormats() = delete;

    static inline const std::string kNotAvailable = "N/A";
    static inline const std::string kUnknown = "Unknown";

    // The value as received (numbers in their JSON form, missing as "").
    static std::string text(const nlohmann::json& record, const char* key);
    // The value as a whole number (0 when missing or not a number).
    static std::int64_t integer(const nlohmann::json& record, const char* key);
    // "MM/DD/YY" of epoch seconds; 0 shows "N/A".
    static std::string shortDate(std::int64_t epochSeconds);
    // "MM/DD/YYYY hh:mmAM"; 0 shows "Unknown".
    static std::string fullDate(std::int64_t epochSeconds);
    // "1d 2hr 3min 4s "; 0 shows "N/A".
    static std::string duration(std::int64_t seconds);
    // The school cast most often, or "N/A" on a tie at the top (all zeros included).
    static std::string favoriteMagic(const nlohmann::json& spells);
    static std::int64_t spellsCast(const nlohmann::json& spells);
    // "Unknown" and "N/A" as they come; a class id as its hero label.
    static std::string favoriteHero(const nlohmann::json& value);
    // The portrait art of a hero class: its label without blanks, first letter lower-cased,
    // then "_Profile" ("" for a class the table lacks).
    static std::string heroPortrait(int classId);
    static bool isMageClass(int classId);
};
