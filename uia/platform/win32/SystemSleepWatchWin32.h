#pragma once

#include "uia/platform/win32/BroadcastWindowWin32.h"
#include "uia/power/SystemSleepWatch.h"

#include <memory>

#include <windows.h>

namespace Orv::UIA {

// The watch as the system's power broadcasts (WM_POWERBROADCAST), which reach top-level windows
// only: a hidden one of its own hears them, so the watch works whatever window system runs. The
// machine going to sleep is PBT_APMSUSPEND; its waking is PBT_APMRESUMEAUTOMATIC, which always
// comes, and PBT_APMRESUMESUSPEND, which follows when a user is there: the first of the two tells.
class SystemSleepWatchWin32 final : public SystemSleepWatch {
public:
    // Nullptr (and one trace line) when the system makes no window for it.
    static std::unique_ptr<SystemSleepWatchWin32> watch(tHooks hooks);

    // The hidden window that hears the broadcasts.
    HWND window() const { return m_window ? m_window->handle() : nullptr; }

private:
    explicit SystemSleepWatchWin32(tHooks hooks) : m_hooks(std::move(hooks)) {}
    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    tHooks m_hooks;
    bool m_sleeping = false;
    std::unique_ptr<DETAIL::BroadcastWindowWin32> m_window;
};

}  // namespace Orv::UIA
