#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace server::requests {

using Json = nlohmann::json;

// Request parameters arrive as numbers or as their texts, and flags as 1, 0, "true" or "false";
// these read either form and never throw.
std::optional<std::int64_t> intParam(const Json& params, const char* key);
std::int64_t intParam(const Json& params, const char* key, std::int64_t fallback);
std::string textParam(const Json& params, const char* key);
bool flagParam(const Json& params, const char* key, bool fallback = false);
// A parameter as command text: a text as it is, a number as its decimal form.
std::optional<std::string> valueText(const Json& value);

// A start command sent as an object of its fields, written as "key=value" pairs joined by "|".
// Nothing when a field holds a separator or is no simple value.
std::optional<std::string> recordText(const Json& record);

// Checks on what members choose for themselves.
bool isAcceptableUserName(const std::string& name);
bool isAcceptableEmail(const std::string& email);
bool isAcceptableAvatar(const std::string& avatar);

}  // namespace server::requests
