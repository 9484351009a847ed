#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FlatRecord.hpp"
#include "foundation/Utils.hpp"

// How command readers take values from text: a whole number is the value cut
// toward zero and 0 when empty or not a number.
std::int64_t vxTextToInt(std::string_view text);
// A flag field read by a reader that may meet it absent: false then.
bool vxFlag(const FlatRecord& record, std::string_view key);
// Splits text at every occurrence of sep; empty text gives no items.
std::vector<std::string> vxSplit(std::string_view text, std::string_view sep);
