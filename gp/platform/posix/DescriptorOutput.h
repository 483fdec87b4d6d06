#pragma once

#include <string_view>

namespace Orv::GP {

// Writes all of `bytes` to a descriptor, going on after interruptions and partial writes; stops
// silently when the descriptor refuses more. Async-signal-safe: no allocation, no locks.
void writeAllTo(int descriptor, std::string_view bytes);

}  // namespace Orv::GP
