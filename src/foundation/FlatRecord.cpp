/*
 * Keeps an ordered list of text fields and reads them back as text, numbers, booleans or lists of
 * keys. Values are stored as text and converted on each read through the number and boolean
 * helpers. A field may be present with no value, which differs from empty text. The setters and
 * fromFields hold one field per key, and lookup, removal and comparison rely on that.
 */
#include "foundation/FlatRecord.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "foundation/Utils.hpp"

using platform::numberToText;
using platform::textToNumber;
using platform::truncateToInt;

FlatRecord& FlatRecord::set(std::string_view key, std::string_view value) {
    // An existing key keeps its place in the order; only a new key goes to the end.
    if (Field* f = find(key)) f->value = std::string(value);
    else fields_.push_back(Field{std::string(key), std::string(value)});
    return *this;
}

FlatRecord& FlatRecord::set(std::string_view key, double value) { return set(key, numberToText(value)); }

FlatRecord& FlatRecord::setList(std::string_view key, const std::vector<std::string>& items) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) joined += ',';
        joined += items[i];
    }
    return set(key, std::string_view(joined));
}

FlatRecord& FlatRecord::setNoValue(std::string_view key) {
    if (Field* f = find(key)) f->value.reset();
    else fields_.push_back(Field{std::string(key), std::nullopt});
    return *this;
}

// Builds the record with an index by key, which spares a search through the fields for each one
// added. A repeated key keeps its first place and takes its last value: a=1, b=2, a=3 gives a=3,
// b=2.
FlatRecord FlatRecord::fromFields(std::vector<Field> fields) {
    FlatRecord record;
    record.fields_.reserve(fields.size());
    std::unordered_map<std::string, size_t> position;
    for (auto& f : fields) {
        // The index copies the key, so moving the field away afterwards leaves the index intact.
        auto [it, inserted] = position.try_emplace(f.key, record.fields_.size());
        if (inserted) record.fields_.push_back(std::move(f));
        else record.fields_[it->second].value = std::move(f.value);
    }
    return record;
}

// An absent key and a field with no value both give nullopt; keys tells them apart.
std::optional<std::string> FlatRecord::get(std::string_view key) const {
    const Field* f = find(key);
    if (!f) return std::nullopt;
    return f->value;
}

std::string FlatRecord::text(std::string_view key) const {
    const Field* f = find(key);
    return f && f->value ? *f->value : std::string();
}

// Missing and non-numeric values both give 0, and fractions are cut toward zero: "12.9" gives 12.
std::int64_t FlatRecord::getInt(std::string_view key) const {
    const Field* f = find(key);
    if (!f || !f->value) return 0;
    return truncateToInt(textToNumber(*f->value));
}

// Unlike getInt, a missing value gives NaN here, while a field holding empty text gives 0.
double FlatRecord::getNumber(std::string_view key) const {
    const Field* f = find(key);
    if (!f || !f->value) return std::numeric_limits<double>::quiet_NaN();
    return textToNumber(*f->value);
}

bool FlatRecord::getBool(std::string_view key) const { return Utils::stringToBool(get(key)); }

bool FlatRecord::remove(std::string_view key) {
    auto it = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return f.key == key; });
    if (it == fields_.end()) return false;
    fields_.erase(it);
    return true;
}

std::vector<std::string> FlatRecord::keys() const {
    std::vector<std::string> out;
    out.reserve(fields_.size());
    for (const auto& f : fields_) out.push_back(f.key);
    return out;
}

// The order of fields does not matter. Equal sizes and unique keys make the one-way check enough.
// No value equals only no value, not empty text.
bool FlatRecord::operator==(const FlatRecord& other) const {
    if (fields_.size() != other.fields_.size()) return false;
    return std::all_of(fields_.begin(), fields_.end(), [&](const Field& f) {
        const Field* o = other.find(f.key);
        return o && o->value == f.value;
    });
}

// The pointer refers into the field list, so adding or removing a field can invalidate it.
const FlatRecord::Field* FlatRecord::find(std::string_view key) const {
    for (const auto& f : fields_)
        if (f.key == key) return &f;
    return nullptr;
}

FlatRecord::Field* FlatRecord::find(std::string_view key) {
    for (auto& f : fields_)
        if (f.key == key) return &f;
    return nullptr;
}
