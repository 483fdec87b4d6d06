#pragma once

#include <cstdint>

namespace Orv::UIA {

// Something the message loop's wait wakes on, in the platform's own terms: a descriptor that turns
// readable on POSIX, the HANDLE of a waitable object (an event, a process) on Windows. Portable code
// only hands it from a source to the loop; the platform's code makes it and reads it back.
struct tLoopWaitable {
    static constexpr std::intptr_t kNone = -1;

    std::intptr_t native = kNone;

    bool isNone() const { return native == kNone; }
};

}  // namespace Orv::UIA
