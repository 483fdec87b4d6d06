#pragma once

#include "uia/app/LoopWaitable.h"

namespace Orv::UIA {

// On POSIX the loop waits for descriptors to turn readable: a waitable is a descriptor, none is -1.
inline tLoopWaitable descriptorWaitable(int descriptor) {
    return descriptor < 0 ? tLoopWaitable{} : tLoopWaitable{descriptor};
}
inline int descriptorOf(tLoopWaitable waitable) { return waitable.isNone() ? -1 : static_cast<int>(waitable.native); }

}  // namespace Orv::UIA
