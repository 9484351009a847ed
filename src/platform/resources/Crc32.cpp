/*
 * Computes a CRC-32 one byte at a time, using a 256-entry table built at compile time.
 */
#include "platform/resources/Crc32.hpp"

#include <array>

namespace platform {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (kPolynomial ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr auto kTable = makeTable();

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t previous) {
    // Undoes the final inversion of an earlier call, so passing its result as previous continues
    // that checksum over further bytes.
    std::uint32_t c = previous ^ 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace platform
