#include "uia/platform/win32/SystemSleepWatchWin32.h"

#include "gp/common/Trace.h"
#include "uia/UiaPlatform.h"

#include <string>

namespace Orv::UIA {

std::unique_ptr<SystemSleepWatch> Platform::startSystemSleepWatch(SystemSleepWatch::tHooks hooks) {
    return SystemSleepWatchWin32::watch(std::move(hooks));
}

std::unique_ptr<SystemSleepWatchWin32> SystemSleepWatchWin32::watch(tHooks hooks) {
    std::unique_ptr<SystemSleepWatchWin32> watch(new SystemSleepWatchWin32(std::move(hooks)));
    SystemSleepWatchWin32* self = watch.get();
    watch->m_window = std::make_unique<DETAIL::BroadcastWindowWin32>(
        [self](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            return self->handle(message, wParam, lParam, result);
        });
    if (!watch->m_window->isOpen()) {
        GP::trace("+Power", "no window receives the system's power broadcasts (" + std::to_string(::GetLastError()) +
                                "); suspend and resume go unnoticed");
        return nullptr;
    }
    return watch;
}

// Any program of the desktop can send this message; it carries no sender. What it can make the
// program believe is bounded: a sleep that did not happen ends with the next resume it tells.
bool SystemSleepWatchWin32::handle(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_POWERBROADCAST) return false;
    result = TRUE;
    const bool suspending = wParam == PBT_APMSUSPEND;
    const bool resumed = wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND;
    // Each is told once per sleep: the second resume broadcast of a wake-up is the same news.
    if ((!suspending && !resumed) || suspending == m_sleeping) return true;
    m_sleeping = suspending;
    const std::function<void()>& hook = suspending ? m_hooks.suspending : m_hooks.resumed;
    if (hook) hook();
    return true;
}

}  // namespace Orv::UIA
