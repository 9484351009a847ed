#include "storage/CommandText.hpp"

#include "core/FlatRecord.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>

namespace server::storage {

namespace {

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

FlatRecord FlatRecord::parse(std::string_view text, char pairSep, char keySep) {
    // Read with the clients' own codec, so the server never reads a text differently from them.
    FlatRecord record;
    if (text.empty()) return record;
    const auto shared = platform::readFlatRecord(text, std::string_view(&pairSep, 1), std::string_view(&keySep, 1));
    record.pairs_.reserve(shared.size());
    for (const auto& field : shared)
        if (field.value && !field.key.empty()) record.pairs_.emplace_back(field.key, *field.value);  // a pair without key says nothing
    return record;
}

std::optional<std::string> FlatRecord::get(std::string_view key) const {
    for (const auto& [k, v] : pairs_)
        if (k == key) return v;
    return std::nullopt;
}

std::string FlatRecord::getOr(std::string_view key, std::string fallback) const {
    auto value = get(key);
    return value ? *value : std::move(fallback);
}

long long FlatRecord::getInt(std::string_view key, long long fallback) const {
    auto value = get(key);
    if (!value) return fallback;
    return parseInteger(*value).value_or(fallback);
}

void FlatRecord::set(std::string_view key, std::string value) {
    for (auto& [k, v] : pairs_)
        if (k == key) {
            v = std::move(value);
            return;
        }
    pairs_.emplace_back(std::string(key), std::move(value));
}

void FlatRecord::remove(std::string_view key) {
    std::erase_if(pairs_, [&](const auto& pair) { return pair.first == key; });
}

std::string FlatRecord::write(char pairSep, char keySep) const {
    std::string text;
    for (const auto& [k, v] : pairs_) {
        if (!text.empty()) text += pairSep;
        text += k;
        text += keySep;
        text += v;
    }
    return text;
}

std::optional<long long> parseInteger(std::string_view text) {
    long long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return value;
}

std::optional<StartCommand> StartCommand::parse(std::string_view text) {
    StartCommand command;
    command.record = FlatRecord::parse(text);
    if (command.record.getOr("cT", "") != "sG") return std::nullopt;
    std::string list = command.record.getOr("pS", "");
    if (list.empty()) return std::nullopt;
    for (std::string_view entry : split(list, ',')) command.players.push_back(FlatRecord::parse(entry, ';', ':'));
    return command;
}

std::string StartCommand::storedText() const {
    FlatRecord copy = record;
    copy.remove("gId");
    copy.remove("async");
    std::string list;
    for (const FlatRecord& player : players) {
        if (!list.empty()) list += ',';
        list += player.write(';', ':');
    }
    copy.set("pS", list);
    return copy.write();
}

bool StartCommand::ranked() const {
    std::string value = record.getOr("r", "0");
    return value == "1" || equalsNoCase(value, "true");
}

int StartCommand::gameTypeId() const {
    if (players.size() == 2) return 2;
    return record.getOr("t", "0") != "0" ? 3 : 1;
}

std::vector<int> StartCommand::turnOrder() const {
    std::vector<int> order;
    const std::string text = record.getOr("rTO", "");
    for (std::string_view entry : split(text, ',')) {
        auto value = parseInteger(entry);
        if (!value || *value < 0 || *value >= static_cast<long long>(players.size())) return {};
        order.push_back(static_cast<int>(*value));
    }
    if (order.size() != players.size()) return {};
    return order;
}

bool isImmediateCommand(std::string_view type) {
    static constexpr std::array<std::string_view, 9> immediate{"pT", "rT", "cR", "cS", "dC", "rPR", "rP", "dL", "uWT"};
    return std::find(immediate.begin(), immediate.end(), type) != immediate.end();
}

std::string wrapCommandList(const std::vector<std::string>& commands) {
    std::string list;
    for (const std::string& command : commands) list += "<c>" + command + "</c>";
    return list;
}

}  // namespace server::storage
