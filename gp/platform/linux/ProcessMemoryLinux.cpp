#include "gp/common/ProcessMemory.h"

#include <unistd.h>

#include <cstddef>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' allocator interface (sanitizer/allocator_interface.h, which ships with
// clang but not with gcc).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Orv::GP {

std::optional<uint64_t> residentSetBytes() {
    // statm: total program size, then the resident pages.
    std::ifstream statm("/proc/self/statm");
    uint64_t sizePages = 0;
    uint64_t residentPages = 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!(statm >> sizePages >> residentPages) || pageSize <= 0) return std::nullopt;
    return residentPages * static_cast<uint64_t>(pageSize);
}

std::optional<uint64_t> heapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // glibc's own count (mallinfo2) covers its main arena only, not the arenas of other threads.
    return std::nullopt;
#endif
}

}  // namespace Orv::GP
