#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/NumberText.hpp"

namespace platform {

// A flat record of text fields, as commands and nested records are written and read.
// Fields keep their insertion order; a key may stand without a value, which is not
// the same as an empty value. Every value is stored as text.
class FlatRecord {
public:
    struct Field {
        std::string key;
        std::optional<std::string> value;  // nullopt: the key stood without a value
        bool operator==(const Field&) const = default;
    };
    using const_iterator = std::vector<Field>::const_iterator;

    // Setting a key that exists replaces its value in place (its position stays).
    FlatRecord& set(std::string_view key, std::string_view value);
    FlatRecord& set(std::string_view key, const std::string& value) { return set(key, std::string_view(value)); }
    FlatRecord& set(std::string_view key, const char* value) { return set(key, std::string_view(value ? value : "")); }
    FlatRecord& set(std::string_view key, bool value) { return set(key, std::string_view(value ? "true" : "false")); }
    FlatRecord& set(std::string_view key, double value);
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FlatRecord& set(std::string_view key, T value) {
        return set(key, std::string_view(std::to_string(value)));
    }
    // A list is written as its elements joined by ",".
    FlatRecord& setList(std::string_view key, const std::vector<std::string>& items);
    // A list of numbers (dice, ids), each in its text form.
    template <class T>
        requires std::is_arithmetic_v<T>
    FlatRecord& setList(std::string_view key, const std::vector<T>& items) {
        std::vector<std::string> texts;
        texts.reserve(items.size());
        for (T v : items) {
            if constexpr (std::is_same_v<T, bool>) texts.emplace_back(v ? "true" : "false");
            else if constexpr (std::is_integral_v<T>) texts.push_back(std::to_string(v));
            else texts.push_back(platform::numberToText(static_cast<double>(v)));
        }
        return setList(key, texts);
    }
    // A key without a value (what the reader gives for a piece without key separator).
    FlatRecord& setNoValue(std::string_view key);

    // A record of these fields in order; a key met again replaces the earlier value in its
    // place. Linear in the number of fields, whatever their number.
    static FlatRecord fromFields(std::vector<Field> fields);

    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The value's text; nullopt when the key is absent or has no value.
    std::optional<std::string> get(std::string_view key) const;
    // The value's text; empty when absent or without value.
    std::string text(std::string_view key) const;
    // A whole number: the value cut toward zero; 0 when absent, without value, empty or not a number.
    std::int64_t getInt(std::string_view key) const;
    // A real: NaN when absent, without value or not numeric; empty text reads 0.
    double getNumber(std::string_view key) const;
    // A flag through textToBool; throws std::invalid_argument when absent or without value.
    bool getBool(std::string_view key) const;

    // Gives true when a field was removed.
    bool remove(std::string_view key);
    void clear() { fields_.clear(); }

    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    std::vector<std::string> keys() const;
    const std::vector<Field>& fields() const { return fields_; }
    const_iterator begin() const { return fields_.begin(); }
    const_iterator end() const { return fields_.end(); }

    // Equal when both hold the same keys with the same values; field order carries no meaning.
    bool operator==(const FlatRecord& other) const;

private:
    friend FlatRecord readFlatRecord(std::string_view, std::string_view, std::string_view);
    friend std::optional<FlatRecord> readFlatRecordStrict(std::string_view, std::string_view, std::string_view);

    const Field* find(std::string_view key) const;
    Field* find(std::string_view key);

    std::vector<Field> fields_;
};

// True for "TRUE" in any letter case and for exactly "1".
bool textToBool(std::string_view text);

// ---- The command-text codec, shared by the clients and the game server ----
// How deep a value sits in a command text; each level adds its own separators.
enum class ValueDepth {
    Command,  // a command's own field: "|" and "="
    Nested,   // a field of a record inside a command's field (a player of "pS"): also ";" and ":"
    Listed,   // such a record as an item of a list (the players of "pS"): also ","
};
// True when the text, written as a value at that depth, would not read back as itself: it
// holds a separator of that depth or above, or a command list's "<c>" or "</c>".
bool holdsSeparator(std::string_view text, ValueDepth depth = ValueDepth::Listed);
// Writes the fields in order as key + keySep + value joined by pairSep. Each separator
// is removed from every key and value first, so none can be read back wrongly.
std::string writeFlatRecord(const FlatRecord& record, std::string_view pairSep = "|", std::string_view keySep = "=");
// Reads any text into a record; never fails. Pieces without keySep are keys without a
// value; a later duplicate key wins; text after a second keySep is dropped.
FlatRecord readFlatRecord(std::string_view text, std::string_view pairSep = "|", std::string_view keySep = "=");
// Reads a text only when every reader would read it alike: nothing when a key repeats or a
// pair holds a second keySep. The server refuses such texts before relaying them.
std::optional<FlatRecord> readFlatRecordStrict(std::string_view text, std::string_view pairSep = "|",
                                               std::string_view keySep = "=");

}  // namespace platform
