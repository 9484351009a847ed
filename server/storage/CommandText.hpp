#pragma once

#include "core/FlatRecord.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::storage {

using platform::FlatRecord;

// The parts of a text between the separators; one empty part for an empty text.
std::vector<std::string_view> splitAt(std::string_view text, char sep);

// A command as the server keeps it: read with the clients' codec, less the pieces without a
// key or a value, which say nothing; written back with writeFlatRecord it reads as it came.
FlatRecord readKeptRecord(std::string_view text, std::string_view pairSep = "|", std::string_view keySep = "=");
// A field's whole number read strictly; the fallback when it is absent or no number.
long long intField(const FlatRecord& record, std::string_view key, long long fallback);

// The start command "sG" as the server needs it.
struct StartCommand {
    FlatRecord record;
    std::vector<FlatRecord> players;  // the "pS" records, in order

    static std::optional<StartCommand> parse(std::string_view text);
    // The text to keep: without gId and async, which every loader sets afresh.
    std::string storedText() const;
    bool ranked() const;
    int gameTypeId() const;  // 1 ffa, 2 duel, 3 team
    std::vector<int> turnOrder() const;  // "rTO"; empty when it does not fit the players
};

// "<c>" + text + "</c>" for each text.
std::string wrapCommandList(const std::vector<std::string>& commands);

// The commands of a text sent for a game's record: the entries of a "<c>" list, or the text
// itself. Nothing when a list is damaged.
std::optional<std::vector<std::string_view>> commandEntries(std::string_view text);

// A byte that is neither shown nor read as part of a command: control characters, which the
// replies that carry a command list would have to spell six times as long.
bool holdsControlCharacter(std::string_view text);

}  // namespace server::storage
