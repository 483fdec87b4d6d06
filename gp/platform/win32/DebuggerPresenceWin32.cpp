#include "gp/GpPlatform.h"

#include <windows.h>

namespace Orv::GP {

bool isDebuggerAttached() { return ::IsDebuggerPresent() != FALSE; }

}  // namespace Orv::GP
