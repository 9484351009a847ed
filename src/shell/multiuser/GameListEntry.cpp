/*
 * Turns one JSON object of a game list into a GameListEntry, reading each field by its key and
 * falling back to a default when the value is missing, of another type or out of range. Only a
 * value that is no object is refused as a whole; the players are read the same tolerant way.
 */
#include "shell/multiuser/GameListEntry.hpp"

#include <limits>

#include <nlohmann/json.hpp>

namespace {

// Works for signed integer types only, since the range check relies on a negative minimum.
// Fractions are cut towards zero: 2.9 reads as 2 and -2.9 as -2.
template <class T>
T number(const nlohmann::json& obj, const char* key, T fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return fallback;
    if (it->is_number_float()) {
        // The negated test also turns away NaN, for which both comparisons are false. For a 32-bit
        // int, 2147483647.0 passes and 2147483648.0 takes the fallback.
        const double d = it->get<double>();
        // T's largest value rounds up to 2^(bits-1) as a double, which no longer fits.
        if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
              d < -static_cast<double>(std::numeric_limits<T>::min())))
            return fallback;
        return static_cast<T>(d);
    }
    if (it->is_number_unsigned()) {
        // Compared as unsigned, because a value above the signed 64-bit maximum would turn
        // negative if converted first.
        const auto u = it->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? fallback : static_cast<T>(u);
    }
    const auto i = it->get<std::int64_t>();
    if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        i > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return fallback;
    return static_cast<T>(i);
}

std::string text(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<GameListEntry> GameListEntry::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    GameListEntry e;
    e.ID_GAME = number<std::int64_t>(value, "ID_GAME", 0);
    e.GT = number<int>(value, "GT", 0);
    e.tLT = number<std::int64_t>(value, "tLT", 0);
    e.tC = number<std::int64_t>(value, "tC", 0);
    e.tR = number<std::int64_t>(value, "tR", 0);
    e.s = number<int>(value, "s", 0);
    e.iA = number<int>(value, "iA", 0);
    e.wT = number<std::int64_t>(value, "wT", 0);
    e.aD = number<int>(value, "aD", 0);
    // The fallback is -1 because 0 is already an answer.
    e.mA = number<int>(value, "mA", -1);
    e.r = number<int>(value, "r", 0);
    e.v = text(value, "v");
    e.dA = number<int>(value, "dA", 0);
    e.aG = number<int>(value, "aG", 0);
    auto players = value.find("players");
    if (players != value.end() && players->is_array()) {
        for (const auto& p : *players) {
            // Entries that are no objects are dropped, so the list can be shorter than the array
            // received.
            if (!p.is_object()) continue;
            GameListPlayer gp;
            gp.id = number<std::int64_t>(p, "id", 0);
            gp.n = text(p, "n");
            gp.t = number<int>(p, "t", 0);
            gp.a = text(p, "a");
            gp.r = number<int>(p, "r", -1);
            gp.ia = number<int>(p, "ia", -1);
            e.players.push_back(std::move(gp));
        }
    }
    return e;
}
