#pragma once

#include <string_view>

namespace Orv::UIA::Testing {

// A selection owner written with raw Xlib, as another program would be. It misbehaves: answers
// every request with the wrong type or the wrong item size, never answers, or starts an INCR
// transfer and sends a chunk of the wrong type, or one chunk and is killed, or keeps the transfer
// going far beyond the reader's bound of a whole read (one-byte chunks, or the property set and
// deleted again and again). Or it is
// old-fashioned: it has text only as STRING, or as TEXT and STRING, both in Latin-1. Prints
// "owning" once it owns CLIPBOARD and serves until its input ends. Returns the process's exit
// status (failure for an unknown behaviour).
int runRawSelectionOwner(std::string_view behaviour);

}  // namespace Orv::UIA::Testing
