#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orv {

// The names under which the running instance of an application is found on Windows. A second
// start finds the marker window among the message-only windows of its own desktop
// (FindWindowExW with HWND_MESSAGE), so the rule holds per desktop; the mutex that decides who is
// the running instance lives in the session's namespace ("Local\"), which every desktop of the
// session shares, so its name carries the window station's and the desktop's names: a start on
// another desktop neither finds this instance's window nor waits for its mutex.
struct InstanceScopeWin32 {
    std::wstring mutexName;    // Local\OrvInstance.STATION.DESKTOP.BASE
    std::wstring windowClass;  // OrvInstanceMarker.BASE
    std::wstring windowName;   // the application id itself, told apart exactly

    // The scope of the calling thread's desktop (the UI thread's); nothing when the desktop's
    // names cannot be read or the mutex name would be too long for the system.
    static std::optional<InstanceScopeWin32> find(std::string_view appId);
};

}  // namespace Orv
