#pragma once

#include "gp/GpPlatform.h"

namespace Orv::GP {

// Whether a debugger is attached to this process (a tracer, on Linux); isDebuggerAttached of the
// platform (gp/GpPlatform.h).
class DebuggerPresence {
public:
    static bool isAttached() { return isDebuggerAttached(); }
};

}  // namespace Orv::GP
