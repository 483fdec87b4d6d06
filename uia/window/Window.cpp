#include "uia/window/Window.h"

#include "uia/app/EventCodes.h"
#include "uia/window/WindowImpl.h"
#include "uia/window/WindowImplCommon.h"
#include "uia/window/WindowSystem.h"

namespace Orv::UIA {

bool Window::create(const WindowCreationParams& params) { return createAs(eWindowRole::eWindow, params); }

bool Window::createAs(eWindowRole role, const WindowCreationParams& params) {
    WindowSystem* system = WindowSystem::current();
    if (system == nullptr || impl() != nullptr) return false;
    DETAIL::WindowImplCommon* created = system->createWindow(*this, role, params);
    return created != nullptr && created->hasNativeWindow();
}

void Window::show(bool visible) {
    if (impl() == nullptr) return;
    if (visible && !impl()->isVisible()) {
        sendEvent(eAboutToShow, nullptr, this);
        // The handler may have destroyed the window.
        if (impl() == nullptr) return;
    }
    impl()->show(visible);
}

}  // namespace Orv::UIA
