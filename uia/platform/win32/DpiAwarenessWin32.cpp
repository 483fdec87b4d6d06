#include "uia/platform/win32/DpiAwarenessWin32.h"

#include "gp/common/Trace.h"

#include <string>

namespace Orv::UIA::DETAIL {

bool DpiAwarenessWin32::isPerMonitorAware(DPI_AWARENESS_CONTEXT context) {
    return context != nullptr && ::GetAwarenessFromDpiAwarenessContext(context) == DPI_AWARENESS_PER_MONITOR_AWARE;
}

DPI_AWARENESS_CONTEXT DpiAwarenessWin32::perMonitorContext() {
    return ::IsValidDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)
               ? DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
               : DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE;
}

bool DpiAwarenessWin32::makeProcessPerMonitorAware() {
    if (isPerMonitorAware(::GetThreadDpiAwarenessContext())) return true;
    // The process's awareness can be set once, before its first window; a refusal means that it
    // was set already (by the manifest or an earlier call), which the thread's context then tells.
    if (!::SetProcessDpiAwarenessContext(perMonitorContext())) {
        GP::trace("+Window", "the process keeps the DPI awareness it has (" + std::to_string(::GetLastError()) + ")");
    }
    return isPerMonitorAware(::GetThreadDpiAwarenessContext());
}

}  // namespace Orv::UIA::DETAIL
