#include "uia/platform/headless/HeadlessWindowSystem.h"
#include "uia/window/WindowSystem.h"

namespace Orv::UIA {

// On this platform the window system is X11 when a display can be opened; without one the program
// still runs, headless.
std::unique_ptr<WindowSystem> WindowSystem::make(eWindowSystemKind kind) {
    if (kind == eWindowSystemKind::eHeadless || kind == eWindowSystemKind::eAutomatic)
        return std::make_unique<DETAIL::HeadlessWindowSystem>();
    return nullptr;
}

}  // namespace Orv::UIA
