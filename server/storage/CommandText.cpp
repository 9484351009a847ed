/*
 * Translates between the text form of game commands and the records the storage code works with. A
 * start command is parsed into one record for its own fields plus one per player, is questioned
 * about ranking, game type and turn order, and is then written back as the text to keep. Later
 * commands arrive singly or as a "<c>" list, which is cut into entries before each is read as a
 * record. The cutting functions return views, so the source text has to outlive their results.
 */
#include "storage/CommandText.hpp"

#include "core/NumberText.hpp"

#include <algorithm>
#include <cctype>

namespace server::storage {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for a negative char, which a non-ASCII
               // byte can be.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Neighbouring separators give empty parts, so "a,,b" yields three and positions are kept.
std::vector<std::string_view> splitAt(std::string_view text, char sep) {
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

FlatRecord readKeptRecord(std::string_view text, std::string_view pairSep, std::string_view keySep) {
    // Read with the clients' own codec, so the server never reads a text differently from them.
    std::vector<FlatRecord::Field> kept;
    for (const auto& field : platform::readFlatRecord(text, pairSep, keySep))
        if (field.value && !field.key.empty()) kept.push_back(field);
    return FlatRecord::fromFields(std::move(kept));
}

// A malformed number and a missing field both give the fallback, so callers can't tell them apart.
long long intField(const FlatRecord& record, std::string_view key, long long fallback) {
    const auto value = record.get(key);
    return value ? platform::parseInteger(*value).value_or(fallback) : fallback;
}

std::optional<StartCommand> StartCommand::parse(std::string_view text) {
    StartCommand command;
    command.record = readKeptRecord(text);
    if (command.record.text("cT") != "sG") return std::nullopt;
    std::string list = command.record.text("pS");
    if (list.empty()) return std::nullopt;
    // Every entry becomes a player, even an empty one, because a player's index here is the seat
    // number used later.
    for (std::string_view entry : splitAt(list, ','))
        command.players.push_back(readKeptRecord(entry, ";", ":"));
    return command;
}

std::string StartCommand::storedText() const {
    FlatRecord copy = record;
    copy.remove("gId");
    copy.remove("async");
    std::string list;
    for (const FlatRecord& player : players) {
        if (!list.empty()) list += ',';
        list += platform::writeFlatRecord(player, ";", ":");
    }
    // The list is rebuilt from `players`, so edits made to those records after parsing reach the
    // stored text.
    copy.set("pS", list);
    return platform::writeFlatRecord(copy);
}

bool StartCommand::ranked() const {
    std::string value = record.get("r").value_or("0");
    return value == "1" || equalsNoCase(value, "true");
}

int StartCommand::gameTypeId() const {
    // The player count decides first: two players with "t" set are still a duel (2), while four
    // with "t" set are teams (3).
    if (players.size() == 2) return 2;
    return record.get("t").value_or("0") != "0" ? 3 : 1;
}

std::vector<int> StartCommand::turnOrder() const {
    std::vector<int> order;
    const std::string text = record.text("rTO");
    for (std::string_view entry : splitAt(text, ',')) {
        auto value = platform::parseInteger(entry);
        // One bad position discards the whole order: with two players "1,0" passes, but "0,2"
        // gives an empty result.
        if (!value || *value < 0 || *value >= static_cast<long long>(players.size())) return {};
        order.push_back(static_cast<int>(*value));
    }
    if (order.size() != players.size()) return {};
    return order;
}

std::string wrapCommandList(const std::vector<std::string>& commands) {
    std::string list;
    for (const std::string& command : commands) list += "<c>" + command + "</c>";
    return list;
}

std::optional<std::vector<std::string_view>> commandEntries(std::string_view text) {
    constexpr std::string_view kOpen = "<c>", kClose = "</c>";
    std::vector<std::string_view> entries;
    if (!text.starts_with(kOpen)) {
        entries.push_back(text);
        return entries;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Entries must follow each other directly; anything between "</c>" and the next "<c>"
        // makes the list damaged.
        if (text.substr(pos, kOpen.size()) != kOpen) return std::nullopt;
        pos += kOpen.size();
        const auto end = text.find(kClose, pos);
        if (end == std::string_view::npos) return std::nullopt;
        entries.push_back(text.substr(pos, end - pos));
        pos = end + kClose.size();
    }
    return entries;
}

bool holdsControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, UTF-8 bytes from 0x80 up could be negative and count as control
        // characters.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7f;
    });
}

}  // namespace server::storage
