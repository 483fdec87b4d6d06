#include "gp/common/ProcessMemory.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' allocator interface (sanitizer/allocator_interface.h, which ships with
// clang but not with gcc).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Orv::GP {

std::optional<uint64_t> heapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // The C libraries' own counts (glibc's mallinfo2) cover one arena, not the heaps of every thread.
    return std::nullopt;
#endif
}

}  // namespace Orv::GP
