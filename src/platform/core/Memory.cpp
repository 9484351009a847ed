#include "platform/core/Memory.hpp"

#include <fstream>
#include <unistd.h>

namespace platform {

std::uint64_t Memory::currentUsageBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t totalPages = 0, residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? residentPages * static_cast<std::uint64_t>(pageSize) : 0;
}

bool Memory::collect() { return true; }

}  // namespace platform
