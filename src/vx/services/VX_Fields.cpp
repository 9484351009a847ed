/*
 * Turns command text into numbers, flags and lists, leaving number and flag conversion to
 * FlatRecord and Utils.
 */
#include "vx/services/VX_Fields.hpp"

std::int64_t vxTextToInt(std::string_view text) {
    FlatRecord r;
    r.set("v", text);
    return r.getInt("v");
}

bool vxFlag(const FlatRecord& record, std::string_view key) {
    auto value = record.get(key);
    return value.has_value() && Utils::stringToBool(*value);
}

std::vector<std::string> vxSplit(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(sep, start);
        if (end == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, end - start));
        // Empty items are kept, also at the end: "a,,b," split at "," gives "a", "", "b" and "".
        start = end + sep.size();
    }
    return out;
}
