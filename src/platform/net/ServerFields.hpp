#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/NumberText.hpp"
#include "platform/net/ServerTypes.hpp"

namespace platform {

// Readers for the fields of a server reply or a room or user variable: a damaged or missing
// field gives the caller's fallback, never an exception.

// A value as text: texts as they are, null as nothing, numbers and flags in their JSON form.
std::string varText(const ServerValue& value);
// The member's value as text (see varText); nothing when the value is no object or lacks it.
std::string textOf(const ServerValue& object, std::string_view key);

namespace detail {
template <std::signed_integral T>
std::optional<T> fitting(std::optional<std::int64_t> value) {
    if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(*value);
}
template <std::signed_integral T>
T heldTo(std::int64_t value) {
    if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}
}  // namespace detail

// A whole number of type T from a text: strictly digits with one optional sign ("12abc",
// " 12" and "1e3" are none), within T's range; the fallback otherwise.
template <std::signed_integral T = int>
T toInt(std::string_view text, T fallback = 0) {
    return detail::fitting<T>(parseInteger(text)).value_or(fallback);
}

// A value as a whole number of type T: a number cut toward zero and held to T's range, or a
// text read as toInt reads it; nothing for anything else.
template <std::signed_integral T = int>
std::optional<T> intValue(const ServerValue& value) {
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<T>::max()
                   : detail::heldTo<T>(value.get<std::int64_t>());
    if (value.is_number_integer()) return detail::heldTo<T>(value.get<std::int64_t>());
    if (value.is_number()) return detail::heldTo<T>(truncateToInt(value.get<double>()));
    if (value.is_string()) return detail::fitting<T>(parseInteger(value.get_ref<const std::string&>()));
    return std::nullopt;
}

// The member's value as a whole number (see intValue); the fallback when it is none or absent.
template <std::signed_integral T = int>
T intOf(const ServerValue& object, std::string_view key, T fallback = 0) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    return it == object.end() ? fallback : intValue<T>(*it).value_or(fallback);
}

}  // namespace platform
