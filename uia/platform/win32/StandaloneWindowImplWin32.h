#pragma once

#include "uia/platform/win32/MainWindowImplWin32.h"

namespace Orv::UIA::DETAIL {

// The application's standalone window, which can also cover its whole monitor: a popup without a
// frame over the monitor, the frame, style and place given back afterwards.
class StandaloneWindowImplWin32 : public MainWindowImplWin32 {
public:
    using MainWindowImplWin32::MainWindowImplWin32;

protected:
    bool nativeSetFullScreen(bool fullScreen) override;

private:
    DWORD m_savedStyle = 0;
    RECT m_savedFrame{};
};

}  // namespace Orv::UIA::DETAIL
