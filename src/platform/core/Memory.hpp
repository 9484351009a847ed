#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The program's memory, for the performance overlay and the release convention.
class Memory {
public:
    Memory() = delete;
    // Resident memory of the process in bytes (0 when the system does not tell).
    static std::uint64_t currentUsageBytes();
    // Asks to collect unreferenced memory now. Memory is freed as it is released here, so
    // there is nothing to collect: gives true and does nothing.
    static bool collect();
    // Blocks of kLargeBlockBytes and more (pictures of 256 x 256 pixels and up) are taken
    // from the system and given back to it when freed, instead of the allocator raising
    // that limit to the largest block freed so far, which keeps screen-sized pictures in the
    // heap, resident after they are freed. The program calls it once at its start.
    static constexpr std::size_t kLargeBlockBytes = 256 * 1024;
    static void returnLargeBlocksToTheSystem();
};

}  // namespace platform
