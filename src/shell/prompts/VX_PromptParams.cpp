/*
 * Turns a stored text value into a whole number for prompts that need one.
 */
#include "shell/prompts/VX_PromptParams.hpp"

#include <charconv>

long VX_PromptParams::number(const std::string& key, long fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    long v = 0;
    const auto* end = it->second.data() + it->second.size();
    auto [ptr, ec] = std::from_chars(it->second.data(), end, v);
    // Accepts the number only if the whole text was read: "12" gives 12, but "12x", "" or an
    // overflow gives the fallback.
    return ec == std::errc() && ptr == end ? v : fallback;
}
