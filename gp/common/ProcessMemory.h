#pragma once

#include <cstdint>
#include <optional>

namespace Orv::GP {

// The memory this process holds in physical pages right now (its resident set), in bytes;
// nothing where the system does not say.
std::optional<uint64_t> residentSetBytes();

}  // namespace Orv::GP
