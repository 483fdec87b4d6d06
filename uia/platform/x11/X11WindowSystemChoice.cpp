#include "uia/UiaPlatform.h"
#include "uia/platform/headless/HeadlessWindowSystem.h"
#include "uia/platform/x11/X11WindowSystem.h"

namespace Orv::UIA {

// On this platform the window system is X11 when a display can be opened; without one the program
// still runs, headless.
std::unique_ptr<WindowSystem> Platform::createWindowSystem(eWindowSystemKind kind) {
    if (kind != eWindowSystemKind::eHeadless) {
        if (std::unique_ptr<DETAIL::X11WindowSystem> x11 = DETAIL::X11WindowSystem::connect()) return x11;
        if (kind == eWindowSystemKind::eNative) return nullptr;
    }
    return std::make_unique<DETAIL::HeadlessWindowSystem>();
}

}  // namespace Orv::UIA
