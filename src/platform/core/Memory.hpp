#pragma once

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
};

}  // namespace platform
