/*
 * Keeps an ordered list of text fields with unique keys and converts it to and from
 * separator-joined text. Lookups scan the list from the front, and both the setters and the typed
 * getters go through that same search. Writing strips the separators from keys and values before
 * joining them. Both readers share one pass that splits the text into views, looks each key up in
 * a temporary hash table and then stores or overwrites the field; a strict flag makes that pass
 * stop at ambiguous text instead of resolving it.
 */
#include "core/FlatRecord.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace platform {

// Each call scans all fields, so filling a large record this way costs quadratic time; fromFields
// avoids that.
FlatRecord& FlatRecord::set(std::string_view key, std::string_view value) {
    if (Field* f = find(key)) f->value = std::string(value);
    else fields_.push_back(Field{std::string(key), std::string(value)});
    return *this;
}

FlatRecord& FlatRecord::set(std::string_view key, double value) { return set(key, numberToText(value)); }

// Items are joined as they stand, so {"3", "5"} becomes "3,5" and an item must hold no comma of
// its own. An empty list stores empty text, which is still a value.
FlatRecord& FlatRecord::setList(std::string_view key, const std::vector<std::string>& items) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) joined += ',';
        joined += items[i];
    }
    return set(key, std::string_view(joined));
}

// An existing field keeps its position and loses only its value, so has() stays true while get()
// gives nullopt.
FlatRecord& FlatRecord::setNoValue(std::string_view key) {
    if (Field* f = find(key)) f->value.reset();
    else fields_.push_back(Field{std::string(key), std::nullopt});
    return *this;
}

FlatRecord FlatRecord::fromFields(std::vector<Field> fields) {
    FlatRecord record;
    // With at most one field no key can repeat, so the map is not needed.
    if (fields.size() <= 1) {
        record.fields_ = std::move(fields);
        return record;
    }
    record.fields_.reserve(fields.size());
    std::unordered_map<std::string, size_t> position;
    for (auto& f : fields) {
        // The map takes its own copy of the key, which is why the field can be moved out on the
        // next line. For keys a, b, a the third insertion fails and yields position 0, where the
        // new value goes.
        auto [it, inserted] = position.try_emplace(f.key, record.fields_.size());
        if (inserted) record.fields_.push_back(std::move(f));
        else record.fields_[it->second].value = std::move(f.value);
    }
    return record;
}

// Gives nullopt both for an absent key and for one without value; has() tells the two apart.
std::optional<std::string> FlatRecord::get(std::string_view key) const {
    const Field* f = find(key);
    if (!f) return std::nullopt;
    return f->value;
}

std::string FlatRecord::text(std::string_view key) const {
    const Field* f = find(key);
    return f && f->value ? *f->value : std::string();
}

std::int64_t FlatRecord::getInt(std::string_view key) const {
    const Field* f = find(key);
    if (!f || !f->value) return 0;
    return truncateToInt(textToNumber(*f->value));
}

// NaN compares unequal even to itself, so a caller must test the result with std::isnan.
double FlatRecord::getNumber(std::string_view key) const {
    const Field* f = find(key);
    if (!f || !f->value) return std::numeric_limits<double>::quiet_NaN();
    return textToNumber(*f->value);
}

// Empty text is a value and reads as false; only a missing value throws.
bool FlatRecord::getBool(std::string_view key) const {
    const Field* f = find(key);
    if (!f || !f->value) throw std::invalid_argument("stringToBool: no text");
    return textToBool(*f->value);
}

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

// Checking one direction is enough: keys are unique on both sides, so equal sizes and a match for
// each field leave no extra key in the other record.
bool FlatRecord::operator==(const FlatRecord& other) const {
    if (fields_.size() != other.fields_.size()) return false;
    return std::all_of(fields_.begin(), fields_.end(), [&](const Field& f) {
        const Field* o = other.find(f.key);
        return o && o->value == f.value;
    });
}

// The pointer leads into the vector and holds only until a field is added or removed.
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

namespace {

// Removes every occurrence of sep from text.
void stripSeparator(std::string& text, std::string_view sep) {
    if (sep.empty()) return;
    // The search resumes at the cut, so a separator formed across it can be missed: removing "ab"
    // from "aabb" leaves "ab". The loop in cleaned() catches that on its next pass.
    for (size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, at)) text.erase(at, sep.size());
}

std::string cleaned(std::string_view text, std::string_view pairSep, std::string_view keySep) {
    std::string out(text);
    // Repeat: removing one separator can join the halves of another ("|" inside "=|=" with "==").
    for (size_t before = out.size() + 1; before != out.size();) {
        before = out.size();
        stripSeparator(out, pairSep);
        stripSeparator(out, keySep);
    }
    return out;
}

// One piece of a split text: a key and maybe a value, both views into the text.
struct Piece {
    std::string_view key;
    std::optional<std::string_view> value;
};

// Calls `take` with each piece of the text; `strict` stops at a pair with a second key
// separator and gives false. One pass over the text.
template <class Take>
bool splitPieces(std::string_view text, std::string_view pairSep, std::string_view keySep, bool strict, Take take) {
    auto readPiece = [&](std::string_view piece) {
        const size_t at = keySep.empty() ? std::string_view::npos : piece.find(keySep);
        if (at == std::string_view::npos) return take(Piece{piece, std::nullopt});
        std::string_view value = piece.substr(at + keySep.size());
        // In "a=1=2" the value is cut to "1", or the whole read stops when strict.
        const size_t second = value.find(keySep);
        if (second != std::string_view::npos) {
            if (strict) return false;
            value = value.substr(0, second);
        }
        return take(Piece{piece.substr(0, at), value});
    };
    if (pairSep.empty()) return readPiece(text);
    size_t start = 0;
    while (true) {
        const size_t at = text.find(pairSep, start);
        // What follows the last separator is a piece even when empty, so "a=1|" gives a second
        // piece with an empty key, and empty text gives one such piece.
        if (at == std::string_view::npos) return readPiece(text.substr(start));
        if (!readPiece(text.substr(start, at - start))) return false;
        start = at + pairSep.size();
    }
}

// Must count just as splitPieces splits, because KeyTable is sized from it. Repeated keys are
// counted too, so this is an upper bound on the fields.
size_t countPieces(std::string_view text, std::string_view pairSep) {
    if (pairSep.empty()) return 1;
    size_t n = 1;
    for (size_t at = text.find(pairSep); at != std::string_view::npos; at = text.find(pairSep, at + pairSep.size())) ++n;
    return n;
}

// Positions of keys seen so far: open addressing in one flat array, sized once for the
// whole text, so that a long text costs the same per field as a short one.
class KeyTable {
public:
    KeyTable(std::size_t count, const std::vector<FlatRecord::Field>& fields) : fields_(fields) {
        // A power of two lets the mask replace a modulo, and at least twice the count keeps half
        // the slots free, so probing always meets an empty one. A count of 20 gives 64 slots.
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        slots_.assign(size, 0);
        mask_ = size - 1;
    }
    // The position of the key, or `next` after taking it as new.
    std::size_t findOrAdd(std::string_view key, std::size_t next) {
        for (std::size_t i = std::hash<std::string_view>{}(key) & mask_;; i = (i + 1) & mask_) {
            if (slots_[i] == 0) {
                // Slots hold position + 1 because 0 marks a free slot. The caller must append the
                // key at `next` before the following lookup, which reads it through fields_.
                slots_[i] = static_cast<std::uint32_t>(next + 1);
                return next;
            }
            if (fields_[slots_[i] - 1].key == key) return slots_[i] - 1;
        }
    }

private:
    const std::vector<FlatRecord::Field>& fields_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
};

// Reads the text in one pass; each key is looked up once in the table of those seen.
bool readPieces(std::vector<FlatRecord::Field>& fields, std::string_view text, std::string_view pairSep,
                std::string_view keySep, bool strict) {
    const size_t count = countPieces(text, pairSep);
    fields.reserve(count);
    KeyTable seen(count, fields);
    return splitPieces(text, pairSep, keySep, strict, [&](const Piece& piece) {
        const std::size_t at = seen.findOrAdd(piece.key, fields.size());
        std::optional<std::string> value;
        if (piece.value) value.emplace(*piece.value);
        // The table returns the current size only for a new key; a smaller position means a
        // repeat.
        if (at == fields.size()) {
            fields.push_back({std::string(piece.key), std::move(value)});
            return true;
        }
        if (strict) return false;
        fields[at].value = std::move(value);  // a later duplicate wins, in the first one's place
        return true;
    });
}

}  // namespace

bool textToBool(std::string_view text) {
    if (text == "1") return true;
    // The length is checked first because std::equal takes no end for "TRUE". The cast is needed
    // since toupper is undefined for negative char values.
    return text.size() == 4 && std::equal(text.begin(), text.end(), "TRUE", [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

bool holdsSeparator(std::string_view text, ValueDepth depth) {
    static constexpr std::string_view kSeparators[] = {"|=", "|=;:", "|=;:,"};
    // The enumerator's number is the index, so both orders must stay in step. "a;b" is clear at
    // Command but not at Nested.
    const auto separators = kSeparators[static_cast<std::size_t>(depth)];
    return text.find_first_of(separators) != std::string_view::npos || text.find("<c>") != std::string_view::npos ||
           text.find("</c>") != std::string_view::npos;
}

std::string writeFlatRecord(const FlatRecord& record, std::string_view pairSep, std::string_view keySep) {
    std::string out;
    // A flag rather than a test for empty output: a first field with an empty key and no value
    // writes nothing, yet a separator must still follow it.
    bool first = true;
    for (const auto& field : record) {
        if (!first) out += pairSep;
        first = false;
        out += cleaned(field.key, pairSep, keySep);
        // A field without value is written as its key alone, which reads back the same.
        if (field.value) {
            out += keySep;
            out += cleaned(*field.value, pairSep, keySep);
        }
    }
    return out;
}

FlatRecord readFlatRecord(std::string_view text, std::string_view pairSep, std::string_view keySep) {
    FlatRecord record;
    readPieces(record.fields_, text, pairSep, keySep, false);
    return record;
}

std::optional<FlatRecord> readFlatRecordStrict(std::string_view text, std::string_view pairSep,
                                               std::string_view keySep) {
    FlatRecord record;
    // Fields read before the refusal are discarded with the local record.
    if (!readPieces(record.fields_, text, pairSep, keySep, true)) return std::nullopt;
    return record;
}

}  // namespace platform
