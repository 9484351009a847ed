/*
 * Reads JSON values as plain text: a string loses its quotes, 12 becomes "12", and null or a
 * missing member becomes empty.
 */
#include "platform/net/ServerFields.hpp"

namespace platform {

std::string varText(const ServerValue& value) {
    if (value.is_null()) return "";
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string textOf(const ServerValue& object, std::string_view key) {
    if (!object.is_object()) return "";
    const auto it = object.find(key);
    return it == object.end() ? "" : varText(*it);
}

}  // namespace platform
