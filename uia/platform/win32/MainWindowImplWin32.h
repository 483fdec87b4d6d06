#pragma once

#include "uia/platform/win32/WindowImplWin32.h"

namespace Orv::UIA::DETAIL {

// A main window of the application: owned by no other window and shown in the task bar.
class MainWindowImplWin32 : public WindowImplWin32 {
public:
    using WindowImplWin32::WindowImplWin32;

protected:
    HWND ownerWindow() const override { return nullptr; }
    DWORD roleExtendedStyle() const override { return WS_EX_APPWINDOW; }
};

}  // namespace Orv::UIA::DETAIL
