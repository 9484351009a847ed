#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// CRC-32 (the zlib/PNG polynomial), used by the bundle format to find damaged bytes.
std::uint32_t crc32(std::string_view bytes, std::uint32_t previous = 0);

}  // namespace platform
