#pragma once

#include "gp/GpPlatform.h"

#include <cstdint>
#include <optional>

namespace Orv::GP {

// The resident set is the platform's: residentSetBytes in gp/GpPlatform.h.

// The bytes of heap blocks allocated and not yet freed, as a sanitizer's allocator counts them;
// nothing in other builds, where the allocator does not say for every thread.
std::optional<uint64_t> heapBytesInUse();

// Whether the allocator holds freed memory back on purpose (a sanitizer's quarantine), so that
// the resident set grows for a while whatever the program does.
constexpr bool allocatorQuarantinesFreedMemory() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

}  // namespace Orv::GP
