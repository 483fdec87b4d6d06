#pragma once

#include <cstddef>

namespace Orv::Fuzz {

// Program time runs this many times faster in the DFU targets, so a device's poll times and the
// update's bounds cost microseconds.
constexpr double kProgramTimeSpeedUp = 1e6;

// What an update does with every DFU interface of the bus in use: open it, read the variant code
// and the status, download an image of `imageSize` bytes, abort and reset.
void runDfuSession(size_t imageSize);

}  // namespace Orv::Fuzz
