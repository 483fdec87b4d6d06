#pragma once

#include "app/instance/InstanceMarker.h"
#include "app/instance/platform/win32/InstanceScopeWin32.h"

#include <memory>
#include <type_traits>

#include <windows.h>

namespace Orv {

// The running instance on Windows: it owns the named mutex of its scope, which says who the running
// instance is, and a message-only window (parent HWND_MESSAGE) of the scope's class and name, made
// on the UI thread, whose loop hands it the WM_COPYDATA of second starts. What arrives is decoded
// strictly (CopyDataHandOverWin32), delivered, and answered as the message's result: TRUE when the
// application handled it, FALSE when not or when the data were refused. The window is left to
// Windows' message filter: a process of a lower integrity level cannot send it WM_COPYDATA.
class InstanceMarkerWin32 : public InstanceMarker {
public:
    // Owns the mutex of the scope when no other thread holds it (one that was abandoned by a
    // crashed instance is taken over) and makes the window; another owner is the running instance.
    static eClaim claim(const InstanceScopeWin32& scope, std::unique_ptr<InstanceMarker>& marker);

    // The window goes first, then the mutex, so a start that finds the mutex free never finds
    // this instance's window.
    ~InstanceMarkerWin32() override;

private:
    struct HandleCloser {
        void operator()(HANDLE handle) const { ::CloseHandle(handle); }
    };
    using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

    InstanceMarkerWin32(InstanceScopeWin32 scope, OwnedHandle mutex, HWND window);

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT receive(const COPYDATASTRUCT& copy);

    InstanceScopeWin32 m_scope;
    OwnedHandle m_mutex;  // owned by the UI thread, which made the marker
    HWND m_window;
};

}  // namespace Orv
