#pragma once

#include <cstddef>

namespace Orv::Fuzz {

// What an update does with every DFU interface of the bus in use: open it, read the variant code
// and the status, download an image of `imageSize` bytes, abort and reset.
void runDfuSession(size_t imageSize);

}  // namespace Orv::Fuzz
