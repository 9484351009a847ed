/*
 * Reads the target and text of a command message into typed values, keeping no state between
 * calls. Malformed input yields an empty optional rather than a partial result, so a caller must
 * test it before use. Ids in targets and in summary requests pass through the same strict number
 * check, while the host-only test works on records that have already been decoded.
 */
#include "CmdChannel.hpp"

#include "core/CommandTypes.hpp"
#include "storage/CommandText.hpp"

#include <charconv>

namespace vxserver {

using server::storage::splitAt;

std::optional<int> parseId(std::string_view text) {
    // Nine digits reach at most 999999999, which fits a 32-bit int. The checks after the
    // conversion refuse trailing text such as "12a" and negative numbers.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<CmdTarget> parseCmdTarget(std::string_view target) {
    CmdTarget out;
    // The prefix is cut off first, so "#R41" goes on as "41", while "#R" alone names no rooms and
    // is refused below.
    if (target.starts_with("#R")) {
        out.summary = true;
        target.remove_prefix(2);
    }
    if (target.empty()) return std::nullopt;
    for (auto token : splitAt(target, ',')) {
        if (token.empty()) return std::nullopt;
        // "#L#E" names two groups in one token.
        while (!token.empty()) {
            if (token.starts_with("#E")) {
                out.others = true;
                token.remove_prefix(2);
            } else if (token.starts_with("#L")) {
                out.lobby = true;
                token.remove_prefix(2);
            } else {
                // An id ends at the next '#': "12#L" gives 12 and leaves "#L" for the next pass.
                // An unknown mark such as "#X" gives an empty id, which is refused, so the loop
                // cannot stall.
                const auto end = token.find('#');
                const auto id = parseId(token.substr(0, end));
                if (!id) return std::nullopt;
                out.userIds.push_back(*id);
                token.remove_prefix(end == std::string_view::npos ? token.size() : end);
            }
        }
    }
    if (!out.others && !out.lobby && out.userIds.empty()) return std::nullopt;
    return out;
}

std::optional<std::vector<platform::FlatRecord>> readCommandText(std::string_view text) {
    const auto entries = server::storage::commandEntries(text);
    if (!entries) return std::nullopt;
    const bool list = text.starts_with("<c>");
    std::vector<platform::FlatRecord> commands;
    commands.reserve(entries->size());
    for (const auto entry : *entries) {
        // A list entry holding another list marker is a damaged list, not a command.
        if (list && entry.find("<c>") != std::string_view::npos) return std::nullopt;
        // One unreadable entry rejects the whole text, so no caller acts on half a list.
        auto record = platform::readFlatRecordStrict(entry);
        if (!record) return std::nullopt;
        commands.push_back(std::move(*record));
    }
    return commands;
}

std::string firstHostOnlyCommand(const std::vector<platform::FlatRecord>& commands) {
    for (const auto& command : commands) {
        auto type = command.text("cT");
        if (platform::isHostOnlyCommand(type)) return type;
    }
    return {};
}

std::optional<std::vector<int>> parseSummaryRequest(std::string_view text, std::size_t maxIds) {
    bool isSummary = false;
    std::optional<std::vector<int>> ids;
    for (auto pair : splitAt(text, '~')) {
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const auto key = pair.substr(0, eq), value = pair.substr(eq + 1);
        if (key == "cT") {
            isSummary = value == "rV";
        } else if (key == "rIds") {
            // A repeated key starts the list afresh, so the last one counts.
            ids.emplace();
            for (auto part : splitAt(value, ',')) {
                const auto id = parseId(part);
                if (!id) return std::nullopt;
                // Ids past the limit are dropped but still checked: with a limit of 2, "3,8,9"
                // gives 3 and 8, while "3,8,x" is refused.
                if (ids->size() < maxIds) ids->push_back(*id);
            }
        }
    }
    if (!isSummary || !ids) return std::nullopt;
    return ids;
}

}  // namespace vxserver
