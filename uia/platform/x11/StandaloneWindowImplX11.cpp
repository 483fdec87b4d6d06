#include "uia/platform/x11/StandaloneWindowImplX11.h"

#include "uia/platform/x11/X11WindowSystem.h"

namespace Orv::UIA::DETAIL {

// The window manager covers the monitor and restores the window's place and size afterwards.
bool StandaloneWindowImplX11::nativeSetFullScreen(bool fullScreen) {
    changeWindowManagerState(fullScreen, system().connection().atoms().netWmStateFullscreen);
    return true;
}

}  // namespace Orv::UIA::DETAIL
