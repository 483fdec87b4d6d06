#include "gp/GpPlatform.h"

#include <unistd.h>

#include <fstream>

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

}  // namespace Orv::GP
