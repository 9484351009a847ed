#include "CmdChannel.hpp"

#include "core/CommandTypes.hpp"

#include <charconv>

namespace vxserver {

namespace {

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto pos = text.find(sep, start);
        parts.push_back(text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    return parts;
}

}  // namespace

std::optional<int> parseId(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<CmdTarget> parseCmdTarget(std::string_view target) {
    CmdTarget out;
    if (target.starts_with("#R")) {
        out.summary = true;
        target.remove_prefix(2);
    }
    if (target.empty()) return std::nullopt;
    for (auto token : split(target, ',')) {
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
    constexpr std::string_view kOpen = "<c>", kClose = "</c>";
    std::vector<platform::FlatRecord> commands;
    auto read = [&](std::string_view command) {
        auto record = platform::readFlatRecordStrict(command);
        if (!record) return false;
        commands.push_back(std::move(*record));
        return true;
    };
    // Clients read a text as a list only when it begins with the list marker.
    if (!text.starts_with(kOpen)) {
        if (!read(text)) return std::nullopt;
        return commands;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text.substr(pos, kOpen.size()) != kOpen) return std::nullopt;
        pos += kOpen.size();
        const auto end = text.find(kClose, pos);
        if (end == std::string_view::npos) return std::nullopt;
        const auto body = text.substr(pos, end - pos);
        if (body.find(kOpen) != std::string_view::npos || !read(body)) return std::nullopt;
        pos = end + kClose.size();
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
    for (auto pair : split(text, '~')) {
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const auto key = pair.substr(0, eq), value = pair.substr(eq + 1);
        if (key == "cT") {
            isSummary = value == "rV";
        } else if (key == "rIds") {
            ids.emplace();
            for (auto part : split(value, ',')) {
                const auto id = parseId(part);
                if (!id) return std::nullopt;
                if (ids->size() < maxIds) ids->push_back(*id);
            }
        }
    }
    if (!isSummary || !ids) return std::nullopt;
    return ids;
}

}  // namespace vxserver
