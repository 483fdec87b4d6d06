#include "uia/UiaPlatform.h"
#include "uia/platform/headless/HeadlessWindowSystem.h"
#include "uia/platform/win32/WindowSystemWin32.h"

namespace Orv::UIA {

// On this platform the window system is Win32 when the session's desktop takes windows; without
// one (a service, Wine without a display) the program still runs, headless.
std::unique_ptr<WindowSystem> Platform::createWindowSystem(eWindowSystemKind kind) {
    if (kind != eWindowSystemKind::eHeadless) {
        if (std::unique_ptr<DETAIL::WindowSystemWin32> win32 = DETAIL::WindowSystemWin32::connect()) return win32;
        if (kind == eWindowSystemKind::eNative) return nullptr;
    }
    return std::make_unique<DETAIL::HeadlessWindowSystem>();
}

}  // namespace Orv::UIA
