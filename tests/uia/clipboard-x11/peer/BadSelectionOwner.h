#pragma once

#include <string_view>

namespace Orv::UIA::Testing {

// A selection owner that misbehaves, written with raw Xlib as another program would be: it
// answers every request with the wrong type or the wrong item size, never answers, or starts an
// INCR transfer and sends a chunk of the wrong type, or one chunk and is killed. Prints "owning"
// once it owns CLIPBOARD and serves until its input ends. Returns the process's exit status
// (failure for an unknown behaviour).
int runBadSelectionOwner(std::string_view behaviour);

}  // namespace Orv::UIA::Testing
