#include "gp/GpPlatform.h"

#include <windows.h>

#include <psapi.h>

namespace Orv::GP {

// The working set is the process's memory in physical pages, the resident set of other systems.
std::optional<uint64_t> residentSetBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return std::nullopt;
    return static_cast<uint64_t>(counters.WorkingSetSize);
}

}  // namespace Orv::GP
