/*
 * Reads the resident size of the process from the Linux proc file system and fixes a setting of
 * glibc's allocator; neither call keeps any state here.
 */
#include "platform/core/Memory.hpp"

#include <fstream>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

std::uint64_t Memory::currentUsageBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t totalPages = 0, residentPages = 0;
    // The second field counts pages, so 1000 resident pages of 4096 bytes give 4096000.
    if (!(statm >> totalPages >> residentPages)) return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? residentPages * static_cast<std::uint64_t>(pageSize) : 0;
}

bool Memory::collect() { return true; }

void Memory::returnLargeBlocksToTheSystem() {
#if defined(M_MMAP_THRESHOLD)
    // A fixed threshold also stops the allocator's own adjustment of it.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
#endif
}

}  // namespace platform
