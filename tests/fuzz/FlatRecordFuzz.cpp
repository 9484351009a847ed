// The flat-record codec on any text: reading never fails, and what it read is written and
// read back alike, in both the loose and the strict reader.
#include "core/FlatRecord.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void roundTrip(std::string_view text, std::string_view pairSep, std::string_view keySep) {
    const auto record = platform::readFlatRecord(text, pairSep, keySep);
    const auto written = platform::writeFlatRecord(record, pairSep, keySep);
    check(platform::readFlatRecord(written, pairSep, keySep) == record);
    for (const auto& field : record) {
        (void)record.getInt(field.key);
        (void)record.getNumber(field.key);
    }
    if (const auto strict = platform::readFlatRecordStrict(text, pairSep, keySep)) {
        check(*strict == record);
        const auto again = platform::readFlatRecordStrict(platform::writeFlatRecord(*strict, pairSep, keySep), pairSep, keySep);
        check(again.has_value() && *again == *strict);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    roundTrip(text, "|", "=");
    roundTrip(text, ",", ":");  // the separators of nested records
    return 0;
}
