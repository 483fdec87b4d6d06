#pragma once

namespace Orv::GP {

// Whether a debugger is attached to this process (a tracer, on Linux). Trace text that the
// system sends to an attached debugger goes to standard error here.
class DebuggerPresence {
public:
    static bool isAttached();
};

}  // namespace Orv::GP
