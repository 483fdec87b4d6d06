#include "uia/platform/x11/StandaloneWindowImplX11.h"

#include "uia/platform/x11/X11WindowSystem.h"

namespace Orv::UIA::DETAIL {

// The window manager covers the monitor and restores the window's place and size afterwards.
bool StandaloneWindowImplX11::enterFullScreen() {
    if (xWindow() == 0) return false;
    if (!m_fullScreen) {
        changeWindowManagerState(true, system().connection().atoms().netWmStateFullscreen);
        m_fullScreen = true;
    }
    return true;
}

void StandaloneWindowImplX11::exitFullScreen() {
    if (xWindow() == 0 || !m_fullScreen) return;
    changeWindowManagerState(false, system().connection().atoms().netWmStateFullscreen);
    m_fullScreen = false;
}

}  // namespace Orv::UIA::DETAIL
