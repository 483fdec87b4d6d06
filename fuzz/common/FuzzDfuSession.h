#pragma once

#include "keel2/UsbContext.h"

#include <cstddef>

namespace Orv::Fuzz {

// Program time runs this many times faster in the DFU targets, so a device's poll times and the
// update's bounds cost microseconds.
constexpr double kProgramTimeSpeedUp = 1e6;

// What an update does with every DFU interface of the context's bus: open it, read the variant
// code and the status, download an image of `imageSize` bytes, abort and reset. What the requests
// answer does not matter, only that nothing reads or writes out of bounds on the way.
void runDfuSession(size_t imageSize, const Keel2::UsbContext& context);

}  // namespace Orv::Fuzz
