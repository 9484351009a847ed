#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A command record: named fields in insertion order, every value text once read
// back. Stands in for the foundation's flat record until that lands; the method
// names are the same so the switch is one alias.
class VX_Record {
public:
    VX_Record() = default;

    void set(std::string_view key, std::string_view value);
    void set(std::string_view key, const char* value) { set(key, std::string_view(value)); }
    void set(std::string_view key, std::int64_t value);
    void set(std::string_view key, int value) { set(key, static_cast<std::int64_t>(value)); }
    void set(std::string_view key, bool value);
    // A field without value (a key read back without its key separator).
    void setNoValue(std::string_view key);

    bool has(std::string_view key) const;
    // True when the field exists and holds a value (possibly empty text).
    bool hasValue(std::string_view key) const;
    // The value's text; empty when absent or without value.
    std::string get(std::string_view key) const;
    // Whole number cut toward zero; 0 when absent, empty or not a number.
    std::int64_t getInt(std::string_view key) const;
    // stringToBool of the value; false when absent.
    bool getBool(std::string_view key) const;
    void remove(std::string_view key);
    bool empty() const { return fields_.empty(); }
    const std::vector<std::pair<std::string, std::optional<std::string>>>& fields() const { return fields_; }

    // Written with the given separators; separators inside keys and values are dropped.
    std::string text(std::string_view pairSep = "|", std::string_view keySep = "=") const;
    // Lenient reading: every text gives a record, the last occurrence of a key wins.
    static VX_Record parse(std::string_view text, std::string_view pairSep = "|",
                           std::string_view keySep = "=");

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> fields_;
    std::optional<std::string>* find(std::string_view key);
    const std::optional<std::string>* find(std::string_view key) const;
};

// Reads a whole number from text the way command readers do: the numeric value cut
// toward zero, 0 when empty or not a number.
std::int64_t vxTextToInt(std::string_view text);
// True for "TRUE" in any letter case or exactly "1".
bool vxStringToBool(std::string_view text);
// Splits text at every occurrence of sep; empty text gives no items.
std::vector<std::string> vxSplit(std::string_view text, std::string_view sep);
