#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::storage {

// A flat record as commands carry it: pairs joined by one separator, key and value by another.
// Pairs keep their order so that a record written back reads as it came, less what was removed.
class FlatRecord {
public:
    static FlatRecord parse(std::string_view text, char pairSep = '|', char keySep = '=');

    std::optional<std::string> get(std::string_view key) const;
    std::string getOr(std::string_view key, std::string fallback) const;
    long long getInt(std::string_view key, long long fallback) const;
    void set(std::string_view key, std::string value);
    void remove(std::string_view key);
    std::string write(char pairSep = '|', char keySep = '=') const;
    bool empty() const { return pairs_.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// Reads a decimal integer; nothing for any other text.
std::optional<long long> parseInteger(std::string_view text);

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

// Commands the engine runs at once and never records; the server follows them but keeps none.
bool isImmediateCommand(std::string_view type);

// "<c>" + text + "</c>" for each text.
std::string wrapCommandList(const std::vector<std::string>& commands);

// The commands of a text sent for a game's record: the entries of a "<c>" list, or the text
// itself. Nothing when a list is damaged.
std::optional<std::vector<std::string_view>> commandEntries(std::string_view text);

// A byte that is neither shown nor read as part of a command: control characters, which the
// replies that carry a command list would have to spell six times as long.
bool holdsControlCharacter(std::string_view text);

}  // namespace server::storage
